"""The main menu: logo, cash-out card, goods showcase, five round buttons, Play, and the first-run
hint bubble with its guide hand."""

from . import theme
from .kit import (BOTTOM, BOTTOM_LEFT, BOTTOM_RIGHT, TOP, Node, Rect, at, button, component, fill, icon_button,
                  image, label, picture, progress_bar, ref, skeleton, sliced, small_button)

ADDRESS = "UIPrefabs/Zhu.prefab"

SHOWCASE_GOODS = (8, 19, 20, 4)


def cash_out_card():
    card = Node("CashOutCard", sliced("ui/panel_inner.png", color=theme.CARD_TINT),
                rect=at(0, -452, 620, 132, anchor=TOP))
    return card.add(
        Node("Gift", image("ui/giftcard.png", preserveAspect=True), rect=at(-232, 2, 108)),
        label("Title", "Amazon gift card", at(60, 30, 440, 44), theme.CARD_TITLE_STYLE),
        progress_bar("Frame", at(60, -20, 420, 40)),
        label("Caption", "Collect 100 pieces to cash out", at(60, -52, 440, 26), theme.CAPTION_STYLE),
    )


def showcase():
    node = Node("Showcase", rect=at(0, -16, 380, 150))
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

    return Node("Buttons", rect=fill(), children=[
        icon_button("@SignIn", "ui/btn_signin.png", at(-296, 96, theme.MENU_BUTTON), "Daily", fx("signin"), False),
        icon_button("@Task", "ui/btn_task.png", at(-296, -104, theme.MENU_BUTTON), "Tasks", fx("task"), False),
        icon_button("@Shop", "ui/btn_shop.png", at(296, 96, theme.MENU_BUTTON), "Shop"),
        icon_button("@TX", "ui/btn_cashout.png", at(296, -104, theme.MENU_BUTTON), "Cash out", fx("tx", True), True),
        # Under Tasks: clear of the hint bubble and of Play, which are narrower than the columns.
        icon_button("@LuckyGame", "ui/btn_wheel.png", at(-296, -304, theme.MENU_BUTTON), "Lucky spin", dot=False),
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
        Node("Background", image("ui/menu_bg.png"), rect=at(0, 0, 750, 1625, anchor=BOTTOM, pivot=BOTTOM)),
        picture("Logo", "ui/logo.png", at(0, -262, 640, 240, anchor=TOP)),
        card,
        showcase(),
        buttons,
        guide,
        small_button("@Play", "ui/btn_play.png", at(0, 262, 400, 150, anchor=BOTTOM), press=theme.PRESS_BIG),
        guide_hand,
        hint,
    ])
