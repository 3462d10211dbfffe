"""The main window's toolbar images and the performance bars' label pictures.

Four strips of 20 x 20 images, one image per command in the bars' image order: normal, hot (the
pointer over the button), disabled, and the mask (a one-bit picture, 1 where the image is
transparent). The colour strips show the toolkit's image key colour (192, 192, 192) where the mask
is set, so that the strips serve an image list made with the mask and one made by key colour alike.
"""

from canvas import Canvas, blend
from palette import (BLACK, DARK, DEEP_GREEN, GREEN, LIGHT, LIVE_RED, MID, ORANGE, PALE_SKY, SKY, SNOW, TEAL,
                     WHITE, YELLOW)

SIZE = 20
LABEL_SIZE = 27  # the label pictures fill the performance bars' first button
KEY = (192, 192, 192)  # the toolkit's image key colour; no image pixel may take it
PAPER = (0xFC, 0xFC, 0xF4)
BROWN = (0x9C, 0x64, 0x2C)


def _page(c, x, y, left, top, w, h, fold=4):
    c.polygon([(x + left, y + top), (x + left + w - fold, y + top), (x + left + w, y + top + fold),
               (x + left + w, y + top + h), (x + left, y + top + h)], DARK)
    c.polygon([(x + left + 1, y + top + 1), (x + left + w - fold - 0.5, y + top + 1), (x + left + w - 1, y + top + fold + 0.5),
               (x + left + w - 1, y + top + h - 1), (x + left + 1, y + top + h - 1)], PAPER)
    c.polygon([(x + left + w - fold, y + top), (x + left + w - fold, y + top + fold), (x + left + w, y + top + fold)], MID)


def _lines(c, x, y, left, top, count, w, colour=MID):
    for i in range(count):
        c.fill_rect(x + left, y + top + 2 * i, w, 1, colour)


def new_playlist(c, x, y):
    _page(c, x, y, 4, 2, 12, 16)
    c.fill_rect(x + 7, y + 12, 6, 2, TEAL)
    c.fill_rect(x + 9, y + 10, 2, 6, TEAL)


def open_playlist(c, x, y):
    c.polygon([(x + 2, y + 5), (x + 7, y + 5), (x + 9, y + 7), (x + 16, y + 7), (x + 16, y + 16), (x + 2, y + 16)], DARK)
    c.fill_rect(x + 3, y + 8, 12, 7, BROWN)
    c.polygon([(x + 5, y + 10), (x + 19, y + 10), (x + 16, y + 17), (x + 2, y + 17)], DARK)
    c.polygon([(x + 6, y + 11), (x + 17.5, y + 11), (x + 15.3, y + 16), (x + 3.5, y + 16)], YELLOW)


def save_playlist(c, x, y):
    c.fill_rect(x + 3, y + 3, 14, 14, DARK)
    c.fill_rect(x + 4, y + 4, 12, 12, TEAL)
    c.fill_rect(x + 6, y + 4, 8, 5, PAPER)
    c.fill_rect(x + 11, y + 5, 2, 3, DARK)
    c.fill_rect(x + 6, y + 11, 8, 5, LIGHT)


def copy(c, x, y):
    _page(c, x, y, 2, 2, 10, 12, fold=3)
    _lines(c, x, y, 4, 7, 3, 6)
    _page(c, x, y, 8, 6, 10, 12, fold=3)
    _lines(c, x, y, 10, 11, 3, 6)


def paste(c, x, y):
    c.fill_rect(x + 2, y + 3, 12, 15, DARK)
    c.fill_rect(x + 3, y + 4, 10, 13, BROWN)
    c.fill_rect(x + 5, y + 2, 6, 4, DARK)
    c.fill_rect(x + 6, y + 3, 4, 2, LIGHT)
    _page(c, x, y, 8, 8, 10, 11, fold=3)
    _lines(c, x, y, 10, 12, 3, 6)


