#!/usr/bin/env python3
"""Checks that the packaged content agrees with itself before anything ships.

  check_content.py --assets SOURCE_ASSETS [--built BUILT_ASSETS] [--stamp FILE]

Source side: every locale has exactly the default locale's keys, all filled in; the catalogue's
records are well formed and name keys, pictures and add-on sources that exist; every add-on source
pack has a sound manifest (unique UUIDs, dependencies that resolve) and sound content: every
behaviour entity has a client entity, whose render controllers, geometry, textures and animations
the add-on defines itself or the game ships (VANILLA, with the game version that brought each);
item icons, block models and block textures name what the add-on's resource pack holds; no file's
format_version is newer than its pack's min_engine_version; components are written in their
current forms; each mod's "Supported versions" text starts at the version its packs need. The
README files document every key and every interface picture. Built side (with --built): every
packaged add-on, picture and sound exists, and each add-on archive holds a manifest and an icon
per pack. All problems are listed, then the check fails; on success the stamp file is written.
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
VERSION_FORM = re.compile(r"([0-9]+)\.([0-9]+)(?:\.([0-9]+))?")

# What our packs may take from the game itself instead of defining it: name -> the game version
# that first ships it. Only names we use are listed; a new one is added after checking the game's
# own sample packs, so a typo or a name the game never had fails the check.
VANILLA = {
    "render_controller": {
        "controller.render.default": (1, 8, 0),
        "controller.render.armor_stand": (1, 8, 0),
        "controller.render.zombie": (1, 8, 0),
    },
    "geometry": {
        "geometry.dragon": (1, 8, 0),
        "geometry.armor_stand": (1, 8, 0),
        "geometry.zombie.v1.8": (1, 8, 0),
    },
    "material": {
        "entity": (1, 8, 0),
        "entity_alphatest": (1, 8, 0),
        "armor_stand": (1, 8, 0),
        "zombie": (1, 8, 0),
    },
    "animation": {
        "animation.humanoid.move": (1, 8, 0),
        "animation.humanoid.look_at_target.default": (1, 8, 0),
    },
    "texture": {
        "textures/entity/dragon/dragon": (1, 0, 0),
        "textures/entity/armor_stand": (1, 0, 0),
        "textures/entity/zombie/zombie": (1, 0, 0),
        "textures/items/iron_hoe": (1, 0, 0),
        "textures/items/carrot_golden": (1, 0, 0),
        "textures/items/compass_item": (1, 0, 0),
        "textures/items/shears": (1, 0, 0),
        "textures/items/redstone_dust": (1, 0, 0),
        "textures/items/leather_chestplate": (1, 0, 0),
        "textures/items/chainmail_chestplate": (1, 0, 0),
        "textures/items/boat_spruce": (1, 0, 0),
        "textures/items/bundle": (1, 21, 40),
        "textures/blocks/planks_oak": (1, 0, 0),
        "textures/blocks/torch_on": (1, 0, 0),
        "textures/blocks/glowstone": (1, 0, 0),
    },
}
TEXTURE_FILES = (".png", ".tga")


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
    """Returns the default locale's table and every locale's table by code ({} when unreadable)."""
    index = load_json(folder / "locales.json", problems)
    if not isinstance(index, dict) or not isinstance(index.get("locales"), list):
        problems.add(folder / "locales.json", 'needs {"default": code, "locales": [{"code", "name"}, ...]}')
        return {}, {}
    codes = [entry.get("code") for entry in index["locales"] if isinstance(entry, dict)]
    for entry in index["locales"]:
        if not isinstance(entry, dict) or not entry.get("code") or not entry.get("name"):
            problems.add(folder / "locales.json", f"locale entry without code and name: {entry!r}")
    if len(set(codes)) != len(codes):
        problems.add(folder / "locales.json", "a locale code is listed twice")
    default = index.get("default")
    if default not in codes:
        problems.add(folder / "locales.json", f"default locale {default!r} is not listed")
        return {}, {}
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
    return reference, tables


def check_manifest(path, problems, seen_uuids):
    """Returns (header uuid, module types, dependency uuids, min engine version) of one pack manifest."""
    manifest = load_json(path, problems)
    if not isinstance(manifest, dict):
        return None, [], [], None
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
    engine = header.get("min_engine_version")
    engine = tuple(engine) if isinstance(engine, list) and len(engine) == 3 and all(isinstance(v, int) for v in engine) else None
    return header_uuid, types, dependencies, engine


def version_text(version):
    return ".".join(str(v) for v in version)


def parse_version(text):
    """(major, minor, patch) of "1.20.50" or "1.12"; None for anything else."""
    form = VERSION_FORM.fullmatch(text) if isinstance(text, str) else None
    return tuple(int(v or 0) for v in form.groups()) if form else None


class PackContent:
    """What one pack's JSON files define and use, read once."""

    def __init__(self, pack, problems):
        self.pack = pack
        self.files = {}  # path -> parsed JSON
        for path in sorted(pack.rglob("*.json")):
            if path.name != "manifest.json":
                data = load_json(path, problems)
                if data is not None:
                    self.files[path] = data
        self.defined = {kind: set() for kind in VANILLA}
        for data in self.files.values():
            if not isinstance(data, dict):
                continue
            if isinstance(data.get("render_controllers"), dict):
                self.defined["render_controller"].update(data["render_controllers"])
            for model in data.get("minecraft:geometry") or []:
                identifier = model.get("description", {}).get("identifier") if isinstance(model, dict) else None
                if identifier:
                    self.defined["geometry"].add(identifier)
            # Older geometry files name each model as a key: "geometry.name" or "geometry.name:parent".
            self.defined["geometry"].update(k.split(":")[0] for k in data if k.startswith("geometry."))
            for kind in ("animations", "animation_controllers"):
                if isinstance(data.get(kind), dict):
                    self.defined["animation"].update(data[kind])

    def of_kind(self, key):
        for path, data in self.files.items():
            if isinstance(data, dict) and isinstance(data.get(key), dict):
                yield path, data, data[key]

    def has_texture(self, name):
        return any((self.pack / (name + suffix)).is_file() for suffix in TEXTURE_FILES)


