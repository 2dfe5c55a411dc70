/*
 * Shifts the DC's viewport so that the parent's WM_PRINTCLIENT lands with the child's top left at
 * 0,0, then restores the old origin. Example: a child at (10,5) in its parent moves the origin by
 * (-10,-5).
 */
#include "controls/parent_background.h"

namespace tavik {

bool DrawParentBackground(HWND child, HDC dc) {
  const HWND parent = GetParent(child);
  if (parent == nullptr) return false;
  POINT origin = {0, 0};
  MapWindowPoints(child, parent, &origin, 1);
  POINT old = {};
  OffsetViewportOrgEx(dc, -origin.x, -origin.y, &old);
  SendMessageW(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  SetViewportOrgEx(dc, old.x, old.y, nullptr);
  return true;
}

}  // namespace tavik
