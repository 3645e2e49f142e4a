"""The rating window: five stars, each bound with its index and marked unchosen by its first child,
then Later and Rate."""

from . import theme
from .kit import (Node, at, backdrop, big_button, button, component, fill, image, label, picture, ref, window,
                  window_area)

ADDRESS = "UIPrefabs/CommentPF.prefab"

QUESTION_STYLE = {**theme.BUBBLE_STYLE, "fontSize": 30, "color": "#8a4a24", "lineSpacing": 1.1}


def build():
    root = Node("CommentPF", rect=fill())
    stars = []
    for i in range(5):
        star = Node(f"Star{i + 1}", image("ui/star_on.png"), button(0.9), rect=at(-220 + 110 * i, 30, 104),
                    children=[picture("Off", "ui/star_off.png", fill(), active=False)])
        star.components.append(component("ClickBinding", target=ref(root, "CommentPF"), method="OnClick_Star",
                                         argument=i))
        stars.append(star)
    frame = window("Window", "Rate us", (620, 600), close=None)
    frame.add(label("Question", "Enjoying Stockroom?\nTap a star to rate us!", at(0, 160, 520, 100), QUESTION_STYLE),
              Node("Stars", rect=at(0, 0, 560, 120), children=stars),
              big_button("@Later", "Later", at(-135, -170, 240, 96), "ui/btn_grey.png"),
              big_button("@Confrm", "Rate", at(135, -170, 240, 96)))
    root.components.append(component("CommentPF", star=[ref(s, "RectTransform") for s in stars]))
    return root.add(backdrop(), window_area(frame))
