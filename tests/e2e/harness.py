"""End-to-end harness: runs real Windows programs of the build tree under
Wine on the X display of the test run and drives them from outside with
real X key and mouse events (xdotool), the way a user would.

Window state (texts, enabled and focused controls, rectangles) comes from
the build tree's `uiprobe.exe`, run under Wine beside the program. Its
rectangles are screen coordinates, which for Wine's unmanaged windows are
also X root coordinates: a click goes to the middle of a control's rectangle.

Every wait is bounded and raises AssertionError when it runs out; tearDown
kills what a test started, so a failing test never hangs the run.

Each test makes its own package folder with make_package(); screenshots go
to <tree>/e2e-artifacts/<test id>/.
"""

import json
import os
import re
import shutil
import subprocess
import time
import unittest

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD_DIR = os.path.abspath(os.environ.get("E2E_BUILD_DIR") or os.environ["SETUP_BUILD_DIR"])
BIN_DIR = os.path.join(BUILD_DIR, "bin")
ARTIFACTS_DIR = os.path.join(BUILD_DIR, "e2e-artifacts")
WORK_DIR = os.path.join(BUILD_DIR, "e2e-work")
DEMO_DIR = os.path.join(SOURCE_DIR, "demo")

WIZARD = " Installation"


def wine_env():
    """The environment of the build tree's Wine prefix (as tools/wine-env)."""
    env = dict(os.environ)
    env.setdefault("WINEPREFIX", os.path.join(BUILD_DIR, "wineprefix"))
    env["WINEARCH"] = "win32"
    env.setdefault("WINEDEBUG", "-all")
    env["WINEDLLOVERRIDES"] = "mscoree,mshtml=;winemenubuilder.exe=d"
    env.setdefault("HOME", os.path.join(BUILD_DIR, "winehome"))
    return env


def windows_path(path):
    """The Windows name of a Unix path: Wine maps / to drive Z:."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def prefix_path(windows):
    """The Unix path of a C: path inside the prefix."""
    assert windows[:3].upper() == "C:\\", windows
    return os.path.join(wine_env()["WINEPREFIX"], "drive_c", *windows[3:].split("\\"))


def ini_text(setup=None, uninstall=None):
    """SETUP.INI content from dicts; None leaves the section out."""
    lines = []
    for name, values in (("Setup", setup), ("Uninstall", uninstall)):
        if values is not None:
            lines.append("[%s]" % name)
            lines.extend("%s=%s" % kv for kv in values.items())
    return "".join(line + "\r\n" for line in lines)


def read_demo(name):
    with open(os.path.join(DEMO_DIR, name), "rb") as f:
        return f.read()


def write_tree(root, files):
    """Makes root anew with {relative path: content} below it; a path ending
    in "/" is a folder; text content is written in Latin-1."""
    shutil.rmtree(root, ignore_errors=True)
    os.makedirs(root)
    for rel, content in files.items():
        path = os.path.join(root, rel)
        if rel.endswith("/"):
            os.makedirs(path, exist_ok=True)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(content.encode("latin-1") if isinstance(content, str) else content)


def make_package(name, ini=None, dat=None, payload=None, uni=True):
    """Makes the package folder <tree>/e2e-work/<name> and returns its path.

    ini, dat: file contents (str or bytes); None takes the demo's file,
      False leaves the file out.
    payload: {relative path: content} for SETUP.RAR (a path ending in "/" is
      an empty folder); None takes the demo's payload folder, False makes no
      archive.
    uni: False leaves SETUP.UNI out.
    """
    sources = os.path.join(WORK_DIR, name + ".src")
    shutil.rmtree(sources, ignore_errors=True)
    os.makedirs(sources)

    def source(file_name, content, default):
        if content is False:
            return "-"
        if content is None:
            return os.path.join(DEMO_DIR, default)
        path = os.path.join(sources, file_name)
        with open(path, "wb") as f:
            f.write(content.encode("latin-1") if isinstance(content, str) else content)
        return path

    if payload is None:
        payload_dir = os.path.join(DEMO_DIR, "payload")
    elif payload is False:
        payload_dir = "-"
    else:
        payload_dir = os.path.join(sources, "payload")
        write_tree(payload_dir, payload)

    out = os.path.join(WORK_DIR, name)
    subprocess.run(
        [os.path.join(SOURCE_DIR, "tools", "make-package"), out, payload_dir,
         source("SETUP.INI", ini, "SETUP.INI"), source("SETUP.DAT", dat, "SETUP.DAT"),
         os.path.join(BIN_DIR, "eraser.exe") if uni else "-",
         os.path.join(BIN_DIR, "setup.exe"), os.path.join(BIN_DIR, "unrar.dll")],
        check=True, timeout=60)
    return out


def wait_until(what, poll, timeout=20.0, interval=0.1):
    """Calls poll() until it returns something true and returns that."""
    deadline = time.monotonic() + timeout
    while True:
        value = poll()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise AssertionError("timed out after %.0f s waiting for %s" % (timeout, what))
        time.sleep(interval)


def probe(*args):
    result = subprocess.run(["wine", os.path.join(BIN_DIR, "uiprobe.exe")] + list(args),
                            env=wine_env(), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                            timeout=30)
    if result.returncode != 0:
        return None
    return json.loads(result.stdout.decode("latin-1"))


class Window:
    """A snapshot of one top-level window and its controls."""

    def __init__(self, data):
        self.data = data
        self.hwnd = data["hwnd"]
        self.text = data["text"]
        self.rect = data["rect"]
        self.client = data["client"]
        self.controls = data["controls"]

    def find(self, text=None, cls=None, visible=True):
        """Controls matching the text and the class (prefix match), in
        window order; hidden ones only when visible is False."""
        return [c for c in self.controls
                if (text is None or c["text"] == text)
                and (cls is None or c["class"].lower().startswith(cls.lower()))
                and (c["visible"] or not visible)]

    def control(self, text=None, cls=None):
        found = self.find(text, cls)
        if len(found) != 1:
            raise AssertionError("%d visible controls with text %r, class %r in %r: %s" % (
                len(found), text, cls, self.text,
                [(c["class"], c["text"]) for c in self.controls if c["visible"]]))
        return found[0]

    def focused(self):
        for c in self.controls:
            if c["focused"]:
                return c
        return None

    def texts(self):
        """The texts of the visible static controls, such as a message box's."""
        return [c["text"] for c in self.controls if c["visible"] and c["class"].lower() == "static"]


