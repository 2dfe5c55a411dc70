// TkvListView: the program's skinned list, a Windows list-view control (report and icon views)
// that the control takes over after creating it. It holds no data: it is an owner-data list view
// (LVS_OWNERDATA) over a row source that its owner provides (list_rows.h), which gives the texts
// of every field, the image, the check state and the group of each row. In its owner-drawn report
// view (OpenOwnerDraw) it paints its rows, cells, check boxes and header from skin pictures, each
// row through one reusable off-screen bitmap; columns have cell kinds (text, icon label, icon and
// text, button, link, progress, stars, editable text); groups show as collapsible header rows
// (OpenGroupDraw), laid out in a display map that is built anew in one pass over the rows; the
// header can carry a check box and shows the sort column's marker; two skinned scroll bars
// (TListScrollBar) can take the place of the system ones. The icon view is painted by the list
// view itself from LVN_GETDISPINFO, which the control answers from the row source.
//
// Talk with the owner:
// - The owner adds columns with the list-view messages on Handle() (LVM_INSERTCOLUMN ...), sets
//   the row source (SetRowSource) and changes rows only through it; the source tells the list
//   (TListRowListener) and the list redraws what changed: a changed row alone, or every row after
//   RowsChanged, keeping the selection and an open editor on the same rows by their ids.
// - The control raises its events to the window that holds it (control_event.h), under the name
//   that window's component table gives Handle(): ColumnClick,
//   SelectItem, DblClick (also Enter on a selected row: x and y -1), ContextPopup, RowCheck,
//   CheckBoxClick, ButtonClick, LabelClick,
//   IconLabelClick, StarCaptionClick, MouseWheel, DrawSortColumnIcon. Rows in events are the
//   source's rows. Sorting is the owner's: it sorts its rows on ColumnClick; the control only
//   keeps the sort column and direction for the marker.
// - Its parent sends the list's notifications back to it (TWindowBase::SetReflectNotify), so the
//   list answers LVN_GETDISPINFO and LVN_ODFINDITEM itself.
//
// The control holds the list, its header and its editor by subclassing them (TWindowSubclass).
// The owner-drawn rows are painted in the list's own WM_PAINT. Column rectangles are laid out
// once when the columns change, not per cell; a paint asks the list for its top row and where it
// lies, and nothing per cell.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "controls/dib_section.h"
#include "controls/list_display_map.h"
#include "controls/list_rows.h"
#include "controls/list_scroll_bar.h"
#include "controls/list_view_draw.h"
#include "controls/list_view_rules.h"
#include "controls/window_subclass.h"
#include "controls/control_event.h"

namespace tavik {

enum class CellKind : std::uint8_t {
  Text = 0,       // plain text
  IconLabel = 1,  // icon, a label line and the row's last sub-item below it; OnIconLabelClick
  IconText = 2,   // icon followed by text
  Button = 3,     // button picture with centred text; OnButtonClick
  Link = 4,       // link text, in the hover colour under the mouse; OnLabelClick
  Progress = 5,   // progress bar; the text is a percentage
  Stars = 6,      // star rating; the text is the score; OnStarCaptionClick
  Editable = 7,   // framed text; a double click opens the in-place editor
};

// One column's record: its cell kind and fonts (copies of the control's font at first).
struct TListColumn {
  CellKind kind = CellKind::Text;
  TListFont font, hoverFont;
  int index = 0;
};

// A group of rows; rows name theirs through the row source.
struct TListGroup {
  int groupId = 0;
  std::wstring header;
  CellAlignment headerAlignment = CellAlignment::Left;
  int titleImage = -1;     // in the group header image list; -1: none
  int extendedImage = 0;   // the collapsed mark: -1 collapsed, 0 expanded
};

// The pictures the control owns (copies of what it is given).
enum class ListPicture {
  HeaderHover, HeaderDown, HeaderBackground, HeaderDividing,
  Checked, Unchecked,
  ItemSelect, ItemNormal, ItemHover,
  ButtonNormal, ButtonHover, ButtonDown,
  StarLight, StarHalf, StarGray,
  Progress,
  GroupUp, GroupUpHover, GroupUpPress, GroupDown, GroupDownHover, GroupDownPress, GroupBackground,
  ItemCheckBox, ItemUnCheckBox,
  Count
};

class TkvListView : public TListRowListener {
 public:
  // Posted to the list after a key that scrolls it: the vertical bar follows once it is done.
  static constexpr UINT kFollowScrollMessage = WM_USER + 200;  // 1224
  // The caption of group header rows.
  static constexpr const wchar_t* kGroupCaption = L"Group";

