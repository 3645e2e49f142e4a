"""One goods item on a shelf: its shadow, its picture, the button over it and its burst."""

from . import theme
from .kit import Node, at, component, fill, image, ref

ADDRESS = "GamePrefabs/ItemControl.prefab"


def build():
    blank = "GamePrefabs/blank.png"
    shade = Node("image", image(blank, color=theme.SHADE, raycastTarget=False), rect=at(4, -5, 100))
    icon = Node("icon", image(blank, raycastTarget=False), rect=at(0, 0, 100))
    hit = Node("button", image(color=theme.CLEAR), component("Button", transition="None"), rect=fill())
    burst = Node("skeleton", component("SkeletonAnimation", skeletonData="skeletons/boom.skel.json"),
                 component("SkeletonGraphic"),
                 rect=at(0, 0, 160), active=False)
    return Node("ItemControl",
                component("ItemControl", button=ref(hit, "Button"), image=ref(shade, "Image"),
                          icon=ref(icon, "Image"), skeleton=ref(burst, "SkeletonAnimation")),
                rect=at(0, 0, 100), children=[shade, icon, hit, burst])
