#!/usr/bin/env python3
"""Draws the layout picker's icons (grid pictures, 25 x 37) into res/default/image/preview/."""
import os, struct, sys, zlib

W, H = 37, 25

def uniform(cols, rows):
    return cols, rows, [(x, y, 1, 1) for y in range(rows) for x in range(cols)]

def big(side, b):
    r = [(0, 0, b, b)] + [(x, y, 1, 1) for y in range(side) for x in range(side) if x >= b or y >= b]
    return side, side, r

def wide(cols, wrows, below):
    return cols, wrows + below, [(0, 0, cols, wrows)] + [(x, y, 1, 1) for y in range(wrows, wrows + below) for x in range(cols)]

def l13():
    r = [(1, 1, 2, 2)] + [(x, y, 1, 1) for y in range(4) for x in range(4) if not (1 <= x <= 2 and 1 <= y <= 2)]
    return 4, 4, r

LAYOUTS = {
    '1': uniform(1, 1), '4': uniform(2, 2), '5': wide(4, 3, 1), '6': big(3, 2), '8': big(4, 3),
    '9': uniform(3, 3), '13': l13(), '16': uniform(4, 4), '20': uniform(5, 4), '25': uniform(5, 5),
    '32': uniform(8, 4), '36': uniform(6, 6), '64': uniform(8, 8), '128': uniform(16, 8), '256': uniform(16, 16),
    'Corridor3': uniform(3, 1), 'Corridor4': uniform(4, 1), 'Corridor5': uniform(5, 1), 'Corridor6': uniform(6, 1),
    'Panoramic1': uniform(1, 2), 'Panoramic2': wide(2, 1, 1), 'Panoramic3': wide(5, 1, 1),
    'Panoramic4': (4, 3, [(0, 0, 4, 1), (0, 1, 4, 1), (0, 2, 1, 1), (1, 2, 1, 1), (2, 2, 1, 1), (3, 2, 1, 1)]),
    'Panoramic5': wide(7, 1, 1), 'Panoramic6': wide(5, 2, 2),
}
for i in range(1, 9):
    LAYOUTS['Customize%d' % i] = big(3, 2)

BG, LINE, FILL = (0x3a, 0x3a, 0x3a, 255), (0xd0, 0xd0, 0xd0, 255), (0x5a, 0x5a, 0x5a, 255)

def draw(cols, rows, cells):
    px = [[(0, 0, 0, 0)] * W for _ in range(H)]
    for (x, y, w, h) in cells:
        x0, x1 = 1 + (W - 2) * x // cols, 1 + (W - 2) * (x + w) // cols - 1
        y0, y1 = 1 + (H - 2) * y // rows, 1 + (H - 2) * (y + h) // rows - 1
        for yy in range(y0, y1 + 1):
            for xx in range(x0, x1 + 1):
                edge = xx in (x0, x1) or yy in (y0, y1)
                px[yy][xx] = LINE if edge else FILL
    return px

def edit_icon():
    px = [[(0, 0, 0, 0)] * W for _ in range(H)]
    for i in range(4, 21):
        for d in (-1, 0, 1):
            x = 8 + i + d
            if 0 <= x < W:
                px[24 - i][x] = LINE
    return px

def write_png(path, px):
    raw = b''.join(b'\x00' + b''.join(bytes(p) for p in row) for row in px)
    def chunk(t, d):
        return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, 6, 0, 0, 0))
    data += chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(data)

out = sys.argv[1] if len(sys.argv) > 1 else 'res/default/image/preview'
os.makedirs(out, exist_ok=True)
for name, (c, r, cells) in LAYOUTS.items():
    write_png(os.path.join(out, 'ico-%s.png' % name), draw(c, r, cells))
write_png(os.path.join(out, 'ico-edit.png'), edit_icon())
write_png(os.path.join(out, 'ico-combine.png'), draw(2, 2, [(0, 0, 2, 1), (0, 1, 1, 1), (1, 1, 1, 1)]))
write_png(os.path.join(out, 'ico-cancelcombine.png'), draw(2, 2, [(0, 0, 1, 1), (1, 0, 1, 1), (0, 1, 1, 1), (1, 1, 1, 1)]))

# The side panel's collapse handles and the PTZ bar's fold arrows.
def arrow(w, h, direction):
    px = [[(0, 0, 0, 0)] * w for _ in range(h)]
    if direction is None:
        return px
    cx, cy = w // 2, h // 2
    for d in range(0, min(w, h) // 3):
        for t in range(-d, d + 1):
            if direction == 'left':
                x, y = cx - min(w, h) // 6 + d, cy + t
            elif direction == 'right':
                x, y = cx + min(w, h) // 6 - d, cy + t
            elif direction == 'up':
                x, y = cx + t, cy - min(w, h) // 6 + d
            else:
                x, y = cx + t, cy + min(w, h) // 6 - d
            if 0 <= x < w and 0 <= y < h:
                px[y][x] = LINE
    return px

def write_sized(path, px):
    global W, H
    W, H = len(px[0]), len(px)
    write_png(path, px)

root = os.path.dirname(out.rstrip('/'))
comm = os.path.join(root, 'icons', 'commsettings')
os.makedirs(comm, exist_ok=True)
write_sized(os.path.join(comm, 'collapse_normal.png'), arrow(16, 16, 'down'))
write_sized(os.path.join(comm, 'expand_normal.png'), arrow(16, 16, 'up'))
write_sized(os.path.join(comm, 'null.png'), arrow(16, 16, None))