def window(caption):
    data = probe("window", caption)
    return Window(data) if data else None


def sync(caption):
    """Returns once the program that owns the window has handled the input
    and messages that reached it so far (a WM_NULL sent to the window comes
    back): the positive sign to wait for before checking that something
    did not happen."""
    assert probe("sync", caption), "no answer from window %r" % caption


def wait_window(caption, timeout=20.0):
    return wait_until("window %r" % caption,
                      lambda: (lambda w: w if w and w.data["visible"] else None)(window(caption)),
                      timeout)


def wait_no_window(caption, timeout=20.0):
    wait_until("window %r to go" % caption, lambda: window(caption) is None, timeout)


def x_window(caption, timeout=10.0):
    """The X window id of the top-level window with this exact caption."""
    pattern = "^" + re.escape(caption) + "$"

    def search():
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=10)
        ids = result.stdout.split()
        return ids[-1].decode() if ids else None
    return wait_until("X window %r" % caption, search, timeout)


def xdotool(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=True, timeout=10)


def click(control, button=1):
    """A real mouse click in the middle of the control."""
    left, top, right, bottom = control["rect"]
    xdotool("mousemove", (left + right) // 2, (top + bottom) // 2, "click", button)


def click_client(win, x, y, button=1):
    """A real mouse click at a point of win's client area, for controls that
    own no window of their own."""
    xdotool("mousemove", win.client[0] + x, win.client[1] + y, "click", button)


def key(caption, *keys):
    """Real key presses to the window with this caption (it gets the X focus
    first; there is no window manager to activate it)."""
    xdotool("windowfocus", "--sync", x_window(caption))
    xdotool("key", "--delay", 30, *keys)


def type_text(caption, text):
    xdotool("windowfocus", "--sync", x_window(caption))
    xdotool("type", "--delay", 20, text)


class Image:
    """A screenshot of one window, pixels addressed in window coordinates."""

    def __init__(self, path):
        self.path = path
        size = subprocess.run(["identify", "-format", "%w %h", path], stdout=subprocess.PIPE,
                              check=True, timeout=30).stdout.split()
        self.width, self.height = int(size[0]), int(size[1])
        self.rgb = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], stdout=subprocess.PIPE,
                                  check=True, timeout=30).stdout

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.rgb[i:i + 3])

    def pixels(self, rect):
        left, top, right, bottom = rect
        for y in range(max(top, 0), min(bottom, self.height)):
            for x in range(max(left, 0), min(right, self.width)):
                yield self.pixel(x, y)

    def count(self, rect, predicate):
        return sum(1 for p in self.pixels(rect) if predicate(p))


def is_dark(p):
    return max(p) < 96


def is_white(p):
    # Pure white: the window colour of edit boxes and the rich-text viewer,
    # unlike the light grey of a button face.
    return p == (255, 255, 255)


def screenshot(caption, path):
    """Saves the window with this caption as PNG under path; returns it."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    subprocess.run(["import", "-window", x_window(caption), path], check=True, timeout=30)
    return Image(path)


def to_image(win, rect, inset=0):
    """A screen rectangle in the coordinates of win's screenshot."""
    ox, oy = win.rect[0], win.rect[1]
    return [rect[0] - ox + inset, rect[1] - oy + inset, rect[2] - ox - inset, rect[3] - oy - inset]


class Program:
    """A Windows program started under Wine; its exit code once it ended."""

    def __init__(self, exe, cwd=None, env=None, args=()):
        os.makedirs(WORK_DIR, exist_ok=True)
        self.log = open(os.path.join(WORK_DIR, os.path.basename(cwd or BUILD_DIR) + ".wine.log"), "wb")
        self.process = subprocess.Popen(["wine", exe] + list(args), cwd=cwd or os.path.dirname(exe), env=env or wine_env(),
                                        stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log,
                                        start_new_session=True)

    def running(self):
        return self.process.poll() is None

    def wait_exit(self, timeout=20.0):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("program still running after %.0f s" % timeout)

    def kill(self):
        if self.running():
            try:
                os.killpg(self.process.pid, 9)
            except ProcessLookupError:
                pass
            self.process.wait(10)
        self.log.close()


class E2ETestCase(unittest.TestCase):
    """Base of the end-to-end tests: a package folder per test, the program
    under test stopped after each test, artifacts under the test's id."""

    def artifact(self, name):
        return os.path.join(ARTIFACTS_DIR, self.id(), name)

    def package(self, **kwargs):
        return make_package(self.id().split(".", 1)[-1], **kwargs)

    def start_setup(self, package):
        program = Program(os.path.join(package, "setup.exe"), cwd=package)
        self.addCleanup(program.kill)
        return program
