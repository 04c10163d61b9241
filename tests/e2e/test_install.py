"""The installation run, end to end: the real setup.exe installs packages
made for each test under Wine, driven with real clicks and keys, and what
it leaves on the system is checked from the Windows side (bin/sysprobe.exe)
and byte for byte on disk: the installed files, uninstall.uif and its
attribute, the uninstall entry in the registry, eraser.exe, the shortcut.

The status line and the gauges own no window: they are read from
screenshots, by finding the ink of the expected text as the form's font
draws it, and by counting the bar's pixels."""

import json
import os
import random
import shutil
import signal
import struct
import subprocess
import unittest
import zlib

import harness
from harness import WIZARD, click, key, type_text, wait_until, wait_window, wait_no_window
from wizard import buttons, wait_page, wait_ready, wait_state

UNINSTALL_KEY = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
PROGRAM_FILES = "C:\\Program Files\\"
HIDDEN = 0x2
ARCHIVE = 0x20
BLUE = (0, 0, 255)
CRITICAL = "Critical Error"
STANDARD_ERROR = "Setup"
# The program's exit codes (README).
EXIT_SUCCESS, EXIT_CANCELLED, EXIT_ARCHIVE_ERROR, EXIT_STOPPED = 0, 1, 2, 3

# Places on the extraction page, in client coordinates of the layout.
STATUS_AT = (54, 140)
GAUGES = {"MyGauge1": (16, 64, 273, 20), "MyGauge2": (16, 112, 273, 20)}


# --- the Windows side ------------------------------------------------------

def sysprobe(*args):
    result = subprocess.run(["wine", os.path.join(harness.BIN_DIR, "sysprobe.exe")] + list(args),
                            env=harness.wine_env(), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                            timeout=30)
    return result.stdout.decode("latin-1") if result.returncode == 0 else None


def registry_value(app, name):
    """(type, bytes) of a value of the application's uninstall entry."""
    out = sysprobe("value", UNINSTALL_KEY + app, name)
    if out is None:
        return None
    data = json.loads(out)
    return data["type"], bytes.fromhex(data["hex"])


def attributes(windows_path):
    """GetFileAttributesA of the path, without the archive bit: Wine reports
    that bit for every regular file, whatever was set."""
    out = sysprobe("attributes", windows_path)
    return None if out is None else int(out) & ~ARCHIVE


def shortcut(windows_path):
    out = sysprobe("link", windows_path)
    return None if out is None else json.loads(out)


def programs_folder():
    """The current user's Start-menu programs folder, as a Windows path."""
    users = [u for u in os.listdir(harness.prefix_path("C:\\users")) if u.lower() != "public"]
    assert len(users) == 1, users
    return "C:\\users\\%s\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs" % users[0]


def forget(app, destination, folder_name=None):
    """Removes what an earlier run of the same test left behind."""
    shutil.rmtree(harness.prefix_path(destination), ignore_errors=True)
    link = harness.prefix_path(programs_folder() + "\\" + (folder_name or app) + ".lnk")
    if os.path.exists(link):
        os.remove(link)
    subprocess.run(["wine", "reg", "delete", "HKLM\\" + UNINSTALL_KEY + app, "/f"], env=harness.wine_env(),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)


def ansi(text):
    return text.encode("cp1252")


def log_bytes(destination):
    with open(harness.prefix_path(destination + "uninstall.uif"), "rb") as f:
        return f.read()


def log_text(lines):
    return b"".join(ansi(line) + b"\r\n" for line in lines)


# --- packages ----------------------------------------------------------------

def ini(app, version="1.0", extra=None, folder_name=None, main_exe="Sample.exe"):
    uninstall = {"files": str(len(extra))} if extra else {"files": "0"}
    for k, name in enumerate(extra or [], 1):
        if name is not None:
            uninstall["file%d" % k] = name
    return harness.ini_text({"AppName": app, "AppVersion": version, "FolderName": folder_name or app,
                             "MainExe": main_exe}, uninstall)


def archive_order(package):
    """Entry names of SETUP.RAR in archive order, as rar lists them."""
    out = subprocess.run(["rar", "lb", os.path.join(package, "SETUP.RAR")], stdout=subprocess.PIPE,
                         check=True, timeout=60).stdout.decode()
    return [line.replace("/", "\\") for line in out.splitlines() if line]


def rar4_empty(path):
    """A RAR 4 archive without entries (rar refuses to make one): marker,
    main header and end-of-archive block."""
    def block(kind, flags, body):
        rest = struct.pack("<BHH", kind, flags, 7 + len(body)) + body
        return struct.pack("<H", zlib.crc32(rest) & 0xFFFF) + rest
    with open(path, "wb") as f:
        f.write(b"Rar!\x1a\x07\x00" + block(0x73, 0, b"\x00" * 6) + block(0x7B, 0x4000, b""))


