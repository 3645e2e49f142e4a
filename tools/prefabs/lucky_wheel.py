"""The lucky wheel: the disc of eight prizes under a pointer, the odds of every prize, "@Spin" and
"@Close". The prizes' pictures, captions and odds are written in by the window from the draw's
own table; here are only their places."""

import math

from . import theme
from .kit import (BOTTOM, LEFT, Node, at, backdrop, big_button, component, fill, image, label, picture, ref, sliced,
                  window, window_area)

ADDRESS = "UIPrefabs/LuckyWheel.prefab"

PRIZES = 8
DISC = 500  # the disc sprite's 720 px at 1.44 px per unit
SLOT_RADIUS = 160
WHEEL_Y = 160
PRIZE_SPRITES = ["ui/coin.png", "ui/prop_undo.png", "ui/prop_shuffle.png", "ui/giftcard.png"]  # by prize kind

SLOT_STYLE = {**theme.TITLE_STYLE, "fontSize": 26}
ODDS_STYLE = {**theme.CARD_TITLE_STYLE, "fontSize": 24, "color": theme.BUBBLE_BROWN, "alignment": "MiddleLeft"}
STATUS_STYLE = {**theme.CAPTION_STYLE, "fontSize": 24}


def slot(i):
    """Prize i's place, i sectors clockwise from the top, turned so it reads from the rim inwards."""
    degrees = i * 360 / PRIZES
    a = math.radians(degrees)
    return Node(f"Slot{i}", rect=at(round(SLOT_RADIUS * math.sin(a), 3), round(SLOT_RADIUS * math.cos(a), 3), 140,
                                    rotation=-degrees), children=[
        picture("Icon", None, at(0, 28, 70), preserveAspect=True),
        label("Text", "", at(0, -36, 130, 40), SLOT_STYLE),
    ])


def odds_row(i):
    column, row = i % 2, i // 2
    node = Node(f"Odds{i}", sliced("ui/panel_inner.png", raycastTarget=False),
                rect=at(-150 + 300 * column, -164 - 52 * row, 284, 48))
    return node.add(picture("Icon", None, at(30, 0, 40, anchor=LEFT), preserveAspect=True),
                    label("Text", "", at(38, 0, 200, 40), ODDS_STYLE))


def build():
    frame = window("Window", "Lucky Wheel", (680, 1040))
    slots = [slot(i) for i in range(PRIZES)]
    disc = Node("Wheel", image("ui/wheel.png", raycastTarget=False), rect=at(0, WHEEL_Y, DISC), children=slots)
    rows = [odds_row(i) for i in range(PRIZES)]
    status = label("Status", "", at(0, -366, 600, 40), STATUS_STYLE)
    spin = big_button("@Spin", "Spin", at(0, 80, 340, 104, anchor=BOTTOM))
    ad_icon = picture("AdIcon", "ui/ad_badge.png", at(44, 4, 64, anchor=LEFT), active=False, preserveAspect=True)
    spin.add(ad_icon)
    frame.add(
        disc,
        picture("Hub", "ui/wheel_hub.png", at(0, WHEEL_Y, 110)),
        picture("Pointer", "ui/wheel_pointer.png", at(0, WHEEL_Y + DISC / 2 + 4, 84, 110)),
        label("OddsTitle", "Odds", at(0, -120, 300, 44), {**theme.CARD_TITLE_STYLE, "fontSize": 32}),
        *rows,
        status,
        spin,
    )
    fields = dict(
        wheel=ref(disc, "RectTransform"),
        slotIcons=[ref(s.find("Icon"), "Image") for s in slots],
        slotTexts=[ref(s.find("Text"), "Text") for s in slots],
        oddsIcons=[ref(r.find("Icon"), "Image") for r in rows],
        oddsTexts=[ref(r.find("Text"), "Text") for r in rows],
        prizeSprites=PRIZE_SPRITES,
        spinLabel=ref(spin.find("Label"), "Text"),
        adIcon=ref(ad_icon),
        statusText=ref(status, "Text"),
    )
    return Node("LuckyWheel", component("LuckyWheel", **fields), rect=fill(), children=[backdrop(), window_area(frame)])
