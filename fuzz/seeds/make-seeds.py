#!/usr/bin/env python3
"""Writes the hand-made fuzz seeds beside this script: tiny pictures, each a
few dozen bytes, that reach one corner of the decoder at once (the other
seeds are the picture fixtures in tests/fixtures). Run it only to change the
set; the outputs are checked in."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def segment(marker, body):
    return bytes([0xFF, marker]) + struct.pack(">H", len(body) + 2) + body


def dqt(number, value):
    return segment(0xDB, bytes([number]) + bytes([value]) * 64)


def dht_table(class_number, counts, symbols):
    counts = list(counts) + [0] * (16 - len(counts))
    return bytes([class_number]) + bytes(counts) + bytes(symbols)


STANDARD_DC = ([0, 1, 5, 1, 1, 1, 1, 1, 1], list(range(12)))
EOB_ONLY_AC = ([1], [0x00])  # the one code "0" stands for EOB


def dc_only_tables(both):
    body = dht_table(0x00, *STANDARD_DC) + dht_table(0x10, *EOB_ONLY_AC)
    if both:
        body += dht_table(0x01, *STANDARD_DC) + dht_table(0x11, *EOB_ONLY_AC)
    return segment(0xC4, body)


def sof0(width, height, components):
    body = struct.pack(">BHHB", 8, height, width, len(components))
    for ident, sampling, table in components:
        body += bytes([ident, sampling, table])
    return segment(0xC0, body)


def sos(components):
    body = bytes([len(components)])
    for ident, tables in components:
        body += bytes([ident, tables])
    return segment(0xDA, body + bytes([0, 63, 0]))


def flat_blocks(count):
    """Entropy-coded data for `count` blocks of DC difference 0 and EOB:
    the bits 00 0 each, padded with ones."""
    bits = "000" * count
    bits += "1" * (-len(bits) % 8)
    data = bytearray(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))
    return bytes(data)


SOI, EOI = b"\xFF\xD8", b"\xFF\xD9"
GREY = [(1, 0x11, 0)]
COLOUR_420 = [(1, 0x22, 0), (2, 0x11, 1), (3, 0x11, 1)]
SCAN_GREY = [(1, 0x00)]
SCAN_COLOUR = [(1, 0x00), (2, 0x11), (3, 0x11)]

SEEDS = {
    # The smallest whole greyscale picture: one flat block.
    "grey-8x8.jpg": SOI + dqt(0, 1) + dc_only_tables(False) + sof0(8, 8, GREY) + sos(SCAN_GREY)
    + flat_blocks(1) + EOI,
    # Colour 4:2:0, one MCU of six flat blocks.
    "colour-420-16x16.jpg": SOI + dqt(0, 1) + dqt(1, 1) + dc_only_tables(True) + sof0(16, 16, COLOUR_420)
    + sos(SCAN_COLOUR) + flat_blocks(6) + EOI,
    # Restart markers after each of three MCU rows.
    "restart-8x24.jpg": SOI + dqt(0, 1) + dc_only_tables(False) + segment(0xDD, b"\x00\x01") + sof0(8, 24, GREY)
    + sos(SCAN_GREY) + flat_blocks(1) + b"\xFF\xD0" + flat_blocks(1) + b"\xFF\xD1" + flat_blocks(1) + EOI,
    # A 4096 x 4096 frame over three bytes of data and no EOI.
    "huge-frame.jpg": SOI + dc_only_tables(False) + sof0(4096, 4096, GREY) + sos(SCAN_GREY) + b"\x12\x34\x56",
    # A scan with no Huffman table at all: nothing ever matches.
    "no-tables.jpg": SOI + sof0(64, 64, GREY) + sos(SCAN_GREY) + bytes(range(0, 256, 7)) + EOI,
    # EOI before any scan: the set-up runs on the frame as it stands.
    "eoi-before-scan.jpg": SOI + dqt(0, 1) + sof0(16, 8, GREY) + EOI + flat_blocks(2),
    # A run of 0xFF bytes as the entropy-coded data.
    "ff-run.jpg": SOI + dc_only_tables(False) + sof0(32, 32, GREY) + sos(SCAN_GREY) + b"\xFF" * 200,
}

for name, data in SEEDS.items():
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(data)