def component_sets(body):
    """The components of an entity or item body and of each of its component groups."""
    yield "components", body.get("components") if isinstance(body.get("components"), dict) else {}
    for group, components in (body.get("component_groups") or {}).items():
        if isinstance(components, dict):
            yield f"component group {group}", components


def icon_name(icon):
    """The item_texture.json name an item's icon names, in either current form."""
    if isinstance(icon, str):
        return icon
    textures = icon.get("textures") if isinstance(icon, dict) else None
    name = textures.get("default") if isinstance(textures, dict) else None
    return name if isinstance(name, str) else None


def deprecated_forms(components):
    """Texts naming each component written in a form the current schemas no longer accept."""
    found = []
    icon = components.get("minecraft:icon")
    if isinstance(icon, dict) and "texture" in icon:
        found.append('minecraft:icon {"texture": ...} is no longer read: write "minecraft:icon": "name" '
                     'or {"textures": {"default": "name"}}')
    if "minecraft:fire_immune" in components and not isinstance(components["minecraft:fire_immune"], dict):
        found.append("minecraft:fire_immune takes an object ({}), not a boolean")
    buoyant = components.get("minecraft:buoyant")
    if isinstance(buoyant, dict):
        for field in ("simulate_waves", "big_wave_probability", "big_wave_speed"):
            if field in buoyant:
                found.append(f"minecraft:buoyant no longer takes {field}")
    sensor = components.get("minecraft:damage_sensor")
    triggers = sensor.get("triggers") if isinstance(sensor, dict) else None
    for trigger in triggers if isinstance(triggers, list) else [triggers]:
        if isinstance(trigger, dict) and isinstance(trigger.get("deals_damage"), bool):
            found.append('minecraft:damage_sensor deals_damage takes "yes", "no" or "no_but_side_effects_apply", '
                         "not a boolean")
    if "minecraft:pushable" in components:
        found.append("minecraft:pushable is no longer read (it became minecraft:pushable_by_block and "
                     "minecraft:pushable_by_entity)")
    return found


