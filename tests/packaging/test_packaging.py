#!/usr/bin/env python3
"""The program as a desktop user gets it: installed, moved, validated, packaged.

  test_packaging.py --build BUILD --source SOURCE --version VERSION [unittest arguments]

Every test works on real files: `cmake --install` into a temporary DESTDIR, the installed program
started as a process, the desktop's own validators, `cpack` and `dpkg-deb`.
"""
import argparse
import gzip
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1] / "tools"))
from test_tools import png_size  # noqa: E402  (the content tools' tests read PNG headers the same way)

ARGS = None
APP_ID = "com.modbay.addons"
ICON_SIZES = (48, 64, 128, 256, 512)


def run(command, **kwargs):
    return subprocess.run([str(c) for c in command], capture_output=True, text=True, **kwargs)


def tool(name):
    path = shutil.which(name)
    if not path:
        raise AssertionError(f"{name} is not installed (it is listed in scripts/test-packages.txt)")
    return path


def catalogue():
    return json.loads((ARGS.source / "assets" / "catalogue.json").read_text(encoding="utf-8"))


def packaged_data_files():
    """What share/modbay must hold, relative to it: the catalogue's add-ons and pictures and the rest."""
    files = {"catalogue.json", "settings.json", "layout/main.json", "locales/locales.json", "locales/en.json",
             "images/app_logo.png", "sounds/click.wav", "sounds/tap.wav"}
    for record in catalogue():
        files.add("addons/" + record["fileName"])
        for picture in [record["iconPicture"], record["listPicture"], *record["galleryPictures"]]:
            files.add("images/" + picture)
    return files


def install(destdir, prefix="/usr/local"):
    env = dict(os.environ, DESTDIR=str(destdir))
    result = run([tool("cmake"), "--install", ARGS.build, "--prefix", prefix], env=env)
    assert result.returncode == 0, result.stdout + result.stderr
    return destdir / prefix.lstrip("/")


def clean_env(home):
    """An environment that knows nothing of the build: own home and XDG folders, no display."""
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": str(home), "LANG": "C.UTF-8",
           "XDG_DATA_HOME": str(home / "share"), "XDG_CONFIG_HOME": str(home / "config")}
    for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"):
        if name in os.environ:
            env[name] = os.environ[name]
    return env


class InstalledTree(unittest.TestCase):
    """One install per test class into a temporary DESTDIR, moved away from where it was installed."""

    @classmethod
    def setUpClass(cls):
        cls.temp = Path(tempfile.mkdtemp(prefix="modbay-install-"))
        cls.stage = cls.temp / "stage"
        installed = install(cls.stage)
        cls.staged_files = sorted(str(p.relative_to(cls.stage)) for p in cls.stage.rglob("*") if p.is_file())
        cls.tree = cls.temp / "moved" / "modbay-tree"
        cls.tree.parent.mkdir()
        shutil.move(str(installed), str(cls.tree))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.temp, ignore_errors=True)

    def installed(self, relative):
        return self.tree / relative