  TkvListView();
  ~TkvListView() override;
  TkvListView(const TkvListView&) = delete;
  TkvListView& operator=(const TkvListView&) = delete;

  // A list-view child of `parent` in report view, with its header, bars and editor; false on
  // failure. `style` takes list-view styles (LVS_*; LVS_OWNERDATA is always added); WS_BORDER
  // (or WS_EX_CLIENTEDGE) gives it a border, drawn in FrameColor. The list never destroys the
  // image lists it is given.
  bool Create(HWND parent, int x, int y, int width, int height, UINT id = 0,
              DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT |
                            LVS_SHOWSELALWAYS,
              DWORD exStyle = 0);
  HWND Handle() const { return list_.Window(); }
  HWND HeaderHandle() const { return header_.Window(); }
  HWND EditorHandle() const { return editor_; }
  TListScrollBar& VerticalBar() { return verticalBar_; }
  TListScrollBar& HorizontalBar() { return horizontalBar_; }

  // --- Columns ---
  // One record of kind 0 per present column, the old ones dropped. Call after adding columns.
  void InitColumns();
  // Ignored for an index outside the columns; makes the records first when there are none.
  void SetColumnKind(int column, CellKind kind);
  const std::vector<TListColumn>& Columns() const { return columns_; }
  // Ignored for an index outside the records.
  void SetColumnFont(int column, const TListFont& font, const TListFont& hoverFont);
  int ColumnCount() const;

  // The control's font: the rows' text, and the fonts of new column records.
  const TListFont& Font() const { return font_; }
  void SetFont(const TListFont& font);

  // --- Rows ---
  // The rows to show (nullptr: none); the source must outlive the list or be replaced first.
  void SetRowSource(TListRowSource* source);
  TListRowSource* RowSource() const { return source_; }
  // TListRowListener: the source's changes.
  void RowsChanging() override;
  void RowsChanged() override;
  void RowChanged(int row) override;

  // The rows as the list shows them: display rows are the list view's items, source rows
  // under their group header rows while groups are shown.
  int DisplayCount() const { return display_.Count(); }
  int RowAtDisplay(int display) const { return display_.RowAt(display); }
  int DisplayOfRow(int row) const { return display_.DisplayOf(row); }
  // The source's row that is selected and has the focus (or the first selected); -1 for none.
  int SelectedRow() const;
  // Selects and focuses a source row alone (-1: clears the selection) and brings it into view.
  void SelectRow(int row);
  // Whether rows show check boxes (LVS_EX_CHECKBOXES); the row source holds their states. Set
  // them here, not with the style itself: the control frees the image list the list makes
  // for them.
  bool CheckBoxes() const;
  void SetCheckBoxes(bool on);

  // --- Groups (OpenGroupDraw) ---
  void AddGroup(const TListGroup& group);
  const std::vector<TListGroup>& Groups() const { return groups_; }
  void ClearGroups();
  // The image list of the groups' title images (a reference).
  void SetGroupHeaderImages(HIMAGELIST images);
  bool IsGroupHeaderRow(int display) const { return display_.IsHeader(display); }
  // Collapses or expands the group whose header row this is; false for other rows.
  bool ToggleGroup(int headerDisplayRow);

  // --- Interfaces ---
  void UpdateScrollBars();
  // Repaints the list and its header.
  void Invalidate();
  int SortColumn() const { return sortColumn_; }
  int SortDirection() const { return sortDirection_; }
  int HoverRow() const { return hoverRow_; }
  bool EditorVisible() const;

