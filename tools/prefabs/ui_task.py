"""The task list: two tabs over two scrolling lists, and the inactive row template the window
copies twenty times into each list."""

from . import theme
from .kit import (LEFT, Node, at, backdrop, button, component, fill, image, label, picture, progress_bar, ref, sliced,
                  window, window_area)

ADDRESS = "UIPrefabs/UITask.prefab"

TAB_LABEL_STYLE = {**theme.MENU_LABEL_STYLE, "fontSize": 32}
NAME_STYLE = {**theme.BUBBLE_STYLE, "fontSize": 26, "alignment": "MiddleLeft"}
REWARD_STYLE = {**theme.CARD_TITLE_STYLE, "fontSize": 26}
BAR_STYLE = {**theme.BUBBLE_STYLE, "fontSize": 20, "color": theme.WHITE}


def scroll_view(name, active):
    content = Node("Content", component("VerticalLayoutGroup", spacing=12, childAlignment=1,
                                        padding={"top": 6, "bottom": 6}),
                   component("ContentSizeFitter", verticalFit=2),
                   rect=at(0, 0, 0, 0, anchor=(0, 1)))
    content.rect.anchor_max = (1, 1)
    content.rect.pivot = (0.5, 1)
    view = Node(name, image(color=theme.CLEAR), component("RectMask"), rect=at(0, -75, 620, 790), active=active,
                children=[content])
    view.components.append(component("ScrollView", content=ref(content, "RectTransform"), vertical=True,
                                      horizontal=False))
    return view, content


def side_button(name, sprite, caption, active=True, extra=()):
    return Node(name, sliced(sprite), *extra, rect=at(212, 0, 150, 72), active=active,
                children=[label("Label", caption, at(0, 4, 140, 50), {**theme.MENU_LABEL_STYLE, "fontSize": 26})])


def row_template():
    row = Node("TaskZi", sliced("ui/task_row_b.png", raycastTarget=False), rect=at(0, 0, 600, 130),
               active=False)
    back_a = Node("BackA", sliced("ui/task_row_a.png", raycastTarget=False), rect=fill(), active=False)
    back_b = Node("BackB", sliced("ui/task_row_b.png", raycastTarget=False), rect=fill(), active=False)
    num = label("Num", "0", at(0, -34, 70, 34), REWARD_STYLE)
    # Where the matching rows put their name too, so both lists line up.
    name = label("Content", "", at(-66.6, 17.5, 300, 40), NAME_STYLE)
    bar = progress_bar("Progress", at(-66, -24, 300, 34))
    progress = label("ScheduleText", "0/0", fill(), BAR_STYLE)
    bar.add(progress)
    on_mission = side_button("OnMission", "ui/btn_blue.png", "Go on", True, [button(0.93)])
    claim = side_button("Claim", "ui/btn_green.png", "Claim", False, [button(0.93)])
    received = side_button("Received", "ui/btn_grey.png", "Done", False, [button(1.0)])
    row.add(back_a, back_b,
            Node("Reward", rect=at(-252, 0, 70, 110), children=[
                picture("Coin", "ui/coin.png", at(0, 14, 58), preserveAspect=True), num]),
            name, bar, on_mission, claim, received)
    row.components.append(component(
        "TaskZi", label=[ref(back_a), ref(back_b)], schedule=ref(bar.find("Fill"), "Image"),
        received=ref(received, "Button"), claim=ref(claim, "Button"), content=ref(name, "Text"),
        num=ref(num, "Text"), onMission=ref(on_mission), scheduleText=ref(progress, "Text")))
    claim.components.append(component("ClickBinding", target=ref(row, "TaskZi"), method="OnClickedClaim"))
    on_mission.components.append(component("ClickBinding", target=ref(row, "TaskZi"), method="OnClickedGoOn"))
    return row


def build():
    frame = window("Window", "Tasks", (680, 980))
    frame.rect.pos = (0, -70)
    switch = Node("SwitchIcon", sliced("ui/tab_on.png", raycastTarget=False), rect=at(-150, 0, 290, 86))
    passing = label("PassingTasksText", "Levels", at(-150, 4, 270, 60), TAB_LABEL_STYLE)
    matching = label("EliminationText", "Matches", at(150, 4, 270, 60), TAB_LABEL_STYLE, color=theme.CAPTION_BROWN)
    tabs = Node("Tabs", rect=at(0, 380, 600, 90), children=[
        Node("@PassingTasks", sliced("ui/tab_off.png"), button(theme.PRESS_WIDE), rect=at(-150, 0, 290, 86)),
        Node("@Elimination", sliced("ui/tab_off.png"), button(theme.PRESS_WIDE), rect=at(150, 0, 290, 86)),
        switch, passing, matching,
    ])
    level_view, level_content = scroll_view("LevelScrollView", True)
    matching_view, matching_content = scroll_view("EliminationScrollView", False)
    row = row_template()
    frame.add(tabs, level_view, matching_view, row)
    return Node("UITask",
                component("UITask", selectColor=theme.WHITE, uncheckedColor=theme.CAPTION_BROWN,
                          switchIcon=ref(switch, "RectTransform"), passingTasksText=ref(passing, "Text"),
                          eliminationText=ref(matching, "Text"), levelScrollView=ref(level_view, "ScrollView"),
                          eliminationScrollView=ref(matching_view, "ScrollView"),
                          levelContent=ref(level_content, "RectTransform"),
                          eliminationContent=ref(matching_content, "RectTransform"), taskZi=ref(row, "TaskZi")),
                rect=fill(), children=[backdrop(), window_area(frame)])