class InstalledProgram(InstalledTree):
    def test_destdir_install_puts_everything_under_the_prefix(self):
        outside = [f for f in self.staged_files if not f.startswith("usr/local/")]
        self.assertEqual(outside, [])
        expected = {"bin/modbay", f"share/applications/{APP_ID}.desktop", f"share/mime/packages/{APP_ID}.xml",
                    f"share/metainfo/{APP_ID}.metainfo.xml", "share/man/man1/modbay.1.gz", "share/doc/modbay/copyright"}
        expected |= {f"share/icons/hicolor/{s}x{s}/apps/{APP_ID}.png" for s in ICON_SIZES}
        expected |= {"share/modbay/" + f for f in packaged_data_files()}
        staged = {f[len("usr/local/"):] for f in self.staged_files}
        self.assertEqual(sorted(expected - staged), [])
        # Sources and build leftovers stay out of the installed data.
        strays = [f for f in staged if re.search(r"(addons-src|README|\.tmp$|\.stamp$|CMake)", f)]
        self.assertEqual(strays, [])
        self.assertTrue(os.access(self.installed("bin/modbay"), os.X_OK))

    def run_program(self, program, arguments, name):
        home = self.temp / name / "home"
        cwd = self.temp / name / "somewhere-else"
        cwd.mkdir(parents=True)
        home.mkdir(parents=True, exist_ok=True)
        flow = shutil.copy(HERE / "installed_mod_list.yaml", cwd / "mod_list.yaml")
        arguments = [str(a).replace("@flow", str(flow)) for a in arguments]
        result = run([program, "--data-dir", home / "data", *arguments], cwd=cwd, env=clean_env(home), timeout=120)
        return result, cwd

    def test_moved_tree_runs_headless_from_an_unrelated_folder(self):
        result, cwd = self.run_program(self.installed("bin/modbay"),
                                       ["--headless", "--flow", "@flow", "--screenshot", "list.png"], "moved")
        output = result.stdout + result.stderr
        self.assertEqual(result.returncode, 0, output)
        self.assertIn("passed", output)
        self.assertEqual(png_size(cwd / "list.png"), (540, 960))
        for tree in (ARGS.build, ARGS.source):
            self.assertNotIn(str(tree), output)

    def test_moved_program_imports_its_own_add_ons_as_the_desktop_entry_would(self):
        # What opening an .mcaddon from a file manager ends in, without a window: the packs in the game.
        addon = self.installed("share/modbay/addons/03_DragonPets.mcaddon")
        cases = [("with-game", True, 0, "imported: "), ("without-game", False, 4, "")]
        for name, has_game, code, line in cases:
            with self.subTest(name):
                home = self.temp / name / "home"
                if has_game:
                    (home / "share" / "mcpelauncher").mkdir(parents=True)
                result, _ = self.run_program(self.installed("bin/modbay"), ["--import", addon], name)
                self.assertEqual(result.returncode, code, result.stdout + result.stderr)
                self.assertIn(line, result.stdout)
                packs = home / "share" / "mcpelauncher" / "games" / "com.mojang"
                found = sorted(p.parent.name for p in packs.glob("*_packs/*/manifest.json"))
                self.assertEqual(len(found), 2 if has_game else 0, found)

    def test_program_alone_names_only_its_own_data_folder(self):
        # The bare program, copied without its data: it must not fall back on the build or source tree.
        lonely = self.temp / "lonely" / "bin" / "modbay"
        lonely.parent.mkdir(parents=True)
        shutil.copy2(self.installed("bin/modbay"), lonely)
        result, _ = self.run_program(lonely, ["--headless"], "lonely")
        output = result.stdout + result.stderr
        self.assertEqual(result.returncode, 3, output)
        self.assertIn(str(self.temp / "lonely" / "share" / "modbay"), output)
        for tree in (ARGS.build, ARGS.source):
            self.assertNotIn(str(tree), output)
        # --assets still chooses the data folder.
        result, cwd = self.run_program(lonely, ["--headless", "--assets", self.installed("share/modbay"), "--flow", "@flow"],
                                       "lonely-assets")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


