"""The grouped list view and its scroll bars: header, rows, check boxes, sort arrows, group
rows, button cells, stars, progress, and the thirteen pictures of each scroll bar."""

import math

from palette import *  # noqa: F401,F403 (the palette's names)
from raster import (Canvas, circle, polygon, polyline, rect, vertical_gradient,
                    with_alpha)

DRAWERS = {}


def band(top, bottom, highlight=None, shadow=None):
    def draw(w, h):
        c = Canvas(w, h)
        c.fill_all(vertical_gradient(0, h, [(0, top), (1, bottom)]))
        if highlight:
            c.fill(rect(0, 0, w, 1), highlight)
        if shadow:
            c.fill(rect(0, h - 1, w, h), shadow)
        return c
    return draw


def header_divider(w, h):
    c = Canvas(w, h)
    fade = vertical_gradient(0, h, [(0, with_alpha(BLACK, 0)), (0.3, with_alpha(BLACK, 1)),
                                    (0.7, with_alpha(BLACK, 1)), (1, with_alpha(BLACK, 0))])
    dark = rect(0, 0, 1, h)
    light = rect(1, 0, 2, h)
    for shape, colour in ((dark, SLATE_EDGE), (light, HEADER_HOVER_TOP)):
        c.fill(shape, lambda x, y, colour=colour: with_alpha(colour, fade(x, y)[3] * 0.9))
    return c


def row(fill, edge=None):
    def draw(w, h):
        c = Canvas(w, h)
        c.fill_all(fill)
        if edge:
            c.fill(rect(0, 0, w, 1), edge)
        return c
    return draw


def check_box(state):
    def draw(w, h):
        c = Canvas(w, h)
        box = rect(1.5, 1.5, 14.5, 14.5, 3)
        if state == 'unchecked':
            c.fill(box, MUTED)
            c.fill(rect(2.5, 2.5, 13.5, 13.5, 2), WHITE)
            return c
        c.fill(box, ACCENT_DARK)
        c.fill(rect(2.5, 2.5, 13.5, 13.5, 2),
               vertical_gradient(2.5, 13.5, [(0, ACCENT_LIGHT), (1, ACCENT)]))
        if state == 'checked':
            c.fill(polyline([(4.6, 8.2), (7.0, 10.6), (11.5, 5.4)], 1.9), WHITE)
        else:
            c.fill(rect(4.5, 7.0, 11.5, 9.0, 1), WHITE)
        return c
    return draw


def sort_arrow(up):
    def draw(w, h):
        c = Canvas(w, h)
        cy = h / 2.0
        points = [(4.5, cy + 2), (8, cy - 1.5), (11.5, cy + 2)] if up else \
                 [(4.5, cy - 1.5), (8, cy + 2), (11.5, cy - 1.5)]
        c.fill(polyline(points, 1.6), HEADER_TEXT)
        return c
    return draw


def group_band(w, h):
    c = Canvas(w, h)
    c.fill_all(vertical_gradient(0, h, [(0, PANEL), (1, PANEL_DARK)]))
    c.fill(rect(0, 0, w, 1), WHITE)
    return c


def group_toggle(expanded, state):
    def draw(w, h):
        c = Canvas(w, h)
        back = {'normal': WHITE, 'hover': ACCENT_WASH, 'pressed': ACCENT_TINT}[state]
        edge = BORDER if state == 'normal' else ACCENT
        c.fill(circle(8, 8, 7.5), edge)
        c.fill(circle(8, 8, 6.5), back)
        colour = MUTED if state == 'normal' else ACCENT_DARK
        if expanded:  # open: the chevron points down
            points = [(5, 6.8), (8, 9.8), (11, 6.8)]
        else:  # closed: it points right
            points = [(6.8, 5), (9.8, 8), (6.8, 11)]
        c.fill(polyline(points, 1.6), colour)
        return c
    return draw


def cell_button(state):
    def draw(w, h):
        c = Canvas(w, h)
        edge = {'normal': BORDER, 'hover': ACCENT, 'pressed': ACCENT_DARK}[state]
        top, bottom = {'normal': (WHITE, PANEL), 'hover': (WHITE, ACCENT_WASH),
                       'pressed': (ACCENT_TINT, ACCENT_WASH)}[state]
        c.fill(rect(0.5, 0.5, w - 0.5, h - 0.5, 4), edge)
        c.fill(rect(1.5, 1.5, w - 1.5, h - 1.5, 3), vertical_gradient(1, h - 1, [(0, top),
                                                                              (1, bottom)]))
        return c
    return draw


def star_points(cx, cy, outer, inner):
    points = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        a = math.radians(-90 + 36 * i)
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return points


def star(kind):
    def draw(w, h):
        c = Canvas(w, h)
        shape = polygon(star_points(7, 7.6, 6.8, 2.9))
        if kind == 'empty':
            c.fill(shape, STAR_GREY)
        elif kind == 'full':
            c.fill(shape, vertical_gradient(1, 13, [(0, AMBER), (1, AMBER_DARK)]))
        else:
            c.fill(shape, STAR_GREY)
            c.fill(shape & rect(0, 0, 7, h), vertical_gradient(1, 13, [(0, AMBER),
                                                                      (1, AMBER_DARK)]))
        return c
    return draw


def progress_tile(w, h):
    c = Canvas(w, h)
    c.fill_all(vertical_gradient(0, h, [(0, ACCENT_LIGHT), (1, ACCENT_DARK)]))
    return c


