"""What the end-to-end tests know about the wizard form: its pages, told
apart by which of their controls are visible, and its buttons."""

import harness


def page(win):
    if win.find(cls="RichEdit"):
        return "a"
    if win.find(cls="Edit"):
        return "b"
    return "c"


def buttons(win):
    """Previous, Next (or Finished) and Cancel, by their place in the row."""
    row = sorted((c for c in win.find(cls="Button") if c["rect"][1] > win.client[1] + 200),
                 key=lambda c: c["rect"][0])
    assert len(row) == 3, [(c["text"], c["rect"]) for c in row]
    return row[1], row[2], row[0]


def click_browse(win):
    """The browse button "..." of the destination page is painted, not a
    window: click it where the layout puts it (240, 72, 21 by 21)."""
    harness.click_client(win, 240 + 10, 72 + 10)


def describe(win):
    if win is None:
        return "no wizard window"
    focused = win.focused()
    return "page %s, buttons %s, window active %s, focus %s" % (
        page(win), [(b["text"], b["enabled"], b["focused"]) for b in buttons(win)], win.data["active"],
        (focused["class"], focused["text"]) if focused else win.data["focus"])


def wait_state(condition, what, timeout=10.0):
    """The wizard's window once condition(window) holds; on a timeout the
    error tells the state last seen."""
    last = [None]

    def poll():
        win = last[0] = harness.window(harness.WIZARD)
        return win if win and condition(win) else None
    try:
        return harness.wait_until(what, poll, timeout)
    except AssertionError as e:
        raise AssertionError("%s; last seen: %s; top-level windows: %s" % (
            e, describe(last[0]), [w["text"] for w in harness.probe("windows") or []]))


def wait_ready(timeout=20.0):
    """The wizard's window once the form has placed its buttons and given
    Next its initial focus: until then its controls are still appearing."""
    harness.wait_window(harness.WIZARD, timeout)

    def ready(win):
        try:
            return buttons(win)[1]["focused"]
        except AssertionError:
            return False
    return wait_state(ready, "initial focus on Next", timeout)


def wait_page(name, timeout=10.0):
    return wait_state(lambda w: page(w) == name, "page %s" % name, timeout)


def setup_ini(name):
    """A configuration whose names are the test's own, so that tests that
    install do not meet each other's folders and registry entries."""
    return harness.ini_text({"AppName": name, "AppVersion": "1.0", "FolderName": name,
                             "MainExe": "Sample.exe"},
                            {"files": "1", "file1": "settings.ini"})
