#!/usr/bin/python3
"""Makes the desktop icon packaging/flitcatch.png from the first butterfly's
first frame: magenta becomes transparent, scaled up with hard pixels kept
soft by a final smooth pass. Run after the art generator."""
import os
from PIL import Image

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
src = Image.open(os.path.join(root, "data", "data", "butterfly1.tga")).convert("RGBA")
frame_w = src.width // 8
frame = src.crop((0, 0, frame_w, src.height))
px = frame.load()
for y in range(frame.height):
    for x in range(frame.width):
        r, g, b, a = px[x, y]
        if (r, g, b) == (255, 0, 255):
            px[x, y] = (0, 0, 0, 0)
bbox = frame.getbbox() or (0, 0, frame.width, frame.height)
frame = frame.crop(bbox)
side = max(frame.width, frame.height)
square = Image.new("RGBA", (side, side), (0, 0, 0, 0))
square.paste(frame, ((side - frame.width) // 2, (side - frame.height) // 2))
icon = square.resize((128, 128), Image.LANCZOS)
out = os.path.join(root, "packaging", "flitcatch.png")
icon.save(out, optimize=False)
print("wrote", out)
