/*
 * Builds a demo TkvListView from fixed sample tables. ApplyListSkin loads the skin pictures into
 * two image lists and sets fonts, colours and drawing switches. AddDemoColumns inserts the eight
 * columns of kColumns and gives each its cell kind. AddDemoRows generates rows into a TListRows
 * from the name, publisher and note tables, and AddDemoGroups adds three groups. FillListDemo runs
 * these in order and then refreshes the scroll bars, and BindListDemo ties the header check box to
 * every row.
 */
#include "bench/list_demo.h"

#include <array>
#include <string>

#include "controls/list_view_skin.h"
#include "controls/skin.h"

namespace tavik {

namespace {

struct DemoColumn {
  const wchar_t* caption;
  int width;
  CellKind kind;
  int format;
};

// Index i is both the column position and its sub-item, so the row texts in AddDemoRows must
// follow this order.
const DemoColumn kColumns[kDemoColumnCount] = {
    {L"Program", 210, CellKind::IconText, LVCFMT_LEFT},
    {L"Publisher", 140, CellKind::Text, LVCFMT_LEFT},
    {L"Details", 190, CellKind::IconLabel, LVCFMT_LEFT},
    {L"Action", 100, CellKind::Button, LVCFMT_CENTER},
    {L"Website", 100, CellKind::Link, LVCFMT_LEFT},
    {L"Progress", 110, CellKind::Progress, LVCFMT_CENTER},
    {L"Rating", 120, CellKind::Stars, LVCFMT_LEFT},
    {L"Note", 150, CellKind::Editable, LVCFMT_LEFT},
};

const wchar_t* const kNames[] = {
    L"Aurora Photo Studio", L"Brightline Notes",   L"Cobalt Media Player", L"Driftwood Backup",
    L"Ember Code Editor",   L"Fjord Mail",         L"Granite Disk Tools",  L"Harbor VPN Client",
    L"Iris Screen Capture", L"Juniper PDF Reader", L"Kestrel Chess",       L"Lumen Font Manager",
    L"Maple Tax 2012",      L"Nimbus Sync",        L"Orchid Music Maker",  L"Pinecone Zip",
    L"Quartz Calculator",   L"Riverbend Browser",  L"Saffron Recipes",     L"Tidal Downloads",
    L"Umber Paint",         L"Vesper Planetarium", L"Willow Diary",        L"Yarrow Solitaire",
};
const wchar_t* const kPublishers[] = {
    L"Northwind Software", L"Bluebird Labs", L"Quiet Pixel", L"Hollow Oak Systems",
    L"Mistral Apps",       L"Stonebridge",   L"Lanternfish", L"Copperleaf Games",
};
const wchar_t* const kNotes[] = {L"Keep", L"Remove later", L"Needed for work", L"Check update",
                                 L"Trial ends soon"};

// Gives the table's element count as an int, so the modulo picks in AddDemoRows stay in int
// arithmetic.
template <typename T, std::size_t N>
constexpr int Count(const T (&)[N]) {
  return static_cast<int>(N);
}

// The skin's program icon in four tints (its channels exchanged).
bool AddIcons(HIMAGELIST icons, HMODULE module) {
  const DibSection base = LoadSkinPicture(L"program_16.png", module);
  if (!base) return false;
  for (int tint = 0; tint < 4; ++tint) {
    DibSection variant = CopyPicture(base);
    if (!variant) return false;
    // Each pixel keeps its top byte; tint 0 is left as loaded. For p = 0xFF102030, tint 1 gives
    // 0xFF302010, tint 2 gives 0xFF203010 and tint 3 gives 0xFF103020.
    for (int i = 0; i < variant.Width() * variant.Height(); ++i) {
      const std::uint32_t p = variant.Pixels()[i];
      const std::uint32_t a = p & 0xFF000000u, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF,
                          b = p & 0xFF;
      std::uint32_t out = p;
      if (tint == 1) out = a | (b << 16) | (g << 8) | r;
      if (tint == 2) out = a | (g << 16) | (b << 8) | r;
      if (tint == 3) out = a | (r << 16) | (b << 8) | g;
      variant.Pixels()[i] = out;
    }
    // The tints are added in order, so their image indices are 0…3; row.image = n % 4 and the
    // group title images 0…2 rely on these.
    if (ImageList_Add(icons, variant.Handle(), nullptr) < 0) return false;
  }
  return true;
}

}  // namespace

bool ApplyListSkin(TkvListView& list, TListDemoResources& resources, HMODULE module) {
  bool complete = ApplyListViewPictures(list, module);
  // Records a failed load in complete and still returns the picture, whether or not it loaded.
  auto load = [&](const wchar_t* name) {
    DibSection picture = LoadSkinPicture(name, module);
    complete = complete && static_cast<bool>(picture);
    return picture;
  };
  resources.icons.reset(ImageList_Create(16, 16, ILC_COLOR32, 4, 4));
  complete = complete && resources.icons && AddIcons(resources.icons.get(), module);
  // The loop adds descending first, so that arrow gets index 0 and ascending gets index 1.
  resources.sortImages.reset(ImageList_Create(16, 24, ILC_COLOR32, 2, 0));
  for (const wchar_t* name : {L"sort_descending.png", L"sort_ascending.png"}) {
    const DibSection arrow = load(name);
    complete = complete && resources.sortImages &&
               ImageList_Add(resources.sortImages.get(), arrow.Handle(), nullptr) >= 0;
  }
  list.SetIconImgList(resources.icons.get());
  list.SetGroupHeaderImages(resources.icons.get());
  list.SetSortImage(resources.sortImages.get());

  TListFont font;
  font.color = RGB(0x33, 0x33, 0x33);
  list.SetFont(font);
  TListFont header;
  header.color = 12698046;
  list.SetHeaderFont(header);
  list.SetItemGridColor(RGB(0xE6, 0xE6, 0xE6));
  list.SetLabelHoverColor(RGB(0x00, 0x66, 0xCC));
  list.SetLabelHoverUnderline(true);
  // The rating texts in AddDemoRows, (n * 7) % 11, run from 0 to 10, which matches this maximum.
  list.SetStarMaxCount(10);
  list.SetStarCaption(L"Rate it");
  list.SetItemHeight(50);
  list.SetFrameColor(RGB(0xB4, 0xB9, 0xC0));
  list.SetOpenOwnerDraw(true);
  list.SetShowCustomVertScroll(true);
  list.SetShowCustomHorzScroll(true);
  return complete;
}

void AddDemoColumns(TkvListView& list) {
  const HWND handle = list.Handle();
  for (int i = 0; i < kDemoColumnCount; ++i) {
    std::wstring caption = kColumns[i].caption;
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    column.fmt = kColumns[i].format;
    column.cx = kColumns[i].width;
    // pszText needs a writable pointer, so a local copy of the caption supplies one for the
    // insert.
    column.pszText = caption.data();
    column.iSubItem = i;
    ListView_InsertColumn(handle, i, &column);
  }
  list.InitColumns();
  for (int i = 0; i < kDemoColumnCount; ++i) list.SetColumnKind(i, kColumns[i].kind);
}

void AddDemoRows(TListRows& rows, int count) {
  rows.BeginUpdate();
  // Numbering continues after the rows already present, so repeated calls give new names. With 24
  // names, n = 30 picks index 6 and adds 30 / 24 + 1, giving "Granite Disk Tools 2".
  const int first = rows.RowCount();
  for (int i = 0; i < count; ++i) {
    const int n = first + i;
    std::wstring name = kNames[n % Count(kNames)];
    if (n >= Count(kNames)) name += L" " + std::to_wstring(n / Count(kNames) + 1);
    TListRow row;
    row.texts = {
        name,
        kPublishers[n % Count(kPublishers)],
        L"Version " + std::to_wstring(1 + n % 9) + L"." + std::to_wstring(n % 13),
        L"Remove",
        L"Homepage",
        std::to_wstring(n % 7 == 3 ? 150 : (n * 37) % 101),
        std::to_wstring((n * 7) % 11),
        kNotes[n % Count(kNotes)],
    };
    row.image = n % 4;
    // Groups come from i, not n, so each batch is split by its own thirds. With count 40, i = 13
    // gives group 1 and i = 14 gives group 2. A count of 0 never enters the loop, so nothing is
    // divided by zero.
    row.group = 1 + i * 3 / count;
    rows.AddRow(std::move(row));
  }
  rows.EndUpdate();
}

void AddDemoGroups(TkvListView& list) {
  const wchar_t* const headers[] = {L"Applications", L"Utilities", L"Games"};
  for (int i = 0; i < 3; ++i) {
    TListGroup group;
    group.groupId = i + 1;
    group.header = headers[i];
    group.titleImage = i;
    list.AddGroup(group);
  }
}

bool FillListDemo(TkvListView& list, TListDemoResources& resources,
                  const TListDemoOptions& options, HMODULE module) {
  const bool complete = ApplyListSkin(list, resources, module);
  if (options.checkBoxes) {
    list.SetCheckBoxes(true);
    list.SetCheckBoxOnColumnHeader(true);
  }
  ListView_SetExtendedListViewStyleEx(list.Handle(), LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  AddDemoColumns(list);
  // The row source is set before AddDemoRows fills it, so the rows are added to the model the list
  // already reads.
  list.SetRowSource(&resources.rows);
  AddDemoRows(resources.rows, options.rows);
  AddDemoGroups(list);
  // The groups are always added; they are drawn as header rows only when options.groups is set.
  if (options.groups) list.SetOpenGroupDraw(true);
  list.UpdateScrollBars();
  list.Invalidate();
  return complete;
}

void BindListDemo(TWindowBase& owner, const std::wstring& name, TkvListView& list,
                  TListDemoResources& resources) {
  owner.Components().Add(name, ComponentKind::ListView, list.Handle());
  TListRows& rows = resources.rows;
  // The handler keeps a reference to resources.rows, so resources must outlive the binding. Each
  // click checks or unchecks all rows according to event.flag.
  owner.Bind(name, TEvent::CheckBoxClick, [&rows](TControlEvent& event) {
    rows.SetAllChecked(event.flag);
  });
}

}  // namespace tavik
