#!/usr/bin/env python3
"""Writes the hand-made drawing records of corpus/: the seeds of the fuzzer
and the records that the replay test plays. A record is a row of calls, each
its operation byte (the numbering of DrawingRecord.cpp) and its fields in
this machine's layout (little-endian 32-bit integers; a text is its length in
UTF-16 code units, then the code units). "whole-" records are what a recorder
writes; "broken-" ones claim what they do not hold."""
import os
import struct

OP = dict(SetMapMode=1, SaveDC=2, RestoreDC=3, SelectFont=4, SelectPen=5, SelectBrush=6, SetTextColor=7,
          SetBkColor=8, SetBkMode=9, DrawText=10, TextOut=11, MoveTo=12, LineTo=13, Rectangle=14, FillRect=15,
          FillSolidRect=16, StretchBitmap=17, IntersectClipRect=18, Polygon=19, Ellipse=20)


def op(name, *fields):
    return bytes([OP[name]]) + b"".join(fields)


def ints(*values):
    return struct.pack("<%di" % len(values), *values)


def u32(value):
    return struct.pack("<I", value)


def text(value, length=None):
    units = value.encode("utf-16-le")
    return u32(len(units) // 2 if length is None else length) + units


def font(height, weight=400, face="Arial"):
    name = face.encode("utf-16-le").ljust(64, b"\0")
    return ints(height, 0, 0, 0, weight) + bytes(8) + name


line = op("MoveTo", ints(0, 0)) + op("LineTo", ints(100, -100))
records = {
    "whole-lines": line,
    "whole-texts": op("SetMapMode", ints(2)) + op("TextOut", ints(20, -20), text("1987-07-01"))
    + op("DrawText", ints(20, -40, 400, -200), u32(0x10 | 0x800), text("Berger, Anna: early shift on the ward"))
    + op("DrawText", ints(0, 0, 50, -20), u32(0x20 | 0x8000), text("")),
    "whole-fonts": op("SelectFont", u32(0), font(-32)) + op("SelectFont", u32(1), font(-32, 700))
    + op("SelectFont", u32(0)) + op("TextOut", ints(0, 0), text("B\u00e4r")),
    "whole-shapes": op("SaveDC") + op("IntersectClipRect", ints(0, 0, 500, -500))
    + op("SelectPen", ints(1, 5), u32(0x008000)) + op("SelectBrush", ints(2), u32(0x5A005A), ints(5))
    + op("SetTextColor", u32(0xC8)) + op("SetBkColor", u32(0xFFFFFF)) + op("SetBkMode", ints(1))
    + op("Rectangle", ints(40, -60, 400, -280)) + op("FillRect", ints(420, -60, 560, -280), ints(0), u32(0xC8FA), ints(0))
    + op("FillSolidRect", ints(0, 0, 10, -10), u32(0x7800)) + op("RestoreDC", ints(1))
    + op("Polygon", u32(3), ints(620, -800, 800, -800, 710, -950)) + op("Ellipse", ints(820, -760, 1000, -940)),
    "whole-bitmap": op("StretchBitmap", ints(600, -660, 200, -100, 0, 0, 2, 1, 2, 1), u32(0xFFFF0000), u32(0xFF00FF00)),
    "whole-empty": b"",
    "broken-text-past-its-end": line + op("TextOut", ints(1, 2), text("abc", 4)),
    "broken-text-of-4-gib": line + op("DrawText", ints(0, 0, 10, 10), u32(0), text("abc", 0xFFFFFFFF)),
    "broken-font-number-past-the-fonts": line + op("SelectFont", u32(0), font(-20)) + op("SelectFont", u32(2)),
    "broken-new-font-cut-short": line + op("SelectFont", u32(0), font(-20)[:40]),
    "broken-bitmap-of-minus-one-squared": line + op("StretchBitmap", ints(0, 0, 10, 10, 0, 0, 1, 1, -1, -1), u32(0xFF)),
    "broken-bitmap-past-its-end": line + op("StretchBitmap", ints(0, 0, 10, 10, 0, 0, 1, 1, 2, 2), u32(0xFF)),
    "broken-polygon-without-points": line + op("Polygon", u32(0)),
    "broken-polygon-past-its-end": line + op("Polygon", u32(3), ints(0, 0, 10, 0)),
    "broken-unknown-operation": line + bytes([0xEE]),
    "broken-cut-in-a-point": line + op("MoveTo", ints(5))[:3],
}
folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
os.makedirs(folder, exist_ok=True)
for name, record in records.items():
    with open(os.path.join(folder, name), "wb") as out:
        out.write(record)
