// The main window's list: categories, the search box, sorting, the details of the selected
// program, the two view styles and the batch switch.
#include <windows.h>
#include <commctrl.h>

#include <optional>
#include <string>

#include "app/main_form.h"
#include "app/main_form_ids.h"
#include "inventory/installer_evidence.h"
#include "inventory/short_date_text.h"
#include "inventory/software_cache_file.h"
#include "sys/text.h"

namespace tavik {

namespace {

// The ShowCategory kind of each category button, top to bottom.
constexpr int kCategoryKinds[6] = {kAllPrograms,       kToolbarPrograms,    kRecentlyInstalled,
                                   kLargePrograms,     kRarelyUsedPrograms, kWindowsUpdates};
// Positions in kCategoryKinds of kRecentlyInstalled and kLargePrograms. ApplyDefaultSort compares
// the button index against them, so they must change together with the array order.
constexpr int kRecentlyInstalledButton = 2, kLargeProgramsButton = 3;

// `format` with its first "%d" replaced by `count`. The format comes from a language file: it
// is never handed to a printf function.
std::wstring FormatCount(const std::wstring& format, size_t count) {
  std::wstring text = format;
  // Only the first "%d" is replaced, and text without one comes back unchanged. For example, "%d
  // programs" with 42 gives "42 programs".
  const size_t at = text.find(L"%d");
  if (at != std::wstring::npos) text.replace(at, 2, std::to_wstring(count));
  return text;
}

}  // namespace

// An index outside 0..5 is ignored. skipSearchReset_ works once: when it is set, the search text
// and focus are left alone and the flag is cleared.
void TUninstallForm_Main::ShowCategoryButton(int index) {
  if (index < 0 || index >= 6) return;
  if (skipSearchReset_) {
    skipSearchReset_ = false;
  } else {
    SetSearchPlaceholder();
    SetFocus(list_.Handle());
  }
  currentCategory_ = index;
  ShowCategoryImages();
  const int kind = kCategoryKinds[index];
  // Rows are reloaded only when the kind changes and an inventory exists. The reload uses an empty
  // filter and resets the sort. Clicking the current category again only refreshes the images and
  // the caption, so the user's sort stays.
  if (kind != shownKind_ && inventory_) {
    shownKind_ = kind;
    inventory_->ShowCategory(&rows_, kind, L"");
    ApplyDefaultSort(index);
  }
  UpdateTotalCaption();
  // Scroll bars are recalculated only in the details view.
  if (!iconView_) list_.UpdateScrollBars();
}

void TUninstallForm_Main::CategoryClick(int index) { ShowCategoryButton(index); }

void TUninstallForm_Main::ShowCategoryImages() {
  for (int i = 0; i < 6; ++i) {
    TImageNote* note = categories_[i];
    if (note == nullptr) continue;
    const bool selected = i == currentCategory_;
    // Image 0 marks the selected button and image 1 the hovered one; selection wins over hover.
    // Every other button gets -1. Only the selected button gets the bold font.
    note->SetImageIndex(selected ? 0 : (i == hoverCategory_ ? 1 : -1));
    SendMessageW(note->Handle(), WM_SETFONT, WPARAM(selected ? boldFont_.get() : font_.get()),
                 TRUE);
  }
}

void TUninstallForm_Main::CategoryHover(int index, bool entered) {
  if (entered) {
    hoverCategory_ = index;
  } else if (hoverCategory_ == index) {
    hoverCategory_ = -1;
  }
  ShowCategoryImages();
}

void TUninstallForm_Main::UpdateTotalCaption() {
  // Column 0's header shows the visible row count, e.g. "Programs (%d)" with 12 rows gives
  // "Programs (12)". The header is then invalidated so the new text repaints at once.
  std::wstring caption = FormatCount(Message(L"M_SoftwareFormat"), rows_.RowCount());
  LVCOLUMNW column = {};
  column.mask = LVCF_TEXT;
  column.pszText = caption.data();
  ListView_SetColumn(list_.Handle(), 0, &column);
  InvalidateRect(list_.HeaderHandle(), nullptr, FALSE);
}

// --- The search box ---

void TUninstallForm_Main::SetSearchFrame(int image) {
  static constexpr const wchar_t* kParts[3] = {L"ImageNote_SearchLeft", L"ImageNote_SearchCenter",
                                               L"ImageNote_SearchRight"};
  // searchFrame_[part][image] holds pictures for the left, center and right parts. Image 0 is used
  // for the idle placeholder state and 1 for the focused or filled state. Each part gets its own
  // copy.
  for (int part = 0; part < 3; ++part)
    SetDecorationPicture(kParts[part], CopyPicture(searchFrame_[part][image]));
}

void TUninstallForm_Main::SetSearchPlaceholder() {
  // The prompt text from the language file is shown in the box itself. The searchPlaceholder_ flag
  // marks that the text is not a real search.
  searchPlaceholder_ = true;
  searchFocused_ = false;
  if (search_) SetWindowTextW(search_, Message(L"M_SearchSoftware").c_str());
  SetSearchFrame(0);
  if (searchClear_) ShowWindow(searchClear_->Handle(), SW_HIDE);
  if (search_) InvalidateRect(search_, nullptr, TRUE);
}

namespace {

bool IsSearchText(const std::wstring& text, const std::wstring& placeholder) {
  const std::wstring trimmed = Trim(text);
  // Text that trims to empty or equals the prompt, ignoring case, is not a search. So the
  // placeholder never filters the list, and neither would a user typing the prompt itself.
  return !trimmed.empty() && !EqualsIgnoreCase(trimmed, placeholder);
}

}  // namespace

void TUninstallForm_Main::Edit_SearchSoftwareEnter(TControlEvent&) {
  searchFocused_ = true;
  SetSearchFrame(1);
  // A real search is kept on entry, with its clear button shown. Otherwise the prompt is erased so
  // typing starts in an empty box.
  if (IsSearchText(WindowText(search_), Message(L"M_SearchSoftware"))) {
    if (searchClear_) ShowWindow(searchClear_->Handle(), SW_SHOW);
  } else {
    if (searchClear_) ShowWindow(searchClear_->Handle(), SW_HIDE);
    searchPlaceholder_ = false;
    SetWindowTextW(search_, L"");
  }
  InvalidateRect(search_, nullptr, TRUE);
}

void TUninstallForm_Main::Edit_SearchSoftwareExit(TControlEvent&) {
  // On leaving, real text keeps the focused frame and clear button; anything else restores the
  // placeholder.
  if (IsSearchText(WindowText(search_), Message(L"M_SearchSoftware"))) {
    SetSearchFrame(1);
    if (searchClear_) ShowWindow(searchClear_->Handle(), SW_SHOW);
  } else {
    SetSearchPlaceholder();
  }
}

void TUninstallForm_Main::Edit_SearchSoftwareKeyUp(TControlEvent& event) {
  // Escape empties the box. Other keys show the clear button while any text is present, spaces
  // included. Every key release re-filters.
  if (event.key == VK_ESCAPE) {
    SetWindowTextW(search_, L"");
    if (searchClear_) ShowWindow(searchClear_->Handle(), SW_HIDE);
  } else if (searchClear_) {
    ShowWindow(searchClear_->Handle(),
               GetWindowTextLengthW(search_) > 0 ? SW_SHOW : SW_HIDE);
  }
  FilterBySearch();
}

void TUninstallForm_Main::ImageNote_Search_DeleteClick(TControlEvent&) {
  // The clear button puts focus in the box, empties it, re-filters and hides itself.
  SetFocus(search_);
  SetWindowTextW(search_, L"");
  FilterBySearch();
  if (searchClear_) ShowWindow(searchClear_->Handle(), SW_HIDE);
}

void TUninstallForm_Main::FilterBySearch() {
  if (!inventory_) return;
  // Rows of the shown kind are reloaded with the trimmed text as filter. ApplyDefaultSort then
  // puts back the category's default order, so a column the user picked is replaced on each
  // keystroke.
  inventory_->ShowCategory(&rows_, shownKind_, Trim(WindowText(search_)));
  UpdateTotalCaption();
  if (!iconView_) list_.UpdateScrollBars();
  ApplyDefaultSort(currentCategory_);
}

// --- Sorting ---

void TUninstallForm_Main::ApplyDefaultSort(int index) {
  // Each direction is preset to the opposite of the goal because ListView_SoftwareListColumnClick
  // flips it when the column is already sorted. Recently installed: [2]=false; if column 2 was
  // sorted it flips to true, otherwise a new non-zero column starts true, so it is descending
  // either way. Column 0 preset true likewise always ends ascending.
  int column = 0;
  if (index == kRecentlyInstalledButton) {
    column = 2;
    sortDescending_[2] = false;
  } else if (index == kLargeProgramsButton) {
    column = 1;
    sortDescending_[1] = false;
  } else {
    sortDescending_[0] = true;
  }
  list_.SetDefaultSortIndex(column);
  ListView_SoftwareListColumnClick(column);
}

void TUninstallForm_Main::ListView_SoftwareListColumnClick(int column) {
  // Columns outside 0..2 are ignored. Clicking the sorted column reverses it. A new column starts
  // ascending for the name (0) and descending for the others.
  if (column < 0 || column >= 3) return;
  if (column == sortColumn_) {
    sortDescending_[column] = !sortDescending_[column];
  } else {
    sortColumn_ = column;
    sortDescending_[column] = column != 0;
  }
  list_.SetDefaultSortIndex(column);
  SortRows();
}

void TUninstallForm_Main::SortRows() {
  const CacheReadFormats formats = UserCacheFormats();
  // Date text is parsed with the user's short-date pattern and the current year. The second
  // callback only writes the text it receives to the debugger output.
  rows_.Sort(
      static_cast<SoftwareSortColumn>(sortColumn_), sortDescending_[sortColumn_],
      [&formats](std::wstring_view text) {
        return ParseShortDate(text, formats.shortDatePattern, formats.currentYear);
      },
      [](const std::wstring& text) { OutputDebugStringW((L"except date1 : " + text).c_str()); });
}

// --- Details of the selected program ---

void TUninstallForm_Main::ListView_SoftwareListSelectItem(TControlEvent&) { ShowDetails(); }

void TUninstallForm_Main::ShowDetails() {
  const int row = list_.SelectedRow();
  const TListRows& rows = rows_.Rows();
  static constexpr const wchar_t* kPairs[4][2] = {
      {L"Label_Details_VersionCap", L"Label_Details_Version"},
      {L"Label_Details_PublisherCap", L"Label_Details_Publisher"},
      {L"Label_Details_HelpInfoCap", L"Label_Details_HelpInfo"},
      {L"Label_Details_InstallerCap", L"Label_Details_Installer"}};
  // With no selection, or a row past the end, the info label replaces all detail items.
  if (row < 0 || row >= rows.RowCount()) {
    SetDecorationVisible(L"Label_Dottom_Info", true);
    SetDecorationVisible(L"Image_Details_Icon", false);
    SetDecorationVisible(L"Label_Details_DisplayName", false);
    for (const auto& pair : kPairs) {
      SetDecorationVisible(pair[0], false);
      SetDecorationVisible(pair[1], false);
    }
    if (helpInfo_) ShowWindow(helpInfo_->Handle(), SW_HIDE);
    return;
  }
  SetDecorationVisible(L"Label_Dottom_Info", false);
  SetDecorationText(L"Label_Details_DisplayName", std::wstring(rows.Text(row, 0)));
  // Columns 3, 4 and 5 feed the version, publisher and help-info pairs.
  const std::wstring texts[3] = {std::wstring(rows.Text(row, 3)), std::wstring(rows.Text(row, 4)),
                                 std::wstring(rows.Text(row, 5))};
  // Only version and publisher are handled by this loop. Each caption and value is hidden when the
  // text is empty.
  for (int i = 0; i < 2; ++i) {
    SetDecorationText(kPairs[i][1], texts[i]);
    SetDecorationVisible(kPairs[i][1], !texts[i].empty());
    SetDecorationVisible(kPairs[i][0], !texts[i].empty());
  }
  // Any help text other than "-" counts as a link, which gets the link font and a tab stop. Empty
  // text hides the label altogether.
  helpLink_ = texts[2] != L"-";
  SetDecorationVisible(kPairs[2][0], !texts[2].empty());
  if (helpInfo_) {
    helpInfo_->SetCaption(texts[2]);
    SendMessageW(helpInfo_->Handle(), WM_SETFONT,
                 WPARAM(helpLink_ ? linkFont_.get() : font_.get()), TRUE);
    // The link is a command only while it leads somewhere.
    LONG style = GetWindowLongW(helpInfo_->Handle(), GWL_STYLE);
    style = helpLink_ ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
    SetWindowLongW(helpInfo_->Handle(), GWL_STYLE, style);
    ShowWindow(helpInfo_->Handle(), texts[2].empty() ? SW_HIDE : SW_SHOW);
  }
  // The large icon at the row's image index.
  DibSection icon = DibSection::Create(32, 32);
  // If the bitmap could not be made or no large image list exists, nothing is drawn, but the
  // result is still handed on.
  if (icon && largeImages_) {
    MemoryDc dc(nullptr, icon.Handle());
    ImageList_Draw(largeImages_.get(), rows.ImageIndex(row), dc.get(), 0, 0, ILD_TRANSPARENT);
    // GdiFlush finishes the drawing before the bitmap is passed on.
    GdiFlush();
  }
  SetDecorationPicture(L"Image_Details_Icon", std::move(icon));
  const std::wstring installer = InstallerText(row);
  SetDecorationText(kPairs[3][1], installer);
  SetDecorationVisible(kPairs[3][0], !installer.empty());
  SetDecorationVisible(kPairs[3][1], !installer.empty());
  SetDecorationVisible(L"Image_Details_Icon", true);
  SetDecorationVisible(L"Label_Details_DisplayName", true);
}

std::wstring TUninstallForm_Main::InstallerText(int row) const {
  const std::optional<size_t> index = rows_.RecordOfRow(row);
  // An empty string is returned when no inventory exists, the row maps to no record, or the record
  // index is past the end.
  if (!inventory_ || !index || *index >= inventory_->Records().size()) return L"";
  const TSoftInfo& record = *inventory_->Records()[*index];
  // A browser extension has no installer of its own.
  if (record.IsToolbar) return L"";
  const InstallerKind kind = InstallerKindOf(record);
  // Unknown and store-managed installers get messages from the language file; other kinds use
  // InstallerKindName.
  if (kind == InstallerKind::Unknown) return Message(L"M_InstallerUnknown");
  if (kind == InstallerKind::StoreManaged) return Message(L"M_InstallerStore");
  return InstallerKindName(kind);
}

// --- View styles and the batch switch ---

void TUninstallForm_Main::PopMenu_ViewStyle_IconClick(TControlEvent&) {
  // Owner drawing is turned off, the style becomes LVS_ICON with the large images, and icons are
  // laid out on a 90 by 90 grid aligned left.
  if (iconView_) return;
  iconView_ = true;
  list_.SetOpenOwnerDraw(false);
  CheckMenuItem(viewStyleMenu_, form_ids::kPopMenuViewStyleIcon, MF_BYCOMMAND | MF_CHECKED);
  CheckMenuItem(viewStyleMenu_, form_ids::kPopMenuViewStyleDetails, MF_BYCOMMAND | MF_UNCHECKED);
  const HWND handle = list_.Handle();
  SetWindowLongW(handle, GWL_STYLE,
                 (GetWindowLongW(handle, GWL_STYLE) & ~LVS_TYPEMASK) | LVS_ICON);
  ListView_SetImageList(handle, largeImages_.get(), LVSIL_NORMAL);
  SendMessageW(handle, LVM_SETICONSPACING, 0, MAKELPARAM(90, 90));
  list_.SetIconVerSpace(90);
  list_.SetIconHorSpace(90);
  ListView_Arrange(handle, LVA_ALIGNLEFT);
  list_.Invalidate();
}

void TUninstallForm_Main::PopMenu_ViewStyle_DetailsClick(TControlEvent&) {
  // The report style and owner drawing come back. The normal image list is removed and the sort
  // mark returns to sortColumn_ before the name column is fitted.
  if (!iconView_) return;
  iconView_ = false;
  list_.SetOpenOwnerDraw(true);
  CheckMenuItem(viewStyleMenu_, form_ids::kPopMenuViewStyleDetails, MF_BYCOMMAND | MF_CHECKED);
  CheckMenuItem(viewStyleMenu_, form_ids::kPopMenuViewStyleIcon, MF_BYCOMMAND | MF_UNCHECKED);
  const HWND handle = list_.Handle();
  SetWindowLongW(handle, GWL_STYLE,
                 (GetWindowLongW(handle, GWL_STYLE) & ~LVS_TYPEMASK) | LVS_REPORT);
  ListView_SetImageList(handle, nullptr, LVSIL_NORMAL);
  list_.SetDefaultSortIndex(sortColumn_);
  FitNameColumn();
  list_.UpdateScrollBars();
  list_.Invalidate();
}

void TUninstallForm_Main::Image_BatchUninstallClick(TControlEvent&) {
  SetFocus(list_.Handle());
  // Checks are cleared only when batch mode is being turned on, so each batch starts empty.
  // Turning it off hides the boxes and leaves the checks as they are.
  if (!batchMode_) rows_.Rows().SetAllChecked(false);
  batchMode_ = !batchMode_;
  if (batch_) batch_->SetImageIndex(batchMode_ ? 1 : 0);
  list_.SetCheckBoxes(batchMode_);
  list_.Invalidate();
}

}  // namespace tavik
