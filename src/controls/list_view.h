// TkvListView: the program's skinned list, a Windows list-view control (report and icon views)
// that the control takes over after creating it. In its owner-drawn report view (OpenOwnerDraw)
// it paints its rows, cells, check boxes and header from skin pictures, each row through one
// reusable off-screen bitmap; columns have cell kinds (text, icon label, icon and text, button,
// link, progress, stars, editable text) with click events; groups show as collapsible header
// rows (OpenGroupDraw); the header can carry a check box and shows the sort column's marker;
// two skinned scroll bars (TListScrollBar) can take the place of the system ones.
//
// Owners fill and sort the list through the ordinary list-view messages on Handle() and receive
// its notifications (LVN_COLUMNCLICK, LVN_ITEMCHANGED, …) as from any list view. The control's
// own events are the std::function members below.
//
// The control holds the list, its header and its editor by subclassing them (TWindowSubclass).
// The owner-drawn rows are painted in the list's own WM_PAINT rather than through custom-draw
// notifications, which go to the owner's window. Groups are the control's own (AddGroup,
// SetItemGroup): the list view's native groups exist only in some versions of the common
// controls. Rows keep their group by the list's row ids, which stay with a row as it moves.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "controls/dib_section.h"
#include "controls/list_scroll_bar.h"
#include "controls/list_view_draw.h"
#include "controls/list_view_rules.h"
#include "controls/list_view_subclass.h"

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

// A group of rows. The list keeps its own groups: rows name theirs with SetItemGroup.
struct TListGroup {
  int groupId = 0;
  std::wstring header;
  CellAlignment headerAlignment = CellAlignment::Left;
  int titleImage = -1;     // in the group header image list; -1: none
  int extendedImage = 0;   // the collapsed mark: -1 collapsed, 0 expanded
};

// A row of a collapsed group, kept while its row is out of the list: everything needed to make
// the row again.
struct TGroupListItem {
  std::vector<std::wstring> subItems;  // the texts of columns 1, 2, …
  int imageIndex = 0, indent = 0, overlayIndex = -1, stateIndex = -1;
  std::wstring caption;
  bool checked = false;
  LPARAM data = 0;
  int groupId = -1;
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

class TkvListView {
 public:
  // Posted to the list after a key that scrolls it: the vertical bar follows once it is done.
  static constexpr UINT kFollowScrollMessage = WM_USER + 200;  // 1224
  // The caption of group header rows.
  static constexpr const wchar_t* kGroupCaption = L"Group";

  TkvListView();
  ~TkvListView();
  TkvListView(const TkvListView&) = delete;
  TkvListView& operator=(const TkvListView&) = delete;

  // A list-view child of `parent` in report view, with its header, bars and editor; false on
  // failure. `style` takes list-view styles (LVS_*); WS_BORDER (or WS_EX_CLIENTEDGE) gives it
  // a border, drawn in FrameColor. The list never destroys the image lists it is given.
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

