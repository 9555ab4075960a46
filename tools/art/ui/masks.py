# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Colour masks of the mouse response screens and the mouse table that names them.

A mask is magenta wherever the mouse means nothing; each clickable region is a
rectangle of one exact colour (rectangles are inclusive pixel ranges). The
mouse table lists the same screens, colours and events in the same order, so
the two are built from one table here.
"""
import numpy as np

from . import core

USER_MODES = [
    ("FF0000", (223, 139, 421, 202), "DOB_EVENT_USER14", "DOB_MOUSESTANDART", "Arcade"),
    ("FFFF00", (200, 208, 443, 271), "DOB_EVENT_USER15", "DOB_MOUSESTANDART", "Alphabet"),
    ("00FF00", (221, 278, 419, 341), "DOB_EVENT_USER16", "DOB_MOUSESTANDART", "Numeric"),
    ("0B9948", (232, 354, 402, 417), "DOB_EVENT_USER17", "DOB_MOUSESTANDART", "Super"),
]
FEEDBACK = ("FFFFFF", (523, 410, 631, 463), "DOB_EVENT_SYSTEM", "ORIOLE_SITE_FEEDBACK_SHOW",
            "maker's feedback page")

# (screen name, mask block, size, colour key prefix, entries)
# entry: (colour RRGGBB, rectangle or None, event type, action, remark)
SCREENS = [
    ("Menu_Scr", "rsp_scr\\menu_mask.gif", (640, 480), "Menu_color", [
        ("FF0000", (219, 208, 420, 262), "DOB_EVENT_USER10", "DOB_MOUSESTANDART", "Start"),
        ("FFFF00", (213, 269, 432, 319), "DOB_EVENT_USER11", "DOB_MOUSESTANDART", "Scores"),
        ("00FF00", (256, 327, 393, 378), "DOB_EVENT_USER12", "DOB_MOUSESTANDART", "Rules"),
        ("0000FF", (273, 394, 373, 440), "DOB_EVENT_USER13", "DOB_MOUSESTANDART", "Exit"),
        FEEDBACK,
    ]),
    ("OK_Dialog_Scr", "rsp_scr\\ok_dialog_mask.gif", (320, 120), "OK_Dialog_color", [
        ("F5989D", (0, 0, 319, 119), "DOB_EVENT_KEYDOWN", "DOB_SELECT", "the whole notice is its OK button"),
    ]),
    ("YESNO_Dialog_Scr", "rsp_scr\\yesno_dialog_mask.gif", (304, 141), "YESNO_Dialog_color", [
        ("FFFF00", (53, 78, 125, 118), "DOB_EVENT_USER10", "DOB_MOUSESTANDART", "Yes"),
        ("FF0000", (184, 83, 250, 120), "DOB_EVENT_USER11", "DOB_MOUSESTANDART", "No"),
    ]),
    ("Diff_Scr", "rsp_scr\\menu_diff_mask.gif", (640, 480), "Diff_color", USER_MODES + [FEEDBACK]),
    ("Diff2_Scr", "rsp_scr\\menu_diff_mask.gif", (640, 480), "Diff2_color", USER_MODES + [
        ("0000FF", None, "DOB_EVENT_USER18", "DOB_MOUSESTANDART", "Alphabet Easy"),
        ("552A55", None, "DOB_EVENT_USER19", "DOB_MOUSESTANDART", "Alphabet Hard"),
        FEEDBACK,
    ]),
    ("Diff3_Scr", "rsp_scr\\menu_diff_mask.gif", (640, 480), "Diff3_color", USER_MODES + [
        ("B2B2B2", None, "DOB_EVENT_USER20", "DOB_MOUSESTANDART", "Numeric Easy"),
        ("00AAD4", None, "DOB_EVENT_USER21", "DOB_MOUSESTANDART", "Numeric Hard"),
        FEEDBACK,
    ]),
    ("GameOver_Scr", "rsp_scr\\game_over_mask.gif", (640, 480), "GameOver_color", [
        ("00FFFF", (158, 107, 480, 276), "DOB_EVENT_KEYDOWN", "DOB_SELECT", "the game-over notice"),
    ]),
    ("NextLevel_Scr", "rsp_scr\\end_level_mask.gif", (640, 480), "NextLevel_color", [
        ("FF0000", (198, 204, 438, 266), "DOB_EVENT_KEYDOWN", "DOB_SELECT", "the Next button"),
    ]),
    ("Score_Scr", "rsp_scr\\score_mask.gif", (640, 480), "Score_color", [
        ("00FFFF", (272, 414, 390, 466), "DOB_EVENT_KEYDOWN", "DOB_SELECT", "the OK button"),
    ]),
    ("Help_Scr", "rsp_scr\\help_mask.gif", (640, 480), "Help_color", [
        ("00FFFF", (313, 424, 338, 443), "DOB_EVENT_KEYDOWN", "DOB_KEYC", "close the help"),
        ("FFFF00", (273, 427, 287, 442), "DOB_EVENT_KEYDOWN", "DOB_LEFT", "previous page"),
        ("FF0000", (363, 427, 377, 442), "DOB_EVENT_KEYDOWN", "DOB_RIGHT", "next page"),
    ]),
    ("TheEnd_Scr", "rsp_scr\\the_end_mask.gif", (640, 480), "TheEnd_color", [
        ("FF0000", (225, 209, 411, 270), "DOB_EVENT_KEYDOWN", "DOB_SELECT", "the final map"),
    ]),
]

# The Easy/Hard halves are small masks drawn into the mode-menu mask at load
# time, so they follow the submenu picture beside Alphabet and Numeric.
SMALL_MASKS = [
    ("rsp_scr\\menu_diff2_mask.gif", (78, 62), "0000FF", "552A55"),
    ("rsp_scr\\menu_diff3_mask.gif", (78, 62), "B2B2B2", "00AAD4"),
]

# Where the game draws the small masks into the Diff2/Diff3 screen masks.
SMALL_MASK_PLACES = {"rsp_scr\\menu_diff2_mask.gif": (466, 235), "rsp_scr\\menu_diff3_mask.gif": (446, 306)}

BMP_MASKS = {"rsp_scr\\help_mask.gif", "rsp_scr\\the_end_mask.gif"}


def _paint(size, rects):
    w, h = size
    img = np.zeros((h, w, 3), dtype=np.uint8)
    img[:, :] = core.KEY
    for colour, (x0, y0, x1, y1) in rects:
        img[y0:y1 + 1, x0:x1 + 1] = core.hexrgb(colour)
    return img


def build_masks():
    done = set()
    for name, block, size, prefix, entries in SCREENS:
        if block in done:
            continue
        done.add(block)
        rects = [(e[0], e[1]) for e in entries if e[1] is not None]
        img = _paint(size, rects)
        # Palette order: key first, then the region colours as listed.
        im = core.indexed_from_rgb(img)
        if block in BMP_MASKS:
            core.save_bmp(im, block.replace("\\", "/"))
        else:
            core.save_gif(im, block.replace("\\", "/"))
    for block, (w, h), upper, lower in SMALL_MASKS:
        half = h // 2
        img = _paint((w, h), [(upper, (0, 0, w - 1, half - 1)), (lower, (0, half, w - 1, h - 1))])
        core.save_gif(core.indexed_from_rgb(img), block.replace("\\", "/"))


def region(screen, remark):
    """Rectangle of a region on the full screen (used to fit the buttons)."""
    for name, block, size, prefix, entries in SCREENS:
        if name == screen:
            for e in entries:
                if e[4] == remark and e[1] is not None:
                    return e[1]
    small = {"Diff2_Scr": SMALL_MASKS[0], "Diff3_Scr": SMALL_MASKS[1]}[screen]
    block, (w, h), upper, lower = small
    x, y = SMALL_MASK_PLACES[block]
    half = h // 2
    if remark.endswith("Easy"):
        return (x, y, x + w - 1, y + half - 1)
    if remark.endswith("Hard"):
        return (x, y + half, x + w - 1, y + h - 1)
    raise KeyError((screen, remark))


def mouse_ini():
    L = []
    L.append("; Flitcatch mouse response screens.")
    L.append(";")
    L.append("; Each screen pairs a colour mask picture with a table of colours. Moving")
    L.append("; or clicking the mouse looks up the mask pixel under the pointer; pure")
    L.append("; magenta (FF00FF) belongs to no region and shows the arrow cursor, every")
    L.append("; other colour shows the hand and sends the event of its entry.")
    L.append(";")
    L.append("; Resp_scr_<n> = screen name, mask picture, colour key prefix")
    L.append(";     n counts from 0 without gaps; the first missing n ends the list.")
    L.append("; <prefix><m> = colour RRGGBB, event type, action")
    L.append(";     m counts from 0 without gaps; the first missing m ends the screen.")
    L.append(";     event types: DOB_EVENT_USER<n>, DOB_EVENT_KEYDOWN, DOB_EVENT_SYSTEM")
    L.append(";     actions: DOB_MOUSESTANDART (a button: hovering sends the type with")
    L.append(";     DOB_MOUSEOVER, clicking with DOB_SELECT), DOB_SELECT, DOB_KEYC,")
    L.append(";     DOB_LEFT, DOB_RIGHT, DOB_UP, DOB_DOWN, ORIOLE_SITE_FEEDBACK_SHOW")
    L.append(";     (with DOB_EVENT_SYSTEM: opens the feedback web page).")
    L.append("; Elements are separated by commas. Lines starting with // are remarks.")
    L.append("")
    L.append("[Mouse]")
    L.append("")
    L.append("// The screens")
    for n, (name, block, size, prefix, entries) in enumerate(SCREENS):
        L.append("Resp_scr_%d = %s, %s, %s" % (n, name, block, prefix))
    for name, block, size, prefix, entries in SCREENS:
        L.append("")
        L.append("// %s (%s)" % (name, block))
        if name in ("Diff2_Scr", "Diff3_Scr"):
            small = "rsp_scr\\menu_diff2_mask.gif" if name == "Diff2_Scr" else "rsp_scr\\menu_diff3_mask.gif"
            x, y = SMALL_MASK_PLACES[small]
            L.append("// Easy and Hard come from %s, drawn in at (%d, %d)" % (small, x, y))
        for m, (colour, rect, etype, action, remark) in enumerate(entries):
            L.append("// %s" % remark)
            L.append("%s%d = %s, %s, %s" % (prefix, m, colour, etype, action))
    L.append("")
    core.save_text("\n".join(L), "rsp_scr/mouse.ini")


def build():
    build_masks()
    mouse_ini()
