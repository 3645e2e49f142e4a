"""The settings window: the sound and music switches, the privacy policy, the way home from a level
(hidden until the window shows in one) and OK."""

from . import theme
from .kit import Node, at, backdrop, big_button, button, component, fill, image, label, ref, window, window_area

ADDRESS = "UIPrefabs/SetUp.prefab"

SWITCH_LABEL_STYLE = {**theme.CARD_TITLE_STYLE, "fontSize": 32, "color": "#8a4a24", "alignment": "MiddleLeft"}
WIDE_LABEL_STYLE = {**theme.BUTTON_LABEL_STYLE, "fontSize": 32}


def switch(name, sprite, caption, x):
    return Node(name, image(sprite), button(), rect=at(x, 170, 100),
                children=[label("Label", caption, at(124, 0, 130, 44), SWITCH_LABEL_STYLE)])


def build():
    sound = switch("@Sound", "ui/sound_on.png", "Sound", -190)
    music = switch("@BackgroundMusic", "ui/music_on.png", "Music", 60)
    home = big_button("@Home", "Home", at(0, 66, 380, 88), "ui/btn_orange.png", style=WIDE_LABEL_STYLE)
    home.active = False
    privacy = big_button("@PrivacyPolicy", "Privacy policy", at(0, 59, 380, 88), "ui/btn_blue.png",
                         style=WIDE_LABEL_STYLE)
    ok = big_button("@Close", "OK", at(0, -120, 260, 88), style=WIDE_LABEL_STYLE)
    frame = window("Window", "Settings", (600, 540), close=None)
    frame.add(sound, music, home, privacy, ok)
    return Node("SetUp",
                component("SetUp", soundImage=ref(sound, "Image"), backgroundMusicImage=ref(music, "Image"),
                          soundSprites=["ui/sound_on.png", "ui/sound_off.png"],
                          backgroundMusicSprites=["ui/music_on.png", "ui/music_off.png"], homeButton=ref(home),
                          privacyPolicyButton=ref(privacy, "RectTransform"), bottomButton=ref(ok, "RectTransform")),
                rect=fill(), children=[backdrop(), window_area(frame)])
