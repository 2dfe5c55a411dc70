#!/usr/bin/env python3
"""The control gallery on the screen: tavik-gallery.exe runs in the test prefix on the display that
the test command set up (DISPLAY, an Xvfb), brings each demo instance into its state with mouse
messages and writes where each instance is. The test takes a screenshot of the root window
(OUT/gallery.png, with a crop of every instance in OUT/gallery/; an instance is a window or a part
of one) and checks on its pixels that
- the page fits its window and no two instances overlap;
- every instance the table below names is there and shows something (not one flat colour);
- for each control, every state looks different from every other state of it;
- the busy pictures move, and nothing else changes while they do (the states hold);
- the gallery closes cleanly on WM_CLOSE.

  gallery_test.py --gallery tavik-gallery.exe --prefix WINEPREFIX --home HOME --out OUT [-v ...]
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

ARGS = None
MANIFEST = "tavik-gallery-manifest.json"  # in the prefix's C: folder

# The controls and states the gallery shows; each state of a control must look different from
# each other one.
EXPECTED = {
    "action_tab": ["normal", "hover", "pressed", "selected", "selected_hover", "selected_pressed"],
    "more_button": ["normal", "hover"],
    "batch_switch": ["off", "on"],
    "caption_min": ["normal", "hover", "pressed"],
    "caption_max": ["normal", "hover", "pressed"],
    "caption_restore": ["normal", "hover", "pressed"],
    "caption_close": ["normal", "hover", "pressed"],
    "search_clear": ["normal", "hover"],
    "mode_standard": ["normal", "selected"],
    "mode_advanced": ["selected", "normal"],
    "category_button": ["normal", "hover", "selected"],
    "link_label": ["normal", "hover", "disabled"],
    "check_box": ["unchecked", "checked", "mixed"],
    "vscroll": ["normal", "thumb hover", "arrow hover", "dragging"],
    "hscroll": ["normal", "thumb hover", "arrow hover", "dragging"],
    "step_marker": ["current", "done"],
    "busy": ["playing"],
    "busy_large": ["playing"],
    "page_note": ["page 1 shown", "page 2 shown"],
    # The grouped list view: the parts of its rows, group header rows and header items that
    # carry the state (a row's check box end, a group's toggle, a header item's marker end).
    "list_row": ["normal", "hover", "selected", "checked"],
    "list_group": ["collapsed", "expanded"],
    "list_header": ["normal", "hover", "pressed", "sorted"],
    "list_header_check": ["checked"],
}
ANIMATED = {"busy", "busy_large"}
MIN_COLOURS = 3  # an instance that shows anything has its edges, text or shading


def wine_env():
    env = dict(os.environ)
    env.update(WINEPREFIX=ARGS.prefix, HOME=ARGS.home, WINEDEBUG="-all",
               WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml=")
    return env


class Picture:
    """A screenshot's pixels, read through ImageMagick as binary PPM."""

    def __init__(self, path):
        data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                              capture_output=True, stdin=subprocess.DEVNULL).stdout
        fields, pos = [], 0
        while len(fields) < 4:  # magic, width, height, maximum; comments do not occur here
            while data[pos:pos + 1].isspace():
                pos += 1
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        assert fields[0] == b"P6" and fields[3] == b"255", fields
        self.width, self.height = int(fields[1]), int(fields[2])
        self.rgb = data[pos + 1:]

    def area(self, x, y, w, h):
        """The pixels of a rectangle, row by row, as a list of (r, g, b) tuples."""
        pixels = []
        for row in range(y, y + h):
            start = (row * self.width + x) * 3
            line = self.rgb[start:start + w * 3]
            pixels.extend(zip(line[0::3], line[1::3], line[2::3]))
        return pixels


def name(instance):
    return "%s/%s" % (instance["control"], instance["state"])


def within(inner, outer):
    return (outer["x"] <= inner["x"] and inner["x"] + inner["w"] <= outer["x"] + outer["w"] and
            outer["y"] <= inner["y"] and inner["y"] + inner["h"] <= outer["y"] + outer["h"])


def screenshot(path):
    subprocess.run(["import", "-window", "root", path], check=True, stdin=subprocess.DEVNULL,
                   capture_output=True, timeout=60)