  // --- Properties ---
  bool CheckAll() const { return checkAll_; }
  void SetCheckAll(bool checkAll);  // repaints the header's box; fires nothing
  bool CheckBoxOnColumnHeader() const { return checkBoxOnColumnHeader_; }
  void SetCheckBoxOnColumnHeader(bool on);
  const TListFont& HeaderFont() const { return headerFont_; }
  void SetHeaderFont(const TListFont& font);
  COLORREF GradientColorStart() const { return gradientStart_; }
  void SetGradientColorStart(COLORREF colour);
  COLORREF GradientColorStop() const { return gradientStop_; }
  void SetGradientColorStop(COLORREF colour);
  int TextOffset() const { return textOffset_; }
  void SetTextOffset(int offset);
  COLORREF FrameColor() const { return frameColor_; }
  void SetFrameColor(COLORREF colour);
  COLORREF HeaderDividingColor() const { return headerDividingColor_; }
  void SetHeaderDividingColor(COLORREF colour);
  bool ShowHorzScroll() const { return showHorzScroll_; }
  void SetShowHorzScroll(bool show);
  bool ShowVertScroll() const { return showVertScroll_; }
  void SetShowVertScroll(bool show);
  bool ShowCustomVertScroll() const { return showCustomVertScroll_; }
  void SetShowCustomVertScroll(bool show);  // on: the system's vertical bar goes
  bool ShowCustomHorzScroll() const { return showCustomHorzScroll_; }
  void SetShowCustomHorzScroll(bool show);  // on: the system's horizontal bar goes
  std::uint16_t StarMaxCount() const { return starMaxCount_; }
  void SetStarMaxCount(std::uint16_t count);
  const std::wstring& StarCaption() const { return starCaption_; }
  void SetStarCaption(const std::wstring& caption);
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int height);
  COLORREF ProgressStartColor() const { return progressStart_; }
  void SetProgressStartColor(COLORREF colour) { progressStart_ = colour; }
  COLORREF ProgressCenterColor() const { return progressCenter_; }
  void SetProgressCenterColor(COLORREF colour) { progressCenter_ = colour; }
  COLORREF ProgressEndColor() const { return progressEnd_; }
  void SetProgressEndColor(COLORREF colour) { progressEnd_ = colour; }
  COLORREF ItemGridColor() const { return itemGridColor_; }
  void SetItemGridColor(COLORREF colour);
  HIMAGELIST IconImgList() const { return iconImages_; }
  void SetIconImgList(HIMAGELIST images);
  HIMAGELIST SortImage() const { return sortImages_; }
  void SetSortImage(HIMAGELIST images);
  int DefaultSortIndex() const { return defaultSortIndex_; }
  void SetDefaultSortIndex(int column);  // a valid column becomes the sort column
  COLORREF LabelHoverColor() const { return labelHoverColor_; }
  void SetLabelHoverColor(COLORREF colour);
  bool LabelHoverUnderline() const { return labelHoverUnderline_; }
  void SetLabelHoverUnderline(bool underline);
  CellAlignment LabelAlignment() const { return labelAlignment_; }
  void SetLabelAlignment(CellAlignment alignment) { labelAlignment_ = alignment; }
  bool OpenOwnerDraw() const { return openOwnerDraw_; }
  void SetOpenOwnerDraw(bool on);
  bool OpenGroupDraw() const { return openGroupDraw_; }
  void SetOpenGroupDraw(bool on);
  int ItemLeftOffset() const { return itemLeftOffset_; }
  void SetItemLeftOffset(int offset);
  int IconVerSpace() const { return iconVerSpace_; }
  void SetIconVerSpace(int space) { iconVerSpace_ = space; }
  int IconHorSpace() const { return iconHorSpace_; }
  void SetIconHorSpace(int space) { iconHorSpace_ = space; }

