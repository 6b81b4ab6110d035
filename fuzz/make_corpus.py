#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target to fuzz/corpus/<target>/.

Each seed is a short, valid-looking input in the target's own encoding, so
the fuzzer starts from inputs that reach deep paths instead of finding them."""
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent / "corpus"

# Markup pieces: characters, colour, font height, a wait mark, a notification,
# a face name, a reset, an inline picture and a new page.
HIRAGANA = b"\x82\xa0\x82\xa2\x82\xa4"
MARKUP = [HIRAGANA, b"D0000FF" + HIRAGANA, b"F020\x82\xa0G018", b"\x82\xa0O\x82\xa2", b"P0000002A\x82\xa0",
          b"E09IPAGothic\x82\xa0", b"A\x82\xa0\nB000001F4\x82\xa2", b"M000000100010\x82\xa0N"]


def typing_seeds():
    # width, height, cell height, then: append (0, length, bytes), count (3, value),
    # play and progress (4, time), redraw and frame (9).
    for i, piece in enumerate(MARKUP):
        head, tail = piece[: len(piece) // 2], piece[len(piece) // 2 :]
        yield bytes([64, 32, 16, 0, len(head)]) + head + bytes([0, len(tail)]) + tail + bytes(
            [3, 2 + i, 4, 40, 5, 200, 9])


def markup_seeds():
    for piece in MARKUP:
        yield bytes([len(piece) // 2]) + piece


def script_seeds():
    # target choice, image/alpha/text Film, time scale, word count, words (an opcode is
    # (kind < 100, index), an operand id (100..149, index), a number (150..249, value)),
    # then progress (0, time), finish (4), resume (5), position (6, value).
    op = lambda i: bytes([0, i])
    prop = lambda i: bytes([100, i])
    num = lambda v: bytes([150, v])
    wait, jump, loop, end, anim, pair, step, text, call = (op(1), op(2), op(3), op(4), op(7), op(8),
                                                           op(12), op(15), op(16))
    scripts = [
        (1, wait + num(104) + end),
        (1, anim + prop(1) + num(40) + num(104) + loop),
        (0, pair + prop(0) + num(10) + num(20) + num(110) + wait + num(50) + jump + num(4)),
        (2, text + end),
        (1, step + num(5) + wait + num(34) + loop),
        (0, call + prop(15) + num(100) + jump + num(4)),
        (1, jump + num(4)),
    ]
    for film, words in scripts:
        count = len(words) // 2
        yield bytes([0, film, 0, count]) + words + bytes([0, 30, 0, 30, 4, 0, 60, 5, 0, 90, 6, 4, 0, 30])


def calls_seeds():
    # mode, then steps: op (low bits pick the call, 0x80 a null value), a value byte, then
    # the call's own bytes. AddFilm of a display (0, v, 0, 1), a picture set on it, a child.
    display = bytes([0, 0, 0, 1])
    size = bytes([4, 0, 2, 5, 1, 40, 30])            # SetFilmProp(2, SIZE, 40 x 30)
    image_size = bytes([4, 0, 2, 14, 1, 40, 30])
    child = bytes([0, 0, 0, 3])                      # an alpha image
    parent = bytes([5, 0, 3, 0, 1, 2, 0])            # child 3 under display 2
    fill = bytes([8, 20, 3, 12])
    redraw = bytes([8, 0, 2, 0])
    frame = bytes([19, 0, 33])
    effect = bytes([4, 0, 2, 44, 1, 5])              # a cross-fade on the display
    remove = bytes([2, 0, 2])
    yield bytes([0]) + display + display + size + image_size + child + parent + fill + redraw + frame
    yield bytes([1]) + display + display + size + image_size + child + parent + effect + frame + frame
    yield bytes([0]) + display + child + child + parent + remove + redraw + frame + bytes([10, 0, 12, 0, 3, 0])


def region_seeds():
    yield bytes([20, 20, 0, 0, 0, 10, 10, 0, 5, 5, 15, 15])
    yield bytes([20, 20, 0, 0, 5, 10, 10, 0, 2, 0, 4, 20, 15, 0, 0, 0, 0])


def scene_seeds():
    # Scene scripts: values and helpers, an action block with a label, waits and
    # handlers, wide text, pictures drawn by generators.
    yield b"""SetQORSetting QORSETTING_FPS 30
InitializeQOR
SetQORProp QORPROP_AUTO_REDRAW 1
display screen 64 48
film box FILMTYPE_WORD_TEXT screen 0 0 64 48
SetFilmProp box FILMPROP_TEXT "C0030F018" w"Hi, 42!" "O\\n\\x82\\xa0"
action typer box
again:
  ACTOP_TYPE_TEXT
  ACTOP_WAIT 1.5s
  ACTOP_JUMP again
end
on QOREVENT_TEXT_STOPPED from box click
wait QOREVENT_TEXT_DONE from box timeout 2s
"""
    yield b"""AddFilm a FILMTYPE_WORD_ALPHA_IMAGE
SetFilmProp a FILMPROP_POSITION (2+3)*-4 xy(1,2)|0x10
picture a gradient 16 8 #102030 rgb(1,2,3) swirl
mask a checker 8 8 2 #000000 #ffffff
GetFilmProp a FILMPROP_SIZE -> w h
print "size" $w $h
"""
    yield b"bogus 1\nprint FILMPROP_POSTION\naction x\n  ACTOP_WAIT\n"


def png_seeds():
    # Small PNG files: grey, grey with alpha, colour, palette, colour with
    # alpha, interlaced.
    import struct
    import zlib

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    def png(width, height, depth, colour, channels, interlace=0, extra=b""):
        rows = b"".join(b"\0" + bytes((x * 37 + y * 11) & 0xFF for x in range(width * channels))
                        for y in range(height))
        header = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra + chunk(b"IDAT", zlib.compress(rows)) +
                chunk(b"IEND", b""))

    yield png(4, 3, 8, 0, 1)
    yield png(3, 3, 8, 4, 2)
    yield png(5, 2, 8, 2, 3)
    yield png(4, 4, 8, 3, 1, extra=chunk(b"PLTE", bytes(i % 256 for i in range(768))))
    yield png(2, 5, 8, 6, 4)
    yield png(7, 7, 8, 6, 4, interlace=1)


def utf8_seeds():
    # A flags byte, then UTF-8: text with escapes, a face name and ruby in
    # braces, a literal brace; and codes written in place.
    yield b"\0" + "{C0030F020}Hello, world!{O}\nBye.{DFF0000}".encode()
    yield b"\0" + "こんにちは、{{世界}} {E09IPAGothic}漢字".encode()
    yield b"\0" + "{U}漢字{V}かんじ{W}です。".encode()
    yield b"\1" + "C0030こんにちはO\nA".encode()


TARGETS = {"text_typing_fuzz": typing_seeds, "markup_fuzz": markup_seeds, "script_play_fuzz": script_seeds,
           "export_calls_fuzz": calls_seeds, "region_fuzz": region_seeds, "scene_reader_fuzz": scene_seeds,
           "png_loader_fuzz": png_seeds, "utf8_markup_fuzz": utf8_seeds}

for target, seeds in TARGETS.items():
    folder = ROOT / target
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.glob("seed-*"):
        old.unlink()
    for i, seed in enumerate(seeds()):
        (folder / f"seed-{i}").write_bytes(seed)
