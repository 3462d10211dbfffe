"""The catalog view's pictures: its row images and the preview toolbar's buttons.

Row images (16 x 16 on black, which the list draws transparent): a song, a song lit (selected in the
focused list), a song already in the mix, a video, a video lit, a video already in the mix.

Preview buttons (11 x 10, in the order preview, stop, seek ahead): normal, hot and disabled strips on
the toolkit's key colour, and the one-bit mask (white where transparent).
"""

from canvas import Canvas, blend
from palette import BLACK, DARK, DEEP_GREEN, GREEN, MID, ORANGE, SKY, SNOW, TEAL, WHITE

ROW = 16
BUTTON_W = 11
BUTTON_H = 10
KEY = (192, 192, 192)


def _song(c, x, colour):
    c.disc(x + 6, 11, 2.5, colour)
    c.fill_rect(x + 8, 3, 1, 9, colour)
    c.polygon([(x + 8, 3), (x + 12, 5), (x + 12, 7), (x + 8, 5)], colour)


def _film(c, x, colour):
    c.frame_rect(x + 2, 3, 12, 10, colour)
    for hole in range(3):
        c.fill_rect(x + 4 + 4 * hole, 4, 2, 1, colour)
        c.fill_rect(x + 4 + 4 * hole, 11, 2, 1, colour)
    c.polygon([(x + 6, 6), (x + 10, 8), (x + 6, 10)], colour)


def _in_mix(c, x):
    c.disc(x + 12, 12, 3.5, DEEP_GREEN)
    c.fill_rect(x + 10, 12, 5, 1, GREEN)
    c.fill_rect(x + 12, 10, 1, 5, GREEN)


def catalog_row_images():
    c = Canvas(6 * ROW, ROW, BLACK)
    for kind, glyph in enumerate((_song, _film)):
        base = 3 * kind * ROW
        glyph(c, base, DARK)
        c.rounded_rect(base + ROW, 0, ROW, ROW, 2, SKY)
        glyph(c, base + ROW, SNOW)
        glyph(c, base + 2 * ROW, TEAL)
        _in_mix(c, base + 2 * ROW)
    return c


def _preview(c, x, colour):
    c.polygon([(x + 3, 1), (x + 9, 5), (x + 3, 9)], colour)


def _stop(c, x, colour):
    c.fill_rect(x + 2, 1, 7, 8, colour)


def _seek(c, x, colour):
    c.polygon([(x + 1, 1), (x + 5, 5), (x + 1, 9)], colour)
    c.polygon([(x + 5, 1), (x + 9, 5), (x + 5, 9)], colour)
    c.fill_rect(x + 9, 1, 1, 9, colour)


def _buttons(colours):
    c = Canvas(3 * BUTTON_W, BUTTON_H, KEY)
    for i, glyph in enumerate((_preview, _stop, _seek)):
        glyph(c, i * BUTTON_W, colours[i])
    return c


def preview_bar_normal():
    return _buttons((TEAL, DARK, TEAL))


def preview_bar_hot():
    return _buttons((blend(TEAL, SKY, 0.6), ORANGE, blend(TEAL, SKY, 0.6)))


def preview_bar_disabled():
    return _buttons((MID, MID, MID))


def preview_bar_mask():
    strip = _buttons((BLACK, BLACK, BLACK))
    out = Canvas(strip.width, BUTTON_H, WHITE)
    for y in range(BUTTON_H):
        for x in range(strip.width):
            if strip.pixels[y][x] != KEY:
                out.pixels[y][x] = BLACK
    return out
