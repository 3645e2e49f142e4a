"""The result window: the victory view (stars on a sunburst, the level passed, Next Level, the coin
shower), the revive view (the countdown clock, Revive for an ad, No thanks) and the fail view
(Restart). The level title on the ribbon of the revive and fail views is one label above both."""

from . import theme
from .kit import Node, at, backdrop, big_button, component, fill, label, picture, ref, skeleton, window, window_area
from .windows_common import BIG_TITLE_STYLE, CAPTION_STYLE, NUMBER_STYLE, ad_caption, bare_button, card, decline_button

ADDRESS = "UIPrefabs/SettlSta.prefab"

SIZE = (600, 620)
BUTTON = (400, 116)
# The fail view is shorter, its top where the others' is, so that Restart stands clear of where
# Revive and No thanks stood a moment before: a second tap meant for them lands on no button.
FAIL_SIZE = (600, 440)
STARS = ((-150, 150, 100), (0, 180, 128), (150, 150, 100))


def view(name, title):
    """One of the three views; the revive and fail views leave their ribbon to the level title."""
    return window(name, title, SIZE, close=None)


def victory():
    frame = view("Victory", "Victory!")
    level = label("Level", "Level 1", at(0, -30, 440, 80), {**NUMBER_STYLE, "fontSize": 62})
    frame.add(picture("Rays", "ui/rays.png", at(0, 140, 300)),
              *[picture(f"Star{i}", "ui/star_on.png", at(x, y, size)) for i, (x, y, size) in enumerate(STARS)],
              card("Passed", at(0, -10, 470, 150)),
              label("Cleared", "You cleared", at(0, 28, 440, 40), {**CAPTION_STYLE, "fontSize": 28}),
              level,
              big_button("@NextLevel", "Next Level", at(0, -200, *BUTTON), style=BIG_TITLE_STYLE),
              Node("CoinShower", *skeleton("skeletons/victory.skel.json"), rect=at(0, 0, 600), active=False))
    return frame, level


def revive():
    frame = view("Revive", "")
    count = label("Countdown", "10", at(0, 100, 160, 120), {**NUMBER_STYLE, "fontSize": 84})
    revive_button = bare_button("@Resurrection", at(0, -170, *BUTTON))
    revive_button.add(ad_caption("Caption", "Revive", BUTTON[1], 44))
    frame.add(picture("Clock", "ui/timer_ring.png", at(0, 104, 210)),
              count,
              label("Caption", "The slot bar is full!\nWatch a video to undo your last pick.", at(0, -40, 500, 90),
                    CAPTION_STYLE),
              revive_button,
              decline_button("@Cancel", "No, thanks", -SIZE[1] / 2 - 62))
    frame.active = False
    return frame, count


def fail():
    frame = window("Fail", "", FAIL_SIZE, close=None)
    frame.rect.pos = (0, (SIZE[1] - FAIL_SIZE[1]) / 2)
    text = label("FailText", "Out of space", at(0, 40, 500, 90), {**NUMBER_STYLE, "fontSize": 44})
    frame.add(picture("Box", "ui/full_box.png", at(0, 120, 124, 117)),
              text,
              label("Caption", "Try this level again", at(0, -8, 500, 44), CAPTION_STYLE),
              big_button("@Restart", "Restart", at(0, -100, *BUTTON), sprite="ui/btn_orange.png",
                         style=BIG_TITLE_STYLE))
    frame.active = False
    return frame, text


def build():
    won, won_level = victory()
    lost, countdown = revive()
    failed, fail_text = fail()
    level = label("LevelText", "Level 1", at(0, SIZE[1] / 2 + 4, SIZE[0] * 0.8, theme.RIBBON_HEIGHT), theme.TITLE_STYLE)
    return Node("SettlSta",
                component("SettlSta", victoryImage=ref(won), victoryLevel=ref(won_level, "Text"),
                          victorySkeleton=ref(won.find("CoinShower"), "SkeletonAnimation"),
                          resurrectionImage=ref(lost), countdown=ref(countdown, "Text"), failImage=ref(failed),
                          failText=ref(fail_text, "Text"), levelText=ref(level, "Text")),
                rect=fill(), children=[backdrop(), window_area(won, lost, failed, level)])
