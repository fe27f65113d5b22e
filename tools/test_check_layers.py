#!/usr/bin/env python3
"""Tests of check_layers.py: a small source tree that follows the order passes, and each kind of
wrong include is refused with its file, line and layers."""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

TOOL = Path(__file__).resolve().parent / "check_layers.py"

# A tree that follows the order: each layer includes its own and lower layers.
GOOD = {
    "engine/Log.h": "#pragma once\n#include <string>\n#include <unistd.h>\n",
    "engine/ui/Button.h": '#pragma once\n#include "engine/Log.h"\n',
    "platform/Paths.h": '#pragma once\n#include <curl/curl.h>\n#include "engine/Log.h"\n',
    "gameplay/Event.h": '#pragma once\n#include "platform/Paths.h"\n',
    "services/ads/AdsManager.h": '#pragma once\n#include "gameplay/Event.h"\n',
    "services/Sounds.h": '#pragma once\n#include "services/ads/AdsManager.h"\n',
    "framework/WindowsManager.h": '#pragma once\n#include "services/Sounds.h"\n',
    "framework/WindowsManager.cpp": '#include "WindowsManager.h"\n#include "engine/ui/Button.h"\n',
    "screens/mods/List.h": '#pragma once\n#include "framework/WindowsManager.h"\n#include "screens/ads/Consent.h"\n',
    "screens/ads/Consent.h": "#pragma once\n",
    "debug/Console.h": '#pragma once\n#include "screens/mods/List.h"\n',
    "host/Host.h": '#pragma once\n#include <SDL.h>\n#include "engine/ui/Button.h"\n#include "platform/Paths.h"\n',
    "app/AppCore.cpp": '#include "debug/Console.h"\n#include "host/Host.h"\n',
    "CMakeLists.txt": "# not a source file\n",
}

# One row per kind of wrong include: the file added to the good tree, its text, and what the
# report must say about it.
VIOLATIONS = [
    ("upwards", "services/Catalogue.cpp", '#include "engine/Log.h"\n#include "framework/WindowsManager.h"\n',
     'services/Catalogue.cpp:2: services -> framework: upwards ("framework/WindowsManager.h")'),
    ("upwards from the engine into its toolkit", "engine/Scene.h", '#include "engine/ui/Button.h"\n',
     "engine/Scene.h:1: engine -> engine/ui: upwards"),
    ("upwards to the composition root", "screens/mods/Install.cpp", '\n#include "app/AppCore.h"\n',
     "screens/mods/Install.cpp:2: screens -> app: upwards"),
    ("sideways from host to a sibling", "host/Render.cpp", '#include "screens/mods/List.h"\n',
     "host/Render.cpp:1: host -> screens: host includes only engine, engine/ui and platform"),
    ("host from a layer other than app", "debug/Overlay.cpp", '#include "host/Host.h"\n',
     "debug/Overlay.cpp:1: debug -> host: only app includes host"),
    ("SDL from the engine", "engine/ui/Picture.cpp", "#include <SDL2/SDL_image.h>\n",
     "engine/ui/Picture.cpp:1: engine/ui -> <SDL2/SDL_image.h>: the engine knows no SDL or platform library"),
    ("a folder outside every layer", "widgets/Fancy.h", '#include "engine/Log.h"\n',
     "widgets/Fancy.h: folder widgets belongs to no layer"),
    ("an include of a folder outside every layer", "framework/Menu.h", '#include "widgets/Fancy.h"\n',
     'framework/Menu.h:1: framework -> "widgets/Fancy.h": belongs to no layer'),
]


def write_tree(root, files):
    for name, text in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")


def run(root):
    return subprocess.run([sys.executable, str(TOOL), str(root)], capture_output=True, text=True)


class CheckLayersTest(unittest.TestCase):
    def test_a_tree_in_order_passes(self):
        with tempfile.TemporaryDirectory() as folder:
            write_tree(Path(folder), GOOD)
            result = run(folder)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            self.assertIn("13 files follow the layer order", result.stdout)

    def test_each_kind_of_wrong_include_is_named(self):
        for kind, name, text, report in VIOLATIONS:
            with self.subTest(kind), tempfile.TemporaryDirectory() as folder:
                write_tree(Path(folder), {**GOOD, name: text})
                result = run(folder)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertEqual(len(result.stdout.splitlines()), 1, result.stdout)
                self.assertIn(report, result.stdout)

    def test_every_offending_include_is_reported_not_only_the_first(self):
        with tempfile.TemporaryDirectory() as folder:
            extra = {name: text for _, name, text, _ in VIOLATIONS}
            write_tree(Path(folder), {**GOOD, **extra})
            result = run(folder)
            self.assertEqual(result.returncode, 1)
            self.assertEqual(len(result.stdout.splitlines()), len(VIOLATIONS), result.stdout)
            self.assertIn(f"{len(VIOLATIONS)} include(s) against the layer order", result.stderr)

    def test_a_missing_folder_is_a_usage_error(self):
        with tempfile.TemporaryDirectory() as folder:
            result = run(Path(folder) / "absent")
            self.assertEqual(result.returncode, 2)


if __name__ == "__main__":
    unittest.main()
