"""The main window's title area and body: caption buttons, tabs, switch, search box, category
buttons, frames, the program's marks."""

from palette import *  # noqa: F401,F403 (the palette's names)
from raster import (Canvas, Shape, circle, line, polyline, rect, ring, vertical_gradient,
                    with_alpha)
from wordmark import wordmark

DRAWERS = {}


def slate_band(w, h):
    c = Canvas(w, h)
    c.fill_all(vertical_gradient(0, h, [(0, SLATE_TOP), (1, SLATE_BOTTOM)]))
    return c


def title_back(w, h):
    c = slate_band(w, h)
    c.fill(rect(0, 0, w, 1), with_alpha(SLATE_LIGHT, 0.6))
    c.fill(rect(0, h - 1, w, h), SLATE_EDGE)
    return c


def app_logo(w, h):
    c = Canvas(w, h)
    c.fill(rect(3, 4, 45, 46, 10), with_alpha(BLACK, 0.25))  # a soft drop below the tile
    c.fill(rect(2, 2, 46, 45, 10), vertical_gradient(2, 45, [(0, ACCENT_LIGHT), (1, ACCENT_DARK)]))
    for x0, y0 in ((11, 15), (11, 27), (23, 27)):
        c.fill(rect(x0, y0, x0 + 10, y0 + 10, 2.5), WHITE)
    c.fill(rect(26, 10, 36, 20, 2.5), with_alpha(WHITE, 0.55))  # the program leaving the set
    c.fill(polyline([(24.5, 24.5), (30, 19)], 1.6), with_alpha(WHITE, 0.55))
    return c


def title_text(w, h):
    c = Canvas(w, h)
    bold = wordmark('Tavik', 2, 22, 16, 2.6, tracking=0.36)
    c.fill(bold, WHITE)
    c.fill(wordmark('Uninstaller', 73, 22, 16, 1.7, tracking=0.3), ON_SLATE)
    return c


def maker_logo(w, h):
    c = Canvas(w, h)
    c.fill(rect(1, 4, 11, 14, 2.5), ACCENT)
    c.fill(rect(4, 7, 8, 11, 1), WHITE)
    c.fill(wordmark('tavik', 16, 14, 11, 1.6, tracking=0.34), ON_SLATE_DIM)
    return c


def caption_glyph(kind):
    if kind == 'min':
        return rect(3, 9, 11, 10)
    if kind == 'max':
        return rect(3, 3, 11, 11) - rect(4, 4, 10, 10)
    if kind == 'restore':
        back = (rect(5, 3, 11, 9) - rect(6, 4, 10, 8)) - rect(3, 5, 9, 11)
        return back | (rect(3, 5, 9, 11) - rect(4, 6, 8, 10))
    return line(3.5, 3.5, 10.5, 10.5, 1.3) | line(10.5, 3.5, 3.5, 10.5, 1.3)


def caption_button(kind, state):
    def draw(w, h):
        c = Canvas(w, h)
        if state != 'normal':
            if kind == 'close':
                back = RED if state == 'hover' else RED_DARK
            else:
                back = with_alpha(WHITE, 0.18 if state == 'hover' else 0.30)
            c.fill(rect(0, 0, w, h, 3), back)
        c.fill(caption_glyph(kind), ON_SLATE if state == 'normal' else WHITE)
        return c
    return draw


def more_button(hover):
    def draw(w, h):
        c = Canvas(w, h)
        c.fill(rect(0, 0, w, h, 4), with_alpha(WHITE, 0.18 if hover else 0.07))
        return c
    return draw


def more_arrow(w, h):
    c = Canvas(w, h)
    c.fill(polyline([(1.2, 1.2), (4.5, 4.5), (7.8, 1.2)], 1.5), ON_SLATE)
    return c


def tab(state):
    def draw(w, h):
        c = Canvas(w, h)
        shape = rect(0, 0, w, h + 8, 6)
        selected = state.startswith('selected')
        if not selected:
            fill = {'normal': with_alpha(WHITE, 0.07), 'hover': with_alpha(WHITE, 0.16),
                    'pressed': with_alpha(BLACK, 0.20)}[state]
            c.fill(shape, fill)
            return c
        c.fill(shape, ACCENT_WASH if state == 'selected_pressed' else WHITE)
        bar = ACCENT_LIGHT if state == 'selected_hover' else ACCENT
        c.fill(shape & rect(0, 0, w, 3), bar)
        return c
    return draw


def switch(on):
    def draw(w, h):
        c = Canvas(w, h)
        c.fill(rect(1, 2, w - 1, h - 2, 7), ACCENT if on else with_alpha(WHITE, 0.28))
        x = w - 9.5 if on else 9.5
        c.fill(circle(x, h / 2.0 + 0.6, 5.6), with_alpha(BLACK, 0.22))
        c.fill(circle(x, h / 2.0, 5.5), WHITE)
        return c
    return draw


def search_piece(part, focus):
    def draw(w, h):
        c = Canvas(w, h)
        fill = SEARCH_FOCUS if focus else SEARCH_IDLE
        shape = {'left': rect(0, 0, w + 12, h, 6), 'middle': rect(-12, 0, w + 12, h, 6),
                 'right': rect(-12, 0, w, h, 6)}[part]
        c.fill(shape, fill)
        if focus:  # a one-pixel accent ring inside the edge
            c.fill(shape - {'left': rect(1, 1, w + 12, h - 1, 5),
                            'middle': rect(-12, 1, w + 12, h - 1, 5),
                            'right': rect(-12, 1, w - 1, h - 1, 5)}[part], ACCENT)
        if part == 'left':
            glyph = SEARCH_FOCUS_GLYPH if focus else SEARCH_IDLE_GLYPH
            c.fill(ring(12.5, 11, 4.2, 1.6), glyph)
            c.fill(line(15.6, 14.1, 18.6, 17.1, 2.0), glyph)
        return c
    return draw


