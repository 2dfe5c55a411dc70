"""A geometric single-line lettering for the program's and the maker's names: each letter is a
few strokes (lines, arcs and smooth curves) around a baseline at y = 0, cap height 1 upwards
(negative y), x-height 0.7."""

from raster import Shape, arc_points, catmull_rom, segment_distance

X = 0.70  # x-height


def _letters():
    r = X / 2.0
    return {
        'T': (0.62, [[(0, -1), (0.62, -1)], [(0.31, -1), (0.31, 0)]]),
        'U': (0.66, [[(0, -1), (0, -0.33)] + arc_points(0.33, -0.33, 0.33, 180, 0)[1:]
                     + [(0.66, -1)]]),
        'a': (0.62, [arc_points(0.30, -r, 0.32, 0, 360), [(0.62, -X), (0.62, 0)]]),
        'e': (0.64, [[(0.03, -r), (0.62, -r)] + arc_points(0.33, -r, 0.31, 0, -320)[1:]]),
        'i': (0.0, [[(0, -X), (0, 0)], [(0, -0.96), (0, -0.95)]]),
        'k': (0.50, [[(0, -1.02), (0, 0)], [(0.48, -X), (0.02, -0.27)],
                     [(0.17, -0.40), (0.50, 0)]]),
        'l': (0.0, [[(0, -1.02), (0, 0)]]),
        'n': (0.56, [[(0, -X), (0, 0)], [(0, -0.42)] + arc_points(0.28, -0.42, 0.28, 180, 360)[1:]
                     + [(0.56, 0)]]),
        'r': (0.38, [[(0, -X), (0, 0)],
                     catmull_rom([(0, -0.36), (0.07, -0.6), (0.24, -0.71), (0.40, -0.69)])]),
        's': (0.50, [catmull_rom([(0.48, -0.60), (0.27, -0.71), (0.05, -0.62), (0.08, -0.43),
                                  (0.26, -0.36), (0.45, -0.27), (0.46, -0.09), (0.25, 0.0),
                                  (0.0, -0.09)])]),
        't': (0.36, [[(0.12, -0.92), (0.12, -0.14)] + arc_points(0.26, -0.14, 0.14, 180, 90)[1:]
                     + [(0.36, 0)], [(0, -X), (0.34, -X)]]),
        'v': (0.60, [[(0, -X), (0.30, 0), (0.60, -X)]]),
        ' ': (0.30, []),
    }


LETTERS = _letters()


def wordmark(text, x, baseline, size, stroke, tracking=0.2):
    """The text as one shape: letters `size` pixels tall (cap height), strokes `stroke` wide,
    `tracking` (in cap heights) between letters, starting at x."""
    segments = []
    pen = 0.0
    for c in text:
        advance, strokes = LETTERS[c]
        for points in strokes:
            p = [(x + (pen + px) * size, baseline + py * size) for px, py in points]
            if len(p) == 1:
                p = p * 2
            segments.extend(zip(p, p[1:]))
        pen += advance + tracking
    w = stroke / 2.0
    # Segments by their boxes, so that each pixel measures only the strokes near it.
    boxes = [(min(a[0], b[0]) - w - 1, min(a[1], b[1]) - w - 1,
              max(a[0], b[0]) + w + 1, max(a[1], b[1]) + w + 1, a, b) for a, b in segments]

    def d(px, py):
        best = 1e9
        for x0, y0, x1, y1, a, b in boxes:
            if x0 <= px <= x1 and y0 <= py <= y1:
                best = min(best, segment_distance(px, py, a[0], a[1], b[0], b[1]))
        return best - w if best < 1e9 else 2.0
    xs = [v for b in boxes for v in (b[0], b[2])]
    ys = [v for b in boxes for v in (b[1], b[3])]
    return Shape(d, (min(xs), min(ys), max(xs), max(ys)))

