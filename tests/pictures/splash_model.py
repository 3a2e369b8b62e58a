#!/usr/bin/env python3
"""An independent model of the splash decoder's arithmetic for well-formed
baseline pictures, written from the decoder's design rather than its code:
standard Huffman decoding (ITU-T T.81 Annex F), the AAN-scaled quantisation
tables, the fixed-point inverse DCT with its 16-bit workspace, the integer
YCbCr conversion and the three MCU layouts. It prints the pixel hash of
each file; with --check it decodes every picture of the pin file that
picture_pins_test.cpp reads and fails unless each size and hash is the
pinned one, so the pins hold for two implementations.

usage: splash_model.py FILE.jpg...
       splash_model.py --check PINS.txt FIXTURE_DIR
"""
import os
import math
import sys

ZIGZAG = [0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6, 7, 14,
          21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60,
          61, 54, 47, 55, 62, 63]


def s(k):
    return 1.0 if k == 0 else math.sqrt(2) * math.cos(k * math.pi / 16)


AAN = [round(16384 * s(i) * s(j)) for i in range(8) for j in range(8)]
assert AAN[:8] == [16384, 22725, 21407, 19266, 16384, 12873, 8867, 4520]


def wrap32(x):
    x &= 0xFFFFFFFF
    return x - (1 << 32) if x & 0x80000000 else x


def low16(x):
    x &= 0xFFFF
    return x - 0x10000 if x & 0x8000 else x


def mul(x, k):
    return wrap32(x * k) >> 8


def butterfly(x):
    x = [wrap32(v) for v in x]
    t10, t11 = wrap32(x[0] + x[4]), wrap32(x[0] - x[4])
    t13 = wrap32(x[2] + x[6])
    t12 = wrap32(mul(wrap32(x[2] - x[6]), 362) - t13)
    e0, e3, e1, e2 = wrap32(t10 + t13), wrap32(t10 - t13), wrap32(t11 + t12), wrap32(t11 - t12)
    z13, z10 = wrap32(x[5] + x[3]), wrap32(x[5] - x[3])
    z11, z12 = wrap32(x[1] + x[7]), wrap32(x[1] - x[7])
    o7 = wrap32(z11 + z13)
    p11 = mul(wrap32(z11 - z13), 362)
    z5 = mul(wrap32(z10 + z12), 473)
    p10 = wrap32(mul(z12, 277) - z5)
    p12 = wrap32(mul(z10, -669) + z5)
    o6 = wrap32(p12 - o7)
    o5 = wrap32(p11 - o6)
    o4 = wrap32(p10 + o5)
    y = [0] * 8
    y[0], y[7] = e0 + o7, e0 - o7
    y[1], y[6] = e1 + o6, e1 - o6
    y[2], y[5] = e2 + o5, e2 - o5
    y[4], y[3] = e3 + o4, e3 - o4
    return [wrap32(v) for v in y]


def clamp(v):
    return 0 if v < 0 else 255 if v > 255 else v


def idct(coef, q):
    ws = [0] * 64
    for j in range(8):
        if all(coef[i * 8 + j] == 0 for i in range(1, 8)):
            v = low16(coef[j] * q[j])
            for i in range(8):
                ws[i * 8 + j] = v
        else:
            y = butterfly([coef[i * 8 + j] * q[i * 8 + j] for i in range(8)])
            for i in range(8):
                ws[i * 8 + j] = low16(y[i])
    out = [0] * 64
    for i in range(8):
        w = ws[i * 8:i * 8 + 8]
        if all(v == 0 for v in w[1:]):
            out[i * 8:i * 8 + 8] = [clamp((w[0] >> 5) + 128)] * 8
        else:
            y = butterfly(w)
            out[i * 8:i * 8 + 8] = [clamp((v >> 5) + 128) for v in y]
    return out


def ycc(y, cb, cr):
    cb, cr = cb - 128, cr - 128
    r = y + ((cr * 45) >> 5)
    g = y - ((cb * 11) >> 5) - ((cr * 23) >> 5)
    b = y + ((cb * 57) >> 5)
    return clamp(r), clamp(g), clamp(b)


class Bits:
    def __init__(self, data, pos):
        self.data, self.pos, self.byte, self.left = data, pos, 0, 0

    def bit(self):
        if self.left == 0:
            b = self.data[self.pos]
            self.pos += 1
            if b == 0xFF:
                assert self.data[self.pos] == 0x00
                self.pos += 1
            self.byte, self.left = b, 8
        self.left -= 1
        return (self.byte >> self.left) & 1

    def bits(self, n):
        v = 0
        for _ in range(n):
            v = v * 2 + self.bit()
        return v

    def restart(self):
        self.left = 0
        assert self.data[self.pos] == 0xFF and 0xD0 <= self.data[self.pos + 1] <= 0xD7
        self.pos += 2


