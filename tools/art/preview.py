"""Contact sheets for looking at the art; written under build/art-preview/, never committed."""

import os

from PIL import Image, ImageDraw, ImageFont

from .common import ASSETS, ROOT
from .text import BODY, FONT_DIR

PREVIEW_DIR = os.path.join(ROOT, "build", "art-preview")


def _font(size):
    return ImageFont.truetype(os.path.join(FONT_DIR, BODY), size)


def _checker(w, h, a=(236, 230, 222), b=(250, 246, 240), cell=16):
    img = Image.new("RGBA", (w, h), a + (255,))
    d = ImageDraw.Draw(img)
    for y in range(0, h, cell):
        for x in range(0, w, cell):
            if (x // cell + y // cell) % 2:
                d.rectangle([x, y, x + cell - 1, y + cell - 1], fill=b + (255,))
    return img


def goods_sheet(names):
    """All goods at full size on a light and a dark ground, plus a row at display size (144 px)."""
    cols = 7
    cell = 180
    rows = (len(names) + cols - 1) // cols
    w = cols * cell
    h = rows * (cell + 20) * 2 + 40
    sheet = Image.new("RGBA", (w, h), (255, 255, 255, 255))
    d = ImageDraw.Draw(sheet)
    font = _font(14)
    for band, bg in enumerate(((250, 244, 232), (70, 50, 90))):
        for i, (num, name) in enumerate(names):
            x = (i % cols) * cell
            y = band * rows * (cell + 20) + (i // cols) * (cell + 20)
            d.rectangle([x, y, x + cell - 1, y + cell + 19], fill=bg + (255,))
            img = Image.open(os.path.join(ASSETS, f"Games101/tb_{num}.png"))
            sheet.alpha_composite(img, (x + 10, y + 4))
            fg = (40, 30, 50) if band == 0 else (240, 240, 240)
            d.text((x + 6, y + cell - 8), f"{num} {name.split(' (')[0]}"[:26], fill=fg, font=font)
    out = os.path.join(PREVIEW_DIR, "goods.png")
    os.makedirs(PREVIEW_DIR, exist_ok=True)
    sheet.save(out)
    return out


def shelf_mock(nums, display=100, scale=1.44):
    """Goods as the board shows them: 100 units tall on shelves of a 1080 px wide phone."""
    px = int(display * scale)
    col = int(120.5 * scale)
    w = 1080
    per_row = 6
    rows = (len(nums) + per_row - 1) // per_row
    h = rows * (px + 40) + 40
    sheet = Image.new("RGBA", (w, h), (255, 225, 180, 255))
    d = ImageDraw.Draw(sheet)
    for i, num in enumerate(nums):
        x = 30 + (i % per_row) * col
        y = 20 + (i // per_row) * (px + 40)
        img = Image.open(os.path.join(ASSETS, f"Games101/tb_{num}.png")).resize((px, px), Image.LANCZOS)
        d.rectangle([x - 8, y + px - 14, x + col - 12, y + px + 6], fill=(176, 112, 64, 255))
        sheet.alpha_composite(img, (x, y))
    out = os.path.join(PREVIEW_DIR, "goods_on_shelf.png")
    sheet.save(out)
    return out


def sprite_sheet(items, name, max_w=1400, bg=(120, 96, 140)):
    """Every sprite of a listing laid out on a tinted checker, scaled down when large."""
    font = _font(13)
    placed = []
    x = y = 10
    row_h = 0
    for rel, size, border, note in items:
        img = Image.open(os.path.join(ASSETS, rel))
        sc = min(1.0, 320 / max(img.size))
        tw, th = max(1, int(img.size[0] * sc)), max(1, int(img.size[1] * sc))
        if x + tw + 10 > max_w:
            x = 10
            y += row_h + 30
            row_h = 0
        placed.append((img, sc, (x, y), rel))
        x += max(tw, 120) + 14
        row_h = max(row_h, th)
    h = y + row_h + 40
    sheet = _checker(max_w, h)
    d = ImageDraw.Draw(sheet)
    for img, sc, (x, y), rel in placed:
        im = img if sc == 1.0 else img.resize((int(img.size[0] * sc), int(img.size[1] * sc)), Image.LANCZOS)
        d.rectangle([x - 2, y - 2, x + im.size[0] + 1, y + im.size[1] + 1], fill=bg + (255,))
        sheet.alpha_composite(im, (x, y))
        d.text((x, y + im.size[1] + 3), os.path.basename(rel), fill=(40, 30, 50), font=font)
    out = os.path.join(PREVIEW_DIR, name)
    os.makedirs(PREVIEW_DIR, exist_ok=True)
    sheet.save(out)
    return out


def nine_slice(img, border, size):
    """Stretch a sprite the way a sliced image does: corners kept, edges and middle stretched."""
    l, t, r, b = border
    w, h = img.size
    tw, th = size
    out = Image.new("RGBA", size, (0, 0, 0, 0))
    xs = [(0, l, 0, l), (l, w - r, l, tw - r), (w - r, w, tw - r, tw)]
    ys = [(0, t, 0, t), (t, h - b, t, th - b), (h - b, h, th - b, th)]
    for sx0, sx1, dx0, dx1 in xs:
        for sy0, sy1, dy0, dy1 in ys:
            if sx1 <= sx0 or sy1 <= sy0 or dx1 <= dx0 or dy1 <= dy0:
                continue
            part = img.crop((sx0, sy0, sx1, sy1)).resize((dx1 - dx0, dy1 - dy0), Image.BILINEAR)
            out.alpha_composite(part, (dx0, dy0))
    return out


def board_mock(nums):
    """A piece of the game screen: background, frame, shelves of 2 to 5 columns, slot bar."""
    sc = 1.44
    W, H = 1080, 1500
    bg = Image.open(os.path.join(ASSETS, "Games101/game_bg.png")).crop((0, 400, W, 400 + H))
    sheet = bg.copy()
    frame = Image.open(os.path.join(ASSETS, "Games101/board_frame.png"))
    sheet.alpha_composite(nine_slice(frame, (48, 48, 48, 48), (1040, 960)), (20, 20))
    plank = Image.open(os.path.join(ASSETS, "Games101/shelf.png"))
    back = Image.open(os.path.join(ASSETS, "Games101/shelf_back.png"))
    col = 120.5 * sc
    row_h = int(133.6 * sc)
    layout = [[(0, 2), (2, 4)], [(0, 3), (3, 3)], [(1, 5)], [(0, 2), (4, 2)], [(0, 6)]]
    k = 0
    for ri, shelves in enumerate(layout):
        y = 60 + ri * (row_h - 20)
        for c0, cc in shelves:
            x = int(60 + c0 * col)
            w = int(cc * col)
            sheet.alpha_composite(nine_slice(back, (24, 24, 24, 24), (w, row_h - 24)), (x, y))
            for i in range(cc):
                num = nums[k % len(nums)]
                k += 1
                g = Image.open(os.path.join(ASSETS, f"Games101/tb_{num}.png")).resize((144, 144), Image.LANCZOS)
                gx = int(x + w / (2 * cc + 2) * (2 * i + 2) - 72)
                sheet.alpha_composite(g, (gx, y + row_h - 144 - int(11 * sc) - 6))
            sheet.alpha_composite(nine_slice(plank, (24, 24, 24, 24), (w, int(30 * sc))), (x, y + row_h - int(30 * sc) + 4))
    bar = Image.open(os.path.join(ASSETS, "Games101/slot_bar.png"))
    sheet.alpha_composite(nine_slice(bar, (60, 60, 60, 60), (1040, 220)), (20, H - 250))
    cell = Image.open(os.path.join(ASSETS, "Games101/slot_cell.png")).resize((122, 122), Image.LANCZOS)
    for i in range(7):
        sheet.alpha_composite(cell, (52 + i * 128, H - 226))
    for i, num in enumerate((8, 8, 4)):
        g = Image.open(os.path.join(ASSETS, f"Games101/tb_{num}.png")).resize((118, 118), Image.LANCZOS)
        sheet.alpha_composite(g, (54 + i * 128, H - 224))
    out = os.path.join(PREVIEW_DIR, "board_mock.png")
    sheet.save(out)
    return out


def window_mock(borders):
    """A reward window and a few stretched sprites, to check the slicing borders by eye."""
    W, H = 1080, 1500
    sheet = Image.open(os.path.join(ASSETS, "Games101/game_bg.png")).crop((0, 0, W, H)).convert("RGBA")
    shade = Image.new("RGBA", (W, H), (20, 8, 30, 150))
    sheet.alpha_composite(shade)

    def put(name, size, pos):
        img = Image.open(os.path.join(ASSETS, name))
        if size and borders.get(name):
            img = nine_slice(img, borders[name], size)
        elif size:
            img = img.resize(size, Image.LANCZOS)
        sheet.alpha_composite(img, pos)

    put("ui/panel.png", (820, 860), (130, 200))
    put("ui/ribbon.png", (700, 140), (190, 150))
    put("ui/panel_inner.png", (640, 360), (220, 340))
    put("ui/giftcard.png", (256, 256), (412, 390))
    put("ui/btn_green.png", (460, 130), (310, 760))
    put("ui/ad_badge.png", None, (350, 795))
    put("ui/btn_close.png", None, (880, 170))
    put("ui/btn_orange.png", (300, 110), (150, 1100))
    put("ui/btn_blue.png", (420, 110), (500, 1100))
    put("ui/toast.png", (600, 100), (240, 1260))
    put("ui/progress_frame.png", (700, 56), (190, 1390))
    fill = Image.open(os.path.join(ASSETS, "ui/progress_fill.png"))
    sheet.alpha_composite(nine_slice(fill, borders["ui/progress_fill.png"], (420, 40)), (198, 1398))
    d = ImageDraw.Draw(sheet)
    big = ImageFont.truetype(os.path.join(FONT_DIR, "CherryBomb-Regular.otf"), 56)
    d.text((540, 210), "REWARD", font=big, fill=(255, 255, 255, 255), anchor="mm", stroke_width=5, stroke_fill=(59, 35, 53))
    d.text((560, 820), "x2", font=big, fill=(255, 255, 255, 255), anchor="mm", stroke_width=5, stroke_fill=(59, 35, 53))
    d.text((540, 1310), "Cannot be undone", font=_font(40), fill=(255, 255, 255, 255), anchor="mm")
    out = os.path.join(PREVIEW_DIR, "window_mock.png")
    sheet.save(out)
    return out
