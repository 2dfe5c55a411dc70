// What a control that lets its parent show through (a transparent image button or label, a busy
// picture) paints first: its parent's own painting behind it.
#pragma once

#include <windows.h>

namespace tavik {

// Paints what the parent of `child` shows behind it into `dc` (its client origin at the child's
// top left), through the parent's WM_PRINTCLIENT; false when there is no parent.
bool DrawParentBackground(HWND child, HDC dc);

}  // namespace tavik
