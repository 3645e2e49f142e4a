"""The main menu: logo, cash-out card, goods showcase, five round buttons, Play, and the first-run
hint bubble with its guide hand."""

from . import theme
from .kit import (BOTTOM, BOTTOM_LEFT, BOTTOM_RIGHT, TOP, Node, Rect, at, button, component, cover, fill,
                  icon_button, image, label, picture, progress_bar, ref, safe_area, skeleton, sliced, small_button)

ADDRESS = "UIPrefabs/Zhu.prefab"

SHOWCASE_GOODS = (8, 19, 20, 4)

# The menu is laid out in the safe area, from 1250 units high (a small phone under a notch) up.
# The logo and the cash-out card hang from the top, Play, the hint bubble and the two button
# columns stand on the bottom, so neither group runs into the other on the shortest screen; the
# showcase rides between them.
LOGO_Y = -232
CARD_Y = -420
BUTTON_ROWS = (700, 510, 320)  # centres above the bottom edge, top row first
SHOWCASE_Y = 43  # above the middle


def cash_out_card():
    card = Node("CashOutCard", sliced("ui/panel_inner.png", color=theme.CARD_TINT),
                rect=at(0, CARD_Y, 620, 132, anchor=TOP))
    return card.add(
        Node("Gift", image("ui/giftcard.png", preserveAspect=True), rect=at(-232, 2, 108)),
        label("Title", "Amazon gift card", at(60, 30, 440, 44), theme.CARD_TITLE_STYLE),
        progress_bar("Frame", at(60, -20, 420, 40)),
        label("Caption", "Collect 100 pieces to cash out", at(60, -52, 440, 26), theme.CAPTION_STYLE),
    )


def showcase():
    node = Node("Showcase", rect=at(0, SHOWCASE_Y, 380, 150))
    node.add(picture("Back", "Games101/shelf_back.png", fill(y=7, h=-14), type="Sliced"))
    for i, kind in enumerate(SHOWCASE_GOODS):
        node.add(picture(f"Good{kind}", f"Games101/tb_{kind}.png",
                         at(-126 + 84 * i, 26, 92, anchor=BOTTOM, pivot=BOTTOM), preserveAspect=True))
    node.add(picture("Plank", "Games101/shelf.png", Rect(BOTTOM_LEFT, BOTTOM_RIGHT, BOTTOM, size=(24, 40)),
                     type="Sliced"))
    return node


def menu_buttons():
    def fx(name, loop=False):
        data = f"skeletons/{name}_button.skel.json"
        return (data, "animation", True) if loop else (data,)

    top, middle, low = BUTTON_ROWS

    def place(x, y):
        return at(x, y, theme.MENU_BUTTON, anchor=BOTTOM)

    return Node("Buttons", rect=fill(), children=[
        icon_button("@SignIn", "ui/btn_signin.png", place(-296, top), "Daily", fx("signin"), False),
        icon_button("@Task", "ui/btn_task.png", place(-296, middle), "Tasks", fx("task"), False),
        icon_button("@Shop", "ui/btn_shop.png", place(296, top), "Shop"),
        icon_button("@TX", "ui/btn_cashout.png", place(296, middle), "Cash out", fx("tx", True), True),
        # Under Tasks: clear of the hint bubble and of Play, which are narrower than the columns.
        icon_button("@LuckyGame", "ui/btn_wheel.png", place(-296, low), "Lucky spin", dot=False),
    ])


def tx_hint():
    bubble = Node("@Next", sliced("ui/bubble.png"), button(theme.PRESS_WIDE), rect=fill())
    bubble.add(
        label("Text", "", at(0, 16, 372, 150), theme.BUBBLE_STYLE, lineSpacing=1.05),
        Node("NextMarker", image("ui/btn_back.png", raycastTarget=False), rect=at(182, -58, 50, scale=(-1, 1)),
             active=False),
    )
    return Node("TxHint", rect=at(0, 470, 424, 206, anchor=BOTTOM), children=[bubble], active=False)


def build():
    buttons = menu_buttons()
    card = cash_out_card()
    hint = tx_hint()
    guide = Node("Guide", skeleton("skeletons/tx_button.skel.json", "animation", True),
                 rect=at(0, 262, 440, 200, anchor=BOTTOM, scale=3), active=False)
    guide_hand = picture("GuideSz", "ui/hand.png", at(150, 188, 110, anchor=BOTTOM, rotation=20), active=False)
    fields = {"autoDestroy": False}
    for field, name in (("signin", "@SignIn"), ("task", "@Task"), ("tx", "@TX"), ("lucky", "@LuckyGame")):
        fields[field + "Rd"] = ref(buttons.find(name + "/RedDot"))
    for field, name in (("signin", "@SignIn"), ("task", "@Task"), ("tx", "@TX")):
        fields[field] = ref(buttons.find(name + "/Fx"), "SkeletonAnimation")
    fields.update(
        txHint=ref(hint),
        txHintText=ref(hint.find("@Next/Text"), "Text"),
        txHintIcon=ref(hint.find("@Next/NextMarker"), "RectTransform"),
        txProgressBar=ref(card.find("Frame/Fill"), "Image"),
        guide=ref(guide),
        guideSz=ref(guide_hand),
    )
    return Node("Zhu", component("Zhu", **fields), rect=fill(), children=[
        cover("Background", "ui/menu_bg.png", (750, 1625)),
        safe_area("Safe", [
            picture("Logo", "ui/logo.png", at(0, LOGO_Y, 640, 240, anchor=TOP)),
            card,
            showcase(),
            buttons,
            guide,
            small_button("@Play", "ui/btn_play.png", at(0, 262, 400, 150, anchor=BOTTOM), press=theme.PRESS_BIG),
            guide_hand,
            hint,
        ]),
    ])
