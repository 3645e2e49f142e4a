"""One shelf: the bay behind its goods and the plank under them."""

from .kit import BOTTOM, BOTTOM_LEFT, BOTTOM_RIGHT, LEFT, Node, Rect, at, component, fill, picture, ref
from .row_item import ROW

ADDRESS = "GamePrefabs/ShelfControl.prefab"


def build():
    shelf = Node("ShelfControl", rect=at(0, 0, 241, ROW[1], pivot=LEFT), children=[
        picture("back", "Games101/shelf_back.png", fill(y=4, w=-6, h=-8), type="Sliced"),
        picture("plank", "Games101/shelf.png", Rect(BOTTOM_LEFT, BOTTOM_RIGHT, BOTTOM, size=(6, 30)), type="Sliced"),
    ])
    shelf.components += [
        component("ShelfControl", layoutGroup=ref(shelf, "HorizontalLayoutGroup"),
                  rectTransform=ref(shelf, "RectTransform")),
        component("HorizontalLayoutGroup", enabled=False),
    ]
    return shelf
