"""The demo's automatic walk-through: starts setup.exe in a package folder,
pages through the wizard with real clicks, saves a screenshot of each page
and of the folder dialog, and ends the program. Then it runs the uninstall
command that the installation registered, as the system's list of
installed software runs it, answers its question with Yes and saves the
question and the result.
Usage: walkthrough.py <package dir> <screenshot dir>"""

import json
import os
import subprocess
import sys

import harness
from harness import WIZARD, click, key, wait_window, wait_no_window
from uninstaller import BOX, Uninstaller, answer, wait_box
from wizard import buttons, click_browse, wait_page, wait_ready

UNINSTALL_KEY = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"


def app_name(package):
    with open(os.path.join(package, "SETUP.INI"), encoding="cp1252") as f:
        for line in f:
            name, _, value = line.strip().partition("=")
            if name.strip().lower() == "appname":
                return value.strip()
    raise SystemExit("walkthrough: SETUP.INI names no AppName")


def registered_command(app):
    out = subprocess.run(["wine", os.path.join(harness.BIN_DIR, "sysprobe.exe"), "value", UNINSTALL_KEY + app,
                          "UnInstallString"], env=harness.wine_env(), stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, timeout=30).stdout
    return bytes.fromhex(json.loads(out)["hex"]).rstrip(b"\0").decode("cp1252")


def uninstall(app, screens):
    program = Uninstaller(registered_command(app))
    try:
        win = wait_box("Remove %s" % app)
        harness.screenshot(BOX, os.path.join(screens, "uninstall-question.png"))
        answer(win, "&Yes")
        win = wait_box("removed")
        harness.screenshot(BOX, os.path.join(screens, "uninstall-result.png"))
        answer(win, "OK")
        print("walkthrough: the uninstaller ended with exit code %d" % program.exit_code())
    finally:
        program.kill()


def main(package, screens):
    os.makedirs(harness.WORK_DIR, exist_ok=True)
    os.makedirs(screens, exist_ok=True)
    program = harness.Program(os.path.join(package, "setup.exe"), cwd=package)
    try:
        # Once the form has placed its buttons and focused Next.
        win = wait_ready(timeout=30)
        harness.screenshot(WIZARD, os.path.join(screens, "page-a.png"))

        click(buttons(win)[1])
        win = wait_page("b")
        harness.screenshot(WIZARD, os.path.join(screens, "page-b.png"))

        click_browse(win)
        wait_window("Select Directory")
        harness.screenshot("Select Directory", os.path.join(screens, "page-b-browse.png"))
        key("Select Directory", "Escape")
        wait_no_window("Select Directory")

        click(buttons(win)[1])
        wait_page("c")
        # The run happens on entering the page and ends with "Finished", or,
        # stopped by an error, with only Cancel enabled: then the picture
        # stops changing. Picture the end state.
        shot = os.path.join(harness.WORK_DIR, "walkthrough-page-c.png")
        previous = [None]

        def settled():
            win = harness.window(WIZARD)
            if buttons(win)[1]["text"] == "Finished":
                return win
            now = harness.screenshot(WIZARD, shot).rgb
            same, previous[0] = now == previous[0], now
            return win if same else None
        win = harness.wait_until("the run to end", settled, timeout=120, interval=1.5)
        harness.screenshot(WIZARD, os.path.join(screens, "page-c.png"))

        next_, cancel = buttons(win)[1], buttons(win)[2]
        completed = next_["enabled"] and next_["text"] == "Finished"
        click(next_ if completed else cancel)
        program.wait_exit(30)
    finally:
        program.kill()
    if completed:
        uninstall(app_name(package), screens)
    for name in sorted(os.listdir(screens)):
        print(os.path.join(screens, name))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
