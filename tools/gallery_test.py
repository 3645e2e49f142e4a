#!/usr/bin/python3
"""Checks of tools/gallery's picture comparison (ctest Gallery.Compare): what it lets through as
noise and what it reports."""

import importlib.machinery
import importlib.util
import pathlib
import tempfile
import unittest

from PIL import Image, ImageDraw

HERE = pathlib.Path(__file__).resolve().parent
_loader = importlib.machinery.SourceFileLoader("gallery", str(HERE / "gallery"))
_spec = importlib.util.spec_from_loader("gallery", _loader)
gallery = importlib.util.module_from_spec(_spec)
_loader.exec_module(gallery)


def screen(button_at=(100, 300), edge=0):
    """A 270 x 480 screen: a gradient, a button and a line of text-like strokes; `edge` shifts
    the button's edge colour as anti-aliasing would."""
    image = Image.new("RGB", (270, 480))
    draw = ImageDraw.Draw(image)
    for y in range(480):
        draw.line([(0, y), (269, y)], fill=(255, 150 + y // 8, 100))
    x, y = button_at
    draw.rounded_rectangle([x, y, x + 80, y + 40], 10, fill=(70, 200, 80), outline=(59 + edge, 35, 53), width=3)
    for i in range(8):
        draw.line([(40 + 20 * i, 60), (52 + 20 * i, 60)], fill=(60, 40, 30), width=2)
    return image


class Compare(unittest.TestCase):
    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix="gallery-test-"))
        self.diffs = self.dir / "differences"
        (self.dir / "shape").mkdir()

    def compare(self, fresh, committed):
        a, b = self.dir / "shape" / "fresh.png", self.dir / "committed.png"
        fresh.save(a)
        committed.save(b)
        return gallery.compare(a, b, self.diffs)

    def test_noise_passes_and_real_changes_are_reported_with_a_picture(self):
        cases = [
            ("the same", screen(), None),
            ("anti-aliased edges a little lighter", screen(edge=20), None),
            ("a button moved by 3 px", screen(button_at=(103, 300)), "differ"),
            ("a button gone", Image.new("RGB", (270, 480), (255, 150, 100)), "differ"),
        ]
        for name, fresh, expected in cases:
            with self.subTest(name):
                result = self.compare(fresh, screen())
                if expected is None:
                    self.assertIsNone(result)
                else:
                    self.assertIn(expected, result)
                    self.assertTrue((self.diffs / "shape-fresh.png").is_file())

    def test_a_missing_or_resized_picture_is_reported(self):
        self.assertIn("size", self.compare(screen().resize((135, 240)), screen()))
        (self.dir / "committed.png").unlink()
        self.assertEqual(gallery.compare(self.dir / "shape" / "fresh.png", self.dir / "committed.png", self.diffs),
                         "no committed picture")


if __name__ == "__main__":
    unittest.main()
