"""The daily sign-in: seven day cards with their coins, the seventh wide, each with its mask."""

from . import theme
from .kit import Node, at, backdrop, button, component, fill, image, label, picture, ref, sliced, window, window_area

ADDRESS = "UIPrefabs/UISignIn.prefab"

AWARDS = (100, 200, 300, 400, 500, 600, 1000)
DAY_TITLE_STYLE = {**theme.CARD_TITLE_STYLE, "fontSize": 28, "color": theme.BUBBLE_BROWN}
AMOUNT_STYLE = {**theme.CARD_TITLE_STYLE, "fontSize": 32}


def day(index):
    wide = index == 6
    rect = at(0, -300, 550, 205) if wide else at(-190 + 190 * (index % 3), 175 - 225 * (index // 3), 170, 205)
    node = Node(f"Day{index + 1}", sliced("ui/day_item.png"), button(0.95), rect=rect)
    node.add(label("Title", f"Day {index + 1}", at(0, 72, 160, 40), DAY_TITLE_STYLE))
    if wide:
        node.add(picture("Coin", "ui/coin.png", at(-120, -8, 130), preserveAspect=True),
                 picture("Coins2", "ui/coin.png", at(-60, -20, 110), preserveAspect=True),
                 picture("Gift", "ui/giftcard.png", at(175, 0, 120), preserveAspect=True),
                 label("Amount", str(AWARDS[index]), at(60, -10, 220, 56), AMOUNT_STYLE, fontSize=44))
    else:
        node.add(picture("Coin", "ui/coin.png", at(0, 4, 84), preserveAspect=True),
                 label("Amount", str(AWARDS[index]), at(0, -66, 160, 40), AMOUNT_STYLE))
    node.add(Node("Mask", sliced("ui/day_mask.png", raycastTarget=False), rect=fill(), active=False,
                  children=[picture("Check", "ui/check.png", at(0, 0, 96))]))
    return node


def build():
    days = [day(i) for i in range(7)]
    frame = window("Window", "Daily Sign-in", (660, 900))
    frame.add(label("Subtitle", "Sign in every day for more coins", at(0, 360, 560, 40), theme.CAPTION_STYLE,
                    fontSize=24),
              Node("Days", rect=at(0, -20, 600, 700), children=days))
    return Node("UISignIn",
                component("UISignIn", item=[ref(d, "RectTransform") for d in days],
                          mask=[ref(d.find("Mask")) for d in days],
                          itemState=["ui/day_item.png", "ui/day_item_due.png"]),
                rect=fill(), children=[backdrop(), window_area(frame)])
