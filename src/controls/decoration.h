// Painting and hit testing of a window's windowless components (TDecoration in
// component_table.h): background and header pictures and static labels that the window draws
// itself, so that a label over a picture shows the picture behind it and a child control that
// paints its parent's surface behind it (through the parent's WM_PRINTCLIENT) gets all of it.
#pragma once

#include <windows.h>

#include <functional>

#include "controls/component_table.h"

namespace tavik {

// Fills `area` with `background`, then draws every visible windowless component that meets
// `area`, in table order: a picture blended at its size (clipped to its bounds) or stretched to
// them, a label's text with its font, colour and DrawText format, transparently.
void DrawDecorations(HDC dc, const TComponentTable& table, const RECT& area,
                     COLORREF background);

// The topmost (last in table order) visible windowless component whose bounds hold `point` and
// that `accepts`; nullptr when there is none.
const Component* DecorationAt(const TComponentTable& table, POINT point,
                              const std::function<bool(const Component&)>& accepts);

}  // namespace tavik
