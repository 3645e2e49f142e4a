"""Every prefab the generator writes: one module per file, each with ADDRESS and build()."""

from . import item_control, lucky_wheel, row_item, shelf_control, ui_home, ui_level_cutscene, zhu

ASSETS = [zhu, ui_home, ui_level_cutscene, lucky_wheel, item_control, row_item, shelf_control]
