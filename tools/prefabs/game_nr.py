"""The game screen: the board with its rows, the slot bar, the props bar, the extra-slot offer and
the guide, with the board controller GameControl beside the panel GameNr on its root."""

from . import item_control, row_item, shelf_control, theme
from .kit import (BOTTOM, BOTTOM_RIGHT, TOP_RIGHT, Node, Rect, at, backdrop, big_button, button, component, cover, fill,
                  image, label, picture, ref, safe_area, small_button, window, window_area)

ADDRESS = "UIPrefabs/GameNr.prefab"

# Reference units inside the screen's safe area. The board gets what the top bar with its progress
# strip and the bottom area leave (GameControl sizes its rows for exactly this); the slot bar and
# the props sit in the bottom area.
TOP_AREA = 103 + 35
BOTTOM_AREA = 295
SLOTS = 8
SLOT = 82
SLOT_PITCH = 86
SLOT_BAR = (736, 150)
SLOT_BAR_Y = BOTTOM_AREA - 90
PROP = 112
PROP_PITCH = 190
PROPS_Y = 68
BADGE = 44
BADGE_AT = (40, 40)
# Column 0 starts 320 units left of a row's origin and six columns reach 403 right of it, so the
# rows' origin sits 41.5 left of the middle to centre them.
ROWS_LEFT, ROWS_RIGHT = 403, 320

BADGE_STYLE = {**theme.COUNTER_STYLE, "fontSize": 26}
GUIDE_STYLE = {**theme.BUBBLE_STYLE, "fontSize": 28, "lineSpacing": 1.1}
OFFER_STYLE = {**theme.BUBBLE_STYLE, "fontSize": 30}


def stretched(left, bottom, right, top):
    """Stretched over the parent, inset by these amounts."""
    return fill(x=(left - right) / 2, y=(bottom - top) / 2, w=-(left + right), h=-(bottom + top))


def prop(name, icon, x, stock=True):
    """A prop button; with `stock`, the badge with its count ("Rd/Text") and the "+" marker shown
    while it is empty ("Add")."""
    node = small_button(name, icon, at(x, 0, PROP))
    if stock:
        badge = Node("Rd", image("ui/badge_count.png", raycastTarget=False), rect=at(*BADGE_AT, BADGE))
        badge.add(label("Text", "0", fill(y=1), BADGE_STYLE))
        node.add(badge, picture("Add", "ui/badge_plus.png", at(*BADGE_AT, BADGE), active=False))
    return node


# The guide: a marker a little larger than a good, the hand under it with its fingertip
# (43, 8 of 128 px) on the marker's lower edge, and the speech bubble in the upper board. The top
# bar is drawn over the game screen, so the cash counter's hand points up from under the level
# progress bar.
MARKER = 136
HAND = 110
HAND_PIVOT = (43 / 128, 1 - 8 / 128)
BUBBLE = (660, 230)
BUBBLE_Y = 190
COUNTER_HAND_DROP = 80


def marker(name, shown=False, drop=0):
    """A step marker; the guide moves it onto what is to be tapped."""
    hand = picture("Hand", "ui/hand.png", at(6, 14 - drop, HAND, anchor=BOTTOM, pivot=HAND_PIVOT))
    return Node(name, image("ui/guide_marker.png", type="Sliced", raycastTarget=False), rect=at(0, 0, MARKER),
                active=shown, children=[hand])


def guide_layer():
    """The guide's root with its parts wired: the dimmed overlay that catches every tap outside
    the marked hole, the four markers on it and the speech bubble."""
    steps = [marker(f"Step{i}", shown=i == 1) for i in range(1, 4)] + [marker("Step4", drop=COUNTER_HAND_DROP)]
    dim = Node("Dim", component("CutoutOverlay", color=theme.DIM, hole=None), button(transition="None"),
               rect=fill(), children=steps)
    content = label("Content", "", stretched(36, 70, 36, 26), GUIDE_STYLE)
    tips = Node("Tips", image("ui/bubble.png", type="Sliced", raycastTarget=False),
                rect=at(0, BUBBLE_Y, *BUBBLE), children=[content])
    root = Node("Guide", rect=fill(), children=[dim, tips])
    dim.components[0].fields["hole"] = ref(steps[0], "RectTransform")
    dim.components.append(component("ClickBinding", target=ref(root, "Gd"), method="OnClickedMask"))
    root.components.append(component(
        "Gd", tips=ref(tips), content=ref(content, "Text"), guide=ref(dim), mask=ref(dim, "CutoutOverlay"),
        **{f"stepImage{i}": ref(step, "Image") for i, step in enumerate(steps, 1)}))
    return root


