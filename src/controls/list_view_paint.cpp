// TkvListView: painting the owner-drawn report view. Each visible row is drawn into one
// reusable row bitmap and copied to the list in one step; the list below the last row is white.
#include <algorithm>
#include <vector>

#include "controls/buffered_paint.h"
#include "controls/list_view.h"

namespace tavik {

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kProgressGreen = RGB(0, 128, 0);  // clGreen
constexpr COLORREF kProgressFrame = RGB(160, 160, 160);
constexpr COLORREF kEditOuterFrame = RGB(200, 200, 200);

// Blends the left part of a picture, `width` pixels of it, unscaled.
void BlendCropped(HDC dc, const DibSection& picture, int x, int y, int width) {
  if (!picture || width <= 0) return;
  MemoryDc source(dc, picture.Handle());
  if (source.get() == nullptr) return;
  // With AC_SRC_ALPHA and a constant alpha of 255, each pixel's own alpha decides the blend, and
  // AlphaBlend expects that alpha premultiplied.
  const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  const int w = std::min(width, picture.Width());
  AlphaBlend(dc, x, y, w, picture.Height(), source.get(), 0, 0, w, picture.Height(), blend);
}

}  // namespace

// Only rows that overlap the update area are drawn, but every row in sight moves the start of the
// white fill, so the fill never covers a row outside the area.
void TkvListView::PaintRows(HDC dc, const RECT& area) {
  const HWND list = Handle();
  RECT client = {};
  GetClientRect(list, &client);
  const RowFrame frame = Frame();
  const int count = display_.Count();
  // With no valid frame or no rows, the white fill starts right under the header.
  int below = frame.headerHeight;  // where the white below the rows begins
  if (frame.valid) {
    // The selected rows among those in sight, asked of the list once per paint.
    std::vector<int> selected;
    // The search starts at frame.top - 1 because ListView_GetNextItem looks after the given index.
    // When top is 0 this passes -1, which searches from the first item. Selected rows above the
    // view are never collected.
    for (int display = ListView_GetNextItem(list, frame.top - 1, LVNI_SELECTED); display >= 0;
         display = ListView_GetNextItem(list, display, LVNI_SELECTED)) {
      if (frame.RowRect(display, 0).top >= client.bottom) break;
      selected.push_back(display);
    }
    // A row narrower than the list is painted to the list's right edge.
    const int width = std::max<int>(RowsWidth() + frame.left, client.right) - frame.left;
    for (int display = frame.top; display < count; ++display) {
      const RECT bounds = frame.RowRect(display, width);
      // Rows are in display order, so the first row starting at or below the client bottom ends
      // the loop.
      if (bounds.top >= client.bottom) break;
      below = std::max<int>(below, bounds.bottom);
      if (bounds.bottom <= area.top || bounds.top >= area.bottom) continue;
      // The same bitmap is prepared for every row at the same size. When it cannot be had, the row
      // is left unpainted.
      const HDC memory = rowBitmap_.Prepare(dc, width, frame.height);
      if (memory == nullptr) continue;
      const bool isSelected = std::find(selected.begin(), selected.end(), display) != selected.end();
      DrawRow(memory, frame, display, isSelected, width, frame.height);
      // A negative left edge is clipped: copy from inside the bitmap.
      const int skip = bounds.left < 0 ? -bounds.left : 0;
      BitBlt(dc, bounds.left + skip, bounds.top, width - skip, frame.height, memory, skip, 0,
             SRCCOPY);
    }
  }
  const RECT rest = {client.left, below, client.right, client.bottom};
  RECT visible = {};
  // IntersectRect returns false for an empty overlap, so nothing is filled when the rows reach the
  // client bottom or the area lies above the white.
  if (IntersectRect(&visible, &rest, &area)) FillSolid(dc, visible, kWhite);
}