def rar(package, cwd, *args):
    # A UTF-8 locale, so that rar stores non-ASCII names as they are.
    subprocess.run(["rar", "a", "-idq", "-ma5", os.path.join(package, "SETUP.RAR")] + list(args),
                   cwd=cwd, check=True, stdout=subprocess.DEVNULL, timeout=120,
                   env=dict(os.environ, LC_ALL="C.UTF-8"))


# --- what the screen shows ---------------------------------------------------

def ink(text, bold):
    rows = sysprobe("text", "11", "1" if bold else "0", text)
    assert rows, "sysprobe drew nothing for %r" % text
    return rows.split()


def shows_text(shot, win, text, area, bold=False):
    """True when the ink of the text, as the form's font draws it, lies in
    area (client rectangle left, top, width, height) of the screenshot, with
    no other ink inside its box or in the two columns on either side (so
    that a text is not found inside a longer one)."""
    mask = ink(text, bold)
    h, w = len(mask), len(mask[0])
    ox = win.client[0] - win.rect[0]
    oy = win.client[1] - win.rect[1]
    left, top, width, height = area
    for y0 in range(oy + top, oy + top + height - h + 1):
        for x0 in range(ox + left, ox + left + width - w + 1):
            if all((mask[y][x] == "#") == harness.is_dark(shot.pixel(x0 + x, y0 + y))
                   for y in range(h) for x in range(w)) \
                    and not any(harness.is_dark(shot.pixel(x, y0 + y))
                                for y in range(h) for x in (x0 - 2, x0 - 1, x0 + w, x0 + w + 1)):
                return True
    return False


def status_shows(shot, win, text):
    x, y = STATUS_AT
    return shows_text(shot, win, text, (x - 4, y - 4, 240, 21), bold=True)


def gauge_bar(shot, win, name):
    """Blue columns along the inner top row of a gauge (its full inner width
    when the bar is full), and whether it reads the given percentage."""
    left, top, width, _ = GAUGES[name]
    ox = win.client[0] - win.rect[0] + left
    oy = win.client[1] - win.rect[1] + top + 2
    return sum(1 for x in range(ox + 2, ox + width - 2) if shot.pixel(x, oy) == BLUE)


def gauge_reads(shot, win, name, percent):
    return shows_text(shot, win, "%d %%" % percent, GAUGES[name])


# --- the run -----------------------------------------------------------------

def clear_destination(win):
    click(win.control(cls="Edit"))
    key(WIZARD, "End", "shift+Home", "BackSpace")


class InstallTestCase(harness.E2ETestCase):
    def start_install(self, package, destination=None, icon=True, run=True):
        """Starts setup.exe, pages to the destination page, types the
        destination (None keeps the proposal), sets the icon box and clicks
        Next, which starts the run (run=False leaves that click to the
        caller, as self.next_button). A program that an earlier case of the
        test left running is ended first: only one instance can run."""
        for earlier in getattr(self, "programs", []):
            earlier.kill()
        program = self.start_setup(package)
        self.programs = getattr(self, "programs", []) + [program]
        win = wait_ready()
        click(buttons(win)[1])
        win = wait_page("b")
        if destination is not None:
            # xdotool types a letter that the keyboard map lacks (such as
            # "\u00fc") through a key it maps for the moment; Wine now and
            # then reads that key after the map has changed back and drops
            # the letter (about one try in eight under load). Typing again
            # is what a user would do.
            tries = 5
            for attempt in range(tries):
                clear_destination(win)
                type_text(WIZARD, destination)
                try:
                    wait_state(lambda w: w.control(cls="Edit")["text"] == destination,
                               "destination %r" % destination, timeout=3)
                    break
                except AssertionError:
                    if attempt == tries - 1:
                        raise
        if not icon:
            click(win.control("Create Icon in Start Menu"))
            wait_state(lambda w: not w.control("Create Icon in Start Menu")["checked"], "icon box cleared")
        # The button row stays in place on the last page.
        self.next_button, self.cancel_button = buttons(win)[1:]
        if run:
            click(self.next_button)
        return program

    def wait_completed(self, timeout=60.0):
        """The wizard's window once the run has completed: "Finished" the
        only enabled button, and focused. One probe does not see the window
        at one instant: it reads the focus first, then each control, and a
        control's answer may wait until the run lets messages through, by
        which time the run may have set "Finished" but not yet its focus.
        So wait for the whole state; a timeout tells the state last seen."""
        def completed(w):
            back, next_, cancel = buttons(w)
            return (next_["text"], next_["enabled"], next_["focused"], back["enabled"], cancel["enabled"]) \
                == ("Finished", True, True, False, False)
        return wait_state(completed, "the completed run: only Finished enabled, and focused", timeout)

    def confirm_archive_errors(self, name, errors):
        """Each "Archive Error: " box in turn, with its text, clicked away."""
        for n, error in enumerate(errors):
            box = wait_window(CRITICAL)
            self.assertIn("Archive Error: " + error, box.texts())
            harness.screenshot(CRITICAL, self.artifact("%s-%d.png" % (name, n)))
            click(box.control("OK"))
            wait_until("box %d to go" % n,
                       lambda: (lambda w: w is None or w.hwnd != box.hwnd)(harness.window(CRITICAL)))

    def finish(self, program):
        click(buttons(harness.window(WIZARD))[1])
        self.assertEqual(program.wait_exit(), 0)

    def assert_installed(self, payload, destination):
        for rel, content in payload.items():
            path = harness.prefix_path(destination + rel.replace("/", "\\").rstrip("\\"))
            if rel.endswith("/"):
                self.assertTrue(os.path.isdir(path), rel)
            else:
                with open(path, "rb") as f:
                    self.assertEqual(f.read(), content, rel)

    def assert_registered(self, app, version, destination):
        self.assertEqual(registry_value(app, "DisplayName"), (1, ansi("%s %s" % (app, version)) + b"\0"))
        self.assertEqual(registry_value(app, "UnInstallString"),
                         (1, ansi("C:\\windows\\eraser.exe KILL %suninstall.uif" % destination) + b"\0"))

    def entry_lines(self, package, destination, payload):
        return [("DIR:       " if (name.replace("\\", "/") + "/") in payload else "FIL:       ") + destination + name
                for name in archive_order(package)]