def huffman(counts, symbols):
    table, code, k = {}, 0, 0
    for length in range(1, 17):
        for _ in range(counts[length - 1]):
            table[(length, code)] = symbols[k]
            k += 1
            code += 1
        code *= 2
    return table


def decode_symbol(bits, table):
    code = 0
    for length in range(1, 17):
        code = code * 2 + bits.bit()
        if (length, code) in table:
            return table[(length, code)]
    raise SystemExit("bad Huffman code")


def extend(v, n):
    return v - (1 << n) + 1 if n and v < (1 << (n - 1)) else v


def decode(path):
    d = open(path, "rb").read()
    i, qt, dc, ac, restart = 2, {}, {}, {}, 0
    while True:
        code = d[i + 1]
        length = d[i + 2] << 8 | d[i + 3]
        body = d[i + 4:i + 2 + length]
        if code == 0xDB:
            k = 0
            while k < len(body):
                t = body[k] & 15
                q = [0] * 64
                for z in range(64):
                    q[ZIGZAG[z]] = (body[k + 1 + z] * AAN[ZIGZAG[z]]) >> 12
                qt[t] = q
                k += 65
        elif code == 0xC4:
            k = 0
            while k < len(body):
                counts = body[k + 1:k + 17]
                n = sum(counts)
                (dc if body[k] >> 4 == 0 else ac)[body[k] & 15] = huffman(counts, body[k + 17:k + 17 + n])
                k += 17 + n
        elif code == 0xC0:
            height, width = body[1] << 8 | body[2], body[3] << 8 | body[4]
            comps = [(body[6 + 3 * c], body[7 + 3 * c] >> 4, body[7 + 3 * c] & 15, body[8 + 3 * c])
                     for c in range(body[5])]
        elif code == 0xDD:
            restart = body[0] << 8 | body[1]
        elif code == 0xDA:
            sel = {body[1 + 2 * c]: body[2 + 2 * c] for c in range(body[0])}
            break
        i += 2 + length
    bits = Bits(d, i + 2 + length)
    words = [0] * (width * height)
    preds = {c[0]: 0 for c in comps}

    def block(cid):
        quant = qt[[c for c in comps if c[0] == cid][0][3]]
        coef = [0] * 64
        t = decode_symbol(bits, dc[sel[cid] >> 4])
        preds[cid] = low16(preds[cid] + extend(bits.bits(t), t))
        coef[0] = preds[cid]
        k = 1
        while k < 64:
            rs = decode_symbol(bits, ac[sel[cid] & 15])
            size, run = rs & 15, rs >> 4
            if size:
                k += run
                coef[ZIGZAG[k]] = extend(bits.bits(size), size)
                k += 1
            elif run == 15:
                k += 16
            else:
                break
        return idct(coef, quant)

    grey = len(comps) == 1
    lh, lv = (1, 1) if grey else (comps[0][1], comps[0][2])
    mw, mh = 8 * lh, 8 * lv
    row = 0
    for my in range(0, height, mh):
        for mx in range(0, width, mw):
            lumas = [block(comps[0][0]) for _ in range(lh * lv)]
            if not grey:
                cb, cr = block(2), block(3)
            for n, blk in enumerate(lumas):
                bx, by = (n % lh) * 8, (n // lh) * 8
                for y in range(8):
                    for x in range(8):
                        px, py = mx + bx + x, my + by + y
                        if px >= width or py >= height:
                            continue
                        v = blk[y * 8 + x]
                        if grey:
                            r = g = b = v
                        else:
                            ci = (by + y) // lv * 8 + (bx + x) // lh
                            r, g, b = ycc(v, cb[ci], cr[ci])
                        words[px + width * py] = 0xFF000000 | r << 16 | g << 8 | b
        row += 1
        if restart and my + mh < height:
            bits.restart()
            preds = {c[0]: 0 for c in comps}
    return width, height, words


def fnv(words):
    h = 14695981039346656037
    for w in words:
        for shift in (0, 8, 16, 24):
            h ^= (w >> shift) & 0xFF
            h = (h * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return h


def check(pins_path, fixture_dir):
    wrong = 0
    pins = 0
    with open(pins_path) as pins_file:
        for line in pins_file:
            if not line.strip() or line.startswith("#"):
                continue
            name, width, height, pinned = line.split()
            w, h, words = decode(os.path.join(fixture_dir, name))
            got = f"{w} x {h} 0x{fnv(words):016x}"
            expected = f"{width} x {height} 0x{int(pinned, 16):016x}"
            pins += 1
            if got != expected:
                wrong += 1
                print(f"{name}: the model gives {got}, the pin says {expected}")
    if pins == 0:
        print(f"no pins in {pins_path}")
        return 1
    print(f"{pins - wrong} of {pins} pins agree with the model")
    return 1 if wrong else 0


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--check":
        sys.exit(check(sys.argv[2], sys.argv[3]))
    for path in sys.argv[1:]:
        w, h, words = decode(path)
        print(f"{path}: {w} x {h} 0x{fnv(words):016x}")
