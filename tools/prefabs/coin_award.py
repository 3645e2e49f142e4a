"""The reward window: the currency icon on a sunburst, the amount, the claim button with one
caption per ad multiple (x1, x2, x15) and the plain "No, thanks" under the window."""

from . import theme
from .kit import Node, at, backdrop, component, fill, image, label, picture, ref, window, window_area
from .windows_common import CAPTION_STYLE, NUMBER_STYLE, ad_caption, bare_button, card, decline_button

ADDRESS = "UIPrefabs/CoinAward.prefab"

CURRENCY_ICONS = ["ui/coin.png", "ui/cash.png", "ui/giftcard.png"]
SIZE = (600, 640)
CLAIM = (380, 110)
MULTIPLES = (("X1", "Claim"), ("X2", "Claim x2"), ("X15", "Claim x15"))


def build():
    width, height = SIZE
    frame = window("Window", "Reward", SIZE, close=None)
    icon = Node("Icon", image(CURRENCY_ICONS[0], raycastTarget=False), rect=at(0, 40, 83, scale=1.7))
    number = label("Number", "30", at(0, -100, 440, 84), NUMBER_STYLE)
    reward = card("Reward", at(0, 60, 470, 300), [picture("Rays", "ui/rays.png", at(0, 34, 250)), icon, number])
    claim = bare_button("@Clam", at(0, -212, *CLAIM))
    glow = Node("AdGlow", image(color=theme.CLEAR, raycastTarget=False), rect=at(0, 0, *CLAIM))
    variants = [ad_caption(name, caption, CLAIM[1], 38, active=False) for name, caption in MULTIPLES]
    claim.add(glow, *variants)
    frame.add(reward,
              label("Caption", "Watch a video to take it multiplied", at(0, -132, 520, 40), CAPTION_STYLE),
              claim,
              decline_button("@NoThanks", "No, thanks", -height / 2 - 72))
    return Node("CoinAward",
                component("CoinAward", currencyType=CURRENCY_ICONS, icon=ref(icon, "Image"),
                          number=ref(number, "Text"), clan=[ref(v) for v in variants], adIcon=ref(glow)),
                rect=fill(), children=[backdrop(), window_area(frame)])
