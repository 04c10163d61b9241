"""The uninstaller, end to end: the real setup.exe installs a package whose
SETUP.UNI is eraser.exe, and the uninstall command read back from the
registry runs as the system's list of installed software runs it (the
whole line, unquoted blanks and all). The question and the summary are
answered with real clicks; what is left on disk and in the registry is
checked from both sides.

Crafted logs are run the same way, each beside canary files that a wrong
verdict would delete."""

import os
import shutil
import subprocess

import harness
from uninstaller import BOX, Uninstaller, answer, box_text, wait_box
from test_install import (PROGRAM_FILES, InstallTestCase, forget, ini, programs_folder,
                          registry_value, sample_payload)

CRAFTED = "C:\\E2E Crafted\\"
ERASER = "C:\\windows\\eraser.exe"


def tree(root):
    """Every file and folder below a Unix path, relative, with contents."""
    found = {}
    for folder, dirs, files in os.walk(root):
        for d in dirs:
            found[os.path.relpath(os.path.join(folder, d), root) + "/"] = None
        for f in files:
            with open(os.path.join(folder, f), "rb") as data:
                found[os.path.relpath(os.path.join(folder, f), root)] = data.read()
    return found


class UninstallTestCase(InstallTestCase):
    def uninstall(self, command_line):
        program = Uninstaller(command_line)
        self.addCleanup(program.kill)
        return program

    def hold(self, windows_path):
        """Keeps the file open, as a running program would, until released."""
        holder = subprocess.Popen(["wine", os.path.join(harness.BIN_DIR, "sysprobe.exe"), "hold", windows_path],
                                  env=harness.wine_env(), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, start_new_session=True)
        def stop():
            if holder.poll() is None:
                os.killpg(holder.pid, 9)
                holder.wait(10)
            for stream in (holder.stdin, holder.stdout):
                stream.close()
        self.addCleanup(stop)
        self.assertEqual(holder.stdout.readline().strip(), b"held")

        def release():
            holder.stdin.close()
            holder.wait(20)
        return release


class InstalledApplicationTest(UninstallTestCase):
    def test_the_registered_command_removes_what_was_installed(self):
        app = "E2E Uninstall"
        destination = PROGRAM_FILES + app + "\\"
        forget(app, destination)
        payload = sample_payload()
        package = self.package(ini=ini(app, extra=["settings.ini", None]), payload=payload)
        program = self.start_install(package)
        self.wait_completed()
        self.finish(program)
        link = programs_folder() + "\\" + app + ".lnk"
        root = harness.prefix_path(destination)
        installed = tree(root)
        self.assertTrue(os.path.exists(harness.prefix_path(link)))
        command = registry_value(app, "UnInstallString")[1].rstrip(b"\0").decode("cp1252")
        self.assertEqual(command, ERASER + " KILL " + destination + "uninstall.uif")

        # "No" changes nothing.
        eraser = self.uninstall(command)
        win = wait_box("Remove E2E Uninstall and all of its components?")
        harness.screenshot(BOX, self.artifact("question.png"))
        answer(win, "&No")
        self.assertEqual(eraser.exit_code(), 1)
        self.assertEqual(tree(root), installed)
        self.assertTrue(os.path.exists(harness.prefix_path(link)))
        self.assertIsNotNone(registry_value(app, "UnInstallString"))

        # A file in use stays, and so do the log and the entry.
        release = self.hold(destination + "data\\table.bin")
        eraser = self.uninstall(command)
        answer(wait_box("Remove E2E Uninstall"), "&Yes")
        win = wait_box("was removed, except")
        harness.screenshot(BOX, self.artifact("in-use.png"))
        self.assertIn(destination + "data\\table.bin: in use", box_text(win))
        answer(win, "OK")
        self.assertEqual(eraser.exit_code(), 4)
        self.assertEqual(sorted(tree(root)), ["data/", "data/table.bin", "uninstall.uif"])
        self.assertFalse(os.path.exists(harness.prefix_path(link)))
        self.assertIsNotNone(registry_value(app, "UnInstallString"))

        # Closed, and with a file of the user's own in a folder of its own:
        # everything installed goes, the user's file keeps its folders.
        release()
        os.makedirs(os.path.join(root, "data", "mine"))
        with open(os.path.join(root, "data", "mine", "notes.txt"), "wb") as f:
            f.write(b"mine")
        eraser = self.uninstall(command)
        answer(wait_box("Remove E2E Uninstall"), "&Yes")
        win = wait_box("was removed, except")
        harness.screenshot(BOX, self.artifact("summary.png"))
        text = box_text(win)
        lines = text.splitlines()
        kept = lines.index("Kept:")
        # The folders that the log lists and that stay; the user's own
        # folder is not the uninstaller's business.
        reason = " (holds files that were not installed with it)"
        self.assertEqual(lines[kept + 1:], ["    " + destination + "data" + reason, "    " + destination + reason])
        answer(win, "OK")
        self.assertEqual(eraser.exit_code(), 5)
        self.assertEqual(tree(root), {"data/": None, "data/mine/": None, "data/mine/notes.txt": b"mine"})
        self.assertIsNone(registry_value(app, "UnInstallString"))
        self.assertIsNone(registry_value(app, "DisplayName"))
        self.assertTrue(os.path.exists(harness.prefix_path(ERASER)))

        # Once the user's file is gone too, nothing of the installation is left.
        shutil.rmtree(os.path.join(root, "data", "mine"))
        eraser = self.uninstall(command)
        win = wait_box("cannot be used")
        answer(win, "OK")
        self.assertEqual(eraser.exit_code(), 3)


