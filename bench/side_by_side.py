#!/usr/bin/env python3
"""Sets the ratios of two or more benchmark runs side by side.

usage: side_by_side.py NAME=FIGURES.tsv ...

Each file is what splash_bench --figures writes: picture, decoder, megapixels
per second (and the picture's bits per pixel, as the decoder "bits/pixel").
Prints, for every picture, ours against turbo and stb in each run, then the
geometric means over the pictures of each size and quality and over all,
and each run's lowest row against turbo.
"""
import math
import sys
from collections import defaultdict

PEERS = ("turbo", "stb")


def read(path):
    figures = defaultdict(dict)
    with open(path) as file:
        for line in file:
            picture, decoder, value = line.rstrip("\n").split("\t")
            figures[picture][decoder] = float(value)
    return figures


def group_of(picture):
    return picture.split("-", 1)[1] if "-" in picture else picture


def geometric_mean(values):
    return math.exp(sum(math.log(v) for v in values) / len(values)) if values else 0.0


def main(arguments):
    runs = []
    for argument in arguments:
        name, _, path = argument.partition("=")
        runs.append((name, read(path)))
    if not runs:
        print(__doc__, file=sys.stderr)
        return 2
    first = runs[0][1]
    pictures = [p for p in first if "bits/pixel" in first[p] and "ours" in first[p]]
    pictures.sort(key=lambda p: (-1 if "640x480" in p else 0, group_of(p), p))

    def ratio(figures, picture, peer):
        row = figures.get(picture, {})
        return row["ours"] / row[peer] if row.get("ours") and row.get(peer) else None

    columns = [(name, figures, peer) for name, figures in runs for peer in PEERS]
    print("\nOurs against the peers, build by build\n")
    print("| picture | bits/pixel | " + " | ".join(f"{name} ours / {peer}" for name, _, peer in columns) + " |")
    print("|---|---:|" + "---:|" * len(columns))
    for picture in pictures:
        cells = []
        for _, figures, peer in columns:
            r = ratio(figures, picture, peer)
            cells.append(f"{r:.2f}" if r else "–")
        print(f"| {picture} | {first[picture]['bits/pixel']:.2f} | " + " | ".join(cells) + " |")
    print("\nGeometric means\n")
    print("| pictures | " + " | ".join(f"{name} ours / {peer}" for name, _, peer in columns) + " |")
    print("|---|" + "---:|" * len(columns))
    groups = []
    for picture in pictures:
        if group_of(picture) not in groups:
            groups.append(group_of(picture))
    for label, members in [(g, [p for p in pictures if group_of(p) == g]) for g in groups] + [("all", pictures)]:
        cells = []
        for _, figures, peer in columns:
            values = [r for r in (ratio(figures, p, peer) for p in members) if r]
            cells.append(f"{geometric_mean(values):.2f}")
        print(f"| {label} ({len(members)}) | " + " | ".join(cells) + " |")
    print()
    for name, figures in runs:
        lowest = min((ratio(figures, p, "turbo") or math.inf, p) for p in pictures)
        print(f"{name}: lowest row against turbo {lowest[0]:.2f} ({lowest[1]})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
