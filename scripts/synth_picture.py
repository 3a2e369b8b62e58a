#!/usr/bin/env python3
"""Writes a synthetic test picture as binary PPM (colour) or PGM (grey).

The pictures are ours, made from arithmetic alone: smooth gradients, a few
hard-edged shapes and a little deterministic noise, so that they exercise a
JPEG codec like a photograph does (flat areas, edges, texture) and come out the
same on every machine.

usage: synth_picture.py WIDTH HEIGHT OUT.ppm|OUT.pgm [--kind scene|red|checker|noise] [--seed N]
"""
import argparse
import math
import sys


def scene(x, y, w, h, rng):
    # Sky-to-ground gradient, a sun, a red and a blue block, textured grass.
    fx, fy = x / max(w - 1, 1), y / max(h - 1, 1)
    if fy < 0.55:
        r, g, b = 90 + 80 * fy, 140 + 90 * fy, 235 - 40 * fy
    else:
        t = (fy - 0.55) / 0.45
        r, g, b = 60 + 40 * t, 150 - 50 * t, 50 + 10 * t
        n = rng(x, y) % 41 - 20
        r, g, b = r + n, g + n, b + n / 2
    cx, cy, rad = 0.75 * w, 0.25 * h, 0.12 * min(w, h)
    if (x - cx) ** 2 + (y - cy) ** 2 < rad * rad:
        r, g, b = 255, 220, 60
    if 0.12 * w < x < 0.38 * w and 0.40 * h < y < 0.80 * h:
        r, g, b = 200, 30 + 40 * math.sin(x / 5.0), 40
    if 0.45 * w < x < 0.60 * w and 0.48 * h < y < 0.90 * h:
        r, g, b = 30, 60, 190 + 30 * math.cos(y / 7.0)
    return r, g, b


def make_rng(seed):
    def rng(x, y):
        v = (x * 73856093) ^ (y * 19349663) ^ (seed * 83492791)
        v = (v * 2654435761) & 0xFFFFFFFF
        return v >> 8
    return rng


def pixel(kind, x, y, w, h, rng):
    if kind == "scene":
        return scene(x, y, w, h, rng)
    if kind == "red":
        return 255, 0, 0
    if kind == "checker":
        v = 255 if ((x // 4) + (y // 4)) % 2 else 0
        return v, v, v
    if kind == "noise":
        v = rng(x, y)
        return v & 255, (v >> 8) & 255, (v >> 16) & 255
    raise SystemExit(f"unknown kind {kind}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("width", type=int)
    ap.add_argument("height", type=int)
    ap.add_argument("out")
    ap.add_argument("--kind", default="scene")
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    grey = a.out.endswith(".pgm")
    rng = make_rng(a.seed)
    data = bytearray()
    for y in range(a.height):
        for x in range(a.width):
            r, g, b = (max(0, min(255, int(c))) for c in pixel(a.kind, x, y, a.width, a.height, rng))
            if grey:
                data.append((r * 77 + g * 150 + b * 29) >> 8)
            else:
                data += bytes((r, g, b))
    with open(a.out, "wb") as f:
        f.write(b"P5\n" if grey else b"P6\n")
        f.write(f"{a.width} {a.height}\n255\n".encode())
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