# ---- scroll bars: drawn vertical, turned for the horizontal bar ----

def track(w, h):
    c = Canvas(w, h)
    c.fill_all(TRACK)
    c.fill(rect(0, 0, 1, h), LINE)
    return c


def thumb(part, hover):
    """The thumb of the vertical bar, 12 wide (drawn 1 pixel from the bar's edge), its body
    6 wide in the middle; `part` is 'body', 'start' (rounded top) or 'end' (rounded bottom)."""
    def draw(w, h):
        c = Canvas(w, h)
        colour = THUMB_HOVER if hover else THUMB
        shape = {'body': rect(3, -8, 9, h + 8, 3), 'start': rect(3, 1, 9, h + 8, 3),
                 'end': rect(3, -8, 9, h - 1, 3)}[part]
        c.fill(shape, colour)
        return c
    return draw


def arrow_button(direction, hover):
    """A 14 × 14 arrow button of the vertical bar ('up' or 'down')."""
    def draw(w, h):
        c = Canvas(w, h)
        c.fill_all(TRACK)
        c.fill(rect(0, 0, 1, h), LINE)
        if hover:
            c.fill(rect(2, 1, 13, 13, 3), LINE)
        colour = ARROW_HOVER if hover else THUMB_HOVER
        if direction == 'up':
            c.fill(polygon([(4, 8.8), (7.5, 5), (11, 8.8)]), colour)
        else:
            c.fill(polygon([(4, 5.2), (7.5, 9), (11, 5.2)]), colour)
        return c
    return draw


def turned(draw):
    """The horizontal bar's picture from the vertical one: drawn at the turned size, then
    transposed (top becomes left)."""
    def turned_draw(w, h):
        source = draw(h, w)
        c = Canvas(w, h)
        for y in range(h):
            for x in range(w):
                c.pixels[y * w + x] = list(source.pixels[x * h + y])
        return c
    return turned_draw


def horizontal_thumb(part, hover):
    """The horizontal bar's thumb, 10 high (drawn 2 pixels from the bar's top), its body 6 high
    in the middle."""
    def draw(w, h):
        c = Canvas(w, h)
        colour = THUMB_HOVER if hover else THUMB
        shape = {'body': rect(-8, 2, w + 8, 8, 3), 'start': rect(1, 2, w + 8, 8, 3),
                 'end': rect(-8, 2, w - 1, 8, 3)}[part]
        c.fill(shape, colour)
        return c
    return draw


DRAWERS.update({
    'list_header.png': band(HEADER_TOP, HEADER_BOTTOM, with_alpha(WHITE, 0.10), SLATE_EDGE),
    'list_header_hover.png': band(HEADER_HOVER_TOP, HEADER_HOVER_BOTTOM,
                                  with_alpha(WHITE, 0.14), SLATE_EDGE),
    'list_header_down.png': band(HEADER_DOWN_TOP, HEADER_DOWN_BOTTOM, None, SLATE_EDGE),
    'list_header_divider.png': header_divider,
    'row_normal.png': row(WHITE),
    'row_hover.png': row(ACCENT_WASH),
    'row_selected.png': row(ACCENT_TINT),
    'sort_descending.png': sort_arrow(False),
    'sort_ascending.png': sort_arrow(True),
    'group_band.png': group_band,
    'progress_tile.png': progress_tile,
    'vscroll_track.png': track,
    'vscroll_track_top.png': track,
    'vscroll_track_bottom.png': track,
    'hscroll_track.png': turned(track),
    'hscroll_track_left.png': turned(track),
    'hscroll_track_right.png': turned(track),
})
for _state in ('unchecked', 'checked', 'mixed'):
    DRAWERS['check_%s.png' % _state] = check_box(_state)
for _state in ('normal', 'hover', 'pressed'):
    DRAWERS['group_expanded_%s.png' % _state] = group_toggle(True, _state)
    DRAWERS['group_collapsed_%s.png' % _state] = group_toggle(False, _state)
    DRAWERS['cell_button_%s.png' % _state] = cell_button(_state)
for _kind in ('full', 'half', 'empty'):
    DRAWERS['star_%s.png' % _kind] = star(_kind)
for _hover, _suffix in ((False, ''), (True, '_hover')):
    DRAWERS['vscroll_thumb%s.png' % _suffix] = thumb('body', _hover)
    DRAWERS['vscroll_thumb%s_top.png' % _suffix] = thumb('start', _hover)
    DRAWERS['vscroll_thumb%s_bottom.png' % _suffix] = thumb('end', _hover)
    DRAWERS['hscroll_thumb%s.png' % _suffix] = horizontal_thumb('body', _hover)
    DRAWERS['hscroll_thumb%s_left.png' % _suffix] = horizontal_thumb('start', _hover)
    DRAWERS['hscroll_thumb%s_right.png' % _suffix] = horizontal_thumb('end', _hover)
    DRAWERS['vscroll_up%s.png' % _suffix] = arrow_button('up', _hover)
    DRAWERS['vscroll_down%s.png' % _suffix] = arrow_button('down', _hover)
    DRAWERS['hscroll_left%s.png' % _suffix] = turned(arrow_button('up', _hover))
    DRAWERS['hscroll_right%s.png' % _suffix] = turned(arrow_button('down', _hover))
