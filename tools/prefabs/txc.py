"""The gift-card progress window: the pieces collected out of a hundred and a cash-out button."""

from . import theme
from .kit import Node, at, backdrop, big_button, component, fill, label, picture, progress_bar, ref, window, window_area

ADDRESS = "UIPrefabs/TXC.prefab"

COUNT_STYLE = {**theme.COUNTER_STYLE, "fontSize": 30}


def build():
    bar = progress_bar("Progress", at(0, -60, 460, 56))
    count = label("Count", "0/100", fill(), COUNT_STYLE)
    bar.add(count)
    frame = window("Window", "Gift card", (600, 640))
    frame.add(picture("Card", "ui/giftcard.png", at(0, 150, 200), preserveAspect=True),
              label("Caption", "Collect 100 pieces for an Amazon gift card", at(0, 20, 540, 40), theme.CAPTION_STYLE,
                    fontSize=24),
              bar,
              big_button("@CO", "Cash out", at(0, -200, 320, 96)))
    return Node("TXC", component("TXC", progressBar=ref(bar.find("Fill"), "Image"), progressBarText=ref(count, "Text")),
                rect=fill(), children=[backdrop(), window_area(frame)])
