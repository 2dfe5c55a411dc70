/*
 * Paints a window's windowless components and finds the one under a point. DrawDecorations fills
 * the area with the background, then draws each visible decoration that meets it in table order,
 * so later entries land over earlier ones. DecorationAt walks the table backwards, so the entry
 * drawn last at a point is the first one found. Labels are drawn as text and every other kind as a
 * picture.
 */
#include "controls/decoration.h"

#include <algorithm>

#include "sys/handles.h"

namespace tavik {

namespace {

// The drawing state of a device context for the scope: clip region, text colour, background
// mode and font come back as they were.
class SavedDc {
 public:
  // SaveDC returns 0 on failure, and then the destructor restores nothing.
  explicit SavedDc(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}
  ~SavedDc() {
    if (saved_ != 0) RestoreDC(dc_, saved_);
  }
  SavedDc(const SavedDc&) = delete;
  SavedDc& operator=(const SavedDc&) = delete;

 private:
  HDC dc_;
  int saved_;
};

void DrawPicture(HDC dc, const TDecoration& decoration, const RECT& bounds) {
  const DibSection& picture = decoration.picture;
  if (!picture) return;
  const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
  // Empty or inverted bounds draw nothing, and the check comes before a memory DC is made.
  if (width <= 0 || height <= 0) return;
  MemoryDc source(dc, picture.Handle());
  if (!source) return;
  // Full constant alpha combined with AC_SRC_ALPHA lets the picture's own alpha channel decide how
  // much of the background shows through.
  const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  if (decoration.stretch) {
    AlphaBlend(dc, bounds.left, bounds.top, width, height, source.get(), 0, 0, picture.Width(),
               picture.Height(), blend);
    return;
  }
  // At its own size; what does not fit into the bounds is not shown.
  const int w = std::min(width, picture.Width()), h = std::min(height, picture.Height());
  AlphaBlend(dc, bounds.left, bounds.top, w, h, source.get(), 0, 0, w, h, blend);
}

void DrawCaption(HDC dc, const TDecoration& decoration, const RECT& bounds) {
  if (decoration.text.empty()) return;
  SavedDc saved(dc);
  // Clipping keeps text that overflows the bounds inside them; SavedDc undoes the clip afterwards.
  IntersectClipRect(dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
  const TTextStyle& style = decoration.style;
  const HGDIOBJ font = style.font != nullptr ? style.font : GetStockObject(DEFAULT_GUI_FONT);
  SelectGuard selected(dc, font);
  // Transparent mode leaves what was painted behind the text showing through.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, style.color);
  RECT rect = bounds;
  // DT_CALCRECT would only measure, and DT_MODIFYSTRING would write into the text.
  const UINT format = style.format & ~UINT(DT_CALCRECT | DT_MODIFYSTRING);
  DrawTextW(dc, decoration.text.c_str(), int(decoration.text.size()), &rect, format);
}

}  // namespace

void DrawDecorations(HDC dc, const TComponentTable& table, const RECT& area,
                     COLORREF background) {
  UniqueBrush brush(CreateSolidBrush(background));
  FillRect(dc, &area, brush.get());
  for (const Component& component : table.Entries()) {
    if (!component.IsDecoration() || !component.decoration->visible) continue;
    const RECT bounds = RectOf(component.bounds);
    RECT common = {};
    // Components wholly outside the area being repainted are skipped; a component that meets it is
    // drawn whole, limited by the DC's clip region.
    if (!IntersectRect(&common, &bounds, &area)) continue;
    if (component.kind == ComponentKind::Label)
      DrawCaption(dc, *component.decoration, bounds);
    else
      DrawPicture(dc, *component.decoration, bounds);
  }
}

const Component* DecorationAt(const TComponentTable& table, POINT point,
                              const std::function<bool(const Component&)>& accepts) {
  const auto& entries = table.Entries();
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (!it->IsDecoration() || !it->decoration->visible) continue;
    const RECT bounds = RectOf(it->bounds);
    if (!PtInRect(&bounds, point)) continue;
    // With no filter, any visible decoration under the point is accepted.
    if (!accepts || accepts(*it)) return &*it;
  }
  return nullptr;
}

}  // namespace tavik
