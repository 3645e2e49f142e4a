#!/usr/bin/python3
"""Regenerates the game's pictures, copies its fonts and writes the sprite manifest.

Usage: tools/make_art.py [fonts|goods|board|ui|wheel|icons|all ...] [--preview]
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from art import board, fonts, goods, icon, manifest, preview, ui, wheel  # noqa: E402
from art import svg as S  # noqa: E402
from art.common import build, out_path  # noqa: E402

SECTIONS = [
    ("goods", "Goods (assets/Games101/tb_N.png, N = kind number)", goods.ITEMS, {}),
    ("board", "Board (assets/Games101/)", board.ITEMS, {}),
    ("ui", "Interface (assets/ui/)", ui.SPRITES, ui.POST),
    ("wheel", "Lucky wheel (assets/ui/)", wheel.SPRITES, {}),
]


def render_all(items, post):
    for rel, fn, _ in items:
        doc, _border = build(fn)
        S.render(doc, out_path(rel))
        if rel in post:
            post[rel](out_path(rel))


def listing(items):
    out = []
    for rel, fn, note in items:
        doc, border = build(fn)
        out.append((rel, (doc.w, doc.h), border, note))
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("what", nargs="*", help="any of all, fonts, goods, board, ui, wheel, icons (default: all)")
    ap.add_argument("--preview", action="store_true", help="also write contact sheets to build/art-preview/")
    args = ap.parse_args()
    what = set(args.what or ["all"])
    unknown = what - {"all", "fonts", "goods", "board", "ui", "wheel", "icons"}
    if unknown:
        ap.error(f"unknown step: {', '.join(sorted(unknown))}")
    if "all" in what:
        what = {"fonts", "goods", "board", "ui", "wheel", "icons"}
    if "fonts" in what:
        fonts.copy_fonts()
    for key, title, items, post in SECTIONS:
        if key in what:
            render_all(items, post)
            print(f"{key}: wrote {len(items)} sprites")
    if "icons" in what:
        print(f"icons: wrote {icon.write_all()} pictures")
    print(f"manifest: {os.path.relpath(manifest.write([(t, i) for _, t, i, _ in SECTIONS]))}")
    if args.preview:
        names = [(n, v[0]) for n, v in goods.GOODS.items()]
        print(preview.goods_sheet(names))
        print(preview.shelf_mock(list(goods.GOODS)))
        print(preview.sprite_sheet(listing(board.ITEMS), "board.png"))
        print(preview.board_mock([4, 8, 12, 19, 6, 13, 20, 2, 9, 11, 14, 3, 10, 7, 5, 16, 15, 17]))
        ui_list = listing(ui.SPRITES)
        print(preview.sprite_sheet(ui_list, "ui.png"))
        print(preview.window_mock({rel: border for rel, _, border, _ in ui_list}))
    return 0


if __name__ == "__main__":
    sys.exit(main())
