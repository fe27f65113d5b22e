#!/usr/bin/env python3
"""Checks that the packaged content agrees with itself before anything ships.

  check_content.py --assets SOURCE_ASSETS [--built BUILT_ASSETS] [--stamp FILE]

Source side: every locale has exactly the default locale's keys, all filled in; the catalogue's
records are well formed and name keys, pictures and add-on sources that exist; every add-on source
pack has a sound manifest (unique UUIDs, dependencies that resolve); the README files document every
key and every interface picture. Built side (with --built): every packaged add-on, picture and sound
exists, and each add-on archive holds a manifest and an icon per pack. All problems are listed, then
the check fails; on success the stamp file is written.
"""
import argparse
import json
import re
import sys
import uuid
import zipfile
from pathlib import Path

FILE_NAME_FORM = re.compile(r"^[0-9]+_([A-Za-z0-9]+)\.(mcpack|mcaddon)$")
KEY_FORM = re.compile(r"^[a-z0-9]+(_[a-z0-9]+)*$")
VERSIONS_KEY = re.compile(r"^versions_[0-9]+$")
RECORD_TEXTS = ("fileName", "titleKey", "descriptionKey", "iconPicture", "listPicture")


class Problems:
    def __init__(self):
        self.lines = []

    def add(self, where, text):
        self.lines.append(f"{where}: {text}")


def load_json(path, problems):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError) as error:
        problems.add(path, f"cannot be read as JSON ({error})")
        return None


def check_locales(folder, problems):
    """Returns the default locale's table, or {} when the locales cannot be read."""
    index = load_json(folder / "locales.json", problems)
    if not isinstance(index, dict) or not isinstance(index.get("locales"), list):
        problems.add(folder / "locales.json", 'needs {"default": code, "locales": [{"code", "name"}, ...]}')
        return {}
    codes = [entry.get("code") for entry in index["locales"] if isinstance(entry, dict)]
    for entry in index["locales"]:
        if not isinstance(entry, dict) or not entry.get("code") or not entry.get("name"):
            problems.add(folder / "locales.json", f"locale entry without code and name: {entry!r}")
    if len(set(codes)) != len(codes):
        problems.add(folder / "locales.json", "a locale code is listed twice")
    default = index.get("default")
    if default not in codes:
        problems.add(folder / "locales.json", f"default locale {default!r} is not listed")
        return {}
    tables = {}
    for code in codes:
        data = load_json(folder / f"{code}.json", problems)
        table = data.get("Translations") if isinstance(data, dict) else None
        if not isinstance(table, dict):
            problems.add(folder / f"{code}.json", 'needs {"Translations": {key: text}}')
            continue
        tables[code] = table
        for key, text in table.items():
            if not KEY_FORM.match(key):
                problems.add(folder / f"{code}.json", f"key {key!r} is not snake_case")
            if not isinstance(text, str) or not text.strip():
                problems.add(folder / f"{code}.json", f"key {key!r} has no text")
    reference = tables.get(default, {})
    for code, table in tables.items():
        missing = sorted(set(reference) - set(table))
        extra = sorted(set(table) - set(reference))
        if missing:
            problems.add(folder / f"{code}.json", f"missing keys: {', '.join(missing)}")
        if extra:
            problems.add(folder / f"{code}.json", f"keys the default locale lacks: {', '.join(extra)}")
    return reference


