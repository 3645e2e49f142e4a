"""What the result, reward, prop offer and shop windows share: the light card inside a window, the
ad button label with its video badge, the grey decline button under a window and the big red
numbers on cards."""

from . import theme
from .kit import LEFT, Node, at, big_button, button, fill, label, picture, sliced

CARD_COLOR = "#fff7e8"
NUMBER_STYLE = {**theme.CARD_TITLE_STYLE, "fontSize": 68}
BIG_TITLE_STYLE = {**theme.TITLE_STYLE, "fontSize": 46}
CAPTION_STYLE = {**theme.CAPTION_STYLE, "fontSize": 25}
DECLINE = (260, 70)


def card(name, rect, children=()):
    """A light inset card inside a window."""
    return Node(name, sliced("ui/panel_inner.png", color=CARD_COLOR, raycastTarget=False), rect=rect,
                children=children)


def ad_caption(name, caption, height, size=40, active=True):
    """A button's caption led by the rewarded-video badge."""
    style = {**theme.BUTTON_LABEL_STYLE, "fontSize": size}
    return Node(name, rect=fill(), active=active, children=[
        picture("Ad", "ui/ad_badge.png", at(height * 0.6, 4, 84, 60, anchor=LEFT)),
        label("Label", caption, fill(x=height * 0.5, y=4, w=-height), style),
    ])


def decline_button(name, caption, y):
    """The quiet grey way out under a window's main button."""
    return big_button(name, caption, at(0, y, *DECLINE), sprite="ui/btn_grey.png",
                      style={**theme.BUTTON_LABEL_STYLE, "fontSize": 28})


def bare_button(name, rect, sprite="ui/btn_green.png"):
    """A coloured button whose caption the window builds itself."""
    return Node(name, sliced(sprite), button(theme.PRESS_BIG), rect=rect)