def search_clear(hover):
    def draw(w, h):
        c = Canvas(w, h)
        c.fill(circle(8, 8, 6.5), CLEAR_HOVER if hover else CLEAR)
        c.fill(line(5.6, 5.6, 10.4, 10.4, 1.5) | line(10.4, 5.6, 5.6, 10.4, 1.5), WHITE)
        return c
    return draw


def side_back(w, h):
    c = Canvas(w, h)
    c.fill_all(PANEL)
    return c


def category(selected):
    def draw(w, h):
        c = Canvas(w, h)
        card = rect(4, 2, w - 4, h - 2, 6)
        if selected:
            c.fill(rect(4, 3, w - 4, h - 1, 6), with_alpha(BLACK, 0.06))
            c.fill(card, LINE)
            c.fill(rect(5, 3, w - 5, h - 3, 5), WHITE)
            c.fill(rect(9, 12, 12, h - 12, 1.5), ACCENT)
        else:
            c.fill(card, PANEL_DARK)
        return c
    return draw


def frame_piece(part, top_border, border, radius):
    """One of nine parts of a frame: a one-pixel border round a white inside. The parts are cut
    from one larger frame; with `top_border` off, the top edge has no line and square corners
    (it meets the title area), and only the bottom corners are rounded."""
    def draw(w, h):
        size = 64
        x = {'l': 0, 'r': size - w}.get(part[-1], size // 2)  # where the part sits
        y = {'t': 0, 'b': size - h}.get(part[0], size // 2)
        top = 0 if top_border else -size
        outer = translated(rect(0, top, size, size, radius), x, y)
        inner = translated(rect(1, top + (1 if top_border else 0), size - 1, size - 1,
                                radius - 1), x, y)
        c = Canvas(w, h)
        c.fill(outer, border)
        c.fill(inner, WHITE)
        return c
    return draw


def translated(shape, dx, dy):
    """The shape as seen from a canvas whose top left is at (dx, dy)."""
    d = shape.distance
    b = shape.box
    return Shape(lambda px, py: d(px + dx, py + dy), (b[0] - dx, b[1] - dy, b[2] - dx, b[3] - dy))


def details_back(w, h):
    c = slate_band(w, h)
    c.fill(rect(0, 0, w, 1), SLATE_EDGE)
    c.fill(rect(0, 1, w, 2), with_alpha(SLATE_LIGHT, 0.5))
    return c


def program_icon(w, h):
    c = Canvas(w, h)
    if w == 16:
        c.fill(rect(1, 2, 15, 14, 2), MUTED)
        c.fill(rect(2, 5, 14, 13, 1), WHITE)
        c.fill(rect(2, 3, 14, 5, 1), ACCENT)
        c.fill(rect(4, 7, 9, 8), LINE)
        c.fill(rect(4, 9, 12, 10), LINE)
        return c
    c.fill(rect(2, 4, 30, 28, 3.5), MUTED)
    c.fill(rect(3, 9, 29, 27, 2.5), WHITE)
    c.fill(rect(3, 5, 29, 9, 2.5), ACCENT)
    c.fill(rect(3, 7, 29, 9), ACCENT)
    for i, (x, y) in enumerate(((24, 6.5), (20, 6.5))):
        c.fill(circle(x + 0.5, y + 0.5, 1.2), with_alpha(WHITE, 0.9 - 0.3 * i))
    c.fill(rect(7, 13, 18, 15, 1), ACCENT_TINT)
    c.fill(rect(7, 17, 25, 18), LINE)
    c.fill(rect(7, 20, 22, 21), LINE)
    c.fill(rect(7, 23, 24, 24), LINE)
    return c


DRAWERS.update({
    'title_back.png': title_back,
    'app_logo.png': app_logo,
    'title_text.png': title_text,
    'maker_logo.png': maker_logo,
    'more_normal.png': more_button(False),
    'more_hover.png': more_button(True),
    'more_arrow.png': more_arrow,
    'switch_off.png': switch(False),
    'switch_on.png': switch(True),
    'search_clear_normal.png': search_clear(False),
    'search_clear_hover.png': search_clear(True),
    'side_back.png': side_back,
    'category_selected.png': category(True),
    'category_hover.png': category(False),
    'details_back.png': details_back,
    'program_16.png': program_icon,
    'program_32.png': program_icon,
})
for _kind in ('min', 'max', 'restore', 'close'):
    for _state in ('normal', 'pressed', 'hover'):
        DRAWERS['caption_%s_%s.png' % (_kind, _state)] = caption_button(_kind, _state)
for _state in ('normal', 'hover', 'pressed', 'selected', 'selected_hover', 'selected_pressed'):
    DRAWERS['tab_%s.png' % _state] = tab(_state)
for _part in ('left', 'middle', 'right'):
    for _focus in (False, True):
        DRAWERS['search_%s_%s.png' % (_part, 'focus' if _focus else 'idle')] = \
            search_piece(_part, _focus)
for _part in ('tl', 't', 'tr', 'l', 'c', 'r', 'bl', 'b', 'br'):
    DRAWERS['frame_%s.png' % _part] = frame_piece(_part, False, SLATE_BOTTOM, 5)
    DRAWERS['list_frame_%s.png' % _part] = frame_piece(_part, True, BORDER, 3)