def check_manifest(path, problems, seen_uuids):
    """Returns (header uuid, module types, dependency uuids) of one pack manifest."""
    manifest = load_json(path, problems)
    if not isinstance(manifest, dict):
        return None, [], []
    if manifest.get("format_version") != 2:
        problems.add(path, "format_version must be 2")
    header = manifest.get("header", {})
    for field in ("name", "description"):
        if not isinstance(header.get(field), str) or not header.get(field):
            problems.add(path, f"header needs a {field}")
    for field in ("version", "min_engine_version"):
        value = header.get(field)
        if not (isinstance(value, list) and len(value) == 3 and all(isinstance(v, int) for v in value)):
            problems.add(path, f"header {field} must be three whole numbers")

    def take_uuid(value, what):
        try:
            text = str(uuid.UUID(str(value)))
        except ValueError:
            problems.add(path, f"{what} has no valid uuid: {value!r}")
            return None
        if text in seen_uuids:
            problems.add(path, f"{what} reuses the uuid {text} of {seen_uuids[text]}")
        seen_uuids[text] = path
        return text

    header_uuid = take_uuid(header.get("uuid"), "header")
    modules = manifest.get("modules")
    if not isinstance(modules, list) or not modules:
        problems.add(path, "needs at least one module")
        modules = []
    types = []
    for module in modules:
        take_uuid(module.get("uuid"), "module")
        types.append(module.get("type"))
        if module.get("type") not in ("data", "resources"):
            problems.add(path, f"module type {module.get('type')!r} is neither data nor resources")
    dependencies = [str(d.get("uuid")) for d in manifest.get("dependencies", []) if isinstance(d, dict)]
    return header_uuid, types, dependencies


def check_addon_source(folder, extension, problems, seen_uuids):
    packs = sorted(p for p in folder.iterdir() if p.is_dir() and not p.name.startswith("."))
    if extension == "mcpack" and len(packs) != 1:
        problems.add(folder, f".mcpack takes one pack, found {len(packs)}")
    if extension == "mcaddon" and len(packs) < 2:
        problems.add(folder, f".mcaddon takes two or more packs, found {len(packs)}")
    headers, kinds, needs = {}, {}, {}
    for pack in packs:
        for path in sorted(pack.rglob("*.json")):
            if path.name != "manifest.json":
                load_json(path, problems)
        if not (pack / "manifest.json").is_file():
            problems.add(pack, "has no manifest.json")
            continue
        header, types, dependencies = check_manifest(pack / "manifest.json", problems, seen_uuids)
        headers[pack] = header
        kinds[pack] = types
        needs[pack] = dependencies
    own = {h for h in headers.values() if h}
    for pack, dependencies in needs.items():
        for dependency in dependencies:
            if dependency not in own:
                problems.add(pack / "manifest.json", f"depends on {dependency}, which is no pack of this add-on")
    resource_packs = [headers[p] for p in kinds if "resources" in kinds[p]]
    for pack in kinds:
        if "data" in kinds[pack] and resource_packs and not set(resource_packs) & set(needs[pack]):
            problems.add(pack / "manifest.json", "a behaviour pack beside a resource pack must depend on it")
    return [p.name for p in packs]


def check_catalogue(assets, table, problems):
    """Returns the catalogue records (possibly empty)."""
    path = assets / "catalogue.json"
    catalogue = load_json(path, problems)
    if not isinstance(catalogue, list) or not catalogue:
        problems.add(path, "must be a non-empty JSON array of mod records")
        return []
    seen_files, seen_pictures, seen_uuids, used_sources = set(), set(), {}, set()
    for mod_id, record in enumerate(catalogue):
        where = f"{path} mod {mod_id}"
        if not isinstance(record, dict):
            problems.add(where, "is not an object")
            continue
        texts_ok = all(isinstance(record.get(field), str) and record.get(field) for field in RECORD_TEXTS)
        gallery = record.get("galleryPictures")
        if not texts_ok or not isinstance(gallery, list) or not gallery or not all(isinstance(g, str) for g in gallery):
            problems.add(where, f"needs the texts {', '.join(RECORD_TEXTS)} and a non-empty list galleryPictures")
            continue
        file_name = record["fileName"]
        form = FILE_NAME_FORM.match(file_name)
        if not form:
            problems.add(where, f"file name {file_name!r} is not PREFIX_Name.mcpack or PREFIX_Name.mcaddon")
            continue
        if file_name in seen_files:
            problems.add(where, f"file name {file_name} is used twice")
        seen_files.add(file_name)
        for picture in [record["iconPicture"], record["listPicture"], *gallery]:
            if picture in seen_pictures:
                problems.add(where, f"picture {picture} is used twice")
            seen_pictures.add(picture)
        for field in ("titleKey", "descriptionKey"):
            if record[field] not in table:
                problems.add(where, f"{field} {record[field]!r} is not in the default locale")
        if f"versions_{mod_id + 1}" not in table:
            problems.add(where, f"the default locale has no versions_{mod_id + 1}")
        source = assets / "addons-src" / form.group(1)
        if not source.is_dir():
            problems.add(where, f"has no add-on sources in {source}")
            continue
        used_sources.add(source.name)
        check_addon_source(source, form.group(2), problems, seen_uuids)
    for key in table:
        number = re.fullmatch(r"versions_([0-9]+)", key)
        if number and not 1 <= int(number.group(1)) <= len(catalogue):
            problems.add(assets / "locales", f"{key} belongs to no mod of the catalogue")
    for folder in sorted((assets / "addons-src").iterdir()):
        if folder.is_dir() and folder.name not in used_sources:
            problems.add(folder, "is no catalogue entry's add-on")
    return catalogue