def sample_payload():
    rng = random.Random(7)
    return {
        "Sample.exe": b"MZ" + bytes(rng.getrandbits(8) for _ in range(40000)),
        "data/": None,
        "data/table.bin": bytes(rng.getrandbits(8) for _ in range(300000)),
        "data/names.txt": b"alpha\r\nbeta\r\n" * 2000,
        "docs/": None,
        "docs/read me.txt": b"Sample notes\r\n",
        "docs/empty.txt": b"",
    }


class CompletedInstallTest(InstallTestCase):
    def test_everything_lands_on_the_system(self):
        app = "E2E Install"
        destination = PROGRAM_FILES + app + "\\"
        forget(app, destination)
        payload = sample_payload()
        # Only the first extra file stays inside the destination: an empty
        # name, one that climbs out and one with a drive are not logged.
        package = self.package(ini=ini(app, extra=["conf\\settings.ini", None, "..\\outside.ini", "C:\\boot.ini"]),
                               payload=payload)
        program = self.start_install(package)
        win = self.wait_completed()
        shot = harness.screenshot(WIZARD, self.artifact("completed.png"))

        self.assert_installed(payload, destination)
        link = programs_folder() + "\\" + app + ".lnk"
        self.assertEqual(log_bytes(destination), log_text(
            ["TARGETDIR: " + destination, "APPNAME:   " + app,
             "FIL:       " + destination + "conf\\settings.ini"]
            + self.entry_lines(package, destination, payload)
            + ["FIL:       " + link]))
        self.assertEqual(attributes(destination + "uninstall.uif"), HIDDEN)

        self.assert_registered(app, "1.0", destination)
        with open(harness.prefix_path("C:\\windows\\eraser.exe"), "rb") as f, \
                open(os.path.join(package, "SETUP.UNI"), "rb") as uni:
            self.assertEqual(f.read(), uni.read())
        self.assertEqual(shortcut(link), {"path": destination + "Sample.exe", "workdir": destination,
                                          "arguments": "", "description": app})

        self.assertTrue(status_shows(shot, win, "Installation completed!"))
        self.assertEqual(gauge_bar(shot, win, "MyGauge2"), 269)
        self.assertTrue(gauge_reads(shot, win, "MyGauge2", 100))
        self.finish(program)


class DestinationTest(InstallTestCase):
    def test_typed_destinations(self):
        cases = [
            # typed, DestDir, icon box
            ("C:\\E2E Dest\\nested\\no backslash", "C:\\E2E Dest\\nested\\no backslash\\", True),
            ("C:\\E2E Dest\\with backslash\\", "C:\\E2E Dest\\with backslash\\", False),
            (PROGRAM_FILES + "M\u00fcller Tool\\", PROGRAM_FILES + "M\u00fcller Tool\\", True),
        ]
        payload = {"Sample.exe": b"MZ sample", "bin/": None, "bin/tool.dll": b"tool"}
        shutil.rmtree(harness.prefix_path("C:\\E2E Dest"), ignore_errors=True)
        for i, (typed, destination, icon) in enumerate(cases):
            with self.subTest(typed):
                app = "E2E Dest %d" % i
                forget(app, destination)
                package = harness.make_package("install-dest-%d" % i, ini=ini(app), payload=payload)
                program = self.start_install(package, typed, icon)
                win = self.wait_completed()
                shot = harness.screenshot(WIZARD, self.artifact("dest-%d.png" % i))
                self.assert_installed(payload, destination)
                link = programs_folder() + "\\" + app + ".lnk"
                self.assertEqual(log_bytes(destination), log_text(
                    ["TARGETDIR: " + destination, "APPNAME:   " + app]
                    + self.entry_lines(package, destination, payload)
                    + (["FIL:       " + link] if icon else [])))
                self.assertEqual(os.path.exists(harness.prefix_path(link)), icon)
                self.assert_registered(app, "1.0", destination)
                self.assertTrue(status_shows(shot, win, "Installation completed!"))
                self.finish(program)


