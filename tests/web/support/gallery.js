// Compares a picture of the browser build with docs/gallery by tools/gallery's own rule: the
// same half-size resampling, the same per-pixel and share tolerances, the same difference picture.
'use strict';

const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const ROOT = path.resolve(__dirname, '..', '..', '..');
const GALLERY = path.join(ROOT, 'docs', 'gallery');

// tools/gallery is a script without a .py name: load it as a module to call its compare().
const COMPARE = `
import importlib.machinery, importlib.util, json, pathlib, sys
from PIL import Image
loader = importlib.machinery.SourceFileLoader("gallery", sys.argv[1])
spec = importlib.util.spec_from_loader("gallery", loader)
gallery = importlib.util.module_from_spec(spec)
loader.exec_module(gallery)
full, small, committed, diff_dir = (pathlib.Path(p) for p in sys.argv[2:6])
masks = json.loads(sys.argv[6])
with Image.open(full) as picture:
    picture.convert("RGB").resize((picture.width // gallery.SCALE, picture.height // gallery.SCALE),
                                  Image.LANCZOS).save(small)
if masks and committed.exists():
    # The rectangles given (texts, in full-size pixels) are left out of the comparison: both
    # pictures are blanked there alike, on copies.
    blanked = diff_dir.parent / ("blanked-" + committed.name)
    with Image.open(small) as a, Image.open(committed) as b:
        a, b = a.convert("RGB"), b.convert("RGB")
        for x, y, w, h in masks:
            box = tuple(int(round(v / gallery.SCALE)) for v in (x - 4, y - 4, x + w + 4, y + h + 4))
            a.paste((0, 0, 0), box)
            b.paste((0, 0, 0), box)
        a.save(small)
        b.save(blanked)
    committed = blanked
problem = gallery.compare(small, committed, diff_dir)
bands = []
if problem is not None and committed.exists():
    # Where the differing pixels lie: bands of rows (gaps of a few rows joined), each with its
    # columns, in the half-size picture's pixels.
    with Image.open(small) as a, Image.open(committed) as b:
        a, b = a.convert("RGB"), b.convert("RGB")
        if a.size == b.size:
            pa, pb = a.load(), b.load()
            rows = {}
            for y in range(a.height):
                for x in range(a.width):
                    if max(abs(p - q) for p, q in zip(pa[x, y], pb[x, y])) > gallery.PIXEL_TOLERANCE:
                        lo, hi, n = rows.get(y, (x, x, 0))
                        rows[y] = (min(lo, x), max(hi, x), n + 1)
            for y in sorted(rows):
                lo, hi, n = rows[y]
                if bands and y - bands[-1][1] <= 4:
                    band = bands[-1]
                    bands[-1] = [band[0], y, min(band[2], lo), max(band[3], hi), band[4] + n]
                else:
                    bands.append([y, y, lo, hi, n])
print(json.dumps({"problem": problem, "bands": bands}))
`;

// null when `png` (a full-size screenshot) matches docs/gallery/<shape>/<screen>.png, else what
// differs and where in the picture, with where the pictures were kept.
// `masks`, rectangles [x, y, w, h] in the screenshot's pixels, are left out of the comparison.
function compareWithGallery(png, shape, screen, masks = []) {
    const work = fs.mkdtempSync(path.join(os.tmpdir(), `web-gallery-${shape}-`));
    const full = path.join(work, `${screen}.full.png`);
    const small = path.join(work, `${screen}.png`);
    fs.writeFileSync(full, png);
    const out = execFileSync('/usr/bin/python3', ['-c', COMPARE, path.join(ROOT, 'tools', 'gallery'), full, small,
        path.join(GALLERY, shape, `${screen}.png`), path.join(work, 'differences'), JSON.stringify(masks)],
        { encoding: 'utf8' });
    const { problem, bands } = JSON.parse(out.trim().split('\n').pop());
    if (problem === null) {
        fs.rmSync(work, { recursive: true, force: true });
        return null;
    }
    const where = bands.map(([y0, y1, x0, x1, n]) => `${n} px in rows ${y0}-${y1}, columns ${x0}-${x1}`);
    return `${shape}/${screen}: ${problem}${where.length ? ` (at half size: ${where.join('; ')})` : ''}` +
        ` (the browser's picture and the difference: ${work})`;
}

module.exports = { GALLERY, compareWithGallery };
