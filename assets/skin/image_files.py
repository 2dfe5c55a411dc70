"""PNG and GIF files from pixel rows, with zlib, struct and an LZW encoder of our own."""

import struct
import zlib


def _chunk(kind, data):
    return (struct.pack('>I', len(data)) + kind + data +
            struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF))


def png_bytes(width, height, rows):
    """An 8-bit RGBA PNG; rows are bytes of straight-alpha (r, g, b, a) pixels."""
    raw = b''.join(b'\x00' + row for row in rows)
    header = struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + _chunk(b'IHDR', header) +
            _chunk(b'IDAT', zlib.compress(raw, 9)) + _chunk(b'IEND', b''))


def png_size(data):
    """(width, height) from a PNG's header."""
    if data[:8] != b'\x89PNG\r\n\x1a\n' or data[12:16] != b'IHDR':
        raise ValueError('not a PNG')
    return struct.unpack('>II', data[16:24])


def _lzw(indexes, min_code_size):
    """GIF's variable-length LZW, codes packed from the low bit up."""
    clear = 1 << min_code_size
    end = clear + 1
    out = bytearray()
    bits = 0
    nbits = 0

    def emit(code, size):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    size = min_code_size + 1
    table = {}
    next_code = end + 1
    emit(clear, size)
    prefix = indexes[0]
    for k in indexes[1:]:
        key = (prefix, k)
        if key in table:
            prefix = table[key]
            continue
        emit(prefix, size)
        if next_code < 4096:
            table[key] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear, size)
            table = {}
            next_code = end + 1
            size = min_code_size + 1
        prefix = k
    emit(prefix, size)
    emit(end, size)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def _sub_blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        piece = data[i:i + 255]
        out.append(len(piece))
        out += piece
    out.append(0)
    return bytes(out)


def gif_bytes(width, height, frames, loop=True):
    """An animated GIF89a. Each frame is (palette, indexes, transparent index or None,
    delay in hundredths of a second, disposal); a palette is a list of (r, g, b), at most 256;
    indexes are width × height, rows top-down. Every frame covers the whole screen and has its
    own colour table."""
    out = bytearray(b'GIF89a')
    out += struct.pack('<HHBBB', width, height, 0x70, 0, 0)  # no global table
    if loop:
        out += b'\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00'
    for palette, indexes, transparent, delay, disposal in frames:
        if not 1 <= len(palette) <= 256:
            raise ValueError('a GIF frame needs 1 to 256 colours')
        table_bits = max(1, (len(palette) - 1).bit_length())
        table = list(palette) + [(0, 0, 0)] * ((1 << table_bits) - len(palette))
        flags = (disposal & 7) << 2 | (1 if transparent is not None else 0)
        out += struct.pack('<BBBBHBB', 0x21, 0xF9, 4, flags, delay,
                           transparent if transparent is not None else 0, 0)
        out += struct.pack('<BHHHHB', 0x2C, 0, 0, width, height, 0x80 | (table_bits - 1))
        for r, g, b in table:
            out += bytes((r, g, b))
        min_code_size = max(2, table_bits)
        out.append(min_code_size)
        out += _sub_blocks(_lzw(list(indexes), min_code_size))
    out.append(0x3B)
    return bytes(out)


def quantized_frame(rows, width, matte=(255, 255, 255), threshold=24):
    """One GIF frame's palette, indexes and transparent index from straight RGBA rows: pixels
    with alpha below `threshold` are transparent, the others are blended over the matte (the
    background the animation is shown on) and their colours reduced until 255 remain."""
    pixels = []
    for row in rows:
        for x in range(width):
            r, g, b, a = row[4 * x:4 * x + 4]
            if a < threshold:
                pixels.append(None)
                continue
            t = a / 255.0
            pixels.append(tuple(int(round(c * t + m * (1 - t))) for c, m in zip((r, g, b), matte)))
    shift = 0
    while True:
        reduced = [None if p is None else tuple((c >> shift) << shift for c in p) for p in pixels]
        colours = sorted({p for p in reduced if p is not None})
        if len(colours) <= 255:
            break
        shift += 1
    index_of = {c: i for i, c in enumerate(colours)}
    transparent = len(colours)
    palette = colours + [matte]
    indexes = [transparent if p is None else index_of[p] for p in reduced]
    return palette, indexes, transparent
