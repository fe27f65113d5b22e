#!/usr/bin/env python3
"""Tests of the build-time asset tools, run against the real executables and real files.

  test_tools.py --packer EXE --pictures EXE --sounds EXE --assets SOURCE_ASSETS --built BUILT_ASSETS
"""
import argparse
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile
from pathlib import Path

ARGS = None
FIXED_DATE = (2024, 1, 1, 0, 0, 0)


def run(*command):
    return subprocess.run([str(c) for c in command], capture_output=True, text=True)


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    assert header[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", header[16:24])


def catalogue():
    return json.loads((ARGS.assets / "catalogue.json").read_text(encoding="utf-8"))


def mod_name(file_name):
    return file_name.split("_", 1)[1].rsplit(".", 1)[0]


MOB_ARMOR_CLIENT = "addons-src/MobArmor/MobArmor_RP/entity/armored_zombie.entity.json"
BOAT = "addons-src/BetterBoats/BetterBoats_BP/entities/speed_boat.json"
BOAT_CLIENT = "addons-src/BetterBoats/BetterBoats_RP/entity/speed_boat.entity.json"
BACKPACK = "addons-src/PocketBackpacks/PocketBackpacks_BP/entities/backpack_9.json"
BACKPACK_ATLAS = "addons-src/PocketBackpacks/PocketBackpacks_RP/textures/item_texture.json"
GLOW_TORCH = "addons-src/GlowTorches/GlowTorches_BP/items/glow_torch.json"
DRAGON = "addons-src/DragonPets/DragonPets_BP/entities/baby_dragon.json"
CHAIR = "addons-src/FurniturePlus/FurniturePlus_BP/blocks/oak_chair.json"


def write_pack(folder, files):
    for name, text in files.items():
        (folder / name).parent.mkdir(parents=True, exist_ok=True)
        (folder / name).write_text(text, encoding="utf-8")


class Packer(unittest.TestCase):
    def setUp(self):
        self.temp = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.temp)

    def test_every_add_on_is_byte_identical_whatever_the_file_dates(self):
        for record in catalogue():
            with self.subTest(record["fileName"]):
                source = self.temp / mod_name(record["fileName"])
                shutil.copytree(ARGS.assets / "addons-src" / mod_name(record["fileName"]), source)
                for path in source.rglob("*"):
                    os.utime(path, (1_000_000_000, 1_000_000_000))  # other dates than the build's
                output = self.temp / record["fileName"]
                icon = ARGS.built / "images" / record["iconPicture"]
                result = run(ARGS.packer, output, source, "--icon", icon)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(output.read_bytes(), (ARGS.built / "addons" / record["fileName"]).read_bytes())

    def test_archive_layout_follows_the_extension(self):
        for record in catalogue():
            with self.subTest(record["fileName"]):
                packed = zipfile.ZipFile(ARGS.built / "addons" / record["fileName"])
                names = packed.namelist()
                self.assertEqual(names, sorted(names))
                self.assertTrue(all(info.date_time == FIXED_DATE for info in packed.infolist()))
                packs = sorted(p.name for p in (ARGS.assets / "addons-src" / mod_name(record["fileName"])).iterdir())
                if record["fileName"].endswith(".mcpack"):
                    self.assertIn("manifest.json", names)
                    self.assertIn("pack_icon.png", names)
                else:
                    for pack in packs:
                        self.assertIn(f"{pack}/manifest.json", names)
                        self.assertIn(f"{pack}/pack_icon.png", names)
                    self.assertEqual({n.split("/")[0] for n in names}, set(packs))
                icon = packed.read(names[[n.endswith("pack_icon.png") for n in names].index(True)])
                self.assertEqual(icon, (ARGS.built / "images" / record["iconPicture"]).read_bytes())

    def test_refuses_bad_sources_and_leaves_the_old_output(self):
        cases = [
            ("mcpack with two packs", "x.mcpack", {"A/manifest.json": "{}", "B/manifest.json": "{}"}, None, "exactly one pack"),
            ("mcaddon with one pack", "x.mcaddon", {"A/manifest.json": "{}"}, None, "two or more packs"),
            ("other extension", "x.zip", {"A/manifest.json": "{}"}, None, ".mcpack or .mcaddon"),
            ("pack without manifest", "x.mcpack", {"A/data.json": "{}"}, None, "without manifest.json"),
            ("stray file beside the packs", "x.mcaddon", {"A/manifest.json": "{}", "B/manifest.json": "{}", "notes.txt": ""},
             None, "only pack folders"),
            ("icon twice", "x.mcpack", {"A/manifest.json": "{}", "A/pack_icon.png": "png"}, "icon", "--icon was given too"),
            ("missing icon", "x.mcpack", {"A/manifest.json": "{}"}, "absent", "no such icon"),
        ]
        for title, output_name, files, icon, message in cases:
            with self.subTest(title):
                case = self.temp / title.replace(" ", "_")
                write_pack(case / "src", files)
                output = case / output_name
                output.write_bytes(b"previous build")
                extra = []
                if icon == "icon":
                    (case / "icon.png").write_bytes(b"png")
                    extra = ["--icon", case / "icon.png"]
                elif icon == "absent":
                    extra = ["--icon", case / "absent.png"]
                result = run(ARGS.packer, output, case / "src", *extra)
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr)
                self.assertEqual(output.read_bytes(), b"previous build")

    def test_refuses_links_out_of_the_tree(self):
        write_pack(self.temp / "src" / "A", {"manifest.json": "{}"})
        (self.temp / "secret.txt").write_text("not for packing")
        (self.temp / "src" / "A" / "linked.txt").symlink_to(self.temp / "secret.txt")
        result = run(ARGS.packer, self.temp / "x.mcpack", self.temp / "src")
        self.assertEqual(result.returncode, 1)
        self.assertIn("links are not packed", result.stderr)
        self.assertFalse((self.temp / "x.mcpack").exists())

    def test_skips_hidden_files(self):
        write_pack(self.temp / "src" / "A", {"manifest.json": "{}", ".backup.swp": "x", ".git/config": "x", "a.json": "{}"})
        result = run(ARGS.packer, self.temp / "x.mcpack", self.temp / "src")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(zipfile.ZipFile(self.temp / "x.mcpack").namelist(), ["a.json", "manifest.json"])


