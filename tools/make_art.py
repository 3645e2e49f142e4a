#!/usr/bin/python3
"""Regenerates every picture of the game from code.

Usage: tools/make_art.py [fonts|goods|board|ui|all] [--preview]
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from art import board, fonts, goods, preview  # noqa: E402
from art.common import Registry  # noqa: E402


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("what", nargs="*", default=["all"], choices=["all", "fonts", "goods", "board", "ui"])
    ap.add_argument("--preview", action="store_true", help="write contact sheets to build/art-preview/")
    args = ap.parse_args()
    what = set(args.what)
    if "all" in what:
        what = {"fonts", "goods", "board", "ui"}
    if "fonts" in what:
        fonts.copy_fonts()
    reg = Registry()
    if "goods" in what:
        goods.make(reg)
        if args.preview:
            names = [(n, v[0]) for n, v in goods.GOODS.items()]
            print(preview.goods_sheet(names))
            print(preview.shelf_mock([n for n in goods.GOODS]))
    if "board" in what:
        board.make(reg)
        if args.preview:
            print(preview.sprite_sheet([i for i in reg.items if "tb_" not in i[0]], "board.png"))
            print(preview.board_mock([4, 8, 12, 19, 6, 13, 20, 2, 9, 11, 14, 3, 10, 7, 5, 16, 15, 17]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
