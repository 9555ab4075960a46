# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""The boy with his butterfly net: a small 2-D puppet (hip, two-bone legs
and arms, torso, big head with a cap) posed frame by frame.

All strips face right with the feet on the frame's bottom row (the squat
frame stands 10 px higher because the game draws it 10 px lower).  The
body's centre line sits about 44 px from the frame's left edge, where the
game's turning arithmetic expects it, and the net reaches forward.  In the
frames that test catches the net's hoop lies inside the catch box of that
frame (see NET_TARGETS below)."""

import math

import cairo

from .common import (OUTLINE, circle, darker, ellipse, lighter, rgb, save_keyed_gif,
                     smooth_path, src, surface, fill_stroke)

SKIN = 0xFFCFA0
SKIN_SH = 0xE9A878
HAIR = 0x8B4A1E
CAP = 0xE63946
SHIRT = 0xFFD23F
STRIPE = 0xFF8C42
SHORTS = 0x3A86FF
SHOE = 0xE63946
SOLE = 0xFFFFFF
HANDLE = 0xB9804A
HOOP = 0xFFB020
MESH = 0xF4F8FF

THIGH, SHIN = 26.0, 26.0
UPPER, FORE = 20.0, 19.0
TORSO = 37.0
HEAD_R = 23.0
ANKLE_H = 6.0
HOOP_R = 18.0
LW = 2.2

BODY_X = 44.0


def _v(a):
    return math.cos(a), math.sin(a)


def _add(p, q, k=1.0):
    return p[0] + q[0] * k, p[1] + q[1] * k


def _rot(p, ang):
    c, s = math.cos(ang), math.sin(ang)
    return p[0] * c - p[1] * s, p[0] * s + p[1] * c


def ik(a, b, l1, l2, bend):
    """Joint between a and b for bones l1, l2; bend +1 puts it to the
    left of the a->b direction (screen coordinates), -1 to the right."""
    dx, dy = b[0] - a[0], b[1] - a[1]
    d = math.hypot(dx, dy)
    d = max(1e-3, min(d, l1 + l2 - 1e-3))
    ang = math.atan2(dy, dx)
    cosA = (l1 * l1 + d * d - l2 * l2) / (2 * l1 * d)
    A = math.acos(max(-1.0, min(1.0, cosA)))
    j = ang - bend * A
    return a[0] + l1 * math.cos(j), a[1] + l1 * math.sin(j)


def limb(ctx, pts, width, color, line=OUTLINE, lw=LW):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    src(ctx, line)
    ctx.set_line_width(width + 2 * lw)
    ctx.stroke()
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    src(ctx, color)
    ctx.set_line_width(width)
    ctx.stroke()


class Pose:
    def __init__(self, hip, feet, net, far_hand=None, lean=0.0, mode="hold",
                 mouth="smile", far_heel=0.0, near_heel=0.0, swing=None):
        self.hip = hip
        self.feet = feet            # ankle positions: near, far
        self.net = net              # hoop centre target
        self.far_hand = far_hand
        self.lean = lean            # torso lean in degrees, + forward
        self.mode = mode            # "hold" (bag hangs) or "sweep" (bag trails)
        self.mouth = mouth
        self.heels = (near_heel, far_heel)   # shoe tilt (deg) per foot
        self.swing = swing          # sweep direction sign for the bag
        self.hold = (24, 24) if mode == "hold" else None   # hand offset when holding


def draw_leg(ctx, hip, ankle, shade, tilt=0.0):
    knee = ik(hip, ankle, THIGH, SHIN, -1)   # knee points forward (right)
    skin = darker(SKIN, shade) if shade else SKIN
    shorts = darker(SHORTS, shade) if shade else SHORTS
    shoe = darker(SHOE, shade) if shade else SHOE
    # shin and thigh
    limb(ctx, [knee, ankle], 11.0, skin)
    mid = _add(hip, (knee[0] - hip[0], knee[1] - hip[1]), 0.5)
    limb(ctx, [hip, knee], 13.5, skin)
    del shorts
    # sock
    sock_top = _add(ankle, (knee[0] - ankle[0], knee[1] - ankle[1]), 0.22)
    limb(ctx, [sock_top, ankle], 11.0, darker(0xFFFFFF, shade) if shade else 0xFFFFFF)
    # shoe: a rounded sneaker pointing forward
    ctx.save()
    ctx.translate(ankle[0], ankle[1] + 1.5)
    ctx.rotate(math.radians(tilt))
    ctx.move_to(-7, 3.5)
    ctx.curve_to(-9, -3, -4, -6, 1, -5)
    ctx.curve_to(6, -5, 9, -2, 13, -1)
    ctx.curve_to(17, 0, 17, 5, 13, 5)
    ctx.line_to(-5, 5)
    ctx.curve_to(-7, 5, -7.5, 4.5, -7, 3.5)
    ctx.close_path()
    fill_stroke(ctx, shoe, OUTLINE, LW)
    ctx.move_to(-6, 4.2)
    ctx.line_to(14, 4.2)
    src(ctx, SOLE)
    ctx.set_line_width(1.6)
    ctx.stroke()
    circle(ctx, 4, -2, 1.6)
    src(ctx, 0xFFFFFF)
    ctx.fill()
    ctx.restore()
    return mid


def draw_shorts(ctx, hip, shoulder, mids):
    ax, ay = shoulder[0] - hip[0], shoulder[1] - hip[1]
    ln = math.hypot(ax, ay)
    ux, uy = ax / ln, ay / ln          # up the spine
    nx, ny = -uy, ux
    top, bot, half = 7.0, -5.0, 14.5

    def band():
        p0 = (hip[0] + ux * top + nx * half, hip[1] + uy * top + ny * half)
        p1 = (hip[0] + ux * top - nx * half, hip[1] + uy * top - ny * half)
        p2 = (hip[0] + ux * bot - nx * half, hip[1] + uy * bot - ny * half)
        p3 = (hip[0] + ux * bot + nx * half, hip[1] + uy * bot + ny * half)
        ctx.move_to(*p0)
        for p in (p1, p2, p3):
            ctx.line_to(*p)
        ctx.close_path()
    legs = [(hip, m) for m in mids]
    band()
    src(ctx, OUTLINE)
    ctx.set_line_width(2 * LW)
    ctx.stroke()
    for a, b in legs:
        ctx.move_to(*a)
        ctx.line_to(*b)
        src(ctx, OUTLINE)
        ctx.set_line_width(16.0 + 2 * LW)
        ctx.stroke()
    band()
    src(ctx, SHORTS)
    ctx.fill()
    for a, b in legs:
        ctx.move_to(*a)
        ctx.line_to(*b)
        src(ctx, SHORTS)
        ctx.set_line_width(16.0)
        ctx.stroke()
    # waistband seam
    w = (hip[0] + ux * (top - 3), hip[1] + uy * (top - 3))
    ctx.move_to(w[0] + nx * (half - 2), w[1] + ny * (half - 2))
    ctx.line_to(w[0] - nx * (half - 2), w[1] - ny * (half - 2))
    src(ctx, darker(SHORTS, 0.3))
    ctx.set_line_width(1.5)
    ctx.stroke()


def draw_arm(ctx, shoulder, hand, shade, bend=1):
    skin = darker(SKIN, shade) if shade else SKIN
    shirt = darker(SHIRT, shade) if shade else SHIRT
    elbow = ik(shoulder, hand, UPPER, FORE, bend)
    limb(ctx, [shoulder, elbow, hand], 9.5, skin)
    sleeve = _add(shoulder, (elbow[0] - shoulder[0], elbow[1] - shoulder[1]), 0.5)
    sleeve = _add(shoulder, (elbow[0] - shoulder[0], elbow[1] - shoulder[1]), 0.4)
    limb(ctx, [shoulder, sleeve], 12.5, shirt)
    circle(ctx, hand[0], hand[1], 6.2)
    fill_stroke(ctx, skin, OUTLINE, LW)


def draw_torso(ctx, hip, shoulder):
    ax, ay = shoulder[0] - hip[0], shoulder[1] - hip[1]
    ln = math.hypot(ax, ay)
    ux, uy = ax / ln, ay / ln
    nx, ny = -uy, ux
    pts = []
    for t, half in ((-0.15, 14.5), (0.45, 15.5), (1.0, 13.0)):
        pts.append((hip[0] + ax * t + nx * half, hip[1] + ay * t + ny * half))
    for t, half in ((1.0, -13.0), (0.45, -16.5), (-0.15, -14.5)):
        pts.append((hip[0] + ax * t + nx * half, hip[1] + ay * t + ny * half))
    smooth_path(ctx, pts)
    lg = cairo.LinearGradient(hip[0] - 14, shoulder[1], hip[0] + 14, hip[1])
    lg.add_color_stop_rgb(0, *rgb(lighter(SHIRT, 0.25)))
    lg.add_color_stop_rgb(1, *rgb(darker(SHIRT, 0.08)))
    ctx.set_source(lg)
    ctx.fill_preserve()
    ctx.save()
    ctx.clip()
    # a stripe across the chest
    c = (hip[0] + ax * 0.55, hip[1] + ay * 0.55)
    ctx.move_to(c[0] - nx * 20, c[1] - ny * 20)
    ctx.line_to(c[0] + nx * 20, c[1] + ny * 20)
    src(ctx, STRIPE)
    ctx.set_line_width(6)
    ctx.stroke()
    ctx.restore()
    smooth_path(ctx, pts)
    src(ctx, OUTLINE)
    ctx.set_line_width(LW)
    ctx.stroke()


def draw_head(ctx, hc, tilt, mouth):
    ctx.save()
    ctx.translate(*hc)
    ctx.rotate(math.radians(tilt))
    r = HEAD_R
    # hair tufts at the back
    ctx.move_to(-r * 0.2, -r * 0.7)
    for (px, py) in ((-r * 1.05, -r * 0.55), (-r * 0.8, -r * 0.35), (-r * 1.12, -r * 0.15),
                     (-r * 0.85, r * 0.05), (-r * 1.02, r * 0.3), (-r * 0.6, r * 0.2)):
        ctx.line_to(px, py)
    ctx.close_path()
    fill_stroke(ctx, HAIR, OUTLINE, LW)
    # head
    circle(ctx, 0, 0, r)
    rg = cairo.RadialGradient(-r * 0.3, -r * 0.4, r * 0.2, 0, 0, r * 1.1)
    rg.add_color_stop_rgb(0, *rgb(lighter(SKIN, 0.25)))
    rg.add_color_stop_rgb(1, *rgb(SKIN))
    ctx.set_source(rg)
    ctx.fill_preserve()
    src(ctx, OUTLINE)
    ctx.set_line_width(LW)
    ctx.stroke()
    # nose
    circle(ctx, r * 0.98, r * 0.1, 3.6)
    fill_stroke(ctx, SKIN, OUTLINE, LW * 0.9)
    circle(ctx, r * 0.92, r * 0.08, 2.8)
    src(ctx, SKIN)
    ctx.fill()
    # ear
    circle(ctx, -r * 0.3, r * 0.16, 4.4)
    fill_stroke(ctx, SKIN, OUTLINE, LW * 0.9)
    ctx.new_sub_path()
    ctx.arc(-r * 0.3, r * 0.16, 2.0, math.radians(120), math.radians(300))
    src(ctx, SKIN_SH)
    ctx.set_line_width(1.4)
    ctx.stroke()
    # cheek
    circle(ctx, r * 0.45, r * 0.38, 3.6)
    src(ctx, 0xFF9A8A, 0.55)
    ctx.fill()
    # eye
    ellipse(ctx, r * 0.58, -r * 0.1, 2.8, 4.2)
    src(ctx, 0x2B1D0E)
    ctx.fill()
    circle(ctx, r * 0.62, -r * 0.2, 1.1)
    src(ctx, 0xFFFFFF)
    ctx.fill()
    # brow
    ctx.move_to(r * 0.38, -r * 0.5)
    ctx.curve_to(r * 0.5, -r * 0.58, r * 0.66, -r * 0.56, r * 0.76, -r * 0.46)
    src(ctx, HAIR)
    ctx.set_line_width(2)
    ctx.stroke()
    # mouth
    if mouth == "open":
        ctx.move_to(r * 0.5, r * 0.48)
        ctx.curve_to(r * 0.58, r * 0.82, r * 0.86, r * 0.8, r * 0.88, r * 0.46)
        ctx.close_path()
        fill_stroke(ctx, 0xB3202A, OUTLINE, 1.5)
    else:
        ctx.move_to(r * 0.5, r * 0.5)
        ctx.curve_to(r * 0.6, r * 0.72, r * 0.82, r * 0.7, r * 0.9, r * 0.45)
        src(ctx, OUTLINE)
        ctx.set_line_width(1.8)
        ctx.stroke()
    # cap: dome and a bill pointing forward
    ctx.new_sub_path()
    ctx.arc(0, -r * 0.12, r * 1.02, math.radians(192), math.radians(352))
    ctx.curve_to(r * 0.7, -r * 0.2, -r * 0.7, -r * 0.2, -r * 1.0, -r * 0.32)
    ctx.close_path()
    lg = cairo.LinearGradient(-r, -r, r, 0)
    lg.add_color_stop_rgb(0, *rgb(lighter(CAP, 0.3)))
    lg.add_color_stop_rgb(1, *rgb(darker(CAP, 0.1)))
    ctx.set_source(lg)
    ctx.fill_preserve()
    src(ctx, OUTLINE)
    ctx.set_line_width(LW)
    ctx.stroke()
    ctx.move_to(r * 0.55, -r * 0.38)
    ctx.curve_to(r * 1.1, -r * 0.5, r * 1.55, -r * 0.42, r * 1.62, -r * 0.28)
    ctx.curve_to(r * 1.5, -r * 0.16, r * 0.9, -r * 0.16, r * 0.6, -r * 0.2)
    ctx.close_path()
    fill_stroke(ctx, darker(CAP, 0.12), OUTLINE, LW)
    circle(ctx, -r * 0.05, -r * 1.12, 2.6)
    fill_stroke(ctx, 0xFFFFFF, OUTLINE, 1.4)
    ctx.restore()


def net_geometry(shoulder, target, hold=None):
    if hold is not None:
        hand = _add(shoulder, hold)
        dx, dy = target[0] - hand[0], target[1] - hand[1]
        d = math.hypot(dx, dy)
        u = (dx / d, dy / d)
        return u, hand, d - HOOP_R
    dx, dy = target[0] - shoulder[0], target[1] - shoulder[1]
    reach = math.hypot(dx, dy)
    u = (dx / reach, dy / reach)
    # the arm points a little more forward and down than the handle, so
    # the hands swing in front of the face, not across it
    arm = _rot(u, math.radians(32))
    hand = _add(shoulder, arm, 33.0)
    dx, dy = target[0] - hand[0], target[1] - hand[1]
    d = math.hypot(dx, dy)
    u = (dx / d, dy / d)
    return u, hand, d - HOOP_R


def draw_net(ctx, shoulder, pose):
    u, hand, handle = net_geometry(shoulder, pose.net, pose.hold)
    back = _add(hand, u, -9)
    a = _add(hand, u, handle)            # the rim end at the handle
    b = _add(hand, u, handle + 2 * HOOP_R)
    c = _add(hand, u, handle + HOOP_R)   # hoop centre
    if pose.mode == "sweep":
        t = (-u[1], u[0])                # clockwise motion direction
        tip = _add(_add(c, t, -30 * (pose.swing or 1.0)), u, 4)
    else:
        tip = _add(c, (-0.35, 1.0), 26)
    # the bag: a see-through mesh
    def bag():
        ctx.move_to(*a)
        m1 = _add(_add(a, (tip[0] - a[0], tip[1] - a[1]), 0.55), u, -4)
        ctx.curve_to(m1[0], m1[1], tip[0] - u[0] * 6, tip[1] - u[1] * 6, *tip)
        m2 = _add(_add(b, (tip[0] - b[0], tip[1] - b[1]), 0.55), u, 4)
        ctx.curve_to(tip[0] + u[0] * 6, tip[1] + u[1] * 6, m2[0], m2[1], *b)
        ctx.close_path()
    ctx.save()
    bag()
    src(ctx, 0xFFFFFF, 0.0)
    ctx.clip()
    src(ctx, MESH)
    ctx.set_line_width(1.4)
    minx = min(a[0], b[0], tip[0]) - 40
    maxx = max(a[0], b[0], tip[0]) + 40
    miny = min(a[1], b[1], tip[1]) - 40
    maxy = max(a[1], b[1], tip[1]) + 40
    k = minx - (maxy - miny)
    while k < maxx:
        ctx.move_to(k, miny)
        ctx.line_to(k + (maxy - miny), maxy)
        ctx.move_to(k + (maxy - miny), miny)
        ctx.line_to(k, maxy)
        k += 6
    ctx.stroke()
    ctx.restore()
    bag()
    src(ctx, 0x7A8A9A)
    ctx.set_line_width(1.6)
    ctx.stroke()
    # handle
    limb(ctx, [back, a], 4.5, HANDLE)
    # hoop seen almost edge-on
    ellipse(ctx, c[0], c[1], HOOP_R + 1, 6.5, math.atan2(u[1], u[0]))
    src(ctx, OUTLINE)
    ctx.set_line_width(5.2)
    ctx.stroke()
    ellipse(ctx, c[0], c[1], HOOP_R + 1, 6.5, math.atan2(u[1], u[0]))
    src(ctx, HOOP)
    ctx.set_line_width(2.6)
    ctx.stroke()
    return hand, c


def draw_boy(ctx, pose):
    hip = pose.hip
    lean = math.radians(pose.lean)
    shoulder = _add(hip, _rot((0, -TORSO), lean))
    head = _add(shoulder, _rot((3, -HEAD_R - 3), lean * 0.6))
    near_sh = _add(shoulder, _rot((3, 4), lean))
    far_sh = _add(shoulder, _rot((-3, 3), lean))
    # far arm and far leg first, in shade
    fh = pose.far_hand or _add(far_sh, (-6, 30))
    draw_arm(ctx, far_sh, fh, 0.18, bend=1)
    m1 = draw_leg(ctx, _add(hip, (-3, 0)), pose.feet[1], 0.18, pose.heels[1])
    m0 = draw_leg(ctx, _add(hip, (3, 1)), pose.feet[0], 0.0, pose.heels[0])
    draw_torso(ctx, hip, shoulder)
    draw_shorts(ctx, hip, shoulder, [_add(m1, (-3, 0), 0), m0])
    behind = pose.net[0] < head[0] + 4 and pose.net[1] < head[1]
    if behind:
        hand, c = draw_net(ctx, near_sh, pose)
        draw_head(ctx, head, pose.lean * 0.3, pose.mouth)
    else:
        draw_head(ctx, head, pose.lean * 0.3, pose.mouth)
        hand, c = draw_net(ctx, near_sh, pose)
    draw_arm(ctx, near_sh, hand, 0.0, bend=1 if hand[1] > near_sh[1] - 10 else -1)
    return c


# ----------------------------------------------------------------- poses

def walk_pose(f, fh):
    p = f / 10.0
    ground = fh - 1
    hip_y = ground - ANKLE_H - 48 + 2.0 * math.cos(4 * math.pi * p)
    hip = (BODY_X, hip_y)
    feet = []
    for ph in (p, (p + 0.5) % 1.0):
        if ph < 0.5:                      # stance: the foot slides back
            x = BODY_X + 22 - 44 * (ph / 0.5)
            y = ground - ANKLE_H
            tilt = 0.0
        else:                             # swing: lift and bring forward
            t = (ph - 0.5) / 0.5
            x = BODY_X - 22 + 44 * t
            y = ground - ANKLE_H - 11 * math.sin(math.pi * t)
            tilt = -10 * math.sin(math.pi * t)
        feet.append(((x, y), tilt))
    sw = math.sin(2 * math.pi * p)
    far_hand = (BODY_X - 4 - 14 * sw, hip_y - 6)
    net = (152 + 2 * math.sin(2 * math.pi * p), 58 - 2 * math.cos(4 * math.pi * p))
    return Pose(hip, [feet[0][0], feet[1][0]], net, far_hand, lean=6,
                near_heel=feet[0][1], far_heel=feet[1][1])


def stand_pose(fh):
    ground = fh - 1
    hip = (BODY_X, ground - ANKLE_H - 49)
    return Pose(hip, [(BODY_X + 8, ground - ANKLE_H), (BODY_X - 8, ground - ANKLE_H)],
                (156, 60), (BODY_X - 10, hip[1] - 4), lean=3)


def squat_pose(fh):
    ground = fh - 1 - 10
    hip = (BODY_X - 4, ground - ANKLE_H - 27)
    return Pose(hip, [(BODY_X + 12, ground - ANKLE_H), (BODY_X - 2, ground - ANKLE_H)],
                (150, 84), (BODY_X + 14, hip[1] - 2), lean=22)


# Hoop centres of the sweeps, in frame coordinates facing right.  Ground
# sweep (185 x 230): frame 1 tests box 0 (0..91, 4..40), frames 2 and 3
# box 1 (80..156, 16..50), frames 4 and 5 box 2 (145..170, 40..220).  Air
# sweep (205 x 250): frames 1 to 3 box 0 (0..140, 0..75, or 10..150 when
# mirrored), frame 4 box 1 (130..160, 60..100 for both facings), frames 5
# and 0 box 2 (145..175, 48..220 for both facings).
GROUND_NET = [(30, 56), (48, 26), (94, 32), (112, 38), (157, 100), (157, 168)]
AIR_NET = [(160, 112), (44, 46), (86, 30), (122, 44), (146, 80), (160, 150)]


def sweep_pose(f, fh):
    ground = fh - 1
    lean = [-6, -2, 4, 8, 14, 20][f]
    hip = (BODY_X + [-2, 0, 2, 3, 4, 5][f], ground - ANKLE_H - 48 + [0, -2, -3, -2, 0, 1][f])
    feet = [(BODY_X + 14, ground - ANKLE_H), (BODY_X - 12, ground - ANKLE_H)]
    far_hand = [(BODY_X - 18, hip[1] - 20), (BODY_X - 16, hip[1] - 14),
                (BODY_X - 12, hip[1] - 6), (BODY_X - 10, hip[1]), (BODY_X - 8, hip[1] + 2),
                (BODY_X - 6, hip[1] + 2)][f]
    return Pose(hip, feet, GROUND_NET[f], far_hand, lean=lean, mode="sweep",
                mouth="open" if f in (2, 3, 4) else "smile",
                near_heel=8 if f >= 3 else 0)


def jump_pose(f, fh):
    ground = fh - 1
    if f == 0:
        # take-off / landing pose: knees drawn up, net held forward
        hip = (BODY_X + 6, ground - ANKLE_H - 34)
        feet = [(BODY_X + 24, ground - ANKLE_H), (BODY_X - 4, ground - ANKLE_H - 4)]
        return Pose(hip, feet, AIR_NET[0], (BODY_X - 24, hip[1] - 14), lean=12,
                    mouth="open", near_heel=-10, far_heel=-20)
    lean = [0, -6, 0, 8, 14, 20][f]
    hip = (BODY_X + 6, ground - ANKLE_H - 40)
    tuck = [0, 4, 6, 5, 3, 2][f]
    feet = [(BODY_X + 22, ground - ANKLE_H - tuck), (BODY_X - 10, ground - ANKLE_H - tuck * 0.3)]
    far_hand = (BODY_X - 26 + f, hip[1] - 8 + f)
    return Pose(hip, feet, AIR_NET[f], far_hand, lean=lean, mode="sweep", mouth="open",
                near_heel=-18, far_heel=-28)


def strip(path, frames, fw, fh, pose_fn):
    s, ctx = surface(fw * frames, fh)
    hoops = []
    for f in range(frames):
        ctx.save()
        ctx.rectangle(f * fw, 0, fw, fh)
        ctx.clip()
        ctx.translate(f * fw, 0)
        hoops.append(draw_boy(ctx, pose_fn(f)))
        ctx.restore()
    save_keyed_gif(path, s, (fw * frames, fh))
    return hoops


def check_boxes(hoops, boxes, name):
    """The hoop centre of every tested frame must lie inside its box."""
    for f, box in boxes.items():
        x, y = hoops[f]
        l, t, r, b = box
        if not (l < x < r and t < y < b):
            raise ValueError("%s frame %d: hoop at (%.0f, %.0f) misses box %s" % (name, f, x, y, box))


def build(data_dir, log):
    strip("%s/walkboy1.tga" % data_dir, 10, 173, 161, lambda f: walk_pose(f, 161))
    strip("%s/staysitboy1.tga" % data_dir, 2, 185, 161,
          lambda f: stand_pose(161) if f == 0 else squat_pose(161))
    hoops = strip("%s/netflipboy1.tga" % data_dir, 6, 185, 230, lambda f: sweep_pose(f, 230))
    check_boxes(hoops, {1: (0, 4, 91, 40), 2: (80, 16, 156, 50), 3: (80, 16, 156, 50),
                        4: (145, 40, 170, 220), 5: (145, 40, 170, 220)}, "netflipboy1")
    # the spare sweep strip: the same swing played backwards, from the
    # front up over the head
    strip("%s/netflipboy2.tga" % data_dir, 6, 185, 230, lambda f: reverse_sweep(f, 230))
    hoops = strip("%s/jumpboy.tga" % data_dir, 6, 205, 250, lambda f: jump_pose(f, 250))
    check_boxes(hoops, {0: (145, 48, 175, 220), 1: (10, 0, 140, 75), 2: (10, 0, 140, 75),
                        3: (10, 0, 140, 75), 4: (130, 60, 160, 100), 5: (145, 48, 175, 220)},
                "jumpboy")


def reverse_sweep(f, fh):
    p = sweep_pose(5 - f, fh)
    p.swing = -1.0
    return p