def write(windows_path, content):
    # Wine's Z: is the Unix root.
    if windows_path[:2].upper() == "Z:":
        path = windows_path[2:].replace("\\", "/")
    else:
        path = harness.prefix_path(windows_path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(content)
    return path


def crafted_log(target, lines, app="E2E Crafted"):
    return "".join(line + "\r\n" for line in ["TARGETDIR: " + target, "APPNAME:   " + app] + lines).encode("cp1252")


class CraftedLogTest(UninstallTestCase):
    def setUp(self):
        # The install tests register an application of the same name in the
        # shared prefix; its entry would belong to "another installation".
        forget("E2E Crafted", CRAFTED)
        # The installs put it there; this test must not depend on them.
        shutil.copy(os.path.join(harness.BIN_DIR, "eraser.exe"), harness.prefix_path(ERASER))
        other_drive = os.path.join(harness.WORK_DIR, "crafted-canary.txt")
        os.makedirs(harness.WORK_DIR, exist_ok=True)
        with open(other_drive, "wb") as f:
            f.write(b"canary")
        self.canaries = {
            "dotdot": CRAFTED + "Other\\keep.dll",
            "windows": "C:\\windows\\e2e-canary.txt",
            "link": CRAFTED + "Other\\E2E Canary.lnk",
        }
        self.canary_paths = [write(p, b"canary") for p in self.canaries.values()] + [other_drive]
        self.other_drive = harness.windows_path(other_drive)
        self.addCleanup(lambda: [os.remove(p) for p in self.canary_paths if os.path.exists(p)])

    def assert_canaries_alive(self):
        for path in self.canary_paths:
            with open(path, "rb") as f:
                self.assertEqual(f.read(), b"canary", path)

    def test_lines_outside_the_installation_folder_are_refused_and_reported(self):
        target = CRAFTED + "lines here\\"
        write(target + "good.txt", b"installed")
        # A link inside the folder to a folder outside (Wine shows a Unix
        # link as a reparse point, as Windows shows a junction).
        os.symlink(harness.prefix_path(CRAFTED + "Other"), harness.prefix_path(target + "linked"))
        log = target + "uninstall.uif"
        write(log, crafted_log(target, [
            "FIL:       " + target + "good.txt",
            "FIL:       " + target + "..\\Other\\keep.dll",
            "FIL:       " + self.other_drive,
            "FIL:       \\\\server\\share\\App\\x.txt",
            "FIL:       " + self.canaries["windows"],
            "FIL:       " + target + "good.txt:secret",
            "FIL:       " + self.canaries["link"],
            "FIL:       " + target + "linked\\keep.dll",
            "DIR:       " + target + "linked",
        ]))
        eraser = self.uninstall(ERASER + " KILL " + log)
        answer(wait_box("Remove E2E Crafted and all of its components?"), "&Yes")
        win = wait_box("Not touched")
        lines = box_text(win).splitlines()
        self.assertIn("    " + target + "linked\\keep.dll (lies behind a link to another folder)", lines)
        self.assertIn("    " + target + "linked (a link to another folder)", lines)
        refused = lines[lines.index("Not touched, because the uninstall log has no right to name them:") + 1:]
        self.assertEqual(refused, [
            "    line 4: " + target + "..\\Other\\keep.dll (leaves the installation folder through \"..\")",
            "    line 5: " + self.other_drive + " (lies outside the installation folder)",
            "    line 6: \\\\server\\share\\App\\x.txt (is a network or device path)",
            "    line 7: " + self.canaries["windows"] + " (lies outside the installation folder)",
            "    line 8: " + target + "good.txt:secret (names an alternate data stream)",
            "    line 9: " + self.canaries["link"] + " (is a shortcut outside the Start menu's programs folders)",
        ])
        answer(win, "OK")
        self.assertEqual(eraser.exit_code(), 5)
        self.assert_canaries_alive()
        self.assertEqual(os.listdir(harness.prefix_path(target)), ["linked"])

    def test_a_log_that_cannot_be_followed_changes_nothing(self):
        keep = CRAFTED + "Other\\keep.dll"
        with open(os.path.join(harness.BIN_DIR, "eraser.exe"), "rb") as f:
            binary = f.read()
        unix_windows = harness.windows_path(harness.prefix_path("C:\\windows")) + "\\"
        rows = [
            # log, content, what the box says
            ("C:\\uninstall.uif", crafted_log("C:\\", ["FIL:       " + keep]), "is a drive root"),
            ("C:\\windows\\uninstall.uif", crafted_log("C:\\windows\\", ["FIL:       " + self.canaries["windows"]]),
             "lies in the Windows folder"),
            # The same folder by the name of Wine's drive for the Unix root.
            (unix_windows + "uninstall.uif", crafted_log(unix_windows, ["FIL:       " + self.canaries["windows"]]),
             "lies in the Windows folder"),
            (CRAFTED + "no name\\uninstall.uif",
             b"TARGETDIR: " + CRAFTED.encode() + b"no name\\\r\nFIL:       " + keep.encode() + b"\r\n",
             "line 2 does not start with \"APPNAME:   \""),
            (CRAFTED + "empty log\\uninstall.uif", b"", "the file is empty"),
            (CRAFTED + "binary log\\uninstall.uif", binary, "holds a control character"),
            (CRAFTED + "elsewhere\\uninstall.uif", crafted_log(CRAFTED + "Other\\", ["FIL:       " + keep]),
             "but lies in"),
        ]
        for log, content, error in rows:
            with self.subTest(log):
                path = write(log, content)
                self.addCleanup(lambda p=path: os.path.exists(p) and os.remove(p))
                eraser = self.uninstall(ERASER + " KILL " + log)
                win = wait_box("cannot be used")
                self.assertIn(error, box_text(win))
                self.assertIn("Nothing was removed.", box_text(win))
                answer(win, "OK")
                self.assertEqual(eraser.exit_code(), 3)
                self.assertTrue(os.path.exists(path))
                self.assert_canaries_alive()

    def test_anything_but_kill_and_a_log_is_a_usage_error(self):
        for arguments in ["", " KILL", " REMOVE C:\\Program Files\\App\\uninstall.uif", " KILL C:\\windows\\win.ini"]:
            with self.subTest(arguments):
                eraser = self.uninstall(ERASER + arguments)
                win = wait_box("Usage: eraser.exe KILL <installation folder>\\uninstall.uif")
                answer(win, "OK")
                self.assertEqual(eraser.exit_code(), 2)
        self.assert_canaries_alive()
