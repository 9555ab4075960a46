# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Shared plumbing of the interface-art generator: paths, the fixed font files,
the colour palette, and the writers that turn cairo drawings into the game's
GIF, BMP and JPEG data blocks.

Every picture goes through one of the writers here so that the colour key rules
hold everywhere: the key is an ordinary palette entry, no GIF transparency, and
no pixel near the key colour survives quantisation.
"""
import atexit
import os
import shutil
import tempfile

# Fonts are picked by file, never by whatever the machine happens to have
# installed: a private fontconfig set-up that accepts exactly these files.
FONT_FILES = {
    "Comic Neue": "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf",
    "DejaVu Sans": "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
}


def pin_fonts():
    """Point fontconfig at a configuration that knows only FONT_FILES.

    Must run before cairo creates its first font face."""
    if os.environ.get("FLITCATCH_ART_FONTS") == "1":
        return
    conf_dir = tempfile.mkdtemp(prefix="flitcatch-fc-")
    atexit.register(shutil.rmtree, conf_dir, True)
    dirs = sorted({os.path.dirname(p) for p in FONT_FILES.values()})
    lines = ['<?xml version="1.0"?>', '<!DOCTYPE fontconfig SYSTEM "fonts.dtd">', "<fontconfig>"]
    lines += ["  <dir>%s</dir>" % d for d in dirs]
    lines.append("  <cachedir>%s/cache</cachedir>" % conf_dir)
    lines.append("  <selectfont>")
    for p in sorted(FONT_FILES.values()):
        if not os.path.isfile(p):
            raise SystemExit("font file missing: " + p)
        lines.append("    <acceptfont><glob>%s</glob></acceptfont>" % p)
    lines.append("    <rejectfont><glob>*</glob></rejectfont>")
    lines.append("  </selectfont>")
    lines.append("</fontconfig>")
    path = os.path.join(conf_dir, "fonts.conf")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    os.environ["FONTCONFIG_FILE"] = path
    os.environ["FLITCATCH_ART_FONTS"] = "1"


pin_fonts()

import cairo  # noqa: E402  (after the font pinning on purpose)
import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
DATA = os.path.join(REPO, "data")

KEY = (255, 0, 255)
WHITE = (255, 255, 255)


def hexrgb(h):
    h = h.lstrip("#")
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16))


# The shared palette of the game's art.
OUTLINE = hexrgb("2b1d0e")
SKY_TOP = hexrgb("8fd3ff")
SKY_LOW = hexrgb("dff4ff")
GRASS = hexrgb("5cbf3a")
GRASS_DARK = hexrgb("3d8f26")
EARTH = hexrgb("b77b43")
SUN = hexrgb("ffd23f")
ORANGE = hexrgb("ff8c42")
RED = hexrgb("e63946")
PURPLE = hexrgb("8e5dd8")
BLUE = hexrgb("3a86ff")
WOOD = hexrgb("8b5a2b")
CREAM = hexrgb("fff4d6")
PINK = hexrgb("ff6fae")
TEAL = hexrgb("22b8a8")


def f3(rgb):
    return (rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def lighter(c, t):
    return mix(c, (255, 255, 255), t)


def darker(c, t):
    return mix(c, (0, 0, 0), t)


def out_path(block):
    """File of a data block given by its relative name ("data/cloud.tga")."""
    p = os.path.join(DATA, *block.replace("\\", "/").split("/"))
    os.makedirs(os.path.dirname(p), exist_ok=True)
    return p


# ---------------------------------------------------------------- drawing help

def surface(w, h):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    return s, cairo.Context(s)


def font(ctx, family="Comic Neue", size=20):
    ctx.select_font_face(family, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(size)
    fo = cairo.FontOptions()
    fo.set_hint_style(cairo.HINT_STYLE_NONE)
    fo.set_hint_metrics(cairo.HINT_METRICS_OFF)
    fo.set_antialias(cairo.ANTIALIAS_GRAY)
    ctx.set_font_options(fo)


def rounded_rect(ctx, x0, y0, x1, y1, r):
    """Path of a rounded rectangle covering pixels x0..x1, y0..y1 (inclusive)."""
    x1 += 1
    y1 += 1
    r = min(r, (x1 - x0) / 2.0, (y1 - y0) / 2.0)
    ctx.new_sub_path()
    ctx.arc(x1 - r, y0 + r, r, -1.5708, 0)
    ctx.arc(x1 - r, y1 - r, r, 0, 1.5708)
    ctx.arc(x0 + r, y1 - r, r, 1.5708, 3.14159)
    ctx.arc(x0 + r, y0 + r, r, 3.14159, 4.71239)
    ctx.close_path()


def vgrad(y0, y1, stops):
    g = cairo.LinearGradient(0, y0, 0, y1)
    for t, c in stops:
        g.add_color_stop_rgb(t, *f3(c))
    return g


class TextTooLong(Exception):
    pass


# Lettering may be narrowed this much to fit its box, which no child sees;
# beyond that it is drawn smaller, down to SMALLEST of its size, and words
# that fit neither way fail the run rather than turn into a squashed picture.
SQUEEZE = 1.05
SMALLEST = 0.7


def fitted_size(ctx, text, size, family, max_w):
    """The size text is drawn at in a box max_w wide (the font selected)."""
    font(ctx, family, size)
    if max_w is None or ctx.text_extents(text).width <= max_w * SQUEEZE:
        return size
    smaller = size
    while smaller > size * SMALLEST:
        smaller -= 0.5
        font(ctx, family, smaller)
        if ctx.text_extents(text).width <= max_w * SQUEEZE:
            return smaller
    raise TextTooLong("%r is %.0f pixels wide in a box of %.0f" % (text, ctx.text_extents(text).width, max_w))


def text_outlined(ctx, text, cx, cy, size, fill, outline=OUTLINE, width=4.0,
                  family="Comic Neue", max_w=None, halo=None, halo_w=0.0, embolden=0.0):
    """Big lettering centred on (cx, cy): optional halo, dark outline, fill.

    The fill is stroked a little as well (embolden) because the bold faces are
    thin for buttons seen by small children."""
    size = fitted_size(ctx, text, size, family, max_w)
    ext = ctx.text_extents(text)
    sx = 1.0
    if max_w is not None and ext.width > max_w:
        sx = max_w / ext.width
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(sx, 1.0)
    ctx.move_to(-ext.x_bearing - ext.width / 2.0, -ext.y_bearing - ext.height / 2.0)
    ctx.text_path(text)
    ctx.restore()
    path = ctx.copy_path()
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    if halo is not None:
        ctx.new_path()
        ctx.append_path(path)
        ctx.set_source_rgb(*f3(halo))
        ctx.set_line_width(halo_w)
        ctx.stroke()
    ctx.new_path()
    ctx.append_path(path)
    ctx.set_source_rgb(*f3(outline))
    ctx.set_line_width(width)
    ctx.stroke()
    ctx.new_path()
    ctx.append_path(path)
    if isinstance(fill, tuple):
        ctx.set_source_rgb(*f3(fill))
    else:
        ctx.set_source(fill)
    if embolden > 0:
        ctx.set_line_width(embolden)
        ctx.stroke_preserve()
    ctx.fill()
    ctx.new_path()


def text_plain(ctx, text, x, y, size, colour, family="Comic Neue", anchor="left"):
    """Plain text with its baseline at y."""
    font(ctx, family, size)
    ext = ctx.text_extents(text)
    if anchor == "center":
        x = x - ext.x_advance / 2.0
    elif anchor == "right":
        x = x - ext.x_advance
    ctx.move_to(x, y)
    ctx.set_source_rgb(*f3(colour))
    ctx.show_text(text)
    ctx.new_path()


# ---------------------------------------------------------------- conversions

def argb(surf):
    """Premultiplied cairo pixels -> (rgb float array premultiplied, alpha 0..1)."""
    surf.flush()
    h, w = surf.get_height(), surf.get_width()
    buf = np.frombuffer(surf.get_data(), dtype=np.uint8).reshape(h, surf.get_stride() // 4, 4)[:, :w, :]
    b = buf[..., 0].astype(np.float64)
    g = buf[..., 1].astype(np.float64)
    r = buf[..., 2].astype(np.float64)
    a = buf[..., 3].astype(np.float64) / 255.0
    return np.stack([r, g, b], axis=-1), a


def flatten(surf, under, threshold=0.5):
    """Hard-edged sprite pixels: opaque where alpha >= threshold (composited
    over the colour 'under', usually the outline colour), None elsewhere.

    Returns (rgb uint8 array, opaque bool array)."""
    rgb, a = argb(surf)
    under = np.array(under, dtype=np.float64)
    comp = rgb + (1.0 - a)[..., None] * under[None, None, :]
    comp = np.clip(np.round(comp), 0, 255).astype(np.uint8)
    return comp, a >= threshold


def flatten_opaque(surf, back):
    """A fully opaque picture: everything composited over 'back'."""
    rgb, a = argb(surf)
    back = np.array(back, dtype=np.float64)
    comp = rgb + (1.0 - a)[..., None] * back[None, None, :]
    return np.clip(np.round(comp), 0, 255).astype(np.uint8)


def _quantise(pixels, colours):
    """pixels: (N, 3) uint8 -> (palette list of tuples, index array)."""
    if len(pixels) == 0:
        return [], np.zeros(0, dtype=np.uint8)
    uniq, inverse = np.unique(pixels, axis=0, return_inverse=True)
    if len(uniq) <= colours:
        return [tuple(int(v) for v in c) for c in uniq], inverse.astype(np.uint8).reshape(-1)
    img = Image.fromarray(pixels.reshape(1, -1, 3), "RGB")
    q = img.quantize(colors=colours, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    pal = q.getpalette()[: 3 * colours]
    idx = np.array(q, dtype=np.uint8).reshape(-1)
    used = int(idx.max()) + 1
    palette = [tuple(pal[3 * i: 3 * i + 3]) for i in range(used)]
    return palette, idx


def keyed_image(rgb, opaque, key=KEY, colours=255):
    """Palettised picture: opaque pixels quantised, the rest exactly the key.

    Opaque pixels never end up as the key colour or close to it, also after
    the display's reduction to RGB565: a clash is nudged away, so the key
    test sees only the intended holes."""
    h, w = opaque.shape
    pixels = rgb[opaque]
    palette, idx = _quantise(pixels, colours)
    fixed = []
    for c in palette:
        if key == KEY:
            if c[0] > 200 and c[1] < 90 and c[2] > 200:
                c = (c[0], 90, c[2])
        elif key == WHITE:
            # The display keeps 5-6-5 bits: anything this close to white
            # would turn into the key there.
            if c[0] >= 248 and c[1] >= 252 and c[2] >= 248:
                c = (c[0], 248, c[2])
        elif c == key:
            c = (c[0] ^ 8, c[1], c[2])
        fixed.append(c)
    key_index = len(fixed)
    fixed.append(key)
    out = np.full((h, w), key_index, dtype=np.uint8)
    out[opaque] = idx
    im = Image.fromarray(out, "P")
    flat = []
    for c in fixed:
        flat.extend(c)
    flat.extend([0] * (768 - len(flat)))
    im.putpalette(flat)
    return im


def indexed_from_rgb(rgb):
    """Exact palettised copy of a picture with at most 256 colours (masks)."""
    h, w, _ = rgb.shape
    uniq, inverse = np.unique(rgb.reshape(-1, 3), axis=0, return_inverse=True)
    if len(uniq) > 256:
        raise ValueError("too many colours for an exact palette")
    im = Image.fromarray(inverse.astype(np.uint8).reshape(h, w), "P")
    flat = []
    for c in uniq:
        flat.extend(int(v) for v in c)
    flat.extend([0] * (768 - len(flat)))
    im.putpalette(flat)
    return im


def quantise_opaque(rgb, colours=256):
    h, w, _ = rgb.shape
    palette, idx = _quantise(rgb.reshape(-1, 3), colours)
    im = Image.fromarray(idx.reshape(h, w), "P")
    flat = []
    for c in palette:
        flat.extend(c)
    flat.extend([0] * (768 - len(flat)))
    im.putpalette(flat)
    return im


WRITTEN = []


def _check_width(im, block):
    if im.width % 2:
        raise ValueError("%s: odd width %d" % (block, im.width))


def save_gif(im, block):
    _check_width(im, block)
    im.info.pop("transparency", None)
    p = out_path(block)
    im.save(p, format="GIF", optimize=False)
    WRITTEN.append(block)
    return p


def save_bmp(im, block):
    _check_width(im, block)
    p = out_path(block)
    im.save(p, format="BMP")
    WRITTEN.append(block)
    return p


def save_jpeg(rgb, block, quality=90):
    im = Image.fromarray(rgb, "RGB")
    _check_width(im, block)
    p = out_path(block)
    im.save(p, format="JPEG", quality=quality, optimize=False, progressive=False)
    WRITTEN.append(block)
    return p


def save_text(text, block, crlf=True):
    p = out_path(block)
    data = text.replace("\r\n", "\n")
    if crlf:
        data = data.replace("\n", "\r\n")
    with open(p, "wb") as f:
        f.write(data.encode("ascii"))
    WRITTEN.append(block)
    return p


def save_page(text, block):
    """A help page: CR LF line ends, the bytes of the help fonts' letter table."""
    import lang
    p = out_path(block)
    with open(p, "wb") as f:
        f.write(lang.encode_page_text(text.replace("\r\n", "\n").replace("\n", "\r\n")))
    WRITTEN.append(block)
    return p


def strip(frames):
    """Frames (equal-size arrays) side by side, left to right."""
    return np.concatenate(frames, axis=1)


def sprite_frames(draw_fns, w, h, under=OUTLINE, threshold=0.5):
    """Render each drawing function into a w x h frame; return (rgb, opaque) of the strip."""
    rgbs, ops = [], []
    for fn in draw_fns:
        s, c = surface(w, h)
        fn(c)
        rgb, op = flatten(s, under, threshold)
        rgbs.append(rgb)
        ops.append(op)
    return strip(rgbs), strip(ops)
