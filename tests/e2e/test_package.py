"""The packaging command, end to end: tools/package makes a package from an
application folder, the real setup.exe installs it, what the installer
read from the SETUP.INI the command wrote shows in the uninstall log, the
registry and the shortcut, and the package's uninstaller removes it all. Every packaging mistake that would fail at
install time is refused, with nothing written; --check judges a package
made by hand."""

import os
import shutil
import subprocess
import unittest

import harness
from test_install import PROGRAM_FILES, InstallTestCase, ansi, forget, log_bytes, programs_folder, registry_value, shortcut
from uninstaller import Uninstaller, answer, wait_box

COMMAND = os.path.join(harness.SOURCE_DIR, "tools", "package")


def package_command(*args):
    return subprocess.run([COMMAND, "--build", harness.BUILD_DIR] + list(args), stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, timeout=300,
                          env=harness.wine_env())


def make(case, files, *options, notice=None, **named):
    """Runs the command on an application folder made of `files`; returns
    (the process, the package folder it was asked to write)."""
    work = os.path.join(harness.WORK_DIR, "package-" + case)
    shutil.rmtree(work, ignore_errors=True)
    harness.write_tree(os.path.join(work, "app"), files)
    settings = {"name": "E2E Package", "version": "1.0", "main": "Tool.exe"}
    settings.update(named)
    args = ["--from", os.path.join(work, "app"), "--out", os.path.join(work, "package")]
    for option, value in settings.items():
        if value is not None:
            args += ["--" + option, value]
    if notice is not None:
        with open(os.path.join(work, "notice"), "wb") as f:
            f.write(notice)
        args += ["--notice", os.path.join(work, "notice")]
    return package_command(*(args + list(options))), os.path.join(work, "package")


TOOL = {"Tool.exe": b"MZ" + b"\x90" * 5000}


class CleanPackageTest(InstallTestCase):
    def test_made_package_installs_as_described(self):
        app, folder = "E2E Packaged", "E2E Packaged Folder"
        destination = PROGRAM_FILES + folder + "\\"
        forget(app, destination, folder)
        files = {"bin/": None, "bin/Tool.exe": TOOL["Tool.exe"], "readme.txt": b"read me\r\n",
                 "data/": None, "data/empty/": None, "data/table.bin": bytes(range(256)) * 400}
        result, package = make("clean", {k: v for k, v in files.items()}, "--remove", "caf\u00e9.ini",
                               "--remove", "logs/today.log", name=app, version="2.0 beta", folder=folder,
                               main="bin/Tool.exe", notice=b"Plain notice\r\n")
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        summary = result.stdout.decode()
        self.assertIn("6 entries (3 files, 3 folders)", summary)
        self.assertIn("destination  C:\\Program Files\\%s " % folder, summary)
        self.assertEqual(sorted(os.listdir(package)),
                         ["SETUP.DAT", "SETUP.INI", "SETUP.RAR", "SETUP.UNI", "setup.exe", "unrar.dll"])

        check = package_command("--check", package)
        self.assertEqual(check.returncode, 0, check.stderr.decode())

        program = self.start_install(package)
        self.wait_completed()
        self.finish(program)
        # What setup.exe read from the command's SETUP.INI: AppName in the
        # log and the registry, FolderName in the destination and the
        # shortcut, MainExe as the shortcut's target, the extra files (one of
        # them outside ASCII) as the log's first file lines.
        link = programs_folder() + "\\" + folder + ".lnk"
        entries = ["DIR:       " + destination + "bin", "FIL:       " + destination + "bin\\Tool.exe",
                   "DIR:       " + destination + "data", "DIR:       " + destination + "data\\empty",
                   "FIL:       " + destination + "data\\table.bin", "FIL:       " + destination + "readme.txt"]
        lines = log_bytes(destination).split(b"\r\n")
        self.assertEqual(lines[:4], [ansi("TARGETDIR: " + destination), ansi("APPNAME:   " + app),
                                     ansi("FIL:       " + destination + "caf\u00e9.ini"),
                                     ansi("FIL:       " + destination + "logs\\today.log")])
        self.assertEqual(sorted(lines[4:-2]), sorted(ansi(line) for line in entries))
        self.assertEqual(lines[-2:], [ansi("FIL:       " + link), b""])
        self.assertEqual(registry_value(app, "DisplayName"), (1, ansi(app + " 2.0 beta") + b"\0"))
        self.assertEqual(shortcut(link)["path"], destination + "bin\\Tool.exe")
        with open(harness.prefix_path(destination + "data\\table.bin"), "rb") as f:
            self.assertEqual(f.read(), files["data/table.bin"])
        self.assertTrue(os.path.isdir(harness.prefix_path(destination + "data\\empty")))

        # The package's SETUP.UNI is the project's uninstaller: the
        # registered command takes everything away again.
        command = registry_value(app, "UnInstallString")[1].rstrip(b"\0").decode("cp1252")
        eraser = Uninstaller(command)
        self.addCleanup(eraser.kill)
        answer(wait_box("Remove %s and all of its components?" % app), "&Yes")
        answer(wait_box("%s was removed from your computer." % app), "OK")
        self.assertEqual(eraser.exit_code(), 0)
        self.assertFalse(os.path.exists(harness.prefix_path(destination)))
        self.assertFalse(os.path.exists(harness.prefix_path(link)))
        self.assertIsNone(registry_value(app, "DisplayName"))