// Header rows are drawn by DrawGroupRow. Other rows get their background, a grid line on the
// bitmap's last pixel row, an optional check box, then one cell per layout column at that column's
// x range.
void TkvListView::DrawRow(HDC dc, const RowFrame& frame, int display, bool selected, int width,
                          int height) {
  if (display_.IsHeader(display)) {
    DrawGroupRow(dc, display, selected, width, height);
    return;
  }
  const int row = display_.RowAt(display);
  DrawRowBackground(dc, display, selected, width, height);
  DrawLine(dc, 0, height - 1, width, height - 1, itemGridColor_);
  if (CheckBoxes()) {
    // Without a row source every box is drawn unchecked.
    const bool checked = source_ != nullptr && source_->Checked(row);
    DrawStretched(dc, Picture(checked ? ListPicture::ItemCheckBox : ListPicture::ItemUnCheckBox),
                  ToRect(RowCheckBoxRect({0, 0, width, height})));
  }
  const auto& layout = Layout();
  for (int column = 0; column < static_cast<int>(layout.size()); ++column) {
    const RECT cell = {layout[column].left, 0, layout[column].right, height};
    // Zero-width and inverted columns are skipped.
    if (cell.right <= cell.left) continue;
    DrawCell(dc, display, row, column, cell, height);
  }
  (void)frame;
}

void TkvListView::DrawRowBackground(HDC dc, int display, bool selected, int width,
                                    int height) {
  // White goes underneath, then the picture is stretched past both ends by kRowPictureOverhang, so
  // its left and right edges fall outside the bitmap. Selection wins over hover.
  FillSolid(dc, {0, 0, width, height}, kWhite);
  const ListPicture which = selected                ? ListPicture::ItemSelect
                            : display == hoverRow_  ? ListPicture::ItemHover
                                                    : ListPicture::ItemNormal;
  DrawStretched(dc, Picture(which),
                {-kRowPictureOverhang, 0, width + kRowPictureOverhang, height});
}

// The icon width is reported whenever an image list is set, even for a missing or out-of-range
// image, so text beside it keeps the same indent. It is 0 with no image list.
void TkvListView::DrawIcon(HDC dc, int image, int x, int top, int bottom, int* width) {
  int w = 0, h = 0;
  if (iconImages_ != nullptr) ImageList_GetIconSize(iconImages_, &w, &h);
  if (width != nullptr) *width = w;
  if (iconImages_ == nullptr || image < 0 || image >= ImageList_GetImageCount(iconImages_)) return;
  // The icon is centred vertically: top 0, bottom 24 and a 16-pixel icon give y = 4.
  ImageList_Draw(iconImages_, image, dc, x, top + (bottom - top - h) / 2, ILD_TRANSPARENT);
}