def cut(c, x, y):
    c.line(x + 6, y + 2, x + 12, y + 12, DARK)
    c.line(x + 7, y + 2, x + 13, y + 12, DARK)
    c.line(x + 14, y + 2, x + 8, y + 12, DARK)
    c.line(x + 13, y + 2, x + 7, y + 12, DARK)
    c.ring(x + 6.5, y + 15, 3.5, 1.8, LIVE_RED)
    c.ring(x + 13.5, y + 15, 3.5, 1.8, LIVE_RED)


def delete(c, x, y):
    for d in range(-1, 2):
        c.line(x + 4 + d, y + 4, x + 15 + d, y + 15, LIVE_RED)
        c.line(x + 15 + d, y + 4, x + 4 + d, y + 15, LIVE_RED)


def undo(c, x, y):
    """An arrow bending back over the top to the left."""
    for yy in range(12):
        for xx in range(SIZE):
            d = (xx + 0.5 - 11) ** 2 + (yy + 0.5 - 11) ** 2
            if 4.5 ** 2 < d <= 7 ** 2:
                c.put(x + xx, y + yy, TEAL)
    c.fill_rect(x + 15, y + 11, 3, 5, TEAL)
    c.polygon([(x + 1, y + 10), (x + 9, y + 10), (x + 5, y + 15)], TEAL)


def redo(c, x, y):
    """Undo's arrow, mirrored."""
    cell = Canvas(SIZE, SIZE, KEY)
    undo(cell, 0, 0)
    for yy in range(SIZE):
        for xx in range(SIZE):
            if cell.pixels[yy][xx] != KEY:
                c.put(x + SIZE - 1 - xx, y + yy, cell.pixels[yy][xx])


def snap_to_beat(c, x, y):
    """A magnet over a beat mark."""
    c.ring(x + 10, y + 9, 6.5, 2.5, LIVE_RED)
    c.fill_rect(x + 3, y + 9, 15, 8, KEY)
    c.fill_rect(x + 3, y + 9, 4, 5, LIVE_RED)
    c.fill_rect(x + 13, y + 9, 4, 5, LIVE_RED)
    c.fill_rect(x + 3, y + 14, 4, 2, LIGHT)
    c.fill_rect(x + 13, y + 14, 4, 2, LIGHT)
    c.fill_rect(x + 2, y + 18, 16, 1, DARK)
    c.fill_rect(x + 9, y + 16, 2, 3, DARK)