def check_pack_content(packs, engines, problems):
    """Cross-checks the add-on's packs; `packs` maps each pack folder to its PackContent."""
    behaviour_entities, client_entities, icon_names, block_geometries, block_textures = {}, {}, set(), set(), set()
    for content in packs.values():
        engine = engines.get(content.pack)
        for path, data in content.files.items():
            if not isinstance(data, dict):
                continue
            written = parse_version(data.get("format_version"))
            if engine and written and written > engine:
                problems.add(path, f"format_version {data['format_version']} is newer than the pack's "
                                   f"min_engine_version {version_text(engine)}")
        for key in ("minecraft:entity", "minecraft:item"):
            for path, _, body in content.of_kind(key):
                for where, components in component_sets(body):
                    for text in deprecated_forms(components):
                        problems.add(path, f"{where}: {text}")
        for path, _, body in content.of_kind("minecraft:entity"):
            identifier = body.get("description", {}).get("identifier")
            if identifier:
                behaviour_entities[identifier] = path
        for path, _, body in content.of_kind("minecraft:item"):
            name = icon_name(body.get("components", {}).get("minecraft:icon"))
            if name:
                icon_names.add((name, path))
        for path, _, body in content.of_kind("minecraft:block"):
            components = body.get("components", {}) if isinstance(body.get("components"), dict) else {}
            geometry = components.get("minecraft:geometry")
            geometry = geometry.get("identifier") if isinstance(geometry, dict) else geometry
            if isinstance(geometry, str):
                block_geometries.add((geometry, path))
            for instance in (components.get("minecraft:material_instances") or {}).values():
                if isinstance(instance, dict) and isinstance(instance.get("texture"), str):
                    block_textures.add((instance["texture"], path))
        for path, _, body in content.of_kind("minecraft:client_entity"):
            description = body.get("description", {})
            if description.get("identifier"):
                client_entities[description["identifier"]] = path
            check_client_entity(content, path, description, engine, problems)
    atlas_names, terrain_names = set(), set()
    for content in packs.values():
        engine = engines.get(content.pack)
        for path, data in content.files.items():
            if isinstance(data, dict) and isinstance(data.get("texture_data"), dict):
                if data.get("texture_name") == "atlas.items":
                    atlas_names.update(data["texture_data"])
                if data.get("texture_name") == "atlas.terrain":
                    terrain_names.update(data["texture_data"])
                for name, entry in data["texture_data"].items():
                    for texture in texture_paths(entry):
                        check_reference(content, path, "texture", texture, engine, problems, f"texture {name}")
    for identifier, path in sorted(behaviour_entities.items()):
        if identifier not in client_entities and not identifier.startswith("minecraft:"):
            problems.add(path, f"entity {identifier} has no client entity in a resource pack of this add-on, "
                               "so the game draws nothing")
    for name, path in sorted(icon_names):
        if name not in atlas_names:
            problems.add(path, f"icon {name} is no texture of the add-on's textures/item_texture.json")
    # Blocks draw with the add-on's resource pack: its models and its terrain textures.
    models = set().union(*(content.defined["geometry"] for content in packs.values()))
    for name, path in sorted(block_geometries):
        if name not in models and name not in VANILLA["geometry"]:
            problems.add(path, f"block geometry {name} is no model of the add-on's resource pack")
    for name, path in sorted(block_textures):
        if name not in terrain_names:
            problems.add(path, f"block texture {name} is no texture of the add-on's textures/terrain_texture.json")


def texture_paths(entry):
    textures = entry.get("textures") if isinstance(entry, dict) else entry
    for texture in textures if isinstance(textures, list) else [textures]:
        texture = texture.get("path") if isinstance(texture, dict) else texture
        if isinstance(texture, str):
            yield texture