class Pictures(unittest.TestCase):
    def setUp(self):
        self.temp = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.temp)

    def test_same_pictures_as_the_build_and_sizes_as_documented(self):
        (self.temp / "images").mkdir()
        (self.temp / "images" / "mod_Renamed_list.png").write_bytes(b"stale")
        result = run(ARGS.pictures, ARGS.assets / "catalogue.json", self.temp / "images", self.temp / "stamp")
        self.assertEqual(result.returncode, 0, result.stderr)
        made = sorted(p.name for p in (self.temp / "images").iterdir())
        self.assertNotIn("mod_Renamed_list.png", made)
        self.assertEqual(made, sorted(p.name for p in (ARGS.built / "images").glob("*.png")))
        for name in made:
            self.assertEqual((self.temp / "images" / name).read_bytes(), (ARGS.built / "images" / name).read_bytes(), name)
        for record in catalogue():
            self.assertEqual(png_size(self.temp / "images" / record["iconPicture"]), (128, 128))
            self.assertEqual(png_size(self.temp / "images" / record["listPicture"]), (480, 270))
            for number, picture in enumerate(record["galleryPictures"], start=1):
                self.assertEqual(png_size(self.temp / "images" / picture), (900 if number % 2 else 601, 506), picture)

    def test_refuses_a_mod_without_art_and_bad_names(self):
        cases = [
            ("unknown mod", [{"fileName": "01_NoSuchMod.mcpack", "iconPicture": "a.png", "listPicture": "b.png",
                              "galleryPictures": ["c.png"]}], "no pictures are drawn for a mod named NoSuchMod"),
            ("picture path", [{"fileName": "01_GlowTorches.mcaddon", "iconPicture": "../a.png", "listPicture": "b.png",
                               "galleryPictures": ["c.png"]}], "plain .png file names"),
            ("no gallery", [{"fileName": "01_GlowTorches.mcaddon", "iconPicture": "a.png", "listPicture": "b.png",
                             "galleryPictures": []}], "without gallery pictures"),
            ("not an array", {"data": []}, "non-empty JSON array"),
        ]
        for title, content, message in cases:
            with self.subTest(title):
                path = self.temp / "catalogue.json"
                path.write_text(json.dumps(content))
                result = run(ARGS.pictures, path, self.temp / "out", self.temp / "stamp")
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr)
                self.assertFalse((self.temp / "a.png").exists())

    def test_app_icon_at_any_size_is_the_logo_and_bad_sizes_are_refused(self):
        for size in (48, 256, 512):
            with self.subTest(size=size):
                icon = self.temp / f"icon{size}.png"
                result = run(ARGS.pictures, "--app-icon", size, icon)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(png_size(icon), (size, size))
        self.assertEqual((self.temp / "icon256.png").read_bytes(), (ARGS.built / "images" / "app_logo.png").read_bytes())
        for size, message in (("8", "16 to 1024"), ("4096", "16 to 1024"), ("64px", "whole number"), ("", "whole number")):
            with self.subTest(size=size):
                result = run(ARGS.pictures, "--app-icon", size, self.temp / "bad.png")
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr)
                self.assertFalse((self.temp / "bad.png").exists())