  // --- Groups (OpenGroupDraw) ---
  void AddGroup(const TListGroup& group);
  const std::vector<TListGroup>& Groups() const { return groups_; }
  void ClearGroups();
  // The image list of the groups' title images (a reference).
  void SetGroupHeaderImages(HIMAGELIST images);
  // The group of a row; -1 when it has none. Rows keep their group as they move.
  void SetItemGroup(int row, int groupId);
  int ItemGroup(int row) const;
  bool IsGroupHeaderRow(int row) const;
  // Collapses or expands the group whose header row this is; false for other rows.
  bool ToggleGroup(int headerRow);
  const std::vector<TGroupListItem>& HiddenItems() const { return hiddenItems_; }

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
#define TAVIK_LIST_PICTURE(Name, Which)                                        \
  const DibSection& Name() const { return Picture(ListPicture::Which); }       \
  void Set##Name(const DibSection& picture) { SetPicture(ListPicture::Which, picture); }
  TAVIK_LIST_PICTURE(HeaderHoverImage, HeaderHover)
  TAVIK_LIST_PICTURE(HeaderDownImage, HeaderDown)
  TAVIK_LIST_PICTURE(HeaderBackgound, HeaderBackground)
  TAVIK_LIST_PICTURE(HeaderDividingPic, HeaderDividing)
  TAVIK_LIST_PICTURE(PictureChecked, Checked)
  TAVIK_LIST_PICTURE(PictureUnchecked, Unchecked)
  TAVIK_LIST_PICTURE(ItemSelectBackGround, ItemSelect)
  TAVIK_LIST_PICTURE(ItemNormalBackGround, ItemNormal)
  TAVIK_LIST_PICTURE(ItemHoverBackGround, ItemHover)
  TAVIK_LIST_PICTURE(ButtonNormalImage, ButtonNormal)
  TAVIK_LIST_PICTURE(ButtonHoverImage, ButtonHover)
  TAVIK_LIST_PICTURE(ButtonDownImage, ButtonDown)
  TAVIK_LIST_PICTURE(StarLight, StarLight)
  TAVIK_LIST_PICTURE(StarHalf, StarHalf)
  TAVIK_LIST_PICTURE(StarGray, StarGray)
  TAVIK_LIST_PICTURE(ProgressImage, Progress)  // kept one pixel wide
  TAVIK_LIST_PICTURE(GroupUpImage, GroupUp)
  TAVIK_LIST_PICTURE(GroupUpHoverImage, GroupUpHover)
  TAVIK_LIST_PICTURE(GroupUpPressImage, GroupUpPress)
  TAVIK_LIST_PICTURE(GroupDownImage, GroupDown)
  TAVIK_LIST_PICTURE(GroupDownHoverImage, GroupDownHover)
  TAVIK_LIST_PICTURE(GroupDownPressImage, GroupDownPress)
  TAVIK_LIST_PICTURE(GroupBackGround, GroupBackground)
  TAVIK_LIST_PICTURE(ItemCheckBoxImage, ItemCheckBox)
  TAVIK_LIST_PICTURE(ItemUnCheckBoxImage, ItemUnCheckBox)
#undef TAVIK_LIST_PICTURE

  // The scroll bars' pictures, kept by the bars.
#define TAVIK_BAR_PICTURE(Name, Bar, Which)                                                 \
  const DibSection& Name() const { return Bar.PictureOf(ScrollBarPicture::Which); }         \
  void Set##Name(const DibSection& picture) {                                              \
    Bar.SetPicture(ScrollBarPicture::Which, CopyPicture(picture));                           \
  }
  TAVIK_BAR_PICTURE(VerScrollBarBackGroud, verticalBar_, Background)
  TAVIK_BAR_PICTURE(VerScrollBarPic, verticalBar_, Thumb)
  TAVIK_BAR_PICTURE(VerScrollBarOverPic, verticalBar_, ThumbHover)
  TAVIK_BAR_PICTURE(VerScrollBarUpBtn, verticalBar_, StartButton)
  TAVIK_BAR_PICTURE(VerScrollBarHoverUpBtn, verticalBar_, StartButtonHover)
  TAVIK_BAR_PICTURE(VerScrollBarDownBtn, verticalBar_, EndButton)
  TAVIK_BAR_PICTURE(VerScrollBarHoverDownBtn, verticalBar_, EndButtonHover)
  TAVIK_BAR_PICTURE(VerScrollBarTop, verticalBar_, ThumbStart)
  TAVIK_BAR_PICTURE(VerScrollBarBottom, verticalBar_, ThumbEnd)
  TAVIK_BAR_PICTURE(VerScrollBarOverTop, verticalBar_, ThumbHoverStart)
  TAVIK_BAR_PICTURE(VerScrollBarOverBottom, verticalBar_, ThumbHoverEnd)
  TAVIK_BAR_PICTURE(VerScrollBarBgTop, verticalBar_, BackgroundStart)
  TAVIK_BAR_PICTURE(VerScrollBarBgBottom, verticalBar_, BackgroundEnd)
  TAVIK_BAR_PICTURE(HorScrollBarBackGroud, horizontalBar_, Background)
  TAVIK_BAR_PICTURE(HorScrollBarPic, horizontalBar_, Thumb)
  TAVIK_BAR_PICTURE(HorScrollBarOverPic, horizontalBar_, ThumbHover)
  TAVIK_BAR_PICTURE(HorScrollBarUpBtn, horizontalBar_, StartButton)
  TAVIK_BAR_PICTURE(HorScrollBarHoverUpBtn, horizontalBar_, StartButtonHover)
  TAVIK_BAR_PICTURE(HorScrollBarDownBtn, horizontalBar_, EndButton)
  TAVIK_BAR_PICTURE(HorScrollBarHoverDownBtn, horizontalBar_, EndButtonHover)
  TAVIK_BAR_PICTURE(HorScrollBarTop, horizontalBar_, ThumbStart)
  TAVIK_BAR_PICTURE(HorScrollBarBottom, horizontalBar_, ThumbEnd)
  TAVIK_BAR_PICTURE(HorScrollBarOverTop, horizontalBar_, ThumbHoverStart)
  TAVIK_BAR_PICTURE(HorScrollBarOverBottom, horizontalBar_, ThumbHoverEnd)
  TAVIK_BAR_PICTURE(HorScrollBarBgTop, horizontalBar_, BackgroundStart)
  TAVIK_BAR_PICTURE(HorScrollBarBgBottom, horizontalBar_, BackgroundEnd)
#undef TAVIK_BAR_PICTURE

