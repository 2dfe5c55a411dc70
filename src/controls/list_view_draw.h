// Drawing helpers of the grouped list view (TkvListView): owners of the GDI objects it keeps,
// its fonts, a reusable off-screen bitmap, copies of pictures, the two-stage gradient, and text
// drawn on one line with an ellipsis.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <map>
#include <string>
#include <tuple>

#include "controls/dib_section.h"
#include "controls/list_view_rules.h"
#include "sys/handles.h"

namespace tavik {

// A font as the list's properties give it: face, size in points, style and colour (0xBBGGRR).
struct TListFont {
  std::wstring name = L"Tahoma";
  int size = 8;
  bool bold = false, italic = false, underline = false;
  COLORREF color = RGB(0, 0, 0);
  bool operator==(const TListFont&) const = default;
};

// The fonts made for TListFont values, each made once and kept until the cache goes.
class FontCache {
 public:
  // The font, underlined as well when `underline` is set; the system's GUI font when the system
  // refuses to make it.
  HFONT Get(const TListFont& font, bool underline = false);

 private:
  std::map<std::tuple<std::wstring, int, bool, bool, bool>, UniqueFont> fonts_;
};

// An off-screen bitmap kept between paints and made larger when a paint needs more; each
// paint draws into its memory DC and copies the part it drew in one step.
class OffscreenBitmap {
 public:
  OffscreenBitmap() = default;
  ~OffscreenBitmap() { Release(); }
  OffscreenBitmap(const OffscreenBitmap&) = delete;
  OffscreenBitmap& operator=(const OffscreenBitmap&) = delete;

  // A memory DC holding a bitmap of at least that size, compatible with `like`; nullptr when
  // the system gives none. Valid until the next call.
  HDC Prepare(HDC like, int width, int height);

 private:
  void Release();

  HDC dc_ = nullptr;
  HGDIOBJ original_ = nullptr;
  UniqueBitmap bitmap_;
  int width_ = 0, height_ = 0;
};

// A copy of `picture` (empty for an empty one); with `firstColumnOnly` only its leftmost pixel
// column, the form in which the progress tile is kept.
DibSection CopyPicture(const DibSection& picture, bool firstColumnOnly = false);

RECT ToRect(const ListRect& rect);
ListRect FromRect(const RECT& rect);

void FillSolid(HDC dc, const RECT& rect, COLORREF colour);
// A line from (x1, y1) to (x2, y2), the end excluded, one pixel wide.
void DrawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour);
// A one-pixel frame just inside `rect`.
void DrawFrame(HDC dc, const RECT& rect, COLORREF colour);

// The two-stage gradient from `start` to `end` over `rect`, top to bottom or left to right.
void FillGradient(HDC dc, const RECT& rect, COLORREF start, COLORREF end, bool vertical);

// Blends `picture` stretched over `rect`; nothing for an empty picture.
void DrawStretched(HDC dc, const DibSection& picture, const RECT& rect);

// Draws `text` transparently on one line in `rect`, vertically centred, aligned as asked, cut
// with an ellipsis at the end when it is too long, in the DC's selected font and `colour`.
void DrawCellText(HDC dc, const std::wstring& text, const RECT& rect, CellAlignment alignment,
                  COLORREF colour);
// The text as DrawCellText shows it in `width` pixels with the DC's font.
std::wstring FittedText(HDC dc, const std::wstring& text, int width);
// The height of a line of the DC's font.
int LineHeight(HDC dc);

}  // namespace tavik