def check_reference(content, path, kind, name, engine, problems, what):
    """A name the pack uses must be its own or the game's, and the game's must be there at `engine`."""
    own = content.has_texture(name) if kind == "texture" else name in content.defined[kind]
    if own:
        return
    since = VANILLA[kind].get(name)
    if since is None:
        problems.add(path, f"{what} uses the {kind.replace('_', ' ')} {name}, which neither this pack nor the game defines")
    elif engine and since > engine:
        problems.add(path, f"{what} uses the {kind.replace('_', ' ')} {name}, which the game has only from "
                           f"{version_text(since)} (min_engine_version {version_text(engine)})")


def check_client_entity(content, path, description, engine, problems):
    what = f"client entity {description.get('identifier')}"
    controllers = description.get("render_controllers")
    if not isinstance(controllers, list) or not controllers:
        problems.add(path, f"{what} names no render controller")
        controllers = []
    for controller in controllers:
        for name in controller if isinstance(controller, dict) else [controller]:
            check_reference(content, path, "render_controller", name, engine, problems, what)
    for field, kind in (("geometry", "geometry"), ("textures", "texture"), ("materials", "material")):
        values = description.get(field)
        if not isinstance(values, dict) or not values:
            problems.add(path, f"{what} names no {field}")
            continue
        for name in values.values():
            check_reference(content, path, kind, name, engine, problems, what)
    for name in (description.get("animations") or {}).values():
        check_reference(content, path, "animation", name, engine, problems, what)


def check_addon_source(folder, extension, problems, seen_uuids):
    packs = sorted(p for p in folder.iterdir() if p.is_dir() and not p.name.startswith("."))
    if extension == "mcpack" and len(packs) != 1:
        problems.add(folder, f".mcpack takes one pack, found {len(packs)}")
    if extension == "mcaddon" and len(packs) < 2:
        problems.add(folder, f".mcaddon takes two or more packs, found {len(packs)}")
    headers, kinds, needs, engines, contents = {}, {}, {}, {}, {}
    for pack in packs:
        contents[pack] = PackContent(pack, problems)
        if not (pack / "manifest.json").is_file():
            problems.add(pack, "has no manifest.json")
            continue
        header, types, dependencies, engine = check_manifest(pack / "manifest.json", problems, seen_uuids)
        headers[pack] = header
        kinds[pack] = types
        needs[pack] = dependencies
        engines[pack] = engine
    own = {h for h in headers.values() if h}
    for pack, dependencies in needs.items():
        for dependency in dependencies:
            if dependency not in own:
                problems.add(pack / "manifest.json", f"depends on {dependency}, which is no pack of this add-on")
    resource_packs = [headers[p] for p in kinds if "resources" in kinds[p]]
    for pack in kinds:
        if "data" in kinds[pack] and resource_packs and not set(resource_packs) & set(needs[pack]):
            problems.add(pack / "manifest.json", "a behaviour pack beside a resource pack must depend on it")
    check_pack_content(contents, engines, problems)
    known = [e for e in engines.values() if e]
    return max(known) if known else None


def check_supported_versions(where, key, needed, tables, problems):
    """The "Supported versions" text begins with the oldest game version the packs run on."""
    for code, table in sorted(tables.items()):
        text = table.get(key)
        first = VERSION_FORM.search(text) if isinstance(text, str) else None
        if first and parse_version(first.group(0)) != needed:
            problems.add(where, f"{key} in {code} starts at {first.group(0)}, but the packs need "
                                f"{version_text(needed)} (their highest min_engine_version)")


def check_catalogue(assets, table, problems, tables=None):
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
        needed = check_addon_source(source, form.group(2), problems, seen_uuids)
        if needed:
            check_supported_versions(where, f"versions_{mod_id + 1}", needed, tables or {"default": table}, problems)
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
    table, tables = check_locales(args.assets / "locales", problems)
    catalogue = check_catalogue(args.assets, table, problems, tables)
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