def check_documentation(assets, table, built, catalogue, problems):
    locales_readme = assets / "locales" / "README.md"
    text = locales_readme.read_text(encoding="utf-8") if locales_readme.is_file() else ""
    # The mods' own keys are documented as patterns; every other key by name.
    per_mod = {r.get(field) for r in catalogue if isinstance(r, dict) for field in ("titleKey", "descriptionKey")}
    for key in table:
        if key not in per_mod and not VERSIONS_KEY.match(key) and f"`{key}`" not in text:
            problems.add(locales_readme, f"does not document the key `{key}`")
    if built is None:
        return
    images_readme = assets / "images" / "README.md"
    text = images_readme.read_text(encoding="utf-8") if images_readme.is_file() else ""
    mod_pictures = {p for r in catalogue if isinstance(r, dict) for p in
                    [r.get("iconPicture"), r.get("listPicture"), *(r.get("galleryPictures") or [])]}
    for picture in sorted((built / "images").glob("*.png")):
        if picture.name not in mod_pictures and f"`{picture.name}`" not in text:
            problems.add(images_readme, f"does not document the picture `{picture.name}`")


def check_built(built, catalogue, problems):
    for name in ("click.wav", "tap.wav"):
        if not (built / "sounds" / name).is_file():
            problems.add(built / "sounds", f"{name} is missing")
    for mod_id, record in enumerate(catalogue):
        if not isinstance(record, dict) or not isinstance(record.get("galleryPictures"), list):
            continue
        for picture in [record.get("iconPicture"), record.get("listPicture"), *record["galleryPictures"]]:
            if not (built / "images" / str(picture)).is_file():
                problems.add(built / "images", f"{picture} (mod {mod_id}) is missing")
        archive = built / "addons" / str(record.get("fileName"))
        try:
            with zipfile.ZipFile(archive) as packed:
                names = packed.namelist()
        except (OSError, zipfile.BadZipFile) as error:
            problems.add(archive, f"is no readable add-on ({error})")
            continue
        roots = {""} if archive.suffix == ".mcpack" else {n.split("/", 1)[0] + "/" for n in names}
        for root in sorted(roots):
            for needed in ("manifest.json", "pack_icon.png"):
                if root + needed not in names:
                    problems.add(archive, f"lacks {root}{needed}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", type=Path, required=True)
    parser.add_argument("--built", type=Path)
    parser.add_argument("--stamp", type=Path)
    args = parser.parse_args()
    problems = Problems()
    table = check_locales(args.assets / "locales", problems)
    catalogue = check_catalogue(args.assets, table, problems)
    if args.built is not None:
        check_built(args.built, catalogue, problems)
    check_documentation(args.assets, table, args.built, catalogue, problems)
    if problems.lines:
        for line in problems.lines:
            print(f"content check: {line}", file=sys.stderr)
        print(f"content check: {len(problems.lines)} problem(s)", file=sys.stderr)
        return 1
    if args.stamp is not None:
        args.stamp.write_text(f"{len(catalogue)} mods, {len(table)} keys\n", encoding="utf-8")
    print(f"content check: {len(catalogue)} mods, {len(table)} keys per locale, all consistent")
    return 0


if __name__ == "__main__":
    sys.exit(main())