class RefusalTest(unittest.TestCase):
    """One row per mistake: the command exits 1, names the file and what to
    change, and writes no package."""

    def test_mistakes_are_refused_before_anything_is_written(self):
        long_name = "d/" + "x" * 230 + ".txt"
        rows = [
            ("main-missing", TOOL, {"main": "Missing.exe"}, None, [],
             "--main Missing.exe: no such file in"),
            ("notice-binary", TOOL, {}, b"\x89PNG\r\n\x1a\n\0\0\0\rIHDR", [],
             "notice: is UTF-16 text or a binary file"),
            ("notice-utf8", TOOL, {}, "Caf\u00e9 notice".encode("utf-8"), [],
             "notice: is UTF-8 text with letters outside ASCII"),
            ("no-name", TOOL, {"name": ""}, None, [], "SETUP.INI has no AppName"),
            ("name-backslash", TOOL, {"name": "A\\B"}, None, [], "AppName \"A\\B\" holds a backslash"),
            ("name-codepage", TOOL, {"name": "\u010capek"}, None, [], "cannot hold; use letters of that code page"),
            ("name-blank", TOOL, {"name": "Padded "}, None, [], "starts or ends with a blank"),
            ("folder-empty", TOOL, {"folder": ""}, None, [], "SETUP.INI has no FolderName"),
            ("extra-outside", TOOL, {}, None, ["--remove", "..\\boot.ini"],
             "file1 \"..\\boot.ini\" does not name a file inside the installation folder"),
            ("entry-renamed", dict(TOOL, **{"notes.txt.": b"x"}), {}, None, [],
             "app/notes.txt.: the file would be installed as \"notes.txt\""),
            ("entry-backslash", dict(TOOL, **{"a\\b.txt": b"x"}), {}, None, [],
             "app/a\\b.txt: the name holds a backslash"),
            ("entry-too-long", dict(TOOL, **{long_name: b"x"}), {}, None, [],
             "characters, more than the 259 that Windows file calls take"),
            ("entry-case", dict(TOOL, **{"Readme.txt": b"1", "README.TXT": b"2"}), {}, None, [],
             "differ only in letter case"),
            ("folder-climbs", TOOL, {"folder": "..\\Windows"}, None, [],
             "FolderName \"..\\Windows\": FolderName"),
            ("folder-long", TOOL, {"folder": "F" * 230}, None, [],
             "would be refused: The destination folder's path is too long"),
            ("entry-codepage", dict(TOOL, **{"\u65e5\u672c.txt": b"x"}), {}, None, [],
             "app/\u65e5\u672c.txt: the file name has letters that the ANSI code page (1252) cannot hold"),
            ("entry-device", dict(TOOL, **{"docs/aux.txt": b"x"}), {}, None, [],
             "app/docs/aux.txt: the file would be installed as \"docs\\_aux.txt\""),
        ]
        for name, files, named, notice, options, message in rows:
            with self.subTest(name):
                result, package = make(name, files, *options, notice=notice, **named)
                self.assertEqual(result.returncode, 1, result.stderr.decode())
                self.assertIn(message, result.stderr.decode())
                self.assertFalse(os.path.exists(package))
                self.assertEqual([n for n in os.listdir(os.path.dirname(package)) if n.startswith(".package-")],
                                 [])

    def test_a_folder_that_holds_other_files_is_not_replaced(self):
        result, package = make("occupied", TOOL)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        with open(os.path.join(package, "mine.txt"), "wb") as f:
            f.write(b"keep")
        again = package_command(*result.args[3:])
        self.assertEqual(again.returncode, 1)
        self.assertIn("holds mine.txt, which is no package file", again.stderr.decode())
        self.assertIn("mine.txt", os.listdir(package))

    def test_an_empty_application_folder_is_packaged_and_said(self):
        result, package = make("empty", {}, main="Tool.exe")
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertIn("is empty: the package installs no files", result.stdout.decode())
        self.assertIn("SETUP.RAR  0 entries", result.stdout.decode())


class CheckTest(unittest.TestCase):
    def test_a_hand_made_package_with_a_broken_ini(self):
        ini = harness.ini_text({"AppVersion": "1.0", "FolderName": "Hand Made", "MainExe": "Missing.exe"},
                               {"files": "2", "file1": "..\\..\\boot.ini", "file2": "ok.txt"})
        package = harness.make_package("package-check-broken", ini=ini)
        result = package_command("--check", package)
        self.assertEqual(result.returncode, 1)
        errors = result.stderr.decode()
        for message in ["SETUP.INI has no AppName",
                        "file1 \"..\\..\\boot.ini\" does not name a file inside the installation folder",
                        "MainExe \"Missing.exe\" is not a file of SETUP.RAR"]:
            self.assertIn(message, errors)
        self.assertNotIn("file2", errors)


if __name__ == "__main__":
    unittest.main()