def follow_play_position(c, x, y):
    """A waveform with the play position's line and an arrow following it."""
    for i, h in enumerate((3, 6, 9, 5, 7, 4, 8, 5)):
        c.fill_rect(x + 2 + 2 * i, y + 12 - h // 2, 1, h, SKY)
    c.fill_rect(x + 9, y + 3, 1, 15, LIVE_RED)
    c.polygon([(x + 6.5, y + 2), (x + 12.5, y + 2), (x + 9.5, y + 5)], LIVE_RED)
    c.polygon([(x + 13, y + 15), (x + 19, y + 17.5), (x + 13, y + 20)], DARK)


def _magnifier(c, x, y):
    c.ring(x + 8, y + 8, 6, 4, DARK)
    c.disc(x + 8, y + 8, 4, PALE_SKY)
    for d in range(3):
        c.line(x + 12 + d, y + 13, x + 17 + d, y + 18, DARK)


def zoom_in(c, x, y):
    _magnifier(c, x, y)
    c.fill_rect(x + 5, y + 7, 6, 2, BLACK)
    c.fill_rect(x + 7, y + 5, 2, 6, BLACK)


def zoom_out(c, x, y):
    _magnifier(c, x, y)
    c.fill_rect(x + 5, y + 7, 6, 2, BLACK)


def _play(c, x, y, left, top, height, colour=DEEP_GREEN):
    c.polygon([(x + left, y + top), (x + left + height * 0.75, y + top + height / 2), (x + left, y + top + height)], colour)


def _selection(c, x, y):
    c.fill_rect(x + 2, y + 2, 16, 11, PALE_SKY)
    c.fill_rect(x + 2, y + 2, 1, 11, TEAL)
    c.fill_rect(x + 17, y + 2, 1, 11, TEAL)


def play_selection(c, x, y):
    _selection(c, x, y)
    _play(c, x, y, 7, 3, 9)
    c.fill_rect(x + 2, y + 15, 16, 2, TEAL)


def play_selection_looped(c, x, y):
    _selection(c, x, y)
    _play(c, x, y, 7, 3, 9)
    c.ring(x + 10, y + 14, 5, 3, TEAL)
    c.fill_rect(x + 3, y + 8, 14, 6, PALE_SKY)
    _play(c, x, y, 7, 3, 9)
    c.polygon([(x + 3, y + 12), (x + 8, y + 12), (x + 5.5, y + 15)], TEAL)


def loop_mix(c, x, y):
    c.ring(x + 10, y + 10, 7, 4.5, TEAL)
    c.fill_rect(x + 1, y + 9, 7, 2, KEY)
    c.polygon([(x + 1, y + 8), (x + 8, y + 8), (x + 4.5, y + 12)], TEAL)
    c.fill_rect(x + 12, y + 9, 7, 2, KEY)
    c.polygon([(x + 12, y + 12), (x + 19, y + 12), (x + 15.5, y + 8)], TEAL)


def play_from_start(c, x, y):
    c.fill_rect(x + 4, y + 4, 2, 12, DARK)
    _play(c, x, y, 7, 4, 12)


def play_from_cursor(c, x, y):
    c.disc(x + 10, y + 10, 8.5, DEEP_GREEN)
    _play(c, x, y, 7.5, 5, 10, GREEN)


def stop(c, x, y):
    c.fill_rect(x + 4, y + 4, 12, 12, DARK)
    c.fill_rect(x + 5, y + 5, 10, 10, LIVE_RED)


def pause(c, x, y):
    c.fill_rect(x + 4, y + 3, 5, 14, DARK)
    c.fill_rect(x + 11, y + 3, 5, 14, DARK)
    c.fill_rect(x + 5, y + 4, 3, 12, SKY)
    c.fill_rect(x + 12, y + 4, 3, 12, SKY)


def mix_into_next(c, x, y):
    """A cross-fade: one song falling while the next rises, and an arrow onward."""
    for d in range(2):
        c.line(x + 2, y + 4 + d, x + 13, y + 15 + d, ORANGE)
        c.line(x + 2, y + 15 + d, x + 13, y + 4 + d, TEAL)
    c.polygon([(x + 14, y + 6), (x + 19, y + 10), (x + 14, y + 14)], DARK)


def fade_out(c, x, y):
    c.polygon([(x + 2, y + 3), (x + 18, y + 16), (x + 2, y + 16)], ORANGE)
    c.fill_rect(x + 2, y + 17, 16, 1, DARK)


def pause_after_song(c, x, y):
    c.disc(x + 5, y + 14, 3, DARK)
    c.fill_rect(x + 7, y + 3, 1, 12, DARK)
    c.polygon([(x + 7, y + 3), (x + 11, y + 5), (x + 11, y + 7), (x + 7, y + 5)], DARK)
    c.fill_rect(x + 12, y + 9, 3, 9, SKY)
    c.fill_rect(x + 16, y + 9, 3, 9, SKY)


def skip_previous(c, x, y):
    c.fill_rect(x + 2, y + 4, 2, 12, DARK)
    c.polygon([(x + 11, y + 4), (x + 11, y + 16), (x + 4, y + 10)], DEEP_GREEN)
    c.polygon([(x + 18, y + 4), (x + 18, y + 16), (x + 11, y + 10)], DEEP_GREEN)


def skip_next(c, x, y):
    c.polygon([(x + 2, y + 4), (x + 2, y + 16), (x + 9, y + 10)], DEEP_GREEN)
    c.polygon([(x + 9, y + 4), (x + 9, y + 16), (x + 16, y + 10)], DEEP_GREEN)
    c.fill_rect(x + 16, y + 4, 2, 12, DARK)


def perform(c, x, y):
    c.disc(x + 10, y + 10, 8, DARK)
    c.disc(x + 10, y + 10, 7, LIVE_RED)
    c.disc(x + 8, y + 8, 2, blend(LIVE_RED, WHITE, 0.6))


# The bars' image order: one glyph per command id.
IMAGES = (
    (57600, new_playlist), (57601, open_playlist), (57603, save_playlist), (57634, copy), (57637, paste),
    (57635, cut), (57632, delete), (57643, undo), (57644, redo), (140, snap_to_beat), (239, follow_play_position),
    (229, zoom_in), (230, zoom_out), (153, play_selection), (154, play_selection_looped), (132, loop_mix),
    (224, play_from_start), (210, play_from_cursor), (211, stop), (209, pause), (175, mix_into_next),
    (177, fade_out), (176, pause_after_song), (227, skip_previous), (226, skip_next), (179, perform),
)


def _normal_strip():
    c = Canvas(SIZE * len(IMAGES), SIZE, KEY)
    for i, (_, draw) in enumerate(IMAGES):
        cell = Canvas(SIZE, SIZE, KEY)
        draw(cell, 0, 0)
        for yy in range(SIZE):
            for xx in range(SIZE):
                colour = cell.pixels[yy][xx]
                if colour != KEY:
                    c.put(i * SIZE + xx, yy, colour)
    return c


def _map(strip, recolour):
    out = Canvas(strip.width, strip.height, KEY)
    for yy in range(strip.height):
        for xx in range(strip.width):
            colour = strip.pixels[yy][xx]
            if colour != KEY:
                out.pixels[yy][xx] = recolour(colour)
    return out


def toolbar_normal():
    return _normal_strip()


def toolbar_hot():
    """Lit: colours brighter, the dark ink deeper."""
    def lit(colour):
        if max(colour) <= 0x44:
            return BLACK
        brighter = blend(colour, WHITE, 0.25)
        return brighter if brighter != KEY else SNOW
    return _map(_normal_strip(), lit)


def toolbar_disabled():
    """Greyed: each colour turned to a grey of its lightness, kept within a narrow light range."""
    def grey(colour):
        lightness = (299 * colour[0] + 587 * colour[1] + 114 * colour[2]) / 255000
        level = round(0x68 + 0x58 * lightness)
        return (level, level, level) if level != KEY[0] else (level + 1,) * 3
    return _map(_normal_strip(), grey)


def toolbar_mask():
    """1 (white) where the image is transparent."""
    strip = _normal_strip()
    out = Canvas(strip.width, SIZE, WHITE)
    for yy in range(SIZE):
        for xx in range(out.width):
            if strip.pixels[yy][xx] != KEY:
                out.pixels[yy][xx] = BLACK
    return out


def _label(tile, edge):
    c = Canvas(LABEL_SIZE, LABEL_SIZE, LIGHT)
    c.rounded_rect(1, 1, LABEL_SIZE - 2, LABEL_SIZE - 2, 4, edge)
    c.rounded_rect(2, 2, LABEL_SIZE - 4, LABEL_SIZE - 4, 3, tile)
    return c


def previewing_label():
    """Headphones on blue: the bar that runs while a song is previewed."""
    c = _label(SKY, TEAL)
    c.ring(13.5, 14, 8, 6, SNOW)
    c.fill_rect(3, 14, 21, 9, SKY)
    c.rounded_rect(4, 13, 5, 9, 2, SNOW)
    c.rounded_rect(18, 13, 5, 9, 2, SNOW)
    return c


def performing_label():
    """"LIVE" on red: the bar that runs while a performance plays."""
    c = _label(LIVE_RED, blend(LIVE_RED, BLACK, 0.4))
    c.disc(13.5, 8.5, 3.5, SNOW)
    c.centred_text(19, "LIVE", SNOW)
    return c
