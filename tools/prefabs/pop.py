"""The prop offer: the prop's picture, one for 100 coins or one for a rewarded video, and a close
button."""

from . import theme
from .kit import LEFT, Node, at, backdrop, component, fill, image, label, picture, ref, window, window_area
from .windows_common import CAPTION_STYLE, NUMBER_STYLE, ad_caption, bare_button, card

ADDRESS = "UIPrefabs/Pop.prefab"

PROP_PICTURES = ["ui/prop_undo.png", "ui/prop_shuffle.png"]
SIZE = (600, 600)
BUTTON = (230, 110)


def price_caption(price, height):
    return [picture("Coin", "ui/coin_small.png", at(height * 0.55, 4, 56, anchor=LEFT)),
            label("Price", price, fill(x=height * 0.3, y=4, w=-height * 0.6), {**theme.BUTTON_LABEL_STYLE, "fontSize": 40})]


def build():
    frame = window("Window", "More props", SIZE)
    icon = Node("Icon", image(PROP_PICTURES[0], raycastTarget=False), rect=at(0, 10, 104, scale=1.5))
    buy = bare_button("@Buy", at(-130, -130, *BUTTON), sprite="ui/btn_orange.png")
    buy.add(*price_caption("100", BUTTON[1]))
    clam = bare_button("@Clam", at(130, -130, *BUTTON))
    clam.add(ad_caption("Caption", "Free", BUTTON[1], 40))
    frame.add(card("Prop", at(0, 90, 470, 230), [icon, label("Count", "+1", at(130, -70, 120, 60), {**NUMBER_STYLE, "fontSize": 44})]),
              buy, clam,
              label("Caption", "You have none left: get one more", at(0, -222, 520, 40), CAPTION_STYLE))
    return Node("Pop", component("Pop", icon=ref(icon, "Image"), propsSprite=PROP_PICTURES),
                rect=fill(), children=[backdrop(), window_area(frame)])
