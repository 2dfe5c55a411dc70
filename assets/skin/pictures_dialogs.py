"""The dialog windows: header, mode buttons, step markers, busy animations, title pictures,
the drag hint, the log file icon and the leftover tree's node icons."""

import math

from palette import *  # noqa: F401,F403 (the palette's names)
from raster import (Canvas, circle, line, polygon, polyline, rect, ring,
                    vertical_gradient, with_alpha)

DRAWERS = {}


def dialog_header(w, h):
    c = Canvas(w, h)
    c.fill_all(vertical_gradient(0, h, [(0, SLATE_TOP), (1, SLATE_BOTTOM)]))
    for r in (34, 58, 82, 106):  # quiet rings towards the right edge
        c.fill(ring(w - 70, h / 2.0, r, 1.2), with_alpha(WHITE, 0.05))
    c.fill(rect(0, 0, w, 1), with_alpha(SLATE_LIGHT, 0.6))
    c.fill(rect(0, h - 2, w, h), ACCENT)
    return c


def mode_button(selected):
    def draw(w, h):
        c = Canvas(w, h)
        pill = rect(0.5, 0.5, w - 0.5, h - 0.5, (h - 1) / 2.0)
        inside = rect(1.5, 1.5, w - 1.5, h - 1.5, (h - 3) / 2.0)
        if selected:
            c.fill(pill, ACCENT_LIGHT)
            c.fill(inside, vertical_gradient(1, h - 1, [(0, ACCENT), (1, ACCENT_DARK)]))
        else:
            c.fill(pill - inside, with_alpha(WHITE, 0.45))
            c.fill(inside, with_alpha(WHITE, 0.06))
        return c
    return draw


def step_marker(done):
    def draw(w, h):
        c = Canvas(w, h)
        c.fill(circle(8, 8, 7.5), GREEN if done else ACCENT)
        if done:
            c.fill(polyline([(4.6, 8.2), (7.0, 10.6), (11.4, 5.6)], 1.8), WHITE)
        else:
            c.fill(polyline([(6.8, 4.8), (10, 8), (6.8, 11.2)], 1.8), WHITE)
        return c
    return draw


def separator(w, h):
    c = Canvas(w, h)
    c.fill_all(LINE)
    return c


def busy(frames=12):
    """A spinner: an arc of the accent going round a light track. Recorded at 400 ms a frame,
    so that it turns once a second at the 500 % speed the uninstall window plays it at."""
    def draw(w, h):
        cx = cy = w / 2.0
        width = 2.2 if w <= 16 else 3.4
        r = w / 2.0 - width / 2.0 - 1.2
        out = []
        for i in range(frames):
            c = Canvas(w, h)
            c.fill(ring(cx, cy, r, width), LINE)
            start = 360.0 * i / frames - 90
            points = [(cx + r * math.cos(math.radians(start + a)),
                       cy + r * math.sin(math.radians(start + a))) for a in range(0, 121, 5)]
            c.fill(polyline(points, width), ACCENT)
            out.append(c)
        return out
    return draw


def document(c, x0, y0, x1, y1, fold, edge, paper):
    """A sheet with its top right corner folded."""
    outline = [(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)]
    c.fill(polygon(outline), edge)
    inset = [(x0 + 1, y0 + 1), (x1 - fold - 0.4, y0 + 1), (x1 - 1, y0 + fold + 0.4),
             (x1 - 1, y1 - 1), (x0 + 1, y1 - 1)]
    c.fill(polygon(inset), paper)
    c.fill(polygon([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)]), edge)


def forced_title(w, h):
    c = Canvas(w, h)
    document(c, 12, 6, 44, 52, 10, MUTED, WHITE)
    for i, length in enumerate((20, 16, 22, 12)):
        c.fill(rect(17, 22 + 6 * i, 17 + length, 24 + 6 * i, 1), LINE)
    c.fill(rect(17, 13, 29, 17, 1.5), ACCENT)
    c.fill(circle(45, 45, 14), with_alpha(BLACK, 0.25))
    c.fill(circle(45, 44, 13), vertical_gradient(31, 57, [(0, RED), (1, RED_DARK)]))
    c.fill(polygon([(47.5, 34.5), (39.5, 45.5), (44.5, 45.5), (42.5, 53.5), (50.5, 42),
                    (45.5, 42)]), WHITE)
    return c