  // Pictures: each setter keeps a copy (an empty picture removes it).
  const DibSection& Picture(ListPicture which) const {
    return pictures_[static_cast<int>(which)];
  }
  void SetPicture(ListPicture which, const DibSection& picture);
  const DibSection& HeaderHoverImage() const { return Picture(ListPicture::HeaderHover); }
  void SetHeaderHoverImage(const DibSection& picture) { SetPicture(ListPicture::HeaderHover, picture); }
  const DibSection& HeaderDownImage() const { return Picture(ListPicture::HeaderDown); }
  void SetHeaderDownImage(const DibSection& picture) { SetPicture(ListPicture::HeaderDown, picture); }
  const DibSection& HeaderBackgound() const { return Picture(ListPicture::HeaderBackground); }
  void SetHeaderBackgound(const DibSection& picture) { SetPicture(ListPicture::HeaderBackground, picture); }
  const DibSection& HeaderDividingPic() const { return Picture(ListPicture::HeaderDividing); }
  void SetHeaderDividingPic(const DibSection& picture) { SetPicture(ListPicture::HeaderDividing, picture); }
  const DibSection& PictureChecked() const { return Picture(ListPicture::Checked); }
  void SetPictureChecked(const DibSection& picture) { SetPicture(ListPicture::Checked, picture); }
  const DibSection& PictureUnchecked() const { return Picture(ListPicture::Unchecked); }
  void SetPictureUnchecked(const DibSection& picture) { SetPicture(ListPicture::Unchecked, picture); }
  const DibSection& ItemSelectBackGround() const { return Picture(ListPicture::ItemSelect); }
  void SetItemSelectBackGround(const DibSection& picture) { SetPicture(ListPicture::ItemSelect, picture); }
  const DibSection& ItemNormalBackGround() const { return Picture(ListPicture::ItemNormal); }
  void SetItemNormalBackGround(const DibSection& picture) { SetPicture(ListPicture::ItemNormal, picture); }
  const DibSection& ItemHoverBackGround() const { return Picture(ListPicture::ItemHover); }
  void SetItemHoverBackGround(const DibSection& picture) { SetPicture(ListPicture::ItemHover, picture); }
  const DibSection& ButtonNormalImage() const { return Picture(ListPicture::ButtonNormal); }
  void SetButtonNormalImage(const DibSection& picture) { SetPicture(ListPicture::ButtonNormal, picture); }
  const DibSection& ButtonHoverImage() const { return Picture(ListPicture::ButtonHover); }
  void SetButtonHoverImage(const DibSection& picture) { SetPicture(ListPicture::ButtonHover, picture); }
  const DibSection& ButtonDownImage() const { return Picture(ListPicture::ButtonDown); }
  void SetButtonDownImage(const DibSection& picture) { SetPicture(ListPicture::ButtonDown, picture); }
  const DibSection& StarLight() const { return Picture(ListPicture::StarLight); }
  void SetStarLight(const DibSection& picture) { SetPicture(ListPicture::StarLight, picture); }
  const DibSection& StarHalf() const { return Picture(ListPicture::StarHalf); }
  void SetStarHalf(const DibSection& picture) { SetPicture(ListPicture::StarHalf, picture); }
  const DibSection& StarGray() const { return Picture(ListPicture::StarGray); }
  void SetStarGray(const DibSection& picture) { SetPicture(ListPicture::StarGray, picture); }
  const DibSection& ProgressImage() const { return Picture(ListPicture::Progress); }
  void SetProgressImage(const DibSection& picture) { SetPicture(ListPicture::Progress, picture); }
  const DibSection& GroupUpImage() const { return Picture(ListPicture::GroupUp); }
  void SetGroupUpImage(const DibSection& picture) { SetPicture(ListPicture::GroupUp, picture); }
  const DibSection& GroupUpHoverImage() const { return Picture(ListPicture::GroupUpHover); }
  void SetGroupUpHoverImage(const DibSection& picture) { SetPicture(ListPicture::GroupUpHover, picture); }
  const DibSection& GroupUpPressImage() const { return Picture(ListPicture::GroupUpPress); }
  void SetGroupUpPressImage(const DibSection& picture) { SetPicture(ListPicture::GroupUpPress, picture); }
  const DibSection& GroupDownImage() const { return Picture(ListPicture::GroupDown); }
  void SetGroupDownImage(const DibSection& picture) { SetPicture(ListPicture::GroupDown, picture); }
  const DibSection& GroupDownHoverImage() const { return Picture(ListPicture::GroupDownHover); }
  void SetGroupDownHoverImage(const DibSection& picture) { SetPicture(ListPicture::GroupDownHover, picture); }
  const DibSection& GroupDownPressImage() const { return Picture(ListPicture::GroupDownPress); }
  void SetGroupDownPressImage(const DibSection& picture) { SetPicture(ListPicture::GroupDownPress, picture); }
  const DibSection& GroupBackGround() const { return Picture(ListPicture::GroupBackground); }
  void SetGroupBackGround(const DibSection& picture) { SetPicture(ListPicture::GroupBackground, picture); }
  const DibSection& ItemCheckBoxImage() const { return Picture(ListPicture::ItemCheckBox); }
  void SetItemCheckBoxImage(const DibSection& picture) { SetPicture(ListPicture::ItemCheckBox, picture); }
  const DibSection& ItemUnCheckBoxImage() const { return Picture(ListPicture::ItemUnCheckBox); }
  void SetItemUnCheckBoxImage(const DibSection& picture) { SetPicture(ListPicture::ItemUnCheckBox, picture); }

