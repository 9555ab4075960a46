# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Shared drawing and encoding helpers for the scene art.

Drawing is done with pycairo (anti-aliased paths and gradients); text is
rasterised by Pillow from font files loaded by path; encoding is Pillow's
baseline JPEG writer and its GIF writer.  Sprites use the magenta colour
key (255, 0, 255) as an ordinary palette entry, never GIF transparency.
"""

import math
import os
import random

import cairo
import numpy as np
from PIL import Image, ImageDraw, ImageFont

KEY = (255, 0, 255)
OUTLINE = (0x2B, 0x1D, 0x0E)

# The shared palette of the game's art.
PAL = {
    "sky_top": 0x8FD3FF, "sky_low": 0xDFF4FF,
    "grass": 0x5CBF3A, "grass_dark": 0x3D8F26, "grass_light": 0x8EDB5E,
    "earth": 0xB77B43, "earth_dark": 0x8A5A2E,
    "sun": 0xFFD23F, "orange": 0xFF8C42, "red": 0xE63946,
    "purple": 0x8E5DD8, "blue": 0x3A86FF, "wood": 0x8B5A2B,
    "wood_light": 0xB9804A, "cream": 0xFFF4D6, "white": 0xFFFFFF,
    "outline": 0x2B1D0E,
}

FONT_DIR = "/usr/share/fonts"
FONT_BOLD = os.path.join(FONT_DIR, "opentype/comic-neue/ComicNeue-Bold.otf")
FONT_SANS_BOLD = os.path.join(FONT_DIR, "truetype/dejavu/DejaVuSans-Bold.ttf")


# ---------------------------------------------------------------- colours

def rgb(c):
    """A colour given as 0xRRGGBB or an (r, g, b) tuple of 0..255, as floats."""
    if isinstance(c, int):
        return ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0
    return c[0] / 255.0, c[1] / 255.0, c[2] / 255.0


def mix(a, b, t):
    """Blend two colours (ints or tuples) and return an (r, g, b) tuple of ints."""
    a = tuple(int(v * 255 + 0.5) for v in rgb(a))
    b = tuple(int(v * 255 + 0.5) for v in rgb(b))
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def lighter(c, t=0.35):
    return mix(c, 0xFFFFFF, t)


def darker(c, t=0.3):
    return mix(c, 0x000000, t)


def src(ctx, c, a=1.0):
    r, g, b = rgb(c)
    if a >= 1.0:
        ctx.set_source_rgb(r, g, b)
    else:
        ctx.set_source_rgba(r, g, b, a)


# ---------------------------------------------------------------- surfaces

def surface(w, h):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(s)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    return s, ctx


def surf_to_rgba(s):
    """Cairo ARGB32 (premultiplied) -> float array h x w x 4, straight alpha."""
    s.flush()
    w, h, stride = s.get_width(), s.get_height(), s.get_stride()
    a = np.ndarray((h, stride // 4, 4), np.uint8, buffer=s.get_data())[:, :w]
    a = a.astype(np.float64) / 255.0
    out = np.empty((h, w, 4))
    alpha = a[..., 3]
    safe = np.where(alpha > 0, alpha, 1.0)
    out[..., 0] = a[..., 2] / safe
    out[..., 1] = a[..., 1] / safe
    out[..., 2] = a[..., 0] / safe
    out[..., 3] = alpha
    return np.clip(out, 0.0, 1.0)


def premult_rgba(s):
    """Cairo ARGB32 -> (premultiplied rgb float h x w x 3, alpha h x w)."""
    s.flush()
    w, h, stride = s.get_width(), s.get_height(), s.get_stride()
    a = np.ndarray((h, stride // 4, 4), np.uint8, buffer=s.get_data())[:, :w]
    a = a.astype(np.float64) / 255.0
    return a[..., [2, 1, 0]], a[..., 3]


def rgba_to_surf(arr):
    """Float array h x w x 4 (straight alpha, 0..1) -> cairo ARGB32 surface."""
    h, w = arr.shape[:2]
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    stride = s.get_stride()
    alpha = np.clip(arr[..., 3], 0, 1)
    buf = np.zeros((h, stride // 4, 4), np.uint8)
    buf[:, :w, 0] = np.round(np.clip(arr[..., 2], 0, 1) * alpha * 255)
    buf[:, :w, 1] = np.round(np.clip(arr[..., 1], 0, 1) * alpha * 255)
    buf[:, :w, 2] = np.round(np.clip(arr[..., 0], 0, 1) * alpha * 255)
    buf[:, :w, 3] = np.round(alpha * 255)
    s.flush()
    dst = np.ndarray((h, stride // 4, 4), np.uint8, buffer=s.get_data())
    dst[...] = buf
    s.mark_dirty()
    return s


def opaque_rgb(s, back=0xFFFFFF):
    """Flatten a cairo surface over a background colour -> uint8 h x w x 3."""
    pre, alpha = premult_rgba(s)
    b = np.array(rgb(back))
    out = pre + b[None, None, :] * (1.0 - alpha[..., None])
    return np.round(np.clip(out, 0, 1) * 255).astype(np.uint8)


def crop_surface(s, x, y, w, h):
    out, ctx = surface(w, h)
    ctx.set_source_surface(s, -x, -y)
    ctx.paint()
    return out


# ---------------------------------------------------------------- writers

def _check_size(arr, size, name):
    h, w = arr.shape[:2]
    if (w, h) != tuple(size):
        raise ValueError("%s: made %dx%d, want %dx%d" % (name, w, h, size[0], size[1]))
    if w % 2:
        raise ValueError("%s: odd width %d" % (name, w))


def save_jpeg(path, s_or_arr, size, quality=88, subsampling=2):
    """Baseline JPEG without EXIF, no progressive mode."""
    arr = s_or_arr if isinstance(s_or_arr, np.ndarray) else opaque_rgb(s_or_arr)
    _check_size(arr, size, path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    Image.fromarray(arr, "RGB").save(path, "JPEG", quality=quality, optimize=False,
                                     progressive=False, subsampling=subsampling)


def key_threshold(s, edge=OUTLINE):
    """Cairo surface -> (rgb uint8 h x w x 3, opaque mask) for a keyed sprite.

    Pixels with alpha >= 50% become opaque, composited toward the outline
    colour so edges darken instead of turning pink; the others become key.
    """
    pre, alpha = premult_rgba(s)
    e = np.array(rgb(edge))
    col = pre + e[None, None, :] * (1.0 - alpha[..., None])
    col = np.round(np.clip(col, 0, 1) * 255).astype(np.uint8)
    mask = alpha >= 0.5
    return col, mask


def _near_key(c):
    r, g, b = int(c[0]), int(c[1]), int(c[2])
    return r >= 200 and g <= 90 and b >= 200


def save_keyed_gif(path, s, size, edge=OUTLINE):
    """Write a sprite as a palettised GIF with the magenta key in its palette.

    Only the opaque pixels are quantised (up to 255 colours); the key pixels
    get their own exact palette entry afterwards, so quantising never moves
    them nor creates near-key colours.
    """
    col, mask = key_threshold(s, edge) if not isinstance(s, tuple) else s
    _check_size(col, size, path)
    h, w = mask.shape
    if not mask.any():
        raise ValueError("%s: empty sprite" % path)
    # Push any opaque colour that strays toward the key away from it.
    opaque = col[mask]
    bad = (opaque[:, 0] >= 200) & (opaque[:, 1] <= 90) & (opaque[:, 2] >= 200)
    if bad.any():
        raise ValueError("%s: %d opaque pixels look like the key" % (path, int(bad.sum())))
    filled = col.copy()
    filled[~mask] = opaque[0]
    uniq = np.unique(opaque.reshape(-1, 3), axis=0)
    if len(uniq) <= 255:
        palette = uniq
        flat = filled.reshape(-1, 3)
        codes = (flat[:, 0].astype(np.int64) << 16) | (flat[:, 1].astype(np.int64) << 8) | flat[:, 2]
        pal_codes = (palette[:, 0].astype(np.int64) << 16) | (palette[:, 1].astype(np.int64) << 8) | palette[:, 2]
        order = np.argsort(pal_codes)
        pos = np.searchsorted(pal_codes[order], codes)
        idx = order[pos].astype(np.uint8).reshape(h, w)
    else:
        q = Image.fromarray(filled, "RGB").quantize(
            colors=255, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
        pal = np.array(q.getpalette()[:255 * 3], np.uint8).reshape(-1, 3)
        idx = np.array(q, np.uint8)
        if idx.max() > 254:
            raise ValueError("%s: quantiser used the key slot" % path)
        palette = pal
        for c in palette[np.unique(idx)]:
            if _near_key(c):
                raise ValueError("%s: quantiser made a near-key colour %s" % (path, c))
    idx = idx.copy()
    idx[~mask] = 255
    pal_full = np.zeros((256, 3), np.uint8)
    pal_full[:len(palette)] = palette[:255]
    pal_full[255] = KEY
    img = Image.fromarray(idx, "P")
    img.putpalette(pal_full.reshape(-1).tolist())
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, "GIF", optimize=False)


# ---------------------------------------------------------------- shapes

def rounded_rect(ctx, x, y, w, h, r):
    r = min(r, w / 2.0, h / 2.0)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def ellipse(ctx, cx, cy, rx, ry, angle=0.0):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(angle)
    ctx.scale(max(rx, 0.01), max(ry, 0.01))
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def circle(ctx, cx, cy, r):
    ctx.new_sub_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)


def fill_stroke(ctx, fill, line=OUTLINE, width=2.0, alpha=1.0):
    """Fill the current path and outline it."""
    if fill is not None:
        src(ctx, fill, alpha)
        if line is None:
            ctx.fill()
            return
        ctx.fill_preserve()
    if line is not None:
        src(ctx, line)
        ctx.set_line_width(width)
        ctx.stroke()
    else:
        ctx.new_path()


def smooth_path(ctx, pts, closed=True):
    """Catmull-Rom spline through points, as cubic Bezier segments."""
    n = len(pts)
    if n < 2:
        return
    ctx.move_to(*pts[0])
    rng = range(n) if closed else range(n - 1)
    for i in rng:
        p0 = pts[(i - 1) % n] if closed or i > 0 else pts[0]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if closed or i + 2 < n else pts[-1]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6.0, p1[1] + (p2[1] - p0[1]) / 6.0)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6.0, p2[1] - (p3[1] - p1[1]) / 6.0)
        ctx.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])
    if closed:
        ctx.close_path()


def blob(ctx, cx, cy, r, rnd, n=9, wob=0.18):
    """A bumpy round shape (bush, tree crown, cloud part)."""
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        rr = r * (1 + rnd.uniform(-wob, wob))
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    smooth_path(ctx, pts)


def cloud_path(ctx, x, y, w, h):
    """A cartoon cloud filling roughly the box (x, y, w, h), flat bottom."""
    ctx.new_sub_path()
    b = y + h
    ctx.move_to(x + h * 0.35, b)
    ctx.curve_to(x - h * 0.05, b, x - h * 0.05, y + h * 0.45, x + h * 0.3, y + h * 0.45)
    ctx.curve_to(x + h * 0.3, y + h * 0.05, x + w * 0.38, y - h * 0.1, x + w * 0.45, y + h * 0.25)
    ctx.curve_to(x + w * 0.55, y - h * 0.25, x + w * 0.85, y - h * 0.05, x + w * 0.8, y + h * 0.4)
    ctx.curve_to(x + w + h * 0.1, y + h * 0.35, x + w + h * 0.1, b, x + w - h * 0.3, b)
    ctx.close_path()


def draw_cloud(ctx, x, y, w, h, fill=0xFFFFFF, shade=0xD8ECFA, line=None, lw=2.0):
    cloud_path(ctx, x, y, w, h)
    src(ctx, fill)
    ctx.fill()
    ctx.save()
    cloud_path(ctx, x, y, w, h)
    ctx.clip()
    lg = cairo.LinearGradient(0, y, 0, y + h)
    r, g, bb = rgb(shade)
    lg.add_color_stop_rgba(0.55, r, g, bb, 0.0)
    lg.add_color_stop_rgba(1.0, r, g, bb, 1.0)
    ctx.set_source(lg)
    ctx.paint()
    ctx.restore()
    if line is not None:
        cloud_path(ctx, x, y, w, h)
        src(ctx, line)
        ctx.set_line_width(lw)
        ctx.stroke()
    ctx.new_path()


def vgrad(ctx, x, y, w, h, stops):
    lg = cairo.LinearGradient(0, y, 0, y + h)
    for t, c in stops:
        r, g, b = rgb(c)
        lg.add_color_stop_rgb(t, r, g, b)
    ctx.rectangle(x, y, w, h)
    ctx.set_source(lg)
    ctx.fill()


def radial_glow(ctx, cx, cy, r, c, a=1.0):
    rg = cairo.RadialGradient(cx, cy, 0, cx, cy, r)
    cr, cg, cb = rgb(c)
    rg.add_color_stop_rgba(0, cr, cg, cb, a)
    rg.add_color_stop_rgba(1, cr, cg, cb, 0)
    ctx.set_source(rg)
    circle(ctx, cx, cy, r)
    ctx.fill()


def sun(ctx, cx, cy, r, rays=True):
    radial_glow(ctx, cx, cy, r * 2.6, 0xFFF3B0, 0.55)
    if rays:
        ctx.save()
        ctx.translate(cx, cy)
        for i in range(12):
            ctx.save()
            ctx.rotate(i * math.pi / 6)
            ctx.move_to(r * 1.18, -r * 0.13)
            ctx.line_to(r * 1.55, 0)
            ctx.line_to(r * 1.18, r * 0.13)
            ctx.close_path()
            src(ctx, 0xFFE066)
            ctx.fill_preserve()
            src(ctx, 0xF2A516)
            ctx.set_line_width(1.5)
            ctx.stroke()
            ctx.restore()
        ctx.restore()
    circle(ctx, cx, cy, r)
    rg = cairo.RadialGradient(cx - r * 0.35, cy - r * 0.35, r * 0.1, cx, cy, r)
    rg.add_color_stop_rgb(0, *rgb(0xFFF6A8))
    rg.add_color_stop_rgb(1, *rgb(0xFFC928))
    ctx.set_source(rg)
    ctx.fill_preserve()
    src(ctx, 0xE89A10)
    ctx.set_line_width(2)
    ctx.stroke()


# ---------------------------------------------------------------- text

_font_cache = {}


def font(size, path=FONT_BOLD):
    k = (path, size)
    if k not in _font_cache:
        _font_cache[k] = ImageFont.truetype(path, size)
    return _font_cache[k]


def _glyph_masks(ch, fnt, stroke):
    """Masks (fill, outline) of one character on a padded canvas."""
    l, t, r, b = fnt.getbbox(ch, stroke_width=stroke)
    pad = stroke + 4
    w = int(r - l) + 2 * pad
    h = int(b - t) + 2 * pad
    ox, oy = pad - l, pad - t
    fill = Image.new("L", (w, h), 0)
    ImageDraw.Draw(fill).text((ox, oy), ch, font=fnt, fill=255)
    out = Image.new("L", (w, h), 0)
    if stroke > 0:
        ImageDraw.Draw(out).text((ox, oy), ch, font=fnt, fill=255,
                                 stroke_width=stroke, stroke_fill=255)
    else:
        out = fill.copy()
    return (np.array(fill, np.float64) / 255.0, np.array(out, np.float64) / 255.0, ox, oy)


def text_width(text, size, path=FONT_BOLD, spacing=0):
    fnt = font(size, path)
    return sum(fnt.getlength(ch) for ch in text) + spacing * max(0, len(text) - 1)


def lettering(ctx, text, x, y, size, colors, outline=OUTLINE, stroke=4,
              path=FONT_BOLD, spacing=0, wave=0.0, tilt=0.0, shadow=3,
              inner=None, anchor="left", seed=0):
    """Big cartoon lettering drawn into ctx with its baseline at y.

    colors: a list of fill colours used letter by letter (cycled), or one
    colour; each letter gets a vertical gradient from a lighter top, a thick
    rounded outline and a soft drop shadow down-right (light upper left).
    wave: vertical bounce in px per letter; tilt: max rotation in degrees.
    """
    fnt = font(size, path)
    asc = fnt.getmetrics()[0]
    if isinstance(colors, (int, tuple)) and not (isinstance(colors, tuple) and len(colors) > 3):
        colors = [colors]
    total = text_width(text, size, path, spacing)
    if anchor == "center":
        x = x - total / 2.0
    elif anchor == "right":
        x = x - total
    rnd = random.Random(seed)
    glyphs = []
    pen = x
    k = 0
    for i, ch in enumerate(text):
        adv = fnt.getlength(ch)
        if ch != " ":
            fill, out, ox, oy = _glyph_masks(ch, fnt, stroke)
            dy = math.sin(i * 1.3) * wave
            ang = math.radians(tilt) * (rnd.uniform(-1, 1) if tilt else 0)
            glyphs.append((pen, y - asc + dy, fill, out, ox, oy, ang, colors[k % len(colors)]))
            k += 1
        pen += adv + spacing

    def paint_mask(gx, gy, m, ox, oy, ang, builder, dx=0, dy=0):
        h, w = m.shape
        arr = builder(m)
        s = rgba_to_surf(arr)
        ctx.save()
        ctx.translate(gx + dx, gy + dy)
        cx, cy = ox + 0.0, oy + asc * 0.6
        ctx.translate(cx - ox, cy - oy)
        ctx.rotate(ang)
        ctx.translate(-cx, -cy)
        ctx.set_source_surface(s, 0, 0)
        ctx.paint()
        ctx.restore()

    oc = rgb(outline)
    # shadows
    if shadow:
        for gx, gy, fill, out, ox, oy, ang, col in glyphs:
            def b(m):
                a = np.zeros(m.shape + (4,))
                a[..., 0:3] = 0.0
                a[..., 3] = m * 0.35
                return a
            paint_mask(gx, gy, out, ox, oy, ang, b, shadow, shadow)
    # outlines
    for gx, gy, fill, out, ox, oy, ang, col in glyphs:
        def b(m):
            a = np.zeros(m.shape + (4,))
            a[..., 0], a[..., 1], a[..., 2] = oc
            a[..., 3] = m
            return a
        paint_mask(gx, gy, out, ox, oy, ang, b)
    # fills with a top-light gradient and a highlight streak
    for gx, gy, fill, out, ox, oy, ang, col in glyphs:
        top = np.array(rgb(lighter(col, 0.45)))
        bot = np.array(rgb(col))
        deep = np.array(rgb(darker(col, 0.12)))

        def b(m, top=top, bot=bot, deep=deep):
            h, w = m.shape
            rows = np.nonzero(m.max(axis=1) > 0.05)[0]
            y0, y1 = (rows[0], rows[-1]) if len(rows) else (0, h - 1)
            t = np.clip((np.arange(h) - y0) / max(1, (y1 - y0)), 0, 1)[:, None, None]
            c = np.where(t < 0.55, top + (bot - top) * (t / 0.55), bot + (deep - bot) * ((t - 0.55) / 0.45))
            a = np.zeros((h, w, 4))
            a[..., 0:3] = np.broadcast_to(c, (h, w, 3))
            a[..., 3] = m
            if inner is not None:
                # a thin light inner rim at the upper left
                sh = np.zeros_like(m)
                sh[2:, 2:] = m[:-2, :-2]
                rim = np.clip(m - sh, 0, 1) * 0.6
                a[..., 0:3] = a[..., 0:3] * (1 - rim[..., None]) + np.array(rgb(inner)) * rim[..., None]
            return a
        paint_mask(gx, gy, fill, ox, oy, ang, b)
    return total


def plain_text(ctx, text, x, y, size, color, path=FONT_BOLD, anchor="left"):
    """Small text (signs, labels): one colour, no outline, baseline at y."""
    fnt = font(size, path)
    asc = fnt.getmetrics()[0]
    w = fnt.getlength(text)
    if anchor == "center":
        x -= w / 2.0
    l, t, r, b = fnt.getbbox(text)
    pad = 4
    W, H = int(r) + 2 * pad, int(b) + 2 * pad
    m = Image.new("L", (W, H), 0)
    ImageDraw.Draw(m).text((pad, pad), text, font=fnt, fill=255)
    m = np.array(m, np.float64) / 255.0
    a = np.zeros((H, W, 4))
    a[..., 0], a[..., 1], a[..., 2] = rgb(color)
    a[..., 3] = m
    ctx.set_source_surface(rgba_to_surf(a), x - pad, y - asc - pad)
    ctx.paint()
    return w