  // --- Events ---
  std::function<void(const std::wstring& line)> OnWriteLog;  // never raised by the control
  std::function<void(int row)> OnButtonClick, OnLabelClick, OnIconLabelClick, OnStarCaptionClick;
  // Before the control turns its bar; setting `handled` keeps it from doing so.
  std::function<void(int wheelDelta, bool& handled)> OnMouseWheel;
  std::function<void(TkvListView& sender, bool checkAll)> OnCheckBoxClick;
  // May change the marker's image index (one outside the image list draws nothing).
  std::function<void(int& imageIndex, int column)> OnDrawSortColumnIcon;

 private:
  // A row's place, as the list lays it out, in client coordinates.
  struct RowGeometry {
    RECT bounds = {};  // the whole row
    bool valid = false;
  };
  // The cell under a point.
  struct CellHit {
    int row = -1, column = -1;
    RECT cell = {};  // client coordinates
  };
  enum class GroupToggleState { Normal, Hover, Pressed };

  // list_view.cpp
  LRESULT ListMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void ApplyRowHeight();
  void ApplyView();
  std::wstring ItemText(int row, int column) const;
  int RowCount() const;
  bool HasCheckBoxes() const;
  bool ReportView() const;
  int HeaderHeight() const;
  RowGeometry RowAt(int row) const;
  RECT CellRect(int row, int column) const;  // client coordinates; the row's top and bottom
  int ColumnWidth(int column) const;
  CellKind KindOf(int column) const;
  void InvalidateRow(int row);
  void ForgetRows(int first, int last);  // LVM_DELETEITEM and LVM_DELETEALLITEMS
  // One update bracket (WM_SETREDRAW) around nested changes; the list repaints at the end.
  void BeginUpdate();
  void EndUpdate();

  // list_view_header.cpp
  LRESULT HeaderMessage(UINT message, WPARAM wParam, LPARAM lParam);
  int HeaderItemAt(int x, int y) const;
  RECT HeaderItemRect(int item) const;
  void PaintHeader(HDC dc);
  void DrawHeaderBackground(HDC dc, const RECT& rect) const;
  void DrawHeaderItem(HDC dc, int item, const RECT& rect);
  void DrawSortMarker(HDC dc, int column, const RECT& rect);