  // The scroll bars' pictures, kept by the bars.
  const DibSection& VerScrollBarBackGroud() const { return verticalBar_.PictureOf(ScrollBarPicture::Background); }
  void SetVerScrollBarBackGroud(const DibSection& picture) {
    verticalBar_.SetPicture(ScrollBarPicture::Background, CopyPicture(picture));
  }
  const DibSection& VerScrollBarPic() const { return verticalBar_.PictureOf(ScrollBarPicture::Thumb); }
  void SetVerScrollBarPic(const DibSection& picture) {
    verticalBar_.SetPicture(ScrollBarPicture::Thumb, CopyPicture(picture));
  }
  const DibSection& VerScrollBarOverPic() const { return verticalBar_.PictureOf(ScrollBarPicture::ThumbHover); }
  void SetVerScrollBarOverPic(const DibSection& picture) {
    verticalBar_.SetPicture(ScrollBarPicture::ThumbHover, CopyPicture(picture));
  }
  const DibSection& VerScrollBarUpBtn() const { return verticalBar_.PictureOf(ScrollBarPicture::StartButton); }
  void SetVerScrollBarUpBtn(const DibSection& picture) {
    verticalBar_.SetPicture(ScrollBarPicture::StartButton, CopyPicture(picture));
  }
  const DibSection& VerScrollBarHoverUpBtn() const { return verticalBar_.PictureOf(ScrollBarPicture::StartButtonHover); }
  void SetVerScrollBarHoverUpBtn(const DibSection& picture) {
    verticalBar_.SetPicture(ScrollBarPicture::StartButtonHover, CopyPicture(picture));
  }
  const DibSection& VerScrollBarDownBtn() const { return verticalBar_.PictureOf(ScrollBarPicture::EndButton); }
  void SetVerScrollBarDownBtn(const DibSection& picture) {
    verticalBar_.SetPicture(ScrollBarPicture::EndButton, CopyPicture(picture));
  }
  const DibSection& VerScrollBarHoverDownBtn() const { return verticalBar_.PictureOf(ScrollBarPicture::EndButtonHover); }
  void SetVerScrollBarHoverDownBtn(const DibSection& picture) {
    verticalBar_.SetPicture(ScrollBarPicture::EndButtonHover, CopyPicture(picture));
  }
  const DibSection& VerScrollBarTop() const { return verticalBar_.PictureOf(ScrollBarPicture::ThumbStart); }
  void SetVerScrollBarTop(const DibSection& picture) {
    verticalBar_.SetPicture(ScrollBarPicture::ThumbStart, CopyPicture(picture));
  }
  const DibSection& VerScrollBarBottom() const { return verticalBar_.PictureOf(ScrollBarPicture::ThumbEnd); }
  void SetVerScrollBarBottom(const DibSection& picture) {
    verticalBar_.SetPicture(ScrollBarPicture::ThumbEnd, CopyPicture(picture));
  }
  const DibSection& VerScrollBarOverTop() const { return verticalBar_.PictureOf(ScrollBarPicture::ThumbHoverStart); }
  void SetVerScrollBarOverTop(const DibSection& picture) {
    verticalBar_.SetPicture(ScrollBarPicture::ThumbHoverStart, CopyPicture(picture));
  }
  const DibSection& VerScrollBarOverBottom() const { return verticalBar_.PictureOf(ScrollBarPicture::ThumbHoverEnd); }
  void SetVerScrollBarOverBottom(const DibSection& picture) {
    verticalBar_.SetPicture(ScrollBarPicture::ThumbHoverEnd, CopyPicture(picture));
  }
  const DibSection& VerScrollBarBgTop() const { return verticalBar_.PictureOf(ScrollBarPicture::BackgroundStart); }
  void SetVerScrollBarBgTop(const DibSection& picture) {
    verticalBar_.SetPicture(ScrollBarPicture::BackgroundStart, CopyPicture(picture));
  }
  const DibSection& VerScrollBarBgBottom() const { return verticalBar_.PictureOf(ScrollBarPicture::BackgroundEnd); }
  void SetVerScrollBarBgBottom(const DibSection& picture) {
    verticalBar_.SetPicture(ScrollBarPicture::BackgroundEnd, CopyPicture(picture));
  }
  const DibSection& HorScrollBarBackGroud() const { return horizontalBar_.PictureOf(ScrollBarPicture::Background); }
  void SetHorScrollBarBackGroud(const DibSection& picture) {
    horizontalBar_.SetPicture(ScrollBarPicture::Background, CopyPicture(picture));
  }
  const DibSection& HorScrollBarPic() const { return horizontalBar_.PictureOf(ScrollBarPicture::Thumb); }
  void SetHorScrollBarPic(const DibSection& picture) {
    horizontalBar_.SetPicture(ScrollBarPicture::Thumb, CopyPicture(picture));
  }
  const DibSection& HorScrollBarOverPic() const { return horizontalBar_.PictureOf(ScrollBarPicture::ThumbHover); }
  void SetHorScrollBarOverPic(const DibSection& picture) {
    horizontalBar_.SetPicture(ScrollBarPicture::ThumbHover, CopyPicture(picture));
  }
  const DibSection& HorScrollBarUpBtn() const { return horizontalBar_.PictureOf(ScrollBarPicture::StartButton); }
  void SetHorScrollBarUpBtn(const DibSection& picture) {
    horizontalBar_.SetPicture(ScrollBarPicture::StartButton, CopyPicture(picture));
  }
  const DibSection& HorScrollBarHoverUpBtn() const { return horizontalBar_.PictureOf(ScrollBarPicture::StartButtonHover); }
  void SetHorScrollBarHoverUpBtn(const DibSection& picture) {
    horizontalBar_.SetPicture(ScrollBarPicture::StartButtonHover, CopyPicture(picture));
  }
  const DibSection& HorScrollBarDownBtn() const { return horizontalBar_.PictureOf(ScrollBarPicture::EndButton); }
  void SetHorScrollBarDownBtn(const DibSection& picture) {
    horizontalBar_.SetPicture(ScrollBarPicture::EndButton, CopyPicture(picture));
  }
  const DibSection& HorScrollBarHoverDownBtn() const { return horizontalBar_.PictureOf(ScrollBarPicture::EndButtonHover); }
  void SetHorScrollBarHoverDownBtn(const DibSection& picture) {
    horizontalBar_.SetPicture(ScrollBarPicture::EndButtonHover, CopyPicture(picture));
  }
  const DibSection& HorScrollBarTop() const { return horizontalBar_.PictureOf(ScrollBarPicture::ThumbStart); }
  void SetHorScrollBarTop(const DibSection& picture) {
    horizontalBar_.SetPicture(ScrollBarPicture::ThumbStart, CopyPicture(picture));
  }
  const DibSection& HorScrollBarBottom() const { return horizontalBar_.PictureOf(ScrollBarPicture::ThumbEnd); }
  void SetHorScrollBarBottom(const DibSection& picture) {
    horizontalBar_.SetPicture(ScrollBarPicture::ThumbEnd, CopyPicture(picture));
  }
  const DibSection& HorScrollBarOverTop() const { return horizontalBar_.PictureOf(ScrollBarPicture::ThumbHoverStart); }
  void SetHorScrollBarOverTop(const DibSection& picture) {
    horizontalBar_.SetPicture(ScrollBarPicture::ThumbHoverStart, CopyPicture(picture));
  }
  const DibSection& HorScrollBarOverBottom() const { return horizontalBar_.PictureOf(ScrollBarPicture::ThumbHoverEnd); }
  void SetHorScrollBarOverBottom(const DibSection& picture) {
    horizontalBar_.SetPicture(ScrollBarPicture::ThumbHoverEnd, CopyPicture(picture));
  }
  const DibSection& HorScrollBarBgTop() const { return horizontalBar_.PictureOf(ScrollBarPicture::BackgroundStart); }
  void SetHorScrollBarBgTop(const DibSection& picture) {
    horizontalBar_.SetPicture(ScrollBarPicture::BackgroundStart, CopyPicture(picture));
  }
  const DibSection& HorScrollBarBgBottom() const { return horizontalBar_.PictureOf(ScrollBarPicture::BackgroundEnd); }
  void SetHorScrollBarBgBottom(const DibSection& picture) {
    horizontalBar_.SetPicture(ScrollBarPicture::BackgroundEnd, CopyPicture(picture));
  }

