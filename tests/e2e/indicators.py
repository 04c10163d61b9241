"""What the wizard's painted banners and gauges must show in a screenshot,
computed from their places in the form's layout, their drawing rules and the
system colours of the running Wine session (never from stored pictures).

Each check returns a list of problems, empty when the picture is right, so
that a test can report them all at once."""

from fractions import Fraction

import harness

# System colour indices (GetSysColor).
COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_BTNFACE = 5, 8, 15
COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW, COLOR_3DLIGHT = 16, 20, 21, 22

GRAY = (128, 128, 128)  # clGray, the banners' BeginColor
BLUE = (0, 0, 255)      # clBlue, the gauges' bar colour

# Layout places (left, top, width, height) in the form's client area: the
# pages fill the notebook, which sits at the client origin.
NET_GRADIENT1 = (16, 16, 257, 25)
NET_GRADIENT2 = (16, 16, 273, 25)
MY_GAUGE1 = (16, 64, 273, 20)
MY_GAUGE2 = (16, 112, 273, 20)
BANNER_BANDS = 48
TEXT_LEFT, TEXT_TOP = 12, 5
EDGE = 2  # the sunken edge's width


def colour(index):
    """The session's current system colour as (r, g, b)."""
    value = harness.probe("colour", str(index))
    assert value is not None, "uiprobe colour %d failed" % index
    return tuple(value)


def mul_div(a, b, c):
    """The platform's MulDiv: a * b / c to the nearest, halves away from zero."""
    p = a * b
    q = (2 * abs(p) + abs(c)) // (2 * abs(c))
    return -q if (p < 0) != (c < 0) else q


def band_colours(width, count, start, end):
    """The colour of each column of a banner of `count` bands."""
    columns = []
    for x in range(width):
        for i in range(count):
            if mul_div(i, width, count) <= x < mul_div(i + 1, width, count):
                if count == 1:
                    columns.append(start)
                else:
                    columns.append(tuple(s + mul_div(i, e - s, count - 1) for s, e in zip(start, end)))
                break
    return columns


def bar_length(position, lo, hi, extent):
    """The gauge's bar in pixels: halves to the even neighbour."""
    return 0 if lo == hi else round(Fraction((position - lo) * extent, hi - lo))


def percent(position, lo, hi):
    return 0 if lo == hi else round(Fraction(position - lo, hi - lo) * 100)


def _origin(win, place):
    """The top-left corner of a layout place in win's screenshot."""
    return (win.client[0] - win.rect[0] + place[0], win.client[1] - win.rect[1] + place[1])


def _ink(shot, x0, y0, width, height, ink):
    """The ink pixels (exactly the text colour) of a rectangle, relative to it."""
    return [(x, y) for y in range(height) for x in range(width) if shot.pixel(x0 + x, y0 + y) == ink]


def check_banner(shot, win, place, caption_ink=40):
    """A banner from clGray to the button face in 48 bands, with its caption
    in the window-text colour at (TextLeft, TextTop): every pixel is its
    band's colour or caption ink, the caption starts at TextLeft, and above
    it there are bands only."""
    problems = []
    width, height = place[2], place[3]
    x0, y0 = _origin(win, place)
    bands = band_colours(width, BANNER_BANDS, GRAY, colour(COLOR_BTNFACE))
    ink = colour(COLOR_WINDOWTEXT)
    stray = [(x, y) for y in range(height) for x in range(width)
             if shot.pixel(x0 + x, y0 + y) not in (bands[x], ink)]
    if stray:
        x, y = stray[0]
        problems.append("banner at %s: %d pixels neither band nor caption, first (%d, %d) = %s, band %s"
                        % (place, len(stray), x, y, shot.pixel(x0 + x, y0 + y), bands[x]))
    text = [(x, y) for x, y in _ink(shot, x0, y0, width, height, ink) if shot.pixel(x0 + x, y0 + y) != bands[x]]
    if len(text) < caption_ink:
        problems.append("banner at %s: caption missing (%d ink pixels)" % (place, len(text)))
    elif not (TEXT_LEFT <= min(x for x, _ in text) <= TEXT_LEFT + 1
              and TEXT_TOP <= min(y for _, y in text) <= TEXT_TOP + 3):
        problems.append("banner at %s: caption starts at (%d, %d), not at (%d, %d)" % (
            place, min(x for x, _ in text), min(y for _, y in text), TEXT_LEFT, TEXT_TOP))
    return problems


