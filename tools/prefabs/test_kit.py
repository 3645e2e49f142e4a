#!/usr/bin/python3
"""Checks of the window kit that the committed prefabs do not cover: references, the writer's
formatting, and pieces no prefab uses yet. Run by ctest (Prefabs.Kit)."""

import json
import os
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from prefabs import theme  # noqa: E402
from prefabs.kit import (BOTTOM, Node, at, backdrop, big_button, component, count_badge, counter, fill,  # noqa: E402
                         label, list_row, progress_bar, ref, tabs, to_json, to_text, window)


def paths(node, prefix=""):
    """Every object path in a written tree."""
    out = []
    for child in node.get("children", []):
        path = prefix + child["name"]
        out.append(path)
        out.extend(paths(child, path + "/"))
    return out


class References(unittest.TestCase):
    def test_a_reference_is_written_as_the_path_from_the_root(self):
        amount = label("Amount", "+100")
        frame = window("Window", "Coins!", (620, 540)).add(amount)
        root = Node("Root", children=[frame])
        root.components.append(component("Holder", amount=ref(amount, "Text"), frame=ref(frame),
                                         self=ref(root, "RectTransform")))
        fields = to_json(root)["components"][0]["fields"]
        self.assertEqual(fields, {"amount": "Window/Amount:Text", "frame": "Window", "self": ":RectTransform"})

    def test_a_reference_outside_the_tree_or_through_a_repeated_name_is_refused(self):
        stray = Node("Stray")
        with self.assertRaisesRegex(ValueError, "'Stray', which is not inside 'Root'"):
            to_json(Node("Root", component("Holder", target=ref(stray))))
        twin = Node("Twin")
        root = Node("Root", component("Holder", target=ref(twin)), children=[Node("Twin"), twin])
        with self.assertRaisesRegex(ValueError, "two children named 'Twin'"):
            to_json(root)


class Writer(unittest.TestCase):
    def test_the_text_is_stable_json_with_short_values_on_one_line(self):
        root = Node("Root", rect=fill(), children=[big_button("@Go", "Go", at(0, 70, 300, 116, anchor=BOTTOM))])
        text = to_text(root)
        self.assertEqual(text, to_text(root))
        self.assertTrue(text.endswith("}\n"))
        self.assertEqual(json.loads(text), to_json(root))
        self.assertIn('\n        {"type": "Button", "fields": {"transition": "Scale", "pressedScale": 0.94}}\n', text)
        self.assertTrue(all(len(line) <= 110 for line in text.splitlines()))

    def test_numbers_lose_binary_noise_and_whole_numbers_their_fraction(self):
        text = to_text(Node("Root", rect=at(0.1 * 3, 2.0, 133.6, 40 * 0.55)))
        self.assertIn('"anchoredPosition": [0.3, 2], "sizeDelta": [133.6, 22]', text)


class Pieces(unittest.TestCase):
    def test_a_window_has_its_frame_title_and_close_button(self):
        written = to_json(Node("Root", children=[backdrop(), window("Window", "Daily", (620, 700))]))
        self.assertEqual(paths(written), ["Mask", "Window", "Window/Ribbon", "Window/Ribbon/Title", "Window/@Close"])
        title = written["children"][1]["children"][0]["children"][0]["components"][0]["fields"]
        self.assertEqual((title["text"], title["effect"]), ("Daily", "Outline"))
        self.assertNotIn("@Close", paths(to_json(Node("Root", children=[window("W", "T", (400, 400), close=None)]))))

    def test_the_other_pieces_carry_the_names_the_code_finds_them_by(self):
        root = Node("Root", children=[
            counter("Coins", "ui/coin_small.png", at(0, 0, 200, 60), value="0", plus="@AddCoin"),
            progress_bar("Bar", at(0, 0, 420, 40), amount=0.5),
            list_row("Row", 1, children=[count_badge("3")]),
            *tabs([("@Daily", "Daily"), ("@Weekly", "Weekly")], -100),
            big_button("@Ad", "x2", at(0, 0, 300, 116), icon="ui/ad_badge.png"),
        ])
        written = to_json(root)
        for path in ("Coins/Icon", "Coins/Text", "Coins/@AddCoin", "Bar/Fill", "Row/Count/Text", "@Daily/Label",
                     "@Weekly/Label", "@Ad/Icon", "@Ad/Label"):
            self.assertIn(path, paths(written))
        tab_sprites = [c["components"][0]["fields"]["sprite"] for c in written["children"][3:5]]
        self.assertEqual(tab_sprites, ["ui/tab_on.png", "ui/tab_off.png"])
        fill_fields = written["children"][1]["children"][0]["components"][0]["fields"]
        self.assertEqual((fill_fields["type"], fill_fields["fillAmount"]), ("Filled", 0.5))
        self.assertEqual(written["children"][2]["components"][0]["fields"]["sprite"], "ui/task_row_b.png")

    def test_styles_are_copied_not_shared(self):
        label("A", "a", style=theme.TITLE_STYLE, fontSize=10)
        self.assertEqual(theme.TITLE_STYLE["fontSize"], 40)


if __name__ == "__main__":
    unittest.main()