class ArchiveShapeTest(InstallTestCase):
    def test_archive_shapes(self):
        def empty(package, sources):
            rar4_empty(os.path.join(package, "SETUP.RAR"))
            return {}, []

        def folder_first(package, sources):
            # Archived while still empty, the folder comes before its file.
            os.makedirs(os.path.join(sources, "docs"))
            rar(package, sources, "docs")
            with open(os.path.join(sources, "docs", "readme.txt"), "wb") as f:
                f.write(b"read me\r\n")
            rar(package, sources, "docs/readme.txt")
            return {"docs/": None, "docs/readme.txt": b"read me\r\n"}, ["DIR:       docs", "FIL:       docs\\readme.txt"]

        def file_names(package, sources):
            # Made on Unix, a group-writable file carries bit 0x10 in its
            # stored mode, and is a file all the same. A non-ASCII name is
            # logged in the ANSI code page.
            files = {"shared.txt": (b"group writable\n", 0o664), "caf\u00e9.txt": (b"accented\n", 0o644)}
            for rel, (content, mode) in files.items():
                with open(os.path.join(sources, rel), "wb") as f:
                    f.write(content)
                os.chmod(os.path.join(sources, rel), mode)
                rar(package, sources, rel)
            return ({rel: content for rel, (content, _) in files.items()},
                    ["FIL:       " + rel for rel in files])

        cases = {"empty": (empty, 0, 0), "folder-first": (folder_first, 269, 100),
                 "file-names": (file_names, 269, 100)}
        for name, (make, bar, percent) in cases.items():
            with self.subTest(name):
                app = "E2E Shape " + name
                destination = PROGRAM_FILES + app + "\\"
                forget(app, destination)
                package = harness.make_package("install-shape-" + name, ini=ini(app, extra=["a.cfg"]), payload=False)
                sources = os.path.join(harness.WORK_DIR, "install-shape-" + name + ".src")
                payload, lines = make(package, sources)
                program = self.start_install(package, icon=False)
                win = self.wait_completed()
                shot = harness.screenshot(WIZARD, self.artifact(name + ".png"))
                self.assert_installed(payload, destination)
                self.assertEqual(log_bytes(destination), log_text(
                    ["TARGETDIR: " + destination, "APPNAME:   " + app, "FIL:       " + destination + "a.cfg"]
                    + [line[:11] + destination + line[11:] for line in lines]))
                self.assertEqual(gauge_bar(shot, win, "MyGauge2"), bar)
                self.assertTrue(gauge_reads(shot, win, "MyGauge2", percent))
                self.finish(program)


class ArchiveErrorTest(InstallTestCase):
    def test_archive_errors_are_reported_and_the_run_goes_on(self):
        def missing(package):
            pass

        def damaged(package):
            # The first entry's stored bytes are altered: its check fails,
            # the second entry is still extracted.
            path = os.path.join(package, "SETUP.RAR")
            os.remove(path)
            sources = os.path.join(harness.WORK_DIR, "install-error-damaged.src", "payload")
            rar(package, sources, "-m0", "first.bin", "second.txt")
            with open(path, "rb") as f:
                data = bytearray(f.read())
            data[data.index(b"FIRST") + 1000] ^= 0xFF
            with open(path, "wb") as f:
                f.write(bytes(data))

        first = b"FIRST" + bytes(random.Random(3).getrandbits(8) for _ in range(4000))
        cases = {
            # package change, payload, boxes, files that must be there
            "missing": (missing, False, ["File open error"] * 2, {}),
            "damaged": (damaged, {"first.bin": first, "second.txt": b"second\r\n"},
                        ["CRC error, data damaged"], {"second.txt": b"second\r\n"}),
        }
        for name, (change, payload, errors, installed) in cases.items():
            with self.subTest(name):
                app = "E2E Archive " + name
                destination = PROGRAM_FILES + app + "\\"
                forget(app, destination)
                package = harness.make_package("install-error-" + name, ini=ini(app, extra=["x.cfg"]),
                                               payload=payload)
                change(package)
                program = self.start_install(package)
                self.confirm_archive_errors(name, errors)
                # The error asked the program to end: it does, once the run
                # has done its remaining steps, and says so in its exit code.
                self.assertEqual(program.wait_exit(30), EXIT_ARCHIVE_ERROR)
                self.assertIsNone(harness.window(CRITICAL))
                self.assert_installed(installed, destination)
                lines = log_bytes(destination).split(b"\r\n")
                self.assertEqual(lines[:3], [ansi("TARGETDIR: " + destination), ansi("APPNAME:   " + app),
                                             ansi("FIL:       " + destination + "x.cfg")])
                self.assertEqual(lines[-2], ansi("FIL:       " + programs_folder() + "\\" + app + ".lnk"))
                self.assertEqual(attributes(destination + "uninstall.uif"), HIDDEN)
                self.assert_registered(app, "1.0", destination)