  // list_view_paint.cpp
  void PaintRows(HDC dc, const RECT& area);
  void DrawRow(HDC dc, int row, int width, int height, int rowLeft);
  void DrawRowBackground(HDC dc, int row, bool selected, int width, int height);
  void DrawCell(HDC dc, int row, int column, const RECT& cell, int rowHeight);
  void DrawGroupRow(HDC dc, int row, bool selected, int width, int height);
  void DrawBorder();
  void DrawIcon(HDC dc, int image, int x, int top, int bottom, int* width);

  // list_view_mouse.cpp
  CellHit HitCell(int x, int y) const;
  // Whether the list itself sees the point on a row's check box (its state icon).
  bool OnSystemCheckBox(int x, int y) const;
  // Whether the point is on a row's check box, the painted one or the list's own.
  bool OnRowCheckBox(int x, int y) const;
  int RowAtPoint(int x, int y) const;
  void OnMouseMove(int x, int y, bool leftDown);
  void OnMouseLeave();
  bool OnLeftDown(int x, int y);  // true: the list must not see the press
  void OnLeftUp(int x, int y);
  void OnDoubleClick(int x, int y);
  bool FireCellClick(const CellHit& hit, int x, int y);
  ListRect ToggleRectOf(int row) const;  // client coordinates
  void SetHoverRow(int row);
  void ShowEditor(int row, int column, const RECT& cell);
  void CloseEditor(bool write);
  LRESULT EditorMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // list_view_groups.cpp
  void BuildGroupRows();
  void RemoveGroupRows();
  void Collapse(int groupId, int headerRow);
  void Expand(int groupId, int headerRow);
  TGroupListItem CopyRowOut(int row) const;
  void CopyRowIn(int row, const TGroupListItem& item);
  int HeaderRowOf(int groupId) const;
  TListGroup* FindGroup(int groupId);
  const TListGroup* FindGroup(int groupId) const;
  UINT RowId(int row) const;

  // list_view_scroll.cpp
  void LayoutBars(bool verticalShown, bool horizontalShown);
  void OnBarScroll(bool vertical, int code, int high);
  void ScrollRows(int rows);
  void ScrollToTopRow(int row);
  void ScrollHorizontallyTo(int position);
  void FollowListWithBars();
  void HideBarWhenRowsFit();
  void OnWheel(int delta);
  void AfterKey(WPARAM key);
  void StripSystemBars();
  int TopRow() const;

  TWindowSubclass list_, header_, editorSubclass_;
  HWND editor_ = nullptr;
  TListScrollBar verticalBar_{true}, horizontalBar_{false};
  std::array<DibSection, static_cast<int>(ListPicture::Count)> pictures_;
  FontCache fonts_;
  OffscreenBitmap rowBitmap_, headerBitmap_, itemBitmap_;
  UniqueImageList rowImages_;

  std::vector<TListColumn> columns_;
  TListFont font_;
  std::vector<TListGroup> groups_;
  HIMAGELIST groupImages_ = nullptr;
  std::map<UINT, int> rowGroups_;        // row id → group id
  std::map<int, UINT> groupHeaderRows_;  // group id → header row id
  std::vector<TGroupListItem> hiddenItems_;

  // Header state.
  int hoverHeaderItem_ = -1, pressedHeaderItem_ = -1;
  bool headerButtonPressed_ = false, headerTracking_ = false;
  RECT headerCheckBox_ = {};
  bool checkBoxPressed_ = false;
  int sortColumn_ = -1, sortDirection_ = 0;

  // Row state.
  int hoverRow_ = -1;
  bool listTracking_ = false;
  int linkHoverRow_ = -1, linkHoverColumn_ = -1;
  int buttonRow_ = -1, buttonColumn_ = -1;
  bool buttonPressed_ = false;
  int toggleRow_ = -1;
  GroupToggleState toggleState_ = GroupToggleState::Normal;
  bool handCursor_ = false;
  bool leftDown_ = false;  // a press we have not seen released
  int editorRow_ = -1, editorColumn_ = -1;
  bool closingEditor_ = false;

  // Scroll state.
  int horizontalReached_ = 0;
  int updateDepth_ = 0;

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