 private:
  // Where the rows lie now, as one paint or hit test sees them: taken from the list once.
  struct RowFrame {
    int top = 0;           // the top display row
    int topY = 0;          // its top edge in client coordinates
    int left = 0;          // the rows' left edge (negative when scrolled right)
    int height = 0;        // row height
    int headerHeight = 0;
    bool valid = false;
    int DisplayAt(int y) const { return y < topY || height <= 0 ? -1 : top + (y - topY) / height; }
    RECT RowRect(int display, int width) const {
      const int y = topY + (display - top) * height;
      return {left, y, left + width, y + height};
    }
  };
  // A column as laid out for painting and hit testing, relative to the rows' left edge.
  struct ColumnCell {
    int left = 0, right = 0;  // the cell; column 0 starts after the row's check box and icon
    int width = 0;            // the column's width
    CellAlignment alignment = CellAlignment::Left;
    std::wstring caption;
  };
  // The cell under a point.
  struct CellHit {
    int display = -1, column = -1;
    RECT cell = {};  // client coordinates
  };
  enum class GroupToggleState { Normal, Hover, Pressed };
  // What the left button went down on; it holds the mouse until the button comes up.
  enum class PressedPart { None, Toggle, RowCheckBox, Button };

  // list_view.cpp
  LRESULT ListMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void ApplyRowHeight();
  void ApplyView();
  bool ReportView() const;
  int HeaderHeight() const;
  CellKind KindOf(int column) const;
  void InvalidateDisplayRow(int display);
  void Raise(TControlEvent& event) const;
  // The user checks or unchecks a row: the source holds the state, the owner hears RowCheck.
  bool ToggleCheck(int row);