def check_gauge(shot, win, place, position, lo, hi):
    """A horizontal gauge at `position` in lo..hi: the sunken edge in the
    system's 3-D colours, the blue bar from the inner left edge over
    bar_length pixels, the window colour behind it, and the percentage
    centred over both in the window-text colour."""
    problems = []
    width, height = place[2], place[3]
    x0, y0 = _origin(win, place)
    px = lambda x, y: shot.pixel(x0 + x, y0 + y)
    # The edge: outer then inner line; corners are the system's business.
    edge = [("outer top", [(x, 0) for x in range(2, width - 2)], COLOR_BTNSHADOW),
            ("outer left", [(0, y) for y in range(2, height - 2)], COLOR_BTNSHADOW),
            ("outer bottom", [(x, height - 1) for x in range(2, width - 2)], COLOR_BTNHIGHLIGHT),
            ("outer right", [(width - 1, y) for y in range(2, height - 2)], COLOR_BTNHIGHLIGHT),
            ("inner top", [(x, 1) for x in range(2, width - 2)], COLOR_3DDKSHADOW),
            ("inner left", [(1, y) for y in range(2, height - 2)], COLOR_3DDKSHADOW),
            ("inner bottom", [(x, height - 2) for x in range(2, width - 2)], COLOR_3DLIGHT),
            ("inner right", [(width - 2, y) for y in range(2, height - 2)], COLOR_3DLIGHT)]
    for name, points, index in edge:
        expected = colour(index)
        wrong = [p for p in points if px(*p) != expected]
        if wrong:
            problems.append("gauge at %s: %s edge is %s at %s, not %s" % (
                place, name, px(*wrong[0]), wrong[0], expected))

    length = bar_length(position, lo, hi, width - 2 * EDGE)
    ink, window = colour(COLOR_WINDOWTEXT), colour(COLOR_WINDOW)
    wrong = [(x, y) for y in range(EDGE, height - EDGE) for x in range(EDGE, width - EDGE)
             if px(x, y) not in ((BLUE if x < EDGE + length else window), ink)]
    if wrong:
        problems.append("gauge at %s: bar of %d px expected; %d inner pixels neither bar, background nor "
                        "text, first %s = %s" % (place, length, len(wrong), wrong[0], px(*wrong[0])))
    text = _ink(shot, x0 + EDGE, y0 + EDGE, width - 2 * EDGE, height - 2 * EDGE, ink)
    if len(text) < 15:
        problems.append("gauge at %s: percentage text missing (%d ink pixels)" % (place, len(text)))
    else:
        # Centred: the ink's middle lies on the gauge's middle, give or take
        # the glyphs' own spacing.
        mid_x = (min(x for x, _ in text) + max(x for x, _ in text) + 1) / 2 + EDGE
        mid_y = (min(y for _, y in text) + max(y for _, y in text) + 1) / 2 + EDGE
        if abs(mid_x - width / 2) > 2 or abs(mid_y - height / 2) > 2:
            problems.append("gauge at %s: text centred at (%.1f, %.1f), not (%.1f, %.1f)" % (
                place, mid_x, mid_y, width / 2, height / 2))
    return problems


def text_width(shot, win, place):
    """The width of the ink inside a gauge: tells "0 %" from "100 %"."""
    x0, y0 = _origin(win, place)
    text = _ink(shot, x0 + EDGE, y0 + EDGE, place[2] - 2 * EDGE, place[3] - 2 * EDGE, colour(COLOR_WINDOWTEXT))
    return max(x for x, _ in text) - min(x for x, _ in text) + 1 if text else 0


