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
with Image.open(full) as picture:
    picture.convert("RGB").resize((picture.width // gallery.SCALE, picture.height // gallery.SCALE),
                                  Image.LANCZOS).save(small)
print(json.dumps(gallery.compare(small, committed, diff_dir)))
`;

// null when `png` (a full-size screenshot) matches docs/gallery/<shape>/<screen>.png, else what
// differs, with where the pictures were kept.
function compareWithGallery(png, shape, screen) {
    const work = fs.mkdtempSync(path.join(os.tmpdir(), `web-gallery-${shape}-`));
    const full = path.join(work, `${screen}.full.png`);
    const small = path.join(work, `${screen}.png`);
    fs.writeFileSync(full, png);
    const out = execFileSync('/usr/bin/python3', ['-c', COMPARE, path.join(ROOT, 'tools', 'gallery'), full, small,
        path.join(GALLERY, shape, `${screen}.png`), path.join(work, 'differences')], { encoding: 'utf8' });
    const problem = JSON.parse(out.trim().split('\n').pop());
    if (problem === null) {
        fs.rmSync(work, { recursive: true, force: true });
        return null;
    }
    return `${shape}/${screen}: ${problem} (the browser's picture and the difference: ${work})`;
}

module.exports = { GALLERY, compareWithGallery };