void TkvListView::DrawCell(HDC dc, int display, int row, int column, const RECT& cell,
                           int rowHeight) {
  // Without a source, cells have empty text and no image.
  const std::wstring text =
      source_ != nullptr ? std::wstring(source_->Text(row, column)) : std::wstring();
  const int image = source_ != nullptr ? source_->ImageIndex(row) : -1;
  // Columns beyond columns_ use the control's default font.
  const TListFont& font =
      column < static_cast<int>(columns_.size()) ? columns_[column].font : font_;
  const CellAlignment alignment = Layout()[static_cast<std::size_t>(column)].alignment;
  const ListRect box = FromRect(cell);
  SelectGuard selectedFont(dc, fonts_.Get(font));
  // This switches the selected font between the plain and underlined variants of the same column
  // font.
  auto underlined = [&](bool underline) {
    SelectObject(dc, fonts_.Get(font, underline));
  };

  switch (KindOf(column)) {
    case CellKind::Text:
      DrawCellText(dc, text, ToRect(CellTextRect(box, alignment, textOffset_)), alignment,
                   font.color);
      break;
    // Two lines beside the icon: the cell text with the hover underline setting, then the last
    // column's text in black.
    case CellKind::IconLabel: {
      int iconWidth = 0;
      DrawIcon(dc, image, cell.left + textOffset_, cell.top, cell.bottom, &iconWidth);
      underlined(labelHoverUnderline_);
      DrawCellText(dc, text, ToRect(IconLabelTextRect(box, textOffset_, iconWidth)),
                   CellAlignment::Left, font.color);
      underlined(false);
      const int columns = ColumnCount();
      // A single-column list has no separate last column, so the second line stays empty.
      const std::wstring last = columns > 1 && source_ != nullptr
                                    ? std::wstring(source_->Text(row, columns - 1))
                                    : std::wstring();
      DrawCellText(dc, last, ToRect(IconLabelSecondLineRect(box, textOffset_, iconWidth)),
                   CellAlignment::Left, kBlack);
      break;
    }
    case CellKind::IconText: {
      int iconWidth = 0;
      DrawIcon(dc, image, cell.left + itemLeftOffset_, cell.top, cell.bottom, &iconWidth);
      RECT rect = cell;
      // For example, itemLeftOffset_ 4 and a 16-pixel icon move the text 25 pixels right.
      rect.left += iconWidth + itemLeftOffset_ + 5;
      DrawCellText(dc, text, rect, CellAlignment::Left, font.color);
      break;
    }
    case CellKind::Button: {
      // The pressed picture shows only while the press is on this very cell; elsewhere the hover
      // or normal picture is used.
      const bool here = display == buttonRow_ && column == buttonColumn_;
      const ListPicture which = here && buttonPressed_ ? ListPicture::ButtonDown
                                : here                 ? ListPicture::ButtonHover
                                                       : ListPicture::ButtonNormal;
      const DibSection& picture = Picture(which);
      if (picture) {
        const ListRect place = ButtonRect(box, textOffset_, picture.Width(), picture.Height());
        // The blend is cut to the cell's width, so a narrow column crops the button picture from
        // the right.
        BlendCropped(dc, picture, place.left, place.top, cell.right - cell.left);
      }
      DrawCellText(dc, text, cell, CellAlignment::Center, font.color);
      break;
    }
    case CellKind::Link: {
      // The hover colour applies only to the one cell under the pointer.
      const bool hover = display == linkHoverRow_ && column == linkHoverColumn_;
      underlined(labelHoverUnderline_);
      DrawCellText(dc, text, ToRect(CellTextRect(box, alignment, textOffset_)), alignment,
                   hover ? labelHoverColor_ : font.color);
      break;
    }
    case CellKind::Progress: {
      const ListRect bar = ProgressBarRect(box);
      // ProgressOf derives both the filled pixel count and the caption from the cell text and the
      // bar width.
      const ProgressShare share = ProgressOf(text, bar.Width());
      if (share.filled > 0) {
        const RECT filled = {bar.left, bar.top, bar.left + share.filled, bar.bottom};
        if (const DibSection& tile = Picture(ListPicture::Progress))
          DrawStretched(dc, tile, filled);  // one pixel wide: stretching repeats it
        else
          FillGradient(dc, filled, kWhite, kProgressGreen, true);
      }
      // The frame sits 2 pixels outside the bar on each side.
      DrawFrame(dc, {bar.left - 2, bar.top - 2, bar.right + 2, bar.bottom + 2}, kProgressFrame);
      // The caption is centred over the bar's width but spans the full cell height.
      DrawCellText(dc, share.text, {bar.left, cell.top, bar.right, cell.bottom},
                   CellAlignment::Center, font.color);
      break;
    }
    case CellKind::Stars: {
      const ListRect area = StarArea(box);
      const auto stars = StarPictures(StarScore(text, starMaxCount_), starMaxCount_);
      // There are at most five star places. Placing stops at the first one whose x reaches the
      // area's right edge, so a narrow column shows fewer stars.
      for (int i = 1; i <= 5; ++i) {
        const int x = StarX(area, i);
        if (x >= area.right) break;
        const ListPicture which = stars[i - 1] == StarPicture::Light  ? ListPicture::StarLight
                                  : stars[i - 1] == StarPicture::Half ? ListPicture::StarHalf
                                                                      : ListPicture::StarGray;
        const DibSection& picture = Picture(which);
        // Each star is blended at its picture's own size.
        BlendPicture(dc, picture, x, StarY(area, rowHeight), picture.Width(), picture.Height());
      }
      underlined(labelHoverUnderline_);
      DrawCellText(dc, starCaption_, ToRect(StarCaptionRect(area)), CellAlignment::Center,
                   font.color);
      break;
    }
    // The editable look is an outer light frame, an inner black frame, and a white inside one
    // pixel within the inner frame. The text is inset 3 pixels from that inside.
    case CellKind::Editable: {
      const EditFrame frame = EditBoxFrame(box);
      DrawFrame(dc, ToRect(frame.outer), kEditOuterFrame);
      DrawFrame(dc, ToRect(frame.inner), kBlack);
      const RECT inside = {frame.inner.left + 1, frame.inner.top + 1, frame.inner.right - 1,
                           frame.inner.bottom - 1};
      // Filling happens only when the inside has positive width and height.
      if (inside.right > inside.left && inside.bottom > inside.top) FillSolid(dc, inside, kWhite);
      DrawCellText(dc, text, ToRect(CellTextRect(FromRect(inside), alignment, 3)), alignment,
                   font.color);
      break;
    }
  }
}

