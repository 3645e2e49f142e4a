"""Fonts, colours, sizes and text styles every panel shares; change the look here, in one place.

Sizes are reference units (750 across the screen). A text style is a dict of `engine.Text`
fields; `kit.text(...)` and `kit.label(...)` take one and any field overrides.
"""

# Fonts (asset addresses).
TITLE_FONT = "fonts/CherryBomb-Regular.otf"  # rounded display face: titles, buttons, numbers
BODY_FONT = "fonts/Quicksand-Bold.ttf"  # sentences, captions

# Colours.
WHITE = "#ffffff"
LABEL_SHADOW = "#5b2a1acc"  # the dark warm shadow under white labels
OUTLINE = "#3b2335"  # the art's outline colour, for outlined labels
TITLE_RED = "#e0542f"  # titles on light cards
CAPTION_BROWN = "#8a5a3c"  # captions on light cards
BUBBLE_BROWN = "#6b3b22"  # sentences in speech bubbles
BANNER_CREAM = "#fff4c2"  # big words on the level banner
CARD_TINT = "#fff7e8f0"  # light card over the menu background
SHADE = "#2a103040"  # soft drop shadow under goods
DIM = "#1a0a20b3"  # backdrop behind a window
CLEAR = "#ffffff00"  # invisible, still catches presses

# Sizes.
TOP_BAR = 103  # the top bar (coins, cash, settings) under the safe area's top edge, drawn over everything
MENU_BUTTON = 130  # round menu button (hit area)
MENU_ICON = 118  # its picture
MENU_FX_SCALE = 1.7  # effect skeletons drawn around menu buttons
RED_DOT = 34
RED_DOT_AT = (42, 42)  # from a menu button's centre
COUNT_BADGE = 40
MENU_LABEL = (190, 44)
MENU_LABEL_Y = -80  # label centre below a menu button's centre
CLOSE_BUTTON = 66
RIBBON_HEIGHT = 84
BUTTON = (300, 116)  # big coloured button
SMALL_BUTTON = 80
COUNTER = (200, 60)
COUNTER_ICON = 54
PROGRESS_INSET = (14, 12)  # fill size = frame size minus this
TAB = (200, 80)
LIST_ROW = (600, 120)

# How far a pressed button shrinks.
PRESS = 0.92
PRESS_BIG = 0.94
PRESS_WIDE = 0.97

# Text styles.
MENU_LABEL_STYLE = {
    "fontSize": 28,
    "font": TITLE_FONT,
    "color": WHITE,
    "alignment": "MiddleCenter",
    "raycastTarget": False,
    "effect": "Shadow",
    "effectColor": LABEL_SHADOW,
    "effectDistance": [0, -3],
}
BUTTON_LABEL_STYLE = {**MENU_LABEL_STYLE, "fontSize": 36}
TITLE_STYLE = {
    "fontSize": 40,
    "font": TITLE_FONT,
    "color": WHITE,
    "alignment": "MiddleCenter",
    "raycastTarget": False,
    "effect": "Outline",
    "effectColor": OUTLINE,
    "effectDistance": [2, 2],
}
CARD_TITLE_STYLE = {
    "fontSize": 30,
    "font": TITLE_FONT,
    "color": TITLE_RED,
    "alignment": "MiddleCenter",
    "raycastTarget": False,
}
CAPTION_STYLE = {
    "fontSize": 20,
    "font": BODY_FONT,
    "color": CAPTION_BROWN,
    "alignment": "MiddleCenter",
    "raycastTarget": False,
}
BUBBLE_STYLE = {
    "fontSize": 25,
    "font": BODY_FONT,
    "color": BUBBLE_BROWN,
    "alignment": "MiddleCenter",
    "raycastTarget": False,
}
COUNTER_STYLE = {
    "fontSize": 26,
    "font": TITLE_FONT,
    "color": WHITE,
    "alignment": "MiddleCenter",
    "raycastTarget": False,
}
BANNER_STYLE = {
    "fontSize": 68,
    "font": TITLE_FONT,
    "color": BANNER_CREAM,
    "alignment": "MiddleCenter",
    "raycastTarget": False,
}
