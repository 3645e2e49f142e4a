"""Every prefab the generator writes: one module per file, each with ADDRESS and build()."""

from . import (coin_award, comment_pf, cs, game_nr, item_control, lucky_wheel, pop, row_item, set_up, settl_sta,
               shelf_control, sp, txc, ui_home, ui_level_cutscene, ui_sign_in, ui_task, zhu)

ASSETS = [zhu, ui_home, ui_level_cutscene, game_nr, item_control, row_item, shelf_control, ui_sign_in, ui_task,
          set_up, comment_pf, cs, txc, lucky_wheel, settl_sta, coin_award, pop, sp]
