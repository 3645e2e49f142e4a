"""Every prefab the generator writes: one module per file, each with ADDRESS and build()."""

from . import item_control, row_item, shelf_control, ui_home, ui_level_cutscene, zhu

ASSETS = [zhu, ui_home, ui_level_cutscene, item_control, row_item, shelf_control]