class DesktopFiles(InstalledTree):
    def desktop_entry(self):
        entry = {}
        for line in self.installed(f"share/applications/{APP_ID}.desktop").read_text(encoding="utf-8").splitlines():
            if "=" in line and not line.startswith("#"):
                key, value = line.split("=", 1)
                entry[key] = value
        return entry

    def declared_mime_types(self):
        ns = {"m": "http://www.freedesktop.org/standards/shared-mime-info"}
        root = ET.parse(self.installed(f"share/mime/packages/{APP_ID}.xml")).getroot()
        return {t.get("type"): [g.get("pattern") for g in t.findall("m:glob", ns)] for t in root.findall("m:mime-type", ns)}

    def test_desktop_entry_validates_and_opens_add_on_files(self):
        path = self.installed(f"share/applications/{APP_ID}.desktop")
        result = run([tool("desktop-file-validate"), path])
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
        entry = self.desktop_entry()
        self.assertEqual(entry["Exec"], "modbay %F")
        self.assertTrue(self.installed("bin/" + entry["Exec"].split()[0]).is_file())
        self.assertEqual(entry["Icon"], APP_ID)
        self.assertEqual(set(filter(None, entry["MimeType"].split(";"))), set(self.declared_mime_types()))

    def test_mime_database_maps_the_add_on_extensions(self):
        self.assertEqual(self.declared_mime_types(),
                         {"application/x-mcpack": ["*.mcpack"], "application/x-mcaddon": ["*.mcaddon"]})
        database = self.temp / "mime"
        shutil.copytree(self.installed("share/mime/packages"), database / "packages")
        result = run([tool("update-mime-database"), database])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        globs = (database / "globs2").read_text(encoding="utf-8")
        self.assertRegex(globs, r"(?m)^\d+:application/x-mcpack:\*\.mcpack$")
        self.assertRegex(globs, r"(?m)^\d+:application/x-mcaddon:\*\.mcaddon$")

    def test_icons_have_their_sizes_and_match_the_window_icon(self):
        for size in ICON_SIZES:
            with self.subTest(size=size):
                self.assertEqual(png_size(self.installed(f"share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png")), (size, size))
        # The window shows the application logo; the 256 px desktop icon is the same picture.
        self.assertEqual(self.installed(f"share/icons/hicolor/256x256/apps/{APP_ID}.png").read_bytes(),
                         self.installed("share/modbay/images/app_logo.png").read_bytes())

    def test_metainfo_validates_and_agrees_with_the_rest(self):
        path = self.installed(f"share/metainfo/{APP_ID}.metainfo.xml")
        result = run([tool("appstreamcli"), "validate", "--no-net", "--pedantic", path])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        # The whole tree as a software centre sees it: the metainfo with its desktop entry and icons.
        system_root = self.temp / "system-root"
        system_root.mkdir(exist_ok=True)
        if not (system_root / "usr").exists():
            (system_root / "usr").symlink_to(self.tree)
        result = run([tool("appstreamcli"), "validate-tree", "--no-net", "--pedantic", system_root])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        root = ET.parse(path).getroot()
        self.assertEqual(root.findtext("id"), APP_ID)
        launchable = root.find("launchable")
        self.assertEqual(launchable.get("type"), "desktop-id")
        self.assertTrue(self.installed("share/applications/" + launchable.text).is_file())
        # Every screenshot is one of the pictures kept in docs/.
        shots = [Path(image.text).name for image in root.iter("image")]
        self.assertEqual(len(shots), 3)
        for shot in shots:
            self.assertTrue((ARGS.source / "docs" / shot).is_file(), shot)
        # The newest release is the version being built.
        self.assertEqual(root.find("releases/release").get("version"), ARGS.version)
        rating = {a.get("id"): a.text for a in root.iter("content_attribute")}
        self.assertIn(rating.get("money-advertising"), ("mild", "moderate", "intense"))
        provided = {m.text for m in root.iter("mediatype")}
        self.assertEqual(provided, set(self.declared_mime_types()))

    def test_man_page_renders_cleanly_and_documents_every_option(self):
        page = self.installed("share/man/man1/modbay.1.gz")
        # Compressed as Debian wants it: gzip's best, without a name or a time inside.
        packed = page.read_bytes()
        self.assertEqual(packed[:2], b"\x1f\x8b")
        self.assertEqual(packed[3] & 0x08, 0, "a file name inside")
        self.assertEqual(packed[4:8], b"\0\0\0\0", "a time inside")
        self.assertEqual(packed[8], 2, "not compressed with -9")
        source = self.temp / "modbay.1"
        source.write_bytes(gzip.decompress(packed))
        env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80")
        groff = run([tool("groff"), "-man", "-ww", "-z", "-t", source], env=env)
        self.assertEqual((groff.returncode, groff.stderr), (0, ""))
        man = run([tool("man"), "--warnings", "-l", page], env=env)
        self.assertEqual((man.returncode, man.stderr), (0, ""))
        self.assertIn(ARGS.version, man.stdout)
        text = man.stdout.replace("\u2010", "-")
        help_text = run([self.installed("bin/modbay"), "--help"]).stdout
        options = sorted(set(re.findall(r"--[a-z][a-z-]+", help_text)))
        self.assertGreater(len(options), 10, help_text)
        missing = [o for o in options if not re.search(re.escape(o) + r"\b", text)]
        self.assertEqual(missing, [])
        for section in ("OPTIONS", "EXIT STATUS", "FILES", "SETTINGS", "KEYS"):
            self.assertRegex(text, rf"(?m)^{section}$")
        # Every packaged setting; the per-network, per-format ad keys by their pattern.
        settings_text = re.sub(r"\s+", " ", text[text.index("\nSETTINGS\n"):text.index("\nENVIRONMENT\n")])
        keys = []
        def leaves(prefix, value):
            if isinstance(value, dict):
                for key, inner in value.items():
                    leaves(prefix + [key], inner)
            else:
                keys.append(".".join(prefix))
        leaves([], json.loads((ARGS.source / "assets" / "settings.json").read_text(encoding="utf-8")))
        pattern = lambda key: re.sub(r"^ads\.(admob|vantor)\.(banner|interstitial|rewarded)\.", "ads.NETWORK.FORMAT.", key)
        self.assertEqual(sorted({k for k in keys if k not in settings_text and pattern(k) not in settings_text}), [])

    def test_copyright_file_is_in_the_machine_readable_form(self):
        text = self.installed("share/doc/modbay/copyright").read_text(encoding="utf-8")
        paragraphs = [dict(re.findall(r"(?m)^([A-Za-z-]+): ?(.*)$", p)) for p in text.strip().split("\n\n")]
        self.assertEqual(paragraphs[0].get("Format"), "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
        self.assertEqual(paragraphs[0].get("Upstream-Name"), "ModBay")
        files = [p for p in paragraphs if "Files" in p]
        self.assertEqual([p["Files"] for p in files], ["*"])
        self.assertTrue(files[0].get("Copyright"))
        # The license a Files paragraph names is spelt out in a paragraph of its own.
        licenses = {p["License"] for p in paragraphs if "License" in p and "Files" not in p}
        self.assertIn(files[0]["License"], licenses)
        self.assertNotIn("@", text.replace("@modbay", ""), "a placeholder left unfilled")


class DebianPackage(unittest.TestCase):
    def setUp(self):
        self.temp = Path(tempfile.mkdtemp(prefix="modbay-deb-"))
        self.addCleanup(shutil.rmtree, self.temp, ignore_errors=True)

    def test_cpack_builds_a_deb_with_library_and_opener_dependencies(self):
        result = run([tool("cpack"), "-G", "DEB", "--config", ARGS.build / "CPackConfig.cmake", "-B", self.temp],
                     cwd=ARGS.build, timeout=240)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        debs = list(self.temp.glob("*.deb"))
        self.assertEqual(len(debs), 1, result.stdout)
        info = run([tool("dpkg-deb"), "-I", debs[0]])
        self.assertEqual(info.returncode, 0, info.stderr)
        fields = dict(re.findall(r"(?m)^ ([A-Za-z-]+): (.*)$", info.stdout))
        self.assertEqual(fields.get("Package"), "modbay")
        self.assertEqual(fields.get("Version"), ARGS.version)
        depends = [d.strip().split()[0] for d in fields.get("Depends", "").split(",")]
        # From the program's own links (dpkg-shlibdeps), then what it opens at run time (libcurl4),
        # runs and reads.
        for package in ("libc6", "libsdl2-2.0-0", "libpng16-16", "libcurl4", "xdg-utils", "fonts-dejavu-core"):
            self.assertIn(package, depends, fields.get("Depends"))
        # Pictures are read with libpng itself; no image-codec bundle is linked.
        self.assertNotIn("libsdl2-image-2.0-0", depends, fields.get("Depends"))
        listing = run([tool("dpkg-deb"), "-c", debs[0]])
        self.assertEqual(listing.returncode, 0, listing.stderr)
        paths = {line.split()[-1] for line in listing.stdout.splitlines() if not line.startswith("l")}
        expected = {"./usr/bin/modbay", f"./usr/share/applications/{APP_ID}.desktop",
                    f"./usr/share/metainfo/{APP_ID}.metainfo.xml", f"./usr/share/mime/packages/{APP_ID}.xml",
                    "./usr/share/man/man1/modbay.1.gz", "./usr/share/doc/modbay/copyright"}
        expected |= {f"./usr/share/icons/hicolor/{s}x{s}/apps/{APP_ID}.png" for s in ICON_SIZES}
        expected |= {"./usr/share/modbay/" + f for f in packaged_data_files()}
        self.assertEqual(sorted(expected - paths), [])
        self.assertEqual([p for p in paths if p != "./" and not p.startswith("./usr/")], [])
        # Debian policy: manual pages compressed.
        self.assertEqual([p for p in paths if p.startswith("./usr/share/man/") and p.endswith(".1")], [])


class ProgramTarget(unittest.TestCase):
    """What scripts/run does: build the program's target alone, then install."""

    def test_install_after_building_only_the_program(self):
        made_for_install = [ARGS.build / "packaging" / "modbay.1.gz"]
        made_for_install += [ARGS.build / "packaging" / "icons" / "hicolor" / f"{s}x{s}" / "apps" / f"{APP_ID}.png"
                             for s in ICON_SIZES]
        for made in made_for_install:
            made.unlink(missing_ok=True)
        result = run([tool("cmake"), "--build", ARGS.build, "--target", "modbay"], timeout=240)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual([str(m) for m in made_for_install if not m.is_file()], [])
        with tempfile.TemporaryDirectory(prefix="modbay-install-") as temp:
            tree = install(Path(temp))
            self.assertTrue((tree / f"share/icons/hicolor/512x512/apps/{APP_ID}.png").is_file())


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", type=Path, required=True)
    parser.add_argument("--source", type=Path, required=True)
    parser.add_argument("--version", required=True)
    ARGS, rest = parser.parse_known_args()
    ARGS.build = ARGS.build.resolve()
    ARGS.source = ARGS.source.resolve()
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