# System metric indices (GetSystemMetrics).
SM_CYCAPTION, SM_CXDLGFRAME, SM_CYDLGFRAME, SM_CXSIZE, SM_CYSIZE = 4, 7, 8, 30, 31
COLOR_BTNTEXT = 18
CAPTION_BANDS = 64
ACTIVE_BAR = ((0, 0, 255), (0, 0, 0), (255, 255, 255))           # clBlue to clBlack, clWhite text
INACTIVE_BAR = ((128, 128, 128), (192, 192, 192), (192, 192, 192))  # clGray to clSilver, clSilver text


def metric(index):
    value = harness.probe("metric", str(index))
    assert value is not None, "uiprobe metric %d failed" % index
    return value


def check_title_bar(shot, win, active, min_text_width=100):
    """The wizard's own title bar (a dialog frame): 64 bands over the bar
    from the frame inwards, one line less than the system's caption; the
    application name and the caption text in one colour from the text
    area's left edge; the close button drawn at the right, 2 pixels from
    the frame; nothing else on the bar. Bar and screenshot are in window
    coordinates."""
    problems = []
    begin, end, ink = ACTIVE_BAR if active else INACTIVE_BAR
    fx, fy = metric(SM_CXDLGFRAME), metric(SM_CYDLGFRAME)
    cx, cy = metric(SM_CXSIZE), metric(SM_CYSIZE)
    width = win.rect[2] - win.rect[0]
    left, top, right, bottom = fx, fy, width - fx, fy + metric(SM_CYCAPTION) - 1
    if win.client[1] - win.rect[1] < bottom:
        problems.append("title bar reaches into the client area")
    bands = band_colours(right - left, CAPTION_BANDS, begin, end)
    band = lambda x: bands[x - left]

    close_left, close_top = right - (cx - 2) - 2, top + 2
    close = (close_left, close_top, close_left + cx - 2, close_top + cy - 4)
    inside_close = lambda x, y: close[0] <= x < close[2] and close[1] <= y < close[3]
    text = (left + 2, top + 2, close_left - 2, bottom - 2)
    stray, letters = [], []
    for y in range(top, bottom):
        for x in range(left, right):
            if inside_close(x, y):
                continue
            p = shot.pixel(x, y)
            in_text = text[0] <= x < text[2] and text[1] <= y < text[3]
            if p == band(x):
                continue
            if in_text and p == ink:
                letters.append((x, y))
            else:
                stray.append((x, y))
    if stray:
        x, y = stray[0]
        problems.append("title bar: %d pixels neither band nor text, first (%d, %d) = %s, band %s"
                        % (len(stray), x, y, shot.pixel(x, y), band(x)))
    if len(letters) < 100:
        problems.append("title bar: text missing (%d ink pixels)" % len(letters))
    else:
        first, last = min(x for x, _ in letters), max(x for x, _ in letters)
        if not text[0] <= first <= text[0] + 1:
            problems.append("title bar: text starts at x %d, not %d" % (first, text[0]))
        if last - first + 1 < min_text_width:
            problems.append("title bar: text only %d pixels wide" % (last - first + 1))

    # The close button: the system's caption-button face with a dark symbol,
    # framed by bands on both sides.
    face, symbol = colour(COLOR_BTNFACE), colour(COLOR_BTNTEXT)
    area = [shot.pixel(x, y) for y in range(close[1], close[3]) for x in range(close[0], close[2])]
    if area.count(face) < len(area) // 3 or area.count(symbol) < 8:
        problems.append("title bar: no close button at %s (%d face, %d symbol pixels of %d)"
                        % (close, area.count(face), area.count(symbol), len(area)))
    for x in (close[0] - 1, close[2]):
        for y in range(close[1], close[3]):
            if x < right and shot.pixel(x, y) != band(x):
                problems.append("title bar: (%d, %d) beside the close button is %s, not band %s"
                                % (x, y, shot.pixel(x, y), band(x)))
                break
    return problems