// The bitmap is filled white, with the selection picture on top when selected. Then come the group
// band, a grid line inset 15 pixels from each side, the toggle button, and the title image and
// header text.
void TkvListView::DrawGroupRow(HDC dc, int display, bool selected, int width, int height) {
  const RECT all = {0, 0, width, height};
  FillSolid(dc, all, kWhite);
  if (selected)
    DrawStretched(dc, Picture(ListPicture::ItemSelect),
                  {-kRowPictureOverhang, 0, width + kRowPictureOverhang, height});
  const ListRect rowBox = {0, 0, width, height};
  const ListRect band = GroupBandRect(rowBox);
  DrawStretched(dc, Picture(ListPicture::GroupBackground), ToRect(band));
  const int lineY = GroupLineY(rowBox);
  DrawLine(dc, 15, lineY, width - 15, lineY, itemGridColor_);

  const TListGroup* group = FindGroup(display_.At(display).group);
  // A group counts as collapsed when its extendedImage is -1, the same test Rebuild passes to the
  // display map. An unknown group draws as expanded.
  const bool collapsed = group != nullptr && group->extendedImage == -1;

  // The toggle button, by state.
  const GroupToggleState state =
      display == toggleRow_ ? toggleState_ : GroupToggleState::Normal;
  ListPicture toggle = collapsed ? ListPicture::GroupUp : ListPicture::GroupDown;
  if (state == GroupToggleState::Hover)
    toggle = collapsed ? ListPicture::GroupUpHover : ListPicture::GroupDownHover;
  if (state == GroupToggleState::Pressed)
    toggle = collapsed ? ListPicture::GroupUpPress : ListPicture::GroupDownPress;
  const DibSection& picture = Picture(toggle);
  // The toggle rectangle is computed even for an empty picture, but it limits the text only when
  // the picture exists.
  const ListRect toggleBox = GroupToggleRect(rowBox, picture.Width(), picture.Height());
  if (picture) DrawStretched(dc, picture, ToRect(toggleBox));

  // With no matching group, the row keeps its background and toggle but gets no image or text.
  if (group == nullptr) return;
  int x = band.left + 4;
  if (groupImages_ != nullptr && group->titleImage >= 0 &&
      group->titleImage < ImageList_GetImageCount(groupImages_)) {
    int w = 0, h = 0;
    ImageList_GetIconSize(groupImages_, &w, &h);
    // The title image is centred vertically, and the text start moves right by its width plus 4.
    ImageList_Draw(groupImages_, group->titleImage, dc, x, (height - h) / 2, ILD_TRANSPARENT);
    x += w + 4;
  }
  // The header uses a bold copy of the control font, with its colour.
  TListFont headerFont = font_;
  headerFont.bold = true;
  SelectGuard font(dc, fonts_.Get(headerFont));
  // Text ends 4 pixels before the toggle, or before the band's right edge when there is no toggle
  // picture.
  const int right = picture ? toggleBox.left - 4 : band.right - 4;
  DrawCellText(dc, group->header, {x + 4, 0, right, height}, group->headerAlignment,
               headerFont.color);
}

// Painted only when the list has WS_BORDER or WS_EX_CLIENTEDGE.
void TkvListView::DrawBorder() {
  const HWND list = Handle();
  const LONG_PTR style = GetWindowLongPtrW(list, GWL_STYLE);
  const LONG_PTR exStyle = GetWindowLongPtrW(list, GWL_EXSTYLE);
  if ((style & WS_BORDER) == 0 && (exStyle & WS_EX_CLIENTEDGE) == 0) return;
  const WindowDc dc(list, WindowDc::WholeWindow);
  if (!dc) return;
  RECT window = {};
  GetWindowRect(list, &window);
  // The frame is drawn on the whole-window DC in window coordinates, so it covers the outer edge
  // rather than the client area.
  DrawFrame(dc.get(), {0, 0, window.right - window.left, window.bottom - window.top}, frameColor_);
}

}  // namespace tavik
