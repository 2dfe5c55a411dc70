"""The skin's one palette: slate surfaces, a blue accent, light neutrals (straight RGBA floats)."""

from raster import rgb

WHITE = rgb('#FFFFFF')
BLACK = rgb('#000000')

# Slate: the title area, the dialog headers, the details panel.
SLATE_TOP = rgb('#3D474B')
SLATE_BOTTOM = rgb('#2B3235')
SLATE_EDGE = rgb('#22282B')
SLATE_LIGHT = rgb('#59656A')
ON_SLATE = rgb('#D7DDE0')      # glyphs on slate
ON_SLATE_DIM = rgb('#A9B3B7')

# The list header band (its captions are 0xC1C1BE, RGB #BEC1C1).
HEADER_TOP = rgb('#4B565B')
HEADER_BOTTOM = rgb('#3E474B')
HEADER_HOVER_TOP = rgb('#58646A')
HEADER_HOVER_BOTTOM = rgb('#4A5459')
HEADER_DOWN_TOP = rgb('#343B3F')
HEADER_DOWN_BOTTOM = rgb('#3B4347')
HEADER_TEXT = rgb('#BEC1C1')

# The search box: the edit's own colours, 0x6F6E65 idle and 0xBCBBAF with the focus.
SEARCH_IDLE = rgb('#656E6F')
SEARCH_FOCUS = rgb('#AFBBBC')
SEARCH_IDLE_GLYPH = rgb('#A2A7A7')
SEARCH_FOCUS_GLYPH = rgb('#4C5658')
CLEAR = rgb('#8C9799')          # the search box's clear button
CLEAR_HOVER = rgb('#5B6669')

# Accent and signals.
ACCENT = rgb('#2D8CDB')
ACCENT_DARK = rgb('#1F6FB5')
ACCENT_LIGHT = rgb('#5EA9E8')
ACCENT_TINT = rgb('#D9EAFA')
ACCENT_WASH = rgb('#EEF5FD')
GREEN = rgb('#2FA468')
RED = rgb('#E0474C')
RED_DARK = rgb('#B9353A')
AMBER = rgb('#F2A531')
AMBER_DARK = rgb('#D88A14')
KEY_FOLDER = rgb('#7F95A9')     # registry keys, told apart from the amber file folders
KEY_FOLDER_LIGHT = rgb('#A3B5C5')

# Neutrals of the light surfaces.
INK = rgb('#333333')
MUTED = rgb('#8A959E')
BORDER = rgb('#C3CCD4')
LINE = rgb('#E3E7EB')
PANEL = rgb('#F3F5F8')
PANEL_DARK = rgb('#E8ECF1')
TRACK = rgb('#F0F2F5')
THUMB = rgb('#BAC3CB')
THUMB_HOVER = rgb('#8B97A2')
ARROW_HOVER = rgb('#56616B')
STAR_GREY = rgb('#D3D9DF')