def build():
    rows = Node("Rows", rect=Rect((0.5, 0), (0.5, 0), pos=((ROWS_RIGHT - ROWS_LEFT) / 2, 0),
                                 size=(ROWS_LEFT + ROWS_RIGHT, 0)))
    target = Node("Target", rect=at(0, 0, 10))
    view = Node("View", component("RectMask"), rect=stretched(0, BOTTOM_AREA, 0, TOP_AREA), children=[rows, target])
    board = Node("Board", component("FadeGroup"), rect=fill(), children=[
        cover("Wall", "Games101/game_bg.png", (750, 1625)),
        safe_area("Safe", [
            # A phone's width, centred, so a wider screen (a tablet) frames the board alone.
            Node("Column", rect=Rect((0.5, 0), (0.5, 1), size=(750, 0)), children=[
                picture("Frame", "Games101/board_frame.png", stretched(6, BOTTOM_AREA - 14, 6, TOP_AREA - 14),
                        type="Sliced"),
                view,
            ]),
        ]),
    ])

    lock = picture("Lock", "ui/lock.png", at(0, 0, 56))
    cells = []
    for i in range(SLOTS):
        extra = i == SLOTS - 1
        cell = picture(f"Slot{i}", "Games101/slot_extra.png" if extra else "Games101/slot_cell.png",
                       at(-(SLOTS - 1) * SLOT_PITCH / 2 + SLOT_PITCH * i, 4, SLOT))
        if extra:
            cell.add(lock)
        cells.append(cell)
    box = Node("Box", rect=fill(), children=cells)
    container = Node("Container", rect=fill())
    train = Node("Train", image("Games101/slot_bar.png", type="Sliced", raycastTarget=False),
                 rect=at(0, SLOT_BAR_Y, *SLOT_BAR, anchor=BOTTOM), children=[box, container])

    clear = prop("@Clear", "ui/prop_undo.png", -PROP_PITCH)
    shuffle = prop("@Random", "ui/prop_shuffle.png", 0)
    add_slot = prop("@AddInventory", "ui/prop_slot.png", PROP_PITCH, stock=False)
    add_slot.add(picture("Ad", "ui/ad_badge.png", at(-14, 14, 62, 44, anchor=BOTTOM_RIGHT)))
    props = Node("Props", rect=at(0, PROPS_Y, 3 * PROP_PITCH, PROP, anchor=BOTTOM), children=[clear, shuffle, add_slot])

    mask = Node("Mask", image(color=theme.CLEAR), rect=fill(), active=False)
    guide = guide_layer()

    offer = window("Window", "Extra Slot", (600, 600), close="@CloseInventory")
    offer.add(
        picture("Icon", "ui/prop_slot.png", at(0, 70, 180)),
        label("Text", "Watch a video to unlock\nan 8th slot for this level", at(0, -70, 500, 90), OFFER_STYLE),
        big_button("@Free", "Unlock", at(0, 80, 320, 116, anchor=BOTTOM), icon="ui/ad_badge.png"),
    )
    inventory = Node("Inventory", rect=fill(), active=False, children=[backdrop(), window_area(offer)])

    # The board copies its rows, shelves and goods from these; they stay switched off.
    templates = Node("Templates", rect=fill(), active=False,
                     children=[row_item.build(), shelf_control.build(), item_control.build()])
    row_template, shelf_template, item_template = templates.children

    def stock(button):
        badge = button.find("Rd")
        return dict(Props=ref(button, "Button"), PropsRd=ref(badge), PropsText=ref(badge.find("Text"), "Text"),
                    PropsAdd=ref(button.find("Add")))

    undo, random = stock(clear), stock(shuffle)
    return Node(
        "GameNr",
        component("GameNr", inventory=ref(inventory),
                  **{f"withdraw{k}": v for k, v in undo.items()}, **{f"random{k}": v for k, v in random.items()}),
        component("GameControl",
                  rowItem=ref(row_template, "RowItem"),
                  shelfControl=ref(shelf_template, "ShelfControl"),
                  itemControl=ref(item_template, "ItemControl"),
                  panleContainer=ref(rows, "RectTransform"), container=ref(container, "RectTransform"),
                  box=ref(box, "RectTransform"), target=ref(target, "RectTransform"), addRowIcon=ref(cells[-1]),
                  closeInventory=ref(inventory), mask=ref(mask), train=ref(train, "RectTransform")),
        rect=fill(),
        children=[board, safe_area("Bottom", [train, props]), mask, guide, inventory, templates],
    )
