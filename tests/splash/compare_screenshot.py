#!/usr/bin/env python3
"""compare_screenshot.py SHOT.ppm DECODED.ppm [TOLERANCE]

Checks a screenshot taken while the splash is up against our decoder's output
for the picture: the window has the picture's size, centred on the screen
(halves truncated toward zero); the root window shows just outside it; its
thin frame is drawn on its outermost pixels; and the client area inside the
frame shows the picture's pixels from its top-left corner, exactly or within
TOLERANCE per channel (for an X server whose depth rounds colours).
"""
import sys


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise SystemExit(f"{path}: not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:pos + 1 + width * height * 3]
    if len(pixels) != width * height * 3:
        raise SystemExit(f"{path}: pixel data is short")
    return width, height, pixels


def half_toward_zero(value):
    return value // 2 if value >= 0 else -((-value) // 2)


def main():
    if len(sys.argv) not in (3, 4):
        raise SystemExit(__doc__)
    screen_w, screen_h, shot = read_ppm(sys.argv[1])
    pic_w, pic_h, picture = read_ppm(sys.argv[2])
    tolerance = int(sys.argv[3]) if len(sys.argv) == 4 else 0
    left = half_toward_zero(screen_w - pic_w)
    top = half_toward_zero(screen_h - pic_h)

    def on_screen(x, y):
        i = (y * screen_w + x) * 3
        return tuple(shot[i:i + 3])

    root = on_screen(0, 0)
    problems = []

    # Just outside the window: the root window.
    outside = [(left - 1, y) for y in range(top, top + pic_h)] + [(left + pic_w, y) for y in range(top, top + pic_h)]
    outside += [(x, top - 1) for x in range(left, left + pic_w)] + [(x, top + pic_h) for x in range(left, left + pic_w)]
    bad = [p for p in outside if 0 <= p[0] < screen_w and 0 <= p[1] < screen_h and on_screen(*p) != root]
    if bad:
        problems.append(f"{len(bad)} pixels just outside the window are not the root colour, first at {bad[0]}")

    # The window's outermost pixels: the frame, drawn by the platform.
    frame = [(left, y) for y in range(top, top + pic_h)] + [(left + pic_w - 1, y) for y in range(top, top + pic_h)]
    frame += [(x, top) for x in range(left, left + pic_w)] + [(x, top + pic_h - 1) for x in range(left, left + pic_w)]
    bad = [p for p in frame if 0 <= p[0] < screen_w and 0 <= p[1] < screen_h and on_screen(*p) == root]
    if bad:
        problems.append(f"{len(bad)} frame pixels show the root colour, first at {bad[0]}")

    # The client area: the picture from its own top-left corner.
    worst, wrong, first = 0, 0, None
    for y in range(pic_h - 2):
        for x in range(pic_w - 2):
            sx, sy = left + 1 + x, top + 1 + y
            if not (0 <= sx < screen_w and 0 <= sy < screen_h):
                continue
            i = (y * pic_w + x) * 3
            diff = max(abs(a - b) for a, b in zip(on_screen(sx, sy), picture[i:i + 3]))
            worst = max(worst, diff)
            if diff > tolerance:
                wrong += 1
                first = first or (x, y, on_screen(sx, sy), tuple(picture[i:i + 3]))
    if wrong:
        x, y, shown, decoded = first
        problems.append(f"{wrong} client pixels differ by more than {tolerance}; first at picture ({x}, {y}): "
                        f"screen {shown}, decoder {decoded}")

    where = f"picture {pic_w}x{pic_h} at ({left}, {top}) on {screen_w}x{screen_h}"
    if problems:
        print(f"compare_screenshot: {where}:", *problems, sep="\n  ", file=sys.stderr)
        return 1
    print(f"compare_screenshot: {where}: frame in place, client area {pic_w - 2}x{pic_h - 2} "
          f"matches our decoder (largest difference {worst})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