  // list_view_layout.cpp
  const std::vector<ColumnCell>& Layout() const;
  void InvalidateLayout() { layoutValid_ = false; }
  RowFrame Frame() const;
  RECT CellRect(const RowFrame& frame, int display, int column) const;
  int RowsWidth() const;
  int ColumnWidth(int column) const;
  std::wstring CellText(int display, int column) const;

  // list_view_rows.cpp: the row source, the display map, selection and the list's notifications
  void Rebuild();
  LRESULT OnReflectedNotify(const NMHDR& header);
  void AnswerDisplayInfo(NMLVDISPINFOW& info) const;
  int FindRow(const NMLVFINDITEMW& find) const;
  std::vector<int> SelectedDisplayRows() const;
  void RaiseSelectItem();
  const TListGroup* FindGroup(int groupId) const;
  TListGroup* FindGroup(int groupId);

  // list_view_header.cpp
  LRESULT HeaderMessage(UINT message, WPARAM wParam, LPARAM lParam);
  int HeaderItemAt(int x, int y) const;
  RECT HeaderItemRect(int item) const;
  void PaintHeader(HDC dc, const RECT& area);
  void DrawHeaderBackground(HDC dc, const RECT& rect) const;
  void DrawHeaderItem(HDC dc, int item, const RECT& rect, int originX);
  void DrawSortMarker(HDC dc, int column, const RECT& rect);

  // list_view_paint.cpp
  void PaintRows(HDC dc, const RECT& area);
  void DrawRow(HDC dc, const RowFrame& frame, int display, bool selected, int width, int height);
  void DrawRowBackground(HDC dc, int display, bool selected, int width, int height);
  void DrawCell(HDC dc, int display, int row, int column, const RECT& cell, int rowHeight);
  void DrawGroupRow(HDC dc, int display, bool selected, int width, int height);
  void DrawBorder();
  void DrawIcon(HDC dc, int image, int x, int top, int bottom, int* width);

  // list_view_mouse.cpp
  CellHit HitCell(const RowFrame& frame, int x, int y) const;
  bool OnRowCheckBox(const RowFrame& frame, int x, int y) const;
  int DisplayAtPoint(const RowFrame& frame, int x, int y) const;
  void OnMouseMove(int x, int y, bool leftDown);
  void OnMouseLeave();
  bool OnLeftDown(int x, int y);  // true: the list must not see the press
  bool OnLeftUp(int x, int y);    // true: the release ended a press of ours
  void OnCaptureLost();
  void OnDoubleClick(int x, int y);
  bool FireCellClick(const RowFrame& frame, const CellHit& hit, int x, int y);
  ListRect ToggleRectOf(const RowFrame& frame, int display) const;  // client coordinates
  void SetHoverRow(int display);
  void ShowEditor(int display, int column, const RECT& cell);
  void CloseEditor(bool write);
  LRESULT EditorMessage(UINT message, WPARAM wParam, LPARAM lParam);
  int LinkTextHeight(int column);

