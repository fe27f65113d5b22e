#!/usr/bin/env python3
"""Checks that the includes of src/ follow the layer order.

  check_layers.py [SRC]        (SRC defaults to the src/ folder next to this tool)

From the bottom up: engine < engine/ui < platform < gameplay < services < framework < screens <
debug < app. A file may include its own layer and the layers below it. host (the only place that
knows SDL) sits beside gameplay..debug: it includes engine, engine/ui and platform, and only app
includes it. engine and engine/ui include none of the libraries that the layers above wrap (SDL,
Dear ImGui, libcurl, libzip, yaml-cpp, CLI11). Every folder of src/ must belong to a layer.

Prints one line per offending include, "file:line: from-layer -> to-layer: reason", and exits 1
when there is any; exits 0 and prints a one-line summary otherwise.
"""
import re
import sys
from pathlib import Path

# Bottom up. A folder belongs to the longest layer name that prefixes it (engine/ui before engine).
ORDER = ["engine", "engine/ui", "platform", "gameplay", "services", "framework", "screens", "debug", "app"]
HOST = "host"
HOST_MAY_INCLUDE = {"engine", "engine/ui", "platform", HOST}
LAYERS = ORDER + [HOST]
# Libraries that only the layers above the engine may use, by the first part of their header name.
ENGINE_FREE_OF = ("SDL", "imgui", "curl/", "zip.h", "yaml-cpp/", "CLI/")
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(relative):
    """The layer of a path relative to src/ ('services/ads/AdsManager.h'), or None."""
    best = None
    for layer in LAYERS:
        if relative == layer or relative.startswith(layer + "/"):
            if best is None or len(layer) > len(best):
                best = layer
    return best


def rank(layer):
    return ORDER.index(layer)


def verdict(source, target):
    """None when a file of layer `source` may include a header of layer `target`, else why not."""
    if source == target:
        return None
    if source == HOST:
        return None if target in HOST_MAY_INCLUDE else "host includes only engine, engine/ui and platform"
    if target == HOST:
        return None if source == "app" else "only app includes host"
    if source == "app":
        return None
    if rank(target) > rank(source):
        return "upwards"
    return None


def check(src):
    src = Path(src)
    problems = []
    files = 0
    for path in sorted(src.rglob("*")):
        if not path.is_file() or path.suffix not in SOURCE_SUFFIXES:
            continue
        files += 1
        relative = path.relative_to(src).as_posix()
        source = layer_of(relative)
        if source is None:
            problems.append(f"{relative}: folder {path.parent.relative_to(src).as_posix()} belongs to no layer")
            continue
        lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            kind, name = match.groups()
            where = f"{relative}:{number}"
            if kind == "<":
                if source in ("engine", "engine/ui") and name.startswith(ENGINE_FREE_OF):
                    problems.append(f"{where}: {source} -> <{name}>: the engine knows no SDL or platform library")
                continue
            if "/" not in name:
                # Beside the including file: its own folder, its own layer.
                if (path.parent / name).is_file():
                    continue
                problems.append(f'{where}: {source} -> "{name}": no such file beside it')
                continue
            target = layer_of(name)
            if target is None:
                problems.append(f'{where}: {source} -> "{name}": belongs to no layer')
                continue
            reason = verdict(source, target)
            if reason:
                problems.append(f'{where}: {source} -> {target}: {reason} ("{name}")')
    return files, problems


def main(argv):
    src = Path(argv[1]) if len(argv) > 1 else Path(__file__).resolve().parent.parent / "src"
    if not src.is_dir():
        print(f"{src}: not a folder", file=sys.stderr)
        return 2
    files, problems = check(src)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) against the layer order "
              f"({' < '.join(ORDER)}; host under app only)", file=sys.stderr)
        return 1
    print(f"{files} files follow the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