class BrokenPackageTest(InstallTestCase):
    """Packages that are a little broken: the user is told in a box where
    something went wrong, and the log names exactly what is on disk."""

    def assert_log_names_what_exists(self, destination, app, entries, link):
        self.assertEqual(log_bytes(destination), log_text(
            ["TARGETDIR: " + destination, "APPNAME:   " + app]
            + [line[:11] + destination + line[11:] for line in entries] + ["FIL:       " + link]))
        for line in log_bytes(destination).decode("cp1252").split("\r\n")[2:-1]:
            kind = os.path.isdir if line.startswith("DIR:") else os.path.isfile
            self.assertTrue(kind(harness.prefix_path(line[11:])), line)

    def test_broken_packages(self):
        def encrypted_headers(package, sources):
            # Without the password not even the names can be read.
            rar(package, sources, "-psecret", "-hp", "app.exe")
            return {}

        def cut(package, sources):
            # Cut in the middle of the second entry's data.
            rar(package, sources, "-m0", "app.exe", "big.bin")
            path = os.path.join(package, "SETUP.RAR")
            with open(path, "rb") as f:
                data = f.read()
            with open(path, "wb") as f:
                f.write(data[:data.index(BIG[:64]) + len(BIG) // 2])
            return {"app.exe": APP}

        def outside_code_page(package, sources):
            with open(os.path.join(sources, "\u03a9mega.txt"), "wb") as f:
                f.write(b"omega")
            rar(package, sources, "app.exe", "\u03a9mega.txt")
            return {"app.exe": APP, "\u03a9mega.txt": b"omega"}

        def device_name(package, sources):
            with open(os.path.join(sources, "aux.txt"), "wb") as f:
                f.write(b"aux")
            rar(package, sources, "app.exe", "aux.txt")
            # Windows before 11 keeps the name for the device: the library
            # writes the file as _aux.txt.
            return {"app.exe": APP, "_aux.txt": b"aux"}

        def empty_folder(package, sources):
            os.makedirs(os.path.join(sources, "empty"))
            rar(package, sources, "app.exe", "empty")
            return {"app.exe": APP, "empty/": None}

        APP = b"MZ app"
        BIG = bytes(random.Random(5).getrandbits(8) for _ in range(200000))
        cases = {
            # package, boxes, log lines of the entries
            "encrypted-headers": (encrypted_headers, ["Password missing"] * 2, []),
            "cut": (cut, ["CRC error, data damaged"], ["FIL:       app.exe"]),
            "outside-code-page": (outside_code_page, [], ["FIL:       app.exe"]),
            "device-name": (device_name, [], ["FIL:       app.exe", "FIL:       _aux.txt"]),
            "empty-folder": (empty_folder, [], ["FIL:       app.exe", "DIR:       empty"]),
        }
        for name, (make, errors, entries) in cases.items():
            with self.subTest(name):
                app = "E2E Broken " + name
                destination = PROGRAM_FILES + app + "\\"
                forget(app, destination)
                package = harness.make_package("install-broken-" + name, ini=ini(app), payload=False)
                sources = os.path.join(harness.WORK_DIR, "install-broken-" + name + ".src")
                with open(os.path.join(sources, "app.exe"), "wb") as f:
                    f.write(APP)
                with open(os.path.join(sources, "big.bin"), "wb") as f:
                    f.write(BIG)
                installed = make(package, sources)
                program = self.start_install(package)
                self.confirm_archive_errors(name, errors)
                if errors:
                    self.assertEqual(program.wait_exit(30), EXIT_ARCHIVE_ERROR)
                    self.assertIsNone(harness.window(CRITICAL))
                else:
                    self.wait_completed()
                    self.finish(program)

                self.assert_installed(installed, destination)
                on_disk = sorted(os.listdir(harness.prefix_path(destination)))
                self.assertEqual(on_disk, sorted([rel.rstrip("/") for rel in installed] + ["uninstall.uif"]))
                self.assert_log_names_what_exists(destination, app, entries,
                                                  programs_folder() + "\\" + app + ".lnk")
                self.assertEqual(attributes(destination + "uninstall.uif"), HIDDEN)


class RegistrationFailureTest(InstallTestCase):
    def deny_uninstall_subkeys(self):
        saved = sysprobe("deny-subkeys", UNINSTALL_KEY)
        self.assertTrue(saved, "could not restrict the uninstall key")
        self.addCleanup(lambda: self.assertIsNotNone(sysprobe("restore-dacl", UNINSTALL_KEY, saved.strip())))

    def test_failed_registration_stops_the_run_with_the_log_on_disk(self):
        cases = {
            "no-uninstaller": (dict(uni=False), None, "Could not move uninstall executable to windows directory!"),
            "registry-denied": ({}, self.deny_uninstall_subkeys, "Assertion failure (SystemRegistration.cpp, line 146)"),
        }
        payload = {"Sample.exe": b"MZ sample"}
        for name, (package_args, before, message) in cases.items():
            with self.subTest(name):
                app = "E2E Register " + name
                destination = PROGRAM_FILES + app + "\\"
                forget(app, destination)
                package = harness.make_package("install-register-" + name, ini=ini(app), payload=payload,
                                               **package_args)
                if before:
                    before()
                program = self.start_install(package)
                box = wait_window(STANDARD_ERROR)
                self.assertIn(message, box.texts())
                click(box.control("OK"))
                wait_no_window(STANDARD_ERROR)

                # Stopped: the status keeps its last text, only Cancel works,
                # and the log is complete on disk but not hidden.
                win = harness.window(WIZARD)
                back, next_, cancel = buttons(win)
                self.assertEqual((back["enabled"], next_["enabled"], cancel["enabled"]), (False, False, True))
                self.assertEqual(next_["text"], "Next >>")
                shot = harness.screenshot(WIZARD, self.artifact(name + ".png"))
                self.assertTrue(status_shows(shot, win, "Saving Uninstall Info ..."))
                link = programs_folder() + "\\" + app + ".lnk"
                self.assertEqual(log_bytes(destination), log_text(
                    ["TARGETDIR: " + destination, "APPNAME:   " + app, "FIL:       " + destination + "Sample.exe",
                     "FIL:       " + link]))
                self.assertEqual(attributes(destination + "uninstall.uif") & HIDDEN, 0)
                self.assertIsNone(registry_value(app, "DisplayName"))
                self.assert_installed(payload, destination)

                click(cancel)
                self.assertEqual(program.wait_exit(), EXIT_STOPPED)


class BrokenDestinationTest(InstallTestCase):
    def test_a_log_or_destination_that_cannot_be_written_is_refused_before_anything_is_installed(self):
        blocked = "C:\\E2E Blocked\\"

        def read_only_log(destination):
            os.makedirs(harness.prefix_path(destination))
            path = harness.prefix_path(destination + "uninstall.uif")
            with open(path, "wb") as f:
                f.write(b"old log\r\n")
            os.chmod(path, 0o444)

        def folder_named_log(destination):
            os.makedirs(harness.prefix_path(destination + "uninstall.uif"))

        def file_in_the_way(destination):
            os.makedirs(harness.prefix_path(blocked))
            with open(harness.prefix_path(blocked + "in the way"), "wb") as f:
                f.write(b"a file")

        cases = {
            # arrange, typed destination (None: the proposal), box text
            # (up to the system's reason), what stays in the destination
            "read-only-log": (read_only_log, None, "Could not write the uninstall log %suninstall.uif: ",
                              ["uninstall.uif"]),
            "folder-named-log": (folder_named_log, None, "Could not write the uninstall log %suninstall.uif: ",
                                 ["uninstall.uif"]),
            "cannot-create": (file_in_the_way, blocked + "in the way\\Tool",
                              "Could not create the folder " + blocked + "in the way: ", None),
        }
        payload = {"Sample.exe": b"MZ sample"}
        for name, (arrange, typed, message, stays) in cases.items():
            with self.subTest(name):
                app = "E2E Broken " + name
                destination = (typed + "\\") if typed else PROGRAM_FILES + app + "\\"
                forget(app, destination)
                shutil.rmtree(harness.prefix_path(blocked), ignore_errors=True)
                arrange(destination)
                package = harness.make_package("install-broken-" + name, ini=ini(app), payload=payload)
                program = self.start_install(package, typed)

                box = wait_window(STANDARD_ERROR)
                text = [t for t in box.texts() if t.startswith(message.replace("%s", destination))]
                self.assertEqual(len(text), 1, box.texts())
                self.assertTrue(text[0].endswith("."), text[0])
                harness.screenshot(STANDARD_ERROR, self.artifact(name + ".png"))
                click(box.control("OK"))
                wait_no_window(STANDARD_ERROR)

                # Stopped before anything was extracted, linked or registered.
                win = harness.window(WIZARD)
                back, next_, cancel = buttons(win)
                self.assertEqual((back["enabled"], next_["enabled"], cancel["enabled"]), (False, False, True))
                folder = harness.prefix_path(destination)
                self.assertEqual(sorted(os.listdir(folder)) if os.path.isdir(folder) else None, stays)
                self.assertIsNone(registry_value(app, "DisplayName"))
                self.assertFalse(os.path.exists(harness.prefix_path(programs_folder() + "\\" + app + ".lnk")))
                if name == "read-only-log":
                    self.assertEqual(log_bytes(destination), b"old log\r\n")
                click(cancel)
                self.assertEqual(program.wait_exit(), EXIT_STOPPED)

    def test_a_relative_destination_is_refused_on_its_page(self):
        app = "E2E Relative"
        package = self.package(ini=ini(app), payload={"Sample.exe": b"MZ sample"})
        forget(app, PROGRAM_FILES + app + "\\")
        program = self.start_install(package, "App")
        box = wait_window(STANDARD_ERROR)
        self.assertIn("The destination \"App\" is not a full path. Please type it with its drive, as in "
                      "C:\\Program Files\\Name, or as a network path, as in \\\\server\\share\\Name.", box.texts())
        click(box.control("OK"))
        wait_no_window(STANDARD_ERROR)
        # Still on the destination page, with the text as typed.
        win = wait_page("b")
        self.assertEqual(win.control(cls="Edit")["text"], "App")
        self.assertEqual([b["enabled"] for b in buttons(win)], [True, True, True])
        self.assertFalse(os.path.exists(os.path.join(package, "App")))
        self.assertIsNone(registry_value(app, "DisplayName"))
        # The run never started: ending now is no failure.
        click(buttons(win)[2])
        self.assertEqual(program.wait_exit(), EXIT_SUCCESS)


class ReinstallTest(InstallTestCase):
    def test_second_run_into_the_same_folder_replaces_the_log(self):
        app = "E2E Reinstall"
        destination = PROGRAM_FILES + app + "\\"
        forget(app, destination)
        runs = [("1.0", {"old.txt": b"old"}, ["first.cfg"]), ("2.0", {"new.txt": b"new"}, None)]
        for version, payload, extra in runs:
            package = harness.make_package("install-reinstall-" + version, ini=ini(app, version, extra),
                                           payload=payload)
            program = self.start_install(package, icon=False)
            self.wait_completed()
            self.finish(program)
        self.assertEqual(log_bytes(destination), log_text(
            ["TARGETDIR: " + destination, "APPNAME:   " + app, "FIL:       " + destination + "new.txt"]))
        self.assertEqual(attributes(destination + "uninstall.uif"), HIDDEN)
        self.assert_registered(app, "2.0", destination)


class CancelTest(InstallTestCase):
    def hold_in_entry(self, package, app, destination, name, content, attempts=3):
        """Starts the run and stops the program (SIGSTOP) while it writes the
        entry name (with this content) into destination; returns the held
        program.

        The entry takes well under a second and begins as soon as Next is
        handled, so the watch starts before the click is sent and the check
        that the entry is still unfinished is made again once the program is
        held. A test process that gets no processor for the whole entry sees
        it only when it is over; that run is no answer to the question, and
        a new one is started, as for a dropped key."""
        target = harness.prefix_path(destination + name)
        tail = content[-4096:]

        def progress():
            # None before the entry starts, False while it is under way
            # (the library may give the file its full size first), True
            # once its last bytes are written.
            try:
                with open(target, "rb") as f:
                    if os.fstat(f.fileno()).st_size != len(content):
                        return False
                    f.seek(-len(tail), os.SEEK_END)
                    return f.read() == tail
            except OSError:
                return None

        for _ in range(attempts):
            for earlier in getattr(self, "programs", []):
                earlier.kill()
            forget(app, destination)
            program = self.start_install(package, run=False)
            left, top, right, bottom = self.next_button["rect"]
            clicking = subprocess.Popen(["xdotool", "mousemove", str((left + right) // 2), str((top + bottom) // 2),
                                         "click", "1"])
            try:
                wait_until("the big entry to start", lambda: progress() is not None, timeout=30, interval=0.002)
                os.killpg(program.process.pid, signal.SIGSTOP)
            finally:
                clicking.wait(10)
            if progress() is False:
                return program
            os.killpg(program.process.pid, signal.SIGCONT)
        raise AssertionError("the big entry was over before the program could be held, %d times" % attempts)

    def test_cancel_during_a_long_entry(self):
        app = "E2E Cancel"
        destination = PROGRAM_FILES + app + "\\"
        big = os.urandom(1 << 20) * 96
        payload = {"a-big.bin": big, "b.txt": b"later", "c/": None, "c/d.txt": b"later still"}
        package = self.package(ini=ini(app), payload=payload)
        self.assertEqual(archive_order(package)[0], "a-big.bin")
        # Held in the middle of the entry, the program hears the click only
        # after it goes on: the click lands during that entry whatever the
        # machine's speed.
        program = self.hold_in_entry(package, app, destination, "a-big.bin", big)
        try:
            click(self.cancel_button)
        finally:
            os.killpg(program.process.pid, signal.SIGCONT)

        # The entry in progress completes; no later entry is extracted; the
        # shortcut and the registration still run, and the program ends.
        self.assertEqual(program.wait_exit(60), EXIT_CANCELLED)
        with open(harness.prefix_path(destination + "a-big.bin"), "rb") as f:
            self.assertTrue(f.read() == big, "the entry in progress was not completed")
        self.assertEqual(sorted(os.listdir(harness.prefix_path(destination))), ["a-big.bin", "uninstall.uif"])
        link = programs_folder() + "\\" + app + ".lnk"
        self.assertTrue(os.path.exists(harness.prefix_path(link)))
        self.assert_registered(app, "1.0", destination)
        self.assertEqual(attributes(destination + "uninstall.uif"), HIDDEN)
        # The log names only what was extracted: the entries never reached
        # are not on disk.
        self.assertEqual(log_bytes(destination), log_text(
            ["TARGETDIR: " + destination, "APPNAME:   " + app, "FIL:       " + destination + "a-big.bin",
             "FIL:       " + link]))


class CraftedNamesTest(InstallTestCase):
    def test_nothing_lands_or_is_logged_outside_the_destination(self):
        # Names of its own: the uninstaller's suite crafts logs for "E2E Crafted".
        app = "E2E Crafted Names"
        destination = "C:\\E2E Crafted Names\\deep\\dest\\"
        shutil.rmtree(harness.prefix_path("C:\\E2E Crafted Names"), ignore_errors=True)
        forget(app, destination)
        fixtures = os.path.join(harness.WORK_DIR, "install-crafted-names")
        subprocess.run([os.path.join(harness.SOURCE_DIR, "tests", "fixtures", "make-entry-names-archive"), fixtures],
                       check=True, stdout=subprocess.DEVNULL, timeout=60)
        package = self.package(ini=ini(app), payload=False)
        shutil.copy(os.path.join(fixtures, "entry-names5.rar"), os.path.join(package, "SETUP.RAR"))
        drive_c = harness.prefix_path("C:\\")
        before = set(self.escapes(drive_c))

        program = self.start_install(package, destination, icon=False)
        # The names Windows refuses are written under their replacements,
        # but the library reports each of them as a file it could not create;
        # the run goes on and the program ends after it.
        for n in range(3):
            box = wait_window(CRITICAL)
            self.assertIn("Archive Error: File create error", box.texts())
            click(box.control("OK"))
            wait_until("box %d to go" % n,
                       lambda: (lambda w: w is None or w.hwnd != box.hwnd)(harness.window(CRITICAL)))
        self.assertEqual(program.wait_exit(30), EXIT_ARCHIVE_ERROR)

        # Every escape attempt landed inside the destination, if anywhere.
        outside = [p for p in self.escapes(drive_c) if p not in before
                   and not p.startswith(harness.prefix_path(destination))]
        self.assertEqual(outside, [])
        self.assertFalse(os.path.exists(harness.prefix_path("C:\\E2E Crafted Names\\escape4.txt")))

        # The log names only paths inside the destination, and each of them
        # is what was really written there.
        lines = log_bytes(destination).decode("cp1252").split("\r\n")
        self.assertEqual(lines[:2], ["TARGETDIR: " + destination, "APPNAME:   " + app])
        self.assertEqual(lines[-1], "")
        entries = lines[2:-1]
        self.assertIn("FIL:       " + destination + "in\\ok.txt", entries)
        self.assertIn("FIL:       " + destination + "escape1.txt", entries)
        # Renamed names are logged as written; a name the ANSI log cannot
        # hold, or one too long for the header record, is not logged at all.
        for written in ["_aux.txt", "docs\\_con\\inner.txt", "q_m_a_rk.txt", "tab_line_break.txt"]:
            self.assertIn("FIL:       " + destination + written, entries)
        self.assertEqual([line for line in entries if "mega.txt" in line or "lllll" in line], [])
        self.assertTrue(os.path.isfile(harness.prefix_path(destination + "\u03a9mega.txt")))
        for line in entries:
            path = line[11:]
            self.assertTrue(path.startswith(destination) and ".." not in path[len(destination):].split("\\"), line)
            kind = os.path.isdir if line.startswith("DIR:") else os.path.isfile
            self.assertTrue(kind(harness.prefix_path(path)), line)

    @staticmethod
    def escapes(root):
        return [os.path.join(folder, f) for folder, _, files in os.walk(root)
                for f in files if f.startswith("escape")]


if __name__ == "__main__":
    unittest.main()