class Sounds(unittest.TestCase):
    def test_short_soft_mono_pcm_that_starts_and_ends_silent(self):
        temp = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, temp)
        result = run(ARGS.sounds, temp)
        self.assertEqual(result.returncode, 0, result.stderr)
        for name, seconds in (("click.wav", 0.040), ("tap.wav", 0.025)):
            with self.subTest(name):
                data = (temp / name).read_bytes()
                self.assertEqual(data, (ARGS.built / "sounds" / name).read_bytes())
                self.assertEqual(data[:4] + data[8:16], b"RIFFWAVEfmt ")
                audio_format, channels, rate, _, _, bits = struct.unpack("<HHIIHH", data[20:36])
                self.assertEqual((audio_format, channels, rate, bits), (1, 1, 44100, 16))
                self.assertEqual(data[36:40], b"data")
                count = struct.unpack("<I", data[40:44])[0] // 2
                self.assertEqual(len(data), 44 + count * 2)
                self.assertAlmostEqual(count / 44100, seconds, delta=0.001)
                samples = struct.unpack(f"<{count}h", data[44:])
                self.assertLessEqual(max(abs(s) for s in samples), 0.6 * 32767)
                self.assertLess(abs(samples[0]), 2000)
                self.assertLess(abs(samples[-1]), 200)


