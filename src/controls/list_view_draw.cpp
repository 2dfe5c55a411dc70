/*
 * GDI drawing helpers for a list view: a font cache, an off-screen bitmap that only grows, DIB
 * picture copying, and primitives for fills, frames, gradients, stretched pictures and
 * ellipsis-fitted cell text. Handles returned by FontCache::Get and OffscreenBitmap::Prepare stay
 * owned by those objects, so callers must not delete them. The text and fill helpers restore the
 * colours and background mode they change.
 */
#include "controls/list_view_draw.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "controls/buffered_paint.h"

namespace tavik {

HFONT FontCache::Get(const TListFont& font, bool underline) {
  // The key uses the effective underline, so an underline request and a font already marked
  // underlined share one entry.
  const bool lined = underline || font.underline;
  auto key = std::make_tuple(font.name, font.size, font.bold, font.italic, lined);
  auto found = fonts_.find(key);
  if (found == fonts_.end()) {
    LOGFONTW description = {};
    const WindowDc screen(nullptr);
    // Points become pixels, for example 10 pt at 96 dpi gives -MulDiv(10, 96, 72) = -13. The
    // negative height asks for that character height, and 96 dpi is used if no screen DC is
    // obtained.
    const int dpi = screen ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 96;
    description.lfHeight = -MulDiv(font.size, dpi, 72);
    description.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    description.lfItalic = font.italic ? TRUE : FALSE;
    description.lfUnderline = lined ? TRUE : FALSE;
    description.lfCharSet = DEFAULT_CHARSET;
    description.lfQuality = DEFAULT_QUALITY;
    // At most LF_FACESIZE - 1 characters are copied, so the zero-initialised buffer keeps its
    // terminator.
    const std::size_t length = std::min(font.name.size(), std::size_t(LF_FACESIZE - 1));
    std::memcpy(description.lfFaceName, font.name.data(), length * sizeof(wchar_t));
    // A failed creation is cached as a null handle too, so it is not retried; the stock GUI font
    // is returned for it.
    found = fonts_.emplace(key, UniqueFont(CreateFontIndirectW(&description))).first;
  }
  if (!found->second) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  return found->second.get();
}

HDC OffscreenBitmap::Prepare(HDC like, int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  // A request that fits reuses the current surface, so the bitmap never shrinks.
  if (dc_ != nullptr && width <= width_ && height <= height_) return dc_;
  Release();
  // Each dimension grows independently: an existing 200x50 surface and a 100x80 request give
  // 200x80.
  const int newWidth = std::max(width, width_), newHeight = std::max(height, height_);
  UniqueBitmap bitmap(CreateCompatibleBitmap(like, newWidth, newHeight));
  // Release has already run, so on failure the object is left empty.
  if (!bitmap) return nullptr;
  dc_ = CreateCompatibleDC(like);
  if (dc_ == nullptr) return nullptr;
  // The previous bitmap is kept so Release can select it back before DeleteDC.
  original_ = SelectObject(dc_, bitmap.get());
  bitmap_ = std::move(bitmap);
  width_ = newWidth;
  height_ = newHeight;
  return dc_;
}

void OffscreenBitmap::Release() {
  if (dc_ != nullptr) {
    SelectObject(dc_, original_);
    DeleteDC(dc_);
  }
  dc_ = nullptr;
  original_ = nullptr;
  bitmap_.reset();
}

DibSection CopyPicture(const DibSection& picture, bool firstColumnOnly) {
  if (!picture) return DibSection();
  // With firstColumnOnly the copy is one pixel wide and holds the leftmost column; rows are
  // addressed with each picture's own width as stride.
  const int width = firstColumnOnly ? 1 : picture.Width();
  DibSection copy = DibSection::Create(width, picture.Height());
  if (!copy) return copy;
  for (int y = 0; y < picture.Height(); ++y)
    std::memcpy(copy.Pixels() + std::size_t(y) * width,
                picture.Pixels() + std::size_t(y) * picture.Width(),
                std::size_t(width) * sizeof(std::uint32_t));
  return copy;
}

RECT ToRect(const ListRect& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

ListRect FromRect(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
  const COLORREF old = SetBkColor(dc, colour);
  // ETO_OPAQUE with no characters paints the rectangle in the background colour.
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
  SetBkColor(dc, old);
}

void DrawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour) {
  UniquePen pen(CreatePen(PS_SOLID, 1, colour));
  SelectGuard selected(dc, pen.get());
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

void DrawFrame(HDC dc, const RECT& rect, COLORREF colour) {
  // Empty rectangles draw nothing; otherwise four one-pixel edge strips are filled.
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  FillSolid(dc, {rect.left, rect.top, rect.right, rect.top + 1}, colour);
  FillSolid(dc, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, colour);
  FillSolid(dc, {rect.left, rect.top, rect.left + 1, rect.bottom}, colour);
  FillSolid(dc, {rect.right - 1, rect.top, rect.right, rect.bottom}, colour);
}

void FillGradient(HDC dc, const RECT& rect, COLORREF start, COLORREF end, bool vertical) {
  // Band offsets are relative to the rectangle's start along the chosen axis.
  const int extent = vertical ? rect.bottom - rect.top : rect.right - rect.left;
  for (const GradientBand& band : GradientBands(extent, start, end)) {
    RECT part = rect;
    if (vertical) {
      part.top = rect.top + band.from;
      part.bottom = rect.top + band.to;
    } else {
      part.left = rect.left + band.from;
      part.right = rect.left + band.to;
    }
    FillSolid(dc, part, band.colour);
  }
}

void DrawStretched(HDC dc, const DibSection& picture, const RECT& rect) {
  BlendPicture(dc, picture, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

std::wstring FittedText(HDC dc, const std::wstring& text, int width) {
  return EllipsisText(text, width, [dc](std::wstring_view part) {
    SIZE size = {};
    GetTextExtentPoint32W(dc, part.data(), static_cast<int>(part.size()), &size);
    return static_cast<int>(size.cx);
  });
}

void DrawCellText(HDC dc, const std::wstring& text, const RECT& rect, CellAlignment alignment,
                  COLORREF colour) {
  if (text.empty() || rect.right <= rect.left) return;
  std::wstring shown = FittedText(dc, text, rect.right - rect.left);
  // Nothing is drawn when the fitted text comes back empty.
  if (shown.empty()) return;
  // DT_NOPREFIX shows ampersands literally; left alignment applies when neither flag is added.
  UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  if (alignment == CellAlignment::Right) format |= DT_RIGHT;
  if (alignment == CellAlignment::Center) format |= DT_CENTER;
  RECT area = rect;
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(dc, colour);
  DrawTextW(dc, shown.data(), static_cast<int>(shown.size()), &area, format);
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
}

int LineHeight(HDC dc) {
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc, &metrics);
  // This is the height of the font currently selected in dc, and 0 if the call fails, because
  // metrics is zeroed.
  return metrics.tmHeight;
}

}  // namespace tavik