  // list_view_scroll.cpp
  void LayoutBars(bool verticalShown, bool horizontalShown);
  void OnBarScroll(bool vertical, int code, int high);
  void ScrollRows(int rows);
  void ScrollToTopRow(int row);
  void ScrollHorizontallyTo(int position);
  void FollowListWithBars();
  void HideBarWhenRowsFit();
  void OnWheel(WPARAM wParam, LPARAM lParam);
  void AfterKey(WPARAM key);
  void StripSystemBars();
  int TopRow() const;
  int RowHeight() const;

  TWindowSubclass list_, header_, editorSubclass_;
  HWND editor_ = nullptr;
  TListScrollBar verticalBar_{true}, horizontalBar_{false};
  std::array<DibSection, static_cast<int>(ListPicture::Count)> pictures_;
  FontCache fonts_;
  OffscreenBitmap rowBitmap_, headerBitmap_, itemBitmap_;
  UniqueImageList rowImages_;

  // Rows.
  TListRowSource* source_ = nullptr;
  TListDisplayMap display_;
  // The selection while the source changes: ids of the selected rows and of the focused one.
  std::vector<ListRowId> keptSelection_;
  std::vector<int> markedDisplays_;  // the display rows that were selected or focused
  ListRowId keptFocus_ = 0;
  bool hasKeptFocus_ = false;
  bool restoringSelection_ = false;

  // Columns.
  std::vector<TListColumn> columns_;
  mutable std::vector<ColumnCell> layout_;
  mutable bool layoutValid_ = false;
  mutable int rowHeight_ = 0;
  TListFont font_;
  std::vector<TListGroup> groups_;
  HIMAGELIST groupImages_ = nullptr;

  // Header state.
  int hoverHeaderItem_ = -1, pressedHeaderItem_ = -1;
  bool headerButtonPressed_ = false, headerTracking_ = false;
  RECT headerCheckBox_ = {};
  bool checkBoxPressed_ = false;
  int sortColumn_ = -1, sortDirection_ = 0;

  // Row state; rows here are display rows.
  int hoverRow_ = -1;
  bool listTracking_ = false;
  int linkHoverRow_ = -1, linkHoverColumn_ = -1;
  int buttonRow_ = -1, buttonColumn_ = -1;
  bool buttonPressed_ = false;
  int toggleRow_ = -1;
  GroupToggleState toggleState_ = GroupToggleState::Normal;
  PressedPart pressed_ = PressedPart::None;
  int pressedRow_ = -1;
  bool handCursor_ = false;
  bool leftDown_ = false;  // a press we have not seen released
  // The editor's row (by id, so that it follows the row when rows change) and field.
  ListRowId editorRowId_ = 0;
  int editorColumn_ = -1;
  bool editorOpen_ = false;
  bool closingEditor_ = false;

  // Scroll state.
  int horizontalReached_ = 0;

  // Properties.
  bool checkAll_ = false, checkBoxOnColumnHeader_ = false;
  TListFont headerFont_;
  COLORREF gradientStart_, gradientStop_;
  int textOffset_ = 10;
  COLORREF frameColor_ = RGB(0, 0, 0), headerDividingColor_ = RGB(255, 255, 255);
  bool showHorzScroll_ = true, showVertScroll_ = true;
  bool showCustomVertScroll_ = false, showCustomHorzScroll_ = false;
  std::uint16_t starMaxCount_ = 5;
  std::wstring starCaption_;
  int itemHeight_ = 50;
  COLORREF progressStart_ = RGB(255, 255, 255), progressCenter_ = RGB(0, 128, 0),
           progressEnd_ = RGB(255, 255, 255);
  COLORREF itemGridColor_ = 12972458;
  HIMAGELIST iconImages_ = nullptr, sortImages_ = nullptr;
  int defaultSortIndex_ = 0;
  COLORREF labelHoverColor_;
  bool labelHoverUnderline_ = false;
  CellAlignment labelAlignment_ = CellAlignment::Left;
  bool openOwnerDraw_ = false, openGroupDraw_ = false;
  int itemLeftOffset_ = 0;
  int iconVerSpace_ = 40, iconHorSpace_ = 45;
};

}  // namespace tavik
