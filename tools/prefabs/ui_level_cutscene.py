"""The level banner that slides across before a level starts."""

from . import theme
from .kit import TOP, Node, at, component, fill, image, label, picture, ref

ADDRESS = "UIPrefabs/UILevelCutscene.prefab"


def build():
    banner = picture("Banner", "ui/banner.png", fill(), type="Sliced")
    level = label("Text", "Level 1", fill(y=4), theme.BANNER_STYLE)
    container = Node("LevelContainer", rect=at(-1000, 140, 760, 150), children=[
        banner,
        Node("Shine", image(color="#ffffff55", raycastTarget=False), rect=at(0, -22, 640, 6, anchor=TOP)),
        level,
    ])
    return Node("UILevelCutscene",
                component("UILevelCutscene", autoDestroy=False, levelText=ref(level, "Text"),
                          levelContainer=ref(container, "RectTransform"), levelImage=ref(banner, "Image")),
                rect=fill(), children=[container])