class Gallery(unittest.TestCase):
    process = None
    manifest = None
    shot = None

    @classmethod
    def setUpClass(cls):
        if not os.environ.get("DISPLAY"):
            raise RuntimeError("no DISPLAY: the gallery needs the test command's virtual display")
        os.makedirs(ARGS.out, exist_ok=True)
        manifest = os.path.join(ARGS.prefix, "drive_c", MANIFEST)
        if os.path.exists(manifest):
            os.remove(manifest)
        cls.log = open(os.path.join(ARGS.out, "gallery-wine.log"), "w")
        cls.addClassCleanup(cls.log.close)
        # The exit timer is a safety net only: the test closes the gallery itself.
        cls.process = subprocess.Popen(
            ["wine", ARGS.gallery, "--manifest", "C:\\" + MANIFEST, "--exit-after", "240000"],
            env=wine_env(), stdin=subprocess.DEVNULL, stdout=cls.log, stderr=subprocess.STDOUT)
        cls.addClassCleanup(cls.close)
        deadline = time.time() + 120
        while not os.path.exists(manifest):
            if cls.process.poll() is not None:
                raise RuntimeError("the gallery ended (status %d) before writing %s"
                                   % (cls.process.returncode, manifest))
            if time.time() > deadline:
                raise RuntimeError("no manifest from the gallery after 120 s")
            time.sleep(0.2)
        with open(manifest, encoding="utf-8") as f:
            cls.manifest = json.load(f)
        os.remove(manifest)
        cls.shot_path = os.path.join(ARGS.out, "gallery.png")
        screenshot(cls.shot_path)
        cls.shot = Picture(cls.shot_path)
        cls.save_crops()

    @classmethod
    def close(cls):
        """Closes the gallery as its close box does (WM_CLOSE, through taskkill without /f);
        kills it when it does not end. Its exit status; None when it had to be killed."""
        if cls.process.poll() is None:
            subprocess.run(["wine", "taskkill", "/im", os.path.basename(ARGS.gallery)],
                           env=wine_env(), stdin=subprocess.DEVNULL, capture_output=True,
                           timeout=60)
            try:
                cls.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                cls.process.kill()
                cls.process.wait()
                return None
        return cls.process.returncode

    @classmethod
    def save_crops(cls):
        folder = os.path.join(ARGS.out, "gallery")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        with tempfile.TemporaryDirectory() as work:
            for i in cls.manifest["instances"]:
                file = "%s-%s.ppm" % (i["control"], i["state"].replace(" ", "_"))
                with open(os.path.join(work, file), "wb") as f:
                    f.write(b"P6 %d %d 255\n" % (i["w"], i["h"]))
                    f.write(bytes(v for p in cls.shot.area(i["x"], i["y"], i["w"], i["h"])
                                  for v in p))
            subprocess.run(["mogrify", "-path", folder, "-format", "png"] +
                           sorted(os.path.join(work, f) for f in os.listdir(work)),
                           check=True, stdin=subprocess.DEVNULL, capture_output=True)

    def instances(self, control=None):
        return [i for i in self.manifest["instances"]
                if control is None or i["control"] == control]

    def pixels(self, instance, picture=None):
        i = instance
        return (picture or self.shot).area(i["x"], i["y"], i["w"], i["h"])

    def test_1_layout(self):
        self.assertEqual(self.manifest["layout_faults"], [])
        window = self.manifest["window"]
        screen = {"x": 0, "y": 0, "w": self.shot.width, "h": self.shot.height}
        for i in self.instances():
            with self.subTest(instance=name(i)):
                self.assertGreater(i["w"] * i["h"], 0, name(i))
                self.assertTrue(within(i, window), "%s at %s, the window at %s"
                                % (name(i), i, window))
                self.assertTrue(within(i, screen), "%s at %s, the screen %s" % (name(i), i, screen))
        listed = self.instances()
        for n, a in enumerate(listed):
            for b in listed[n + 1:]:
                apart = (a["x"] + a["w"] <= b["x"] or b["x"] + b["w"] <= a["x"] or
                         a["y"] + a["h"] <= b["y"] or b["y"] + b["h"] <= a["y"])
                self.assertTrue(apart, "%s %s overlaps %s %s" % (name(a), a, name(b), b))

    def test_2_every_instance_shows_something(self):
        shown = {(i["control"], i["state"]) for i in self.instances()}
        for control, states in EXPECTED.items():
            for state in states:
                self.assertIn((control, state), shown, "missing from the gallery")
        for i in self.instances():
            with self.subTest(instance=name(i)):
                pixels = self.pixels(i)
                colours = len(set(pixels))
                self.assertGreaterEqual(colours, MIN_COLOURS, "%s at %s shows %d colour(s): %s"
                                        % (name(i), i, colours, sorted(set(pixels))[:3]))

    def test_3_states_differ(self):
        for control in sorted({i["control"] for i in self.instances()}):
            listed = self.instances(control)
            for n, a in enumerate(listed):
                for b in listed[n + 1:]:
                    with self.subTest(control=control, states=(a["state"], b["state"])):
                        self.assertEqual((a["w"], a["h"]), (b["w"], b["h"]),
                                         "%s and %s differ in size" % (name(a), name(b)))
                        differing = sum(p != q for p, q in zip(self.pixels(a), self.pixels(b)))
                        self.assertGreater(differing, 0, "%s looks the same as %s"
                                           % (name(b), name(a)))

    def test_4_busy_pictures_move_and_states_hold(self):
        animated = [i for i in self.instances() if i["control"] in ANIMATED]
        self.assertTrue(animated)
        moved = set()
        path = os.path.join(ARGS.out, "gallery-later.png")
        for _ in range(4):  # a few shots at uneven times: never all on the first frame again
            time.sleep(0.23)
            screenshot(path)
            later = Picture(path)
            for i in self.instances():
                if i["control"] in ANIMATED:
                    if self.pixels(i, later) != self.pixels(i):
                        moved.add(name(i))
                else:
                    self.assertEqual(self.pixels(i, later), self.pixels(i),
                                     "%s changed after the script" % name(i))
        os.remove(path)
        self.assertEqual(moved, {name(i) for i in animated}, "only these moved")

    def test_5_closes(self):
        status = self.close()
        self.assertEqual(status, 0, "the gallery's exit status after WM_CLOSE")


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--gallery", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--home", required=True)
    parser.add_argument("--out", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
