"""Every prefab the generator writes: one module per file, each with ADDRESS and build()."""

from . import coin_award, item_control, pop, row_item, settl_sta, shelf_control, sp, ui_home, ui_level_cutscene, zhu

ASSETS = [zhu, ui_home, ui_level_cutscene, item_control, row_item, shelf_control, settl_sta, coin_award, pop, sp]