class ContentCheck(unittest.TestCase):
    """The build's content check catches each kind of inconsistency on a copy of the real assets."""

    def setUp(self):
        self.temp = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.temp)
        for part in ("catalogue.json", "locales", "addons-src", "images"):
            source = ARGS.assets / part
            (shutil.copytree if source.is_dir() else shutil.copy)(source, self.temp / part)
        self.script = Path(__file__).with_name("check_content.py")

    def check(self):
        return run(sys.executable, self.script, "--assets", self.temp, "--built", ARGS.built)

    def edit_json(self, relative, change):
        path = self.temp / relative
        data = json.loads(path.read_text(encoding="utf-8"))
        change(data)
        path.write_text(json.dumps(data, ensure_ascii=False), encoding="utf-8")

    def test_the_real_assets_pass(self):
        result = self.check()
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_each_inconsistency_is_reported(self):
        first = catalogue()[0]
        rp_manifest = f"addons-src/{mod_name(first['fileName'])}/{mod_name(first['fileName'])}_RP/manifest.json"
        bp_manifest = rp_manifest.replace("_RP/", "_BP/")
        cases = [
            ("key missing in one locale", "es.json", "missing keys: file_saved",
             lambda: self.edit_json("locales/es.json", lambda d: d["Translations"].pop("file_saved"))),
            ("empty text", "ru.json", "key 'sound_dis' has no text",
             lambda: self.edit_json("locales/ru.json", lambda d: d["Translations"].update(sound_dis=" "))),
            ("extra key", "pt-BR.json", "keys the default locale lacks: only_here",
             lambda: self.edit_json("locales/pt-BR.json", lambda d: d["Translations"].update(only_here="x"))),
            ("versions key of a mod id", "versions_1", "has no versions_1",
             lambda: [self.edit_json(f"locales/{c}.json", lambda d: d["Translations"].pop("versions_1"))
                      for c in ("en", "es", "pt-BR", "ru")]),
            ("file name form", "mod 0", "is not PREFIX_Name",
             lambda: self.edit_json("catalogue.json", lambda d: d[0].update(fileName="_GlowTorches.mcaddon"))),
            ("unknown title key", "mod 0", "titleKey 'no_such_key'",
             lambda: self.edit_json("catalogue.json", lambda d: d[0].update(titleKey="no_such_key"))),
            ("picture used twice", "mod 1", "is used twice",
             lambda: self.edit_json("catalogue.json", lambda d: d[1].update(listPicture=d[0]["listPicture"]))),
            ("reused uuid", bp_manifest, "reuses the uuid",
             lambda: self.edit_json(bp_manifest, lambda d: d["modules"][0].update(
                 uuid=json.loads((self.temp / rp_manifest).read_text())["header"]["uuid"]))),
            ("dependency that does not resolve", bp_manifest, "which is no pack of this add-on",
             lambda: self.edit_json(bp_manifest, lambda d: d["dependencies"][0].update(
                 uuid="00000000-0000-4000-8000-000000000000"))),
            ("undocumented key", "README.md", "does not document the key `brand_new`",
             lambda: [self.edit_json(f"locales/{c}.json", lambda d: d["Translations"].update(brand_new="x"))
                      for c in ("en", "es", "pt-BR", "ru")]),
            ("add-on sources without a catalogue entry", "Orphan", "is no catalogue entry's add-on",
             lambda: (self.temp / "addons-src" / "Orphan").mkdir()),
            # The packs hold what they promise: what the game needs to draw and read them.
            ("behaviour entity without a client entity", "MobArmor_BP/entities/armored_zombie.json",
             "modbay:armored_zombie has no client entity",
             lambda: (self.temp / MOB_ARMOR_CLIENT).unlink()),
            ("render controller nobody defines", "speed_boat.entity.json", "render controller controller.render.boat, which neither",
             lambda: self.edit_json(BOAT_CLIENT, lambda d: d["minecraft:client_entity"]["description"].update(
                 render_controllers=["controller.render.boat"]))),
            ("geometry nobody defines", "speed_boat.entity.json", "geometry geometry.boat, which neither",
             lambda: self.edit_json(BOAT_CLIENT, lambda d: d["minecraft:client_entity"]["description"].update(
                 geometry={"default": "geometry.boat"}))),
            ("texture file the pack lacks", "backpack_9.entity.json", "texture textures/entity/modbay_backpack_small, which neither",
             lambda: (self.temp / "addons-src/PocketBackpacks/PocketBackpacks_RP/textures/entity/modbay_backpack_small.png").unlink()),
            ("game texture newer than the pack", "PocketBackpacks_RP/textures/item_texture.json",
             "textures/items/bundle, which the game has only from 1.21.40 (min_engine_version 1.20.50)",
             lambda: self.edit_json(BACKPACK_ATLAS, lambda d: d["texture_data"]["modbay_small_backpack"].update(
                 textures="textures/items/bundle"))),
            ("icon that is no item texture", "glow_torch.json", "icon modbay_no_such is no texture",
             lambda: self.edit_json(GLOW_TORCH, lambda d: d["minecraft:item"]["components"].update(
                 {"minecraft:icon": "modbay_no_such"}))),
            ("icon in the textures form that is no item texture", "glow_torch.json", "icon modbay_other is no texture",
             lambda: self.edit_json(GLOW_TORCH, lambda d: d["minecraft:item"]["components"].update(
                 {"minecraft:icon": {"textures": {"default": "modbay_other"}}}))),
            ("block model the resource pack lacks", "oak_chair.json", "block geometry geometry.modbay_stool is no model",
             lambda: self.edit_json(CHAIR, lambda d: d["minecraft:block"]["components"].update(
                 {"minecraft:geometry": "geometry.modbay_stool"}))),
            ("block texture that is no terrain texture", "oak_chair.json", "block texture modbay_birch_furniture is no texture",
             lambda: self.edit_json(CHAIR, lambda d: d["minecraft:block"]["components"]["minecraft:material_instances"][
                 "*"].update(texture="modbay_birch_furniture"))),
            ("content newer than the pack's engine", "glow_torch.json",
             "format_version 1.21.0 is newer than the pack's min_engine_version 1.20.50",
             lambda: self.edit_json(GLOW_TORCH, lambda d: d.update(format_version="1.21.0"))),
            ("supported versions text below what the packs need", "mod 0", "versions_1 in ru starts at 1.20.0, but the packs need 1.20.50",
             lambda: self.edit_json("locales/ru.json", lambda d: d["Translations"].update(
                 versions_1=d["Translations"]["versions_1"].replace("1.20.50", "1.20.0")))),
            ("icon in the old object form", "glow_torch.json", 'minecraft:icon {"texture": ...} is no longer read',
             lambda: self.edit_json(GLOW_TORCH, lambda d: d["minecraft:item"]["components"].update(
                 {"minecraft:icon": {"texture": "modbay_glow_torch"}}))),
            ("fire immunity as a boolean", "baby_dragon.json", "minecraft:fire_immune takes an object",
             lambda: self.edit_json(DRAGON, lambda d: d["minecraft:entity"]["components"].update(
                 {"minecraft:fire_immune": True}))),
            ("buoyancy with waves", "speed_boat.json", "minecraft:buoyant no longer takes simulate_waves",
             lambda: self.edit_json(BOAT, lambda d: d["minecraft:entity"]["components"]["minecraft:buoyant"].update(
                 simulate_waves=True))),
            ("damage sensor with a boolean", "backpack_9.json", "deals_damage takes",
             lambda: self.edit_json(BACKPACK, lambda d: d["minecraft:entity"]["components"]["minecraft:damage_sensor"][
                 "triggers"].update(deals_damage=False))),
            ("pushable in a component group", "baby_dragon.json", "component group modbay:tamed: minecraft:pushable is no longer read",
             lambda: self.edit_json(DRAGON, lambda d: d["minecraft:entity"]["component_groups"]["modbay:tamed"].update(
                 {"minecraft:pushable": {"is_pushable": False}}))),
        ]
        pristine = self.temp.with_name(self.temp.name + "-pristine")
        shutil.copytree(self.temp, pristine)
        self.addCleanup(shutil.rmtree, pristine)
        for title, where, message, breakage in cases:
            with self.subTest(title):
                shutil.rmtree(self.temp)
                shutil.copytree(pristine, self.temp)
                breakage()
                result = self.check()
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr)
                self.assertIn(where, result.stderr)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    for option in ("packer", "pictures", "sounds", "assets", "built"):
        parser.add_argument(f"--{option}", type=Path, required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest])
