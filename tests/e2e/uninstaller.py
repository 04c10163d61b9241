"""The uninstaller seen from outside: eraser.exe started with an exact
command line (as the system's list of installed software starts it), and
its boxes, which all carry the caption "Uninstall"."""

import json
import os
import subprocess

import harness
from harness import click, wait_until

BOX = "Uninstall"


class Uninstaller:
    """eraser.exe started through sysprobe with an exact command line; its
    exit code once it ended."""

    def __init__(self, command_line):
        self.process = subprocess.Popen(
            ["wine", os.path.join(harness.BIN_DIR, "sysprobe.exe"), "run", command_line],
            env=harness.wine_env(), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            start_new_session=True)

    def exit_code(self, timeout=30):
        out, _ = self.process.communicate(timeout=timeout)
        return json.loads(out.decode())["exit"]

    def kill(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, 9)
            self.process.wait(10)
        self.process.stdout.close()


def box_text(win):
    return "\n".join(t for t in win.texts() if t)


def wait_box(containing, timeout=30):
    """The uninstaller's box once it shows a text with `containing`."""
    return wait_until("a box saying %r" % containing,
                      lambda: (lambda w: w if w and containing in box_text(w) else None)(harness.window(BOX)),
                      timeout=timeout)


def answer(win, button):
    """Clicks the box's button and waits until that box is gone (the next
    box has the same caption)."""
    click(win.control(button, cls="Button"))
    wait_until("the box to go", lambda: (lambda w: w is None or w.hwnd != win.hwnd)(harness.window(BOX)))
