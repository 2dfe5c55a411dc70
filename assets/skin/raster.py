"""Anti-aliased drawing for the skin pictures: shapes given by signed distance functions,
filled over a canvas of premultiplied RGBA floats. Standard library only."""

import math


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def rgb(hex_text, alpha=1.0):
    """'#RRGGBB' as an (r, g, b, a) tuple of floats."""
    h = hex_text.lstrip('#')
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, alpha)


def with_alpha(colour, alpha):
    return (colour[0], colour[1], colour[2], alpha)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


# ---- shapes: each is (distance(x, y), bounding box (x0, y0, x1, y1)) ----

class Shape:
    def __init__(self, distance, box):
        self.distance = distance
        self.box = box

    def __or__(self, other):  # union
        a, b = self.distance, other.distance
        return Shape(lambda x, y: min(a(x, y), b(x, y)), union_box(self.box, other.box))

    def __sub__(self, other):  # difference
        a, b = self.distance, other.distance
        return Shape(lambda x, y: max(a(x, y), -b(x, y)), self.box)

    def __and__(self, other):  # intersection
        a, b = self.distance, other.distance
        return Shape(lambda x, y: max(a(x, y), b(x, y)), intersect_box(self.box, other.box))


def union_box(a, b):
    return (min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3]))


def intersect_box(a, b):
    return (max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3]))


def rect(x0, y0, x1, y1, radius=0.0):
    """A rectangle from (x0, y0) to (x1, y1) in pixel edges, corners rounded by `radius`."""
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    hx, hy = (x1 - x0) / 2.0, (y1 - y0) / 2.0
    r = min(radius, hx, hy)

    def d(x, y):
        qx = abs(x - cx) - hx + r
        qy = abs(y - cy) - hy + r
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - r
    return Shape(d, (x0, y0, x1, y1))


def circle(cx, cy, r):
    return Shape(lambda x, y: math.hypot(x - cx, y - cy) - r, (cx - r, cy - r, cx + r, cy + r))


def ring(cx, cy, r, width):
    return Shape(lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2.0,
                 (cx - r - width, cy - r - width, cx + r + width, cy + r + width))


def segment_distance(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else clamp(((x - ax) * dx + (y - ay) * dy) / length2)
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def line(ax, ay, bx, by, width):
    """A stroke with round ends."""
    w = width / 2.0
    return Shape(lambda x, y: segment_distance(x, y, ax, ay, bx, by) - w,
                 (min(ax, bx) - w, min(ay, by) - w, max(ax, bx) + w, max(ay, by) + w))


def polyline(points, width):
    """A stroke through the points with round joins and ends."""
    w = width / 2.0
    pairs = list(zip(points, points[1:]))

    def d(x, y):
        return min(segment_distance(x, y, a[0], a[1], b[0], b[1]) for a, b in pairs) - w
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return Shape(d, (min(xs) - w, min(ys) - w, max(xs) + w, max(ys) + w))


def polygon(points):
    """A filled polygon (exact distance, sign by the even-odd rule)."""
    n = len(points)

    def d(x, y):
        best = float('inf')
        inside = False
        j = n - 1
        for i in range(n):
            xi, yi = points[i]
            xj, yj = points[j]
            best = min(best, segment_distance(x, y, xi, yi, xj, yj))
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                inside = not inside
            j = i
        return -best if inside else best
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return Shape(d, (min(xs), min(ys), max(xs), max(ys)))


def arc_points(cx, cy, r, start_degrees, end_degrees, steps=None):
    """Points along a circle from one angle to another (degrees, 0 = right, 90 = down)."""
    span = end_degrees - start_degrees
    steps = steps or max(4, int(abs(span) / 6))
    return [(cx + r * math.cos(math.radians(start_degrees + span * i / steps)),
             cy + r * math.sin(math.radians(start_degrees + span * i / steps)))
            for i in range(steps + 1)]


def catmull_rom(points, steps=8):
    """A smooth curve through the points, as a list of points."""
    out = []
    p = [points[0]] + list(points) + [points[-1]]
    for i in range(1, len(p) - 2):
        p0, p1, p2, p3 = p[i - 1], p[i], p[i + 1], p[i + 2]
        for s in range(steps):
            t = s / float(steps)
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * ((2 * p1[k]) + (-p0[k] + p2[k]) * t +
                                    (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * t2 +
                                    (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * t3)
                             for k in range(2)))
    out.append(points[-1])
    return out


# ---- paints: a colour, or a function of the pixel centre giving one ----

def vertical_gradient(y0, y1, stops):
    """Colours from y0 to y1; stops are (position 0..1, colour)."""
    def paint(x, y):
        t = clamp((y - y0) / float(y1 - y0)) if y1 != y0 else 0.0
        return gradient_at(stops, t)
    return paint


def gradient_at(stops, t):
    if t <= stops[0][0]:
        return stops[0][1]
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            return mix(c0, c1, (t - p0) / (p1 - p0) if p1 > p0 else 0.0)
    return stops[-1][1]


class Canvas:
    """width × height pixels of premultiplied (r, g, b, a) floats, transparent at first."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.pixels = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def blend(self, x, y, colour, coverage=1.0):
        """Paints a straight-alpha colour over pixel (x, y) with the given coverage."""
        a = colour[3] * coverage
        if a <= 0.0:
            return
        p = self.pixels[y * self.width + x]
        keep = 1.0 - a
        p[0] = colour[0] * a + p[0] * keep
        p[1] = colour[1] * a + p[1] * keep
        p[2] = colour[2] * a + p[2] * keep
        p[3] = a + p[3] * keep

    def fill(self, shape, paint):
        """Fills a shape, anti-aliased, with a colour or a paint function."""
        x0 = max(0, int(math.floor(shape.box[0])) - 1)
        y0 = max(0, int(math.floor(shape.box[1])) - 1)
        x1 = min(self.width, int(math.ceil(shape.box[2])) + 1)
        y1 = min(self.height, int(math.ceil(shape.box[3])) + 1)
        distance = shape.distance
        solid = not callable(paint)
        for y in range(y0, y1):
            cy = y + 0.5
            for x in range(x0, x1):
                cx = x + 0.5
                coverage = 0.5 - distance(cx, cy)
                if coverage <= 0.0:
                    continue
                self.blend(x, y, paint if solid else paint(cx, cy), min(coverage, 1.0))

    def fill_all(self, paint):
        self.fill(rect(0, 0, self.width, self.height), paint)

    def straight_rgba(self):
        """The pixels as rows of straight-alpha 8-bit (r, g, b, a) bytes."""
        rows = []
        for y in range(self.height):
            row = bytearray()
            for x in range(self.width):
                r, g, b, a = self.pixels[y * self.width + x]
                a8 = int(round(clamp(a) * 255))
                if a8 == 0:
                    row += b'\x00\x00\x00\x00'
                    continue
                row += bytes((int(round(clamp(r / a) * 255)), int(round(clamp(g / a) * 255)),
                              int(round(clamp(b / a) * 255)), a8))
            rows.append(bytes(row))
        return rows
