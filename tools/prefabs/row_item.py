"""One row of shelves on the board; the game fills it with ShelfControls."""

from .kit import Node, at, component, ref

ADDRESS = "GamePrefabs/RowItem.prefab"

ROW = (723, 133.6)


def build():
    row = Node("RowItem", rect=at(0, 0, *ROW))
    row.components.append(component("RowItem", thisRect=ref(row, "RectTransform")))
    return row
