"""The cash balance window: the balance in whole dollars and a cash-out button."""

from . import theme
from .kit import Node, at, backdrop, big_button, component, fill, label, picture, ref, sliced, window, window_area

ADDRESS = "UIPrefabs/Cs.prefab"

AMOUNT_STYLE = {**theme.CARD_TITLE_STYLE, "fontSize": 80, "color": "#2f9e44"}


def build():
    amount = label("Amount", "$0", at(70, 0, 300, 120), AMOUNT_STYLE)
    frame = window("Window", "My cash", (600, 600))
    frame.add(label("Caption", "Your cash balance", at(0, 200, 520, 40), theme.CAPTION_STYLE, fontSize=28),
              Node("Balance", sliced("ui/panel_inner.png", color="#ffe9c2ff", raycastTarget=False),
                   rect=at(0, 60, 520, 200),
                   children=[picture("Cash", "ui/cash.png", at(-150, 0, 150), preserveAspect=True), amount]),
              label("Note", "Finish levels to earn more", at(0, -90, 520, 40), theme.CAPTION_STYLE, fontSize=24),
              big_button("@Cs", "Cash out", at(0, -190, 320, 96)))
    return Node("Cs", component("Cs", csText=ref(amount, "Text")), rect=fill(), children=[backdrop(), window_area(frame)])