def log_title(w, h):
    c = Canvas(w, h)
    document(c, 12, 6, 44, 52, 10, MUTED, WHITE)
    c.fill(rect(17, 13, 29, 17, 1.5), ACCENT)
    for i, length in enumerate((22, 18, 22, 14, 20)):
        c.fill(circle(18.5, 24 + 5 * i, 1.2), MUTED)
        c.fill(rect(22, 23 + 5 * i, 22 + length * 0.8, 25 + 5 * i, 1), LINE)
    c.fill(circle(45, 45, 14), with_alpha(BLACK, 0.25))
    c.fill(circle(45, 44, 13), vertical_gradient(31, 57, [(0, ACCENT_LIGHT), (1, ACCENT_DARK)]))
    c.fill(ring(45, 44, 7.5, 2.0), WHITE)
    c.fill(polyline([(45, 39.5), (45, 44), (48.5, 46)], 2.0), WHITE)
    return c


def drag_hint(w, h):
    c = Canvas(w, h)
    # The drop target: a dashed rounded frame.
    dashes = None
    x0, y0, x1, y1 = 2.5, 2.5, 61.5, 61.5
    for a in range(0, 59, 8):
        for piece in (line(x0 + a, y0, min(x0 + a + 4, x1), y0, 1.4),
                      line(x0 + a, y1, min(x0 + a + 4, x1), y1, 1.4),
                      line(x0, y0 + a, x0, min(y0 + a + 4, y1), 1.4),
                      line(x1, y0 + a, x1, min(y0 + a + 4, y1), 1.4)):
            dashes = piece if dashes is None else dashes | piece
    c.fill(dashes, BORDER)
    # The file on its way in, and the pointer carrying it.
    c.fill(rect(15, 13, 43, 49, 3), with_alpha(BLACK, 0.10))
    document(c, 13, 10, 41, 46, 9, ACCENT_DARK, WHITE)
    c.fill(rect(17, 22, 36, 24, 1), ACCENT_TINT)
    c.fill(rect(17, 27, 33, 29, 1), ACCENT_TINT)
    c.fill(rect(17, 32, 35, 34, 1), ACCENT_TINT)
    pointer = [(36, 32), (36, 52), (40.5, 47.5), (44, 55), (47, 53.6), (43.6, 46.4), (50, 46.4)]
    c.fill(polygon(pointer), WHITE)
    inner = [(37.3, 35), (37.3, 49), (40.8, 45.5), (44.5, 53.2), (45.3, 52.8), (41.8, 45.2),
             (46.8, 45.2)]
    c.fill(polygon(inner), INK)
    return c


def log_file(w, h):
    c = Canvas(w, h)
    document(c, 5, 2, 27, 30, 7, MUTED, WHITE)
    c.fill(rect(9, 7, 17, 10, 1), ACCENT)
    for i, length in enumerate((14, 11, 14, 9)):
        c.fill(rect(9, 13 + 4 * i, 9 + length, 14.5 + 4 * i, 0.7), BORDER)
    return c


def folder(c, back, front, paper=None):
    c.fill(rect(1, 2.5, 7, 6, 1), back)
    c.fill(rect(1, 4, 15, 13.5, 1.5), back)
    if paper:
        c.fill(rect(3.5, 5.5, 12.5, 11, 0.6), paper)
    c.fill(rect(1, 6.5, 15, 13.5, 1.5), front)


def tree_registry(w, h):
    c = Canvas(w, h)
    c.fill(rect(1, 8, 7.5, 14.5, 1.2), ACCENT)
    c.fill(rect(8.5, 8, 15, 14.5, 1.2), ACCENT_LIGHT)
    c.fill(rect(4.75, 1.5, 11.25, 7, 1.2), ACCENT_DARK)
    return c


def tree_key(w, h):
    c = Canvas(w, h)
    folder(c, KEY_FOLDER, KEY_FOLDER_LIGHT)
    return c


def tree_value(w, h):
    c = Canvas(w, h)
    c.fill(rect(1.5, 3.5, 14.5, 12.5, 2), ACCENT)
    c.fill(rect(2.5, 4.5, 13.5, 11.5, 1.2), WHITE)
    c.fill(rect(4.5, 6.5, 7, 9.5, 0.6), ACCENT)
    c.fill(rect(8.5, 6.5, 11.5, 7.5), ACCENT_LIGHT)
    c.fill(rect(8.5, 8.5, 11.5, 9.5), ACCENT_LIGHT)
    return c


def tree_files(w, h):
    c = Canvas(w, h)
    folder(c, AMBER_DARK, AMBER, WHITE)
    return c


DRAWERS.update({
    'dialog_header.png': dialog_header,
    'mode_normal.png': mode_button(False),
    'mode_selected.png': mode_button(True),
    'step_current.png': step_marker(False),
    'step_done.png': step_marker(True),
    'step_separator.png': separator,
    'busy.gif': busy(),
    'busy_large.gif': busy(),
    'forced_title.png': forced_title,
    'log_title.png': log_title,
    'drag_hint.png': drag_hint,
    'log_file.png': log_file,
    'tree_registry.png': tree_registry,
    'tree_key.png': tree_key,
    'tree_value.png': tree_value,
    'tree_files.png': tree_files,
})
