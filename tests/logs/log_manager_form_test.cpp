// The log manager in this process, on the virtual display, over a log folder of real files (logs
// written by the log writer, other files and folders beside them), driven by messages as
// automation tools drive it: BM_CLICK on its buttons, LVM_SETITEMSTATE to select, a double click
// on the list, Escape, the close box. Opening a log starts a real viewer, which the tests find by
// its window and close; deleting a file that another process holds open schedules it in the
// session manager's PendingFileRenameOperations, which the tests put back as it was. With
// TAVIK_SCREENSHOTS set it saves log-manager.png.
#include "logs/log_manager_form.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "controls/modal.h"
#include "logs/log_blocks.h"
#include "logs/log_file_text.h"
#include "logs/uninstall_log.h"
#include "sys/file_ops.h"
#include "sys/folders.h"
#include "sys/handles.h"
#include "sys/pending_renames.h"
#include "sys/saved_value.h"
#include "sys/text.h"
#include "test_support/file_holder.h"
#include "test_support/message_pump.h"
#include "test_support/print_client.h"
#include "test_support/remote_controls.h"
#include "test_support/screenshot.h"
#include "undo/undo_run.h"

namespace tavik {
namespace {

using Names = std::vector<std::wstring>;

// With showMessages off, the form records each question in Notices and goes on as if it were
// answered yes, as the Delete tests below show.
constexpr wchar_t kSureDelete[] =
    L"Are you sure to delete the selected file? The deletion CANNOT be restored.";
constexpr wchar_t kSureDeleteAll[] =
    L"Are you sure to delete all files? The deletion CANNOT be restored.";

// GetTempPathW returns the length without the terminating null, and the path ends in a backslash,
// so a name can be appended directly.
std::wstring TempFolder() {
  wchar_t path[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, path);
  return std::wstring(path, length);
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// With no backslash, rfind gives npos and npos + 1 wraps to 0, so a bare name comes back whole.
std::wstring NameOf(const std::wstring& path) { return path.substr(path.rfind(L'\\') + 1); }

// The names of the folder's entries in the order the system lists them.
Names FolderListing(const std::wstring& folder) {
  Names names;
  WIN32_FIND_DATAW entry;
  UniqueFindHandle find(FindFirstFileW((folder + L"\\*.*").c_str(), &entry));
  // When the search cannot start, for example because the folder is missing, the list stays empty.
  if (!find) return names;
  do {
    const std::wstring name = entry.cFileName;
    // The "." and ".." entries are skipped, so only real entries are counted.
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(find.get(), &entry));
  return names;
}

// A top-level window of another process whose title holds `part`.
struct TitleSearch {
  std::wstring part;
  HWND found = nullptr;
};

// EnumWindows callback that skips this process's windows and hidden ones; returning FALSE stops
// the enumeration at the first match.
BOOL CALLBACK FindTitled(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<TitleSearch*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == GetCurrentProcessId() || !IsWindowVisible(window)) return TRUE;
  if (WindowText(window).find(search->part) == std::wstring::npos) return TRUE;
  search->found = window;
  return FALSE;
}

// Polls every 100 ms and pumps this thread's messages in between; the unsigned difference of tick
// counts stays right even if GetTickCount wraps around.
HWND WaitForWindowTitled(const std::wstring& part, DWORD milliseconds) {
  const DWORD start = GetTickCount();
  do {
    TitleSearch search{part};
    EnumWindows(FindTitled, LPARAM(&search));
    if (search.found != nullptr) return search.found;
    test::PumpMessagesFor(100);
  } while (GetTickCount() - start < milliseconds);
  return nullptr;
}

// Closes another program's window and waits for its process to end (ended by force after ten
// seconds).
void CloseProgramOf(HWND window) {
  DWORD id = 0;
  GetWindowThreadProcessId(window, &id);
  // If the process cannot be opened, WM_CLOSE is still posted but nothing waits for the process to
  // end.
  UniqueKernelHandle process(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id));
  PostMessageW(window, WM_CLOSE, 0, 0);
  if (!process) return;
  // A viewer that is still running after ten seconds fails the test and is terminated, and the
  // second wait makes sure it is gone before the next step.
  if (WaitForSingleObject(process.get(), 10000) != WAIT_OBJECT_0) {
    ADD_FAILURE() << "the viewer did not close";
    TerminateProcess(process.get(), 1);
    WaitForSingleObject(process.get(), 10000);
  }
}

// Each test gets a fresh folder tree under the temp folder, which the destructor removes again;
// form_ holds the form under test, and each Open replaces it.
class LogManager : public ::testing::Test {
 protected:
  // A tree left by an earlier run is removed before the two folders are made.
  LogManager() : root_(TempFolder() + L"TavikLogManager"), folder_(root_ + L"\\Log") {
    RemoveRoot();
    CreateDirectoryW(root_.c_str(), nullptr);
    CreateDirectoryW(folder_.c_str(), nullptr);
  }
  ~LogManager() override {
    // Without a window manager on the virtual display, Wine waits two seconds for one to take
    // a captioned window away when it is hidden or destroyed.
    form_.reset();
    test::PumpMessagesFor(30);
    RemoveRoot();
  }

  // The fixture's files, read-only ones too (a failed run may leave them).
  void RemoveRoot() {
    // Only the log folder's own entries get their attributes reset; read-only files deeper down
    // are not reset.
    for (const std::wstring& name : FolderListing(folder_))
      SetFileAttributesW(In(name).c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFolderTree(root_);
  }

  std::wstring In(const std::wstring& name) const { return folder_ + L"\\" + name; }

  // A day's log as the writer makes it.
  void WriteDayLog(int year, int month, int day) {
    // The log is stamped at 10:20:30 on the given day, and the tests expect its file name to be
    // that date as year-month-day with ".log".
    const TLogStamp stamp{{year, month, day, 10, 20, 30, 0}, L"1.0.0.0", L"Windows 7"};
    ASSERT_TRUE(WriteUninstallLog(folder_, stamp, {L"[Demo Program]", L"Operation:Standard", L""}));
  }
  // In() is joined as text, so a name that starts with "..\\" reaches outside the log folder.
  // CREATE_ALWAYS replaces an existing file, which the restore test uses to write b.txt again.
  void WriteText(const std::wstring& name, const std::wstring& line) {
    // The file gets the same UTF-16 mark and CRLF ending that a written log has.
    const std::string bytes = EncodeLogLines({line});
    UniqueKernelHandle file(CreateFileW(In(name).c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file) << ToUtf8(name);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file.get(), bytes.data(), DWORD(bytes.size()), &written, nullptr));
  }
  // 2011-03-15.log and notes.log to list; other.txt and the folder x.log (with a log inside)
  // not to list.
  void WriteFixture() {
    WriteDayLog(2011, 3, 15);
    WriteText(L"notes.log", L"notes");
    WriteText(L"other.txt", L"other");
    // This folder's name ends in ".log", but it is a folder, and the list must leave it out.
    ASSERT_TRUE(CreateDirectoryW(In(L"x.log").c_str(), nullptr));
    WriteText(L"x.log\\inner.log", L"inner");
  }

  void Open(TLogManagerOptions options = {}) {
    // An empty folder means the fixture's folder. showMessages_ is copied on every call, so a test
    // must set it before calling Open.
    if (options.folder.empty()) options.folder = folder_;
    options.showMessages = showMessages_;
    // Assigning a new form destroys any earlier one; the restore test relies on this to open a
    // second form with other options.
    form_ = std::make_unique<TLogManager_Form>(options);
    ASSERT_TRUE(form_->Create(nullptr));
    ShowWindow(form_->Handle(), SW_SHOW);
    // Foreground and a short pump let the shown form settle before tests check its focus or send
    // it messages.
    SetForegroundWindow(form_->Handle());
    test::PumpMessagesFor(50);
  }

  HWND Control(const wchar_t* name) const { return form_->Components().Control(name); }
  bool Enabled(const wchar_t* name) const {
    // A control that does not exist counts as disabled.
    return Control(name) != nullptr && IsWindowEnabled(Control(name));
  }
  // Open, Delete, Delete All.
  std::vector<bool> ButtonStates() const {
    return {Enabled(L"Button_Open"), Enabled(L"Button_Delete"), Enabled(L"Button_DeleteAll")};
  }
  void Click(const wchar_t* name) {
    ASSERT_NE(Control(name), nullptr) << ToUtf8(name);
    // BM_CLICK is sent, not posted, so the click handler and any question box have finished by the
    // time SendMessageW returns.
    SendMessageW(Control(name), BM_CLICK, 0, 0);
    test::PumpMessagesFor(30);
  }
  // The captions the list shows, in its order.
  Names Shown() const {
    Names names;
    const int count = ListView_GetItemCount(form_->List());
    for (int i = 0; i < count; ++i) {
      wchar_t text[MAX_PATH] = {};
      ListView_GetItemText(form_->List(), i, 0, text, MAX_PATH);
      names.push_back(text);
    }
    return names;
  }
  int IndexShown(const std::wstring& name) const {
    const Names shown = Shown();
    const auto at = std::find(shown.begin(), shown.end(), name);
    // Returns -1 when the name is not shown; passed to Select, that clears the selection.
    return at == shown.end() ? -1 : int(at - shown.begin());
  }
  void Select(int index) {
    LVITEMW item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    // The item is selected and focused together, as a click would do. For -1 the state is 0, and
    // LVM_SETITEMSTATE applies an index of -1 to every item, so the whole selection is cleared.
    item.state = index >= 0 ? LVIS_SELECTED | LVIS_FOCUSED : 0;
    SendMessageW(form_->List(), LVM_SETITEMSTATE, WPARAM(index), LPARAM(&item));
    test::PumpMessagesFor(20);
  }
  // Returns -1 when nothing is selected; LVS_SINGLESEL keeps at most one selected item.
  int Selected() const { return ListView_GetNextItem(form_->List(), -1, LVNI_SELECTED); }

  std::wstring root_, folder_;
  // When true, the form shows real question boxes instead of recording their text in Notices.
  bool showMessages_ = false;
  std::unique_ptr<TLogManager_Form> form_;
};

TEST_F(LogManager, WindowAndLayout) {
  WriteFixture();
  Open();
  const HWND window = form_->Handle();
  wchar_t className[64] = {};
  GetClassNameW(window, className, 64);
  EXPECT_STREQ(className, L"TLogManager_Form");
  EXPECT_EQ(WindowText(window), L"Uninstall Log Manager");
  RECT client = {};
  GetClientRect(window, &client);
  // The client area is checked, not the window, so the system's caption and border sizes do not
  // affect the result.
  EXPECT_EQ(client.right, 584);
  EXPECT_EQ(client.bottom, 418);
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU) << "a close box";
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) << "not resizable";

  struct Place {
    const wchar_t* name;
    const wchar_t* caption;  // nullptr: the list
    RECT bounds;
  };
  const Place places[] = {
      {L"ListView_UninstallLog", nullptr, {10, 89, 574, 361}},
      {L"Button_Open", L"Open", {10, 384, 107, 409}},
      {L"Button_Restore", L"Restore", {121, 384, 218, 409}},
      {L"Button_Delete", L"Delete", {255, 384, 352, 409}},
      {L"Button_DeleteAll", L"Delete All", {366, 384, 463, 409}},
      {L"Button_Cancel", L"Cancel", {477, 384, 574, 409}},
  };
  for (const Place& place : places) {
    const HWND control = Control(place.name);
    ASSERT_NE(control, nullptr) << ToUtf8(place.name);
    RECT bounds = {};
    GetWindowRect(control, &bounds);
    // Mapping two points turns the screen rectangle into the form's client coordinates, which are
    // the coordinates the expected bounds use.
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&bounds), 2);
    EXPECT_TRUE(EqualRect(&bounds, &place.bounds))
        << ToUtf8(place.name) << " at " << bounds.left << "," << bounds.top << " - "
        << bounds.right << "," << bounds.bottom;
    EXPECT_TRUE(GetWindowLongW(control, GWL_STYLE) & WS_TABSTOP) << ToUtf8(place.name);
    if (place.caption == nullptr) continue;
    EXPECT_EQ(WindowText(control), place.caption);
    wchar_t buttonClass[16] = {};
    GetClassNameW(control, buttonClass, 16);
    EXPECT_TRUE(EqualsIgnoreCase(buttonClass, L"Button")) << ToUtf8(place.name);
    LOGFONTW font = {};
    GetObjectW(HFONT(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font), &font);
    EXPECT_STREQ(font.lfFaceName, L"Tahoma") << ToUtf8(place.name);
    // 8 points at 96 dots per inch is 8 * 96 / 72 = 10.67, rounded to 11; the negative sign asks
    // for character height, not cell height.
    EXPECT_EQ(font.lfHeight, -11) << "8 points, " << ToUtf8(place.name);
  }
  EXPECT_EQ(GetDlgCtrlID(Control(L"Button_Cancel")), IDCANCEL) << "Escape's command";
  EXPECT_EQ(GetFocus(), form_->List()) << "the keys go to the list at first";

  // The header: its pictures and white labels, painted by the window.
  struct Decoration {
    const wchar_t* name;
    const wchar_t* text;
    POINT at;
    int width, height;  // the picture's size; 0 for labels
  };
  const Decoration decorations[] = {
      {L"Image_Header", L"", {0, 0}, 584, 80},
      {L"Image_Title", L"", {26, 7}, 64, 64},
      {L"Label_Title", L"Tavik Uninstall Log File List", {112, 16}, 0, 0},
      {L"Label_Description", L"You can view all the uninstall log files below.", {112, 40}, 0, 0},
  };
  for (const Decoration& d : decorations) {
    const Component* component = form_->Components().Find(d.name);
    // Decorations have no window of their own, so their place and text are read from their
    // component entries.
    ASSERT_TRUE(component != nullptr && component->IsDecoration()) << ToUtf8(d.name);
    EXPECT_EQ(component->bounds.left, d.at.x) << ToUtf8(d.name);
    EXPECT_EQ(component->bounds.top, d.at.y) << ToUtf8(d.name);
    EXPECT_EQ(component->decoration->text, d.text) << ToUtf8(d.name);
    if (d.width > 0) {
      EXPECT_EQ(component->decoration->picture.Width(), d.width) << ToUtf8(d.name);
      EXPECT_EQ(component->decoration->picture.Height(), d.height) << ToUtf8(d.name);
    } else {
      EXPECT_EQ(component->decoration->style.color, RGB(0xFF, 0xFF, 0xFF)) << ToUtf8(d.name);
    }
  }
  LOGFONTW title = {};
  GetObjectW(form_->Components().Find(L"Label_Title")->decoration->style.font, sizeof(title),
             &title);
  EXPECT_EQ(title.lfWeight, FW_BOLD);
  // 11 * 96 / 72 = 14.67, which rounds to 15.
  EXPECT_EQ(title.lfHeight, -15) << "11 points";
  // White text over the header picture; the window's face below the header.
  const std::vector<std::uint32_t> pixels = test::PrintClientRgb(window);
  ASSERT_EQ(pixels.size(), size_t(584 * 418));
  auto pixel = [&](int x, int y) { return pixels[size_t(y) * 584 + size_t(x)]; };
  int white = 0;
  // The box from x 112 to 299 and y 16 to 33 covers the title's first letters; more than 100 white
  // pixels there show the label was drawn in white.
  for (int y = 16; y < 34; ++y)
    for (int x = 112; x < 300; ++x) white += pixel(x, y) == 0xFFFFFF;
  EXPECT_GT(white, 100) << "the title's white letters";
  // These two points lie 16 pixels apart, on either side of the header's bottom edge, so their
  // colours must differ.
  EXPECT_NE(pixel(560, 70), pixel(560, 86)) << "the header picture ends at 80";
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // A COLORREF is 0x00BBGGRR, so the channels are reordered into the printed 0xRRGGBB; the point
  // 5,370 lies left of the list, on the form's face.
  EXPECT_EQ(pixel(5, 370), std::uint32_t((GetRValue(face) << 16) | (GetGValue(face) << 8) |
                                         GetBValue(face)));

  // The list: large icons, one selection kept visible, no editing, 90 x 90 icon spacing, the
  // log picture as image 0 of every entry.
  const HWND list = form_->List();
  const LONG listStyle = GetWindowLongW(list, GWL_STYLE);
  EXPECT_EQ(listStyle & LVS_TYPEMASK, LVS_ICON);
  EXPECT_TRUE(listStyle & LVS_SINGLESEL);
  EXPECT_TRUE(listStyle & LVS_SHOWSELALWAYS);
  EXPECT_FALSE(listStyle & LVS_EDITLABELS);
  const DWORD spacing = DWORD(SendMessageW(list, LVM_GETITEMSPACING, FALSE, 0));
  // LVM_GETITEMSPACING returns the horizontal spacing in the low word and the vertical spacing in
  // the high word.
  EXPECT_EQ(LOWORD(spacing), 90);
  EXPECT_EQ(HIWORD(spacing), 90);
  const HIMAGELIST images = ListView_GetImageList(list, LVSIL_NORMAL);
  ASSERT_NE(images, nullptr);
  int iconWidth = 0, iconHeight = 0;
  ImageList_GetIconSize(images, &iconWidth, &iconHeight);
  EXPECT_EQ(iconWidth, 32);
  EXPECT_EQ(iconHeight, 32);
  EXPECT_EQ(ImageList_GetImageCount(images), 1);
  ASSERT_EQ(ListView_GetItemCount(list), 2);
  for (int i = 0; i < 2; ++i) {
    LVITEMW item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = i;
    // -7 is a value no entry should have, so a call that leaves iImage unfilled fails the check.
    item.iImage = -7;
    ASSERT_TRUE(ListView_GetItem(list, &item));
    EXPECT_EQ(item.iImage, 0) << "entry " << i;
  }

  // Forces the frame and every child to repaint before the screenshot; the pump lets late painting
  // finish.
  RedrawWindow(window, nullptr, nullptr,
               RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  test::PumpMessagesFor(150);
  if (!test::ScreenshotFolder().empty())
    EXPECT_TRUE(test::SaveWindowScreenshot(window, L"log-manager"));
}

TEST_F(LogManager, ListsTheLogFilesOfTheFolderInListingOrder) {
  WriteFixture();
  // The upper-case name must still be listed, so the ".log" match ignores case.
  WriteText(L"OLD.LOG", L"old");
  // Only names that end in ".log" are logs: none of these is listed, and none is ever opened.
  for (const wchar_t* name : {L"logbook.txt", L"old.log.bak", L"notes.log.txt", L"setup.log.exe",
                              L"run.log.cmd"})
    WriteText(name, L"not a log");
  Open();
  Names shown = Shown();
  // Not sorted by the window: the folder's own order.
  Names listed;
  // The expected order comes from FindFirstFileW and FindNextFileW themselves, because the file
  // system decides that order.
  for (const std::wstring& name : FolderListing(folder_))
    if (name == L"2011-03-15.log" || name == L"notes.log" || name == L"OLD.LOG")
      listed.push_back(name);
  EXPECT_EQ(shown, listed);
  std::sort(shown.begin(), shown.end());
  // std::sort compares code units, so "OLD.LOG" sorts before "notes.log".
  EXPECT_EQ(shown, (Names{L"2011-03-15.log", L"OLD.LOG", L"notes.log"}));
  // The hidden data of each entry is its full path.
  ASSERT_EQ(form_->Files().size(), listed.size());
  for (size_t i = 0; i < listed.size(); ++i) EXPECT_EQ(form_->Files()[i], In(listed[i]));
  // Delete All needs only some entries to be listed, while Open and Delete need a selection.
  EXPECT_EQ(ButtonStates(), (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(Enabled(L"Button_Cancel"));
}

TEST_F(LogManager, ButtonsFollowTheSelection) {
  WriteFixture();
  Open();
  ASSERT_EQ(Shown().size(), 2u);
  EXPECT_EQ(ButtonStates(), (std::vector<bool>{false, false, true})) << "nothing selected";
  // Without a selection Delete asks nothing and deletes nothing, even when its message comes.
  SendMessageW(form_->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Control(L"Button_Delete")),
                                                       BN_CLICKED),
               LPARAM(Control(L"Button_Delete")));
  EXPECT_TRUE(form_->Notices().empty());
  EXPECT_EQ(Shown().size(), 2u);

  struct Step {
    int select;  // -1: clear the selection
    std::vector<bool> states;
  };
  const Step steps[] = {
      {0, {true, true, true}},
      {-1, {false, false, true}},
      {1, {true, true, true}},
      {0, {true, true, true}},
  };
  for (const Step& step : steps) {
    Select(step.select);
    EXPECT_EQ(ButtonStates(), step.states) << "after selecting " << step.select;
    EXPECT_EQ(Selected(), step.select);
  }
  // Typing a name's first letter selects it.
  const std::wstring second = Shown()[1];
  // The list view's type-ahead selects the entry whose caption starts with this letter; the two
  // captions start with different characters, so exactly entry 1 matches.
  SendMessageW(form_->List(), WM_CHAR, second[0], 1);
  test::PumpMessagesFor(20);
  EXPECT_EQ(Selected(), 1) << "typed " << ToUtf8(second.substr(0, 1));
  EXPECT_EQ(ButtonStates(), (std::vector<bool>{true, true, true}));
}

TEST_F(LogManager, DeleteRemovesTheFileAndItsEntry) {
  WriteFixture();
  Open();
  const int notes = IndexShown(L"notes.log");
  ASSERT_GE(notes, 0);
  Select(notes);
  Click(L"Button_Delete");
  // Messages are off, so the question is recorded and treated as answered yes.
  EXPECT_EQ(form_->Notices(), (Names{kSureDelete}));
  EXPECT_FALSE(Exists(In(L"notes.log")));
  EXPECT_EQ(Shown(), (Names{L"2011-03-15.log"}));
  EXPECT_EQ(form_->Files(), (Names{In(L"2011-03-15.log")}));
  // After a deletion nothing is selected, so Open and Delete are turned off again.
  EXPECT_EQ(Selected(), -1);
  EXPECT_EQ(ButtonStates(), (std::vector<bool>{false, false, true}));

  // The last one: nothing is left to delete.
  Select(0);
  Click(L"Button_Delete");
  EXPECT_FALSE(Exists(In(L"2011-03-15.log")));
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(ButtonStates(), (std::vector<bool>{false, false, false}));
  // Neither the non-log file nor the log inside the x.log folder is touched.
  EXPECT_TRUE(Exists(In(L"other.txt")));
  EXPECT_TRUE(Exists(In(L"x.log\\inner.log")));
}

TEST_F(LogManager, DeleteOfALogHeldOpenElsewhereWaitsForTheNextStart) {
  WriteFixture();
  test::SavedValue pending(HKEY_LOCAL_MACHINE, test::kSessionManager, test::kPendingRenames,
                           true);
  // Clearing the value first means the checks below see only what this test schedules.
  pending.Remove();
  const std::wstring held = In(L"2011-03-15.log");
  test::FileHolder holder(held);
  ASSERT_TRUE(holder.Holding());
  // The held file cannot be deleted now, which confirms the path the form has to take.
  ASSERT_FALSE(DeleteFileW(held.c_str())) << "the holder must keep deletions out";
  Open();
  Select(IndexShown(L"2011-03-15.log"));
  Click(L"Button_Delete");
  EXPECT_EQ(Shown(), (Names{L"notes.log"})) << "the entry goes anyway";
  EXPECT_TRUE(Exists(held)) << "still open elsewhere";
  EXPECT_TRUE(test::HasPair(test::PendingRenames(pending), L"\\??\\" + held, L""))
      << "scheduled for deletion at the next start";
  // A file that was not deleted must not be scheduled.
  EXPECT_FALSE(test::HasPair(test::PendingRenames(pending), L"\\??\\" + In(L"notes.log"),
                             L""));
}

TEST_F(LogManager, DeleteAllEmptiesFolderAndList) {
  WriteFixture();
  WriteDayLog(2011, 3, 16);
  WriteText(L"kept.log", L"read-only");
  // The read-only log must still be removed at once, not kept and not scheduled for the next
  // start.
  ASSERT_TRUE(SetFileAttributesW(In(L"kept.log").c_str(), FILE_ATTRIBUTE_READONLY));
  test::SavedValue pending(HKEY_LOCAL_MACHINE, test::kSessionManager, test::kPendingRenames,
                           true);
  pending.Remove();
  Open();
  ASSERT_EQ(Shown().size(), 4u);
  // Selecting one entry must not limit Delete All to that entry.
  Select(0);
  Click(L"Button_DeleteAll");
  EXPECT_EQ(form_->Notices(), (Names{kSureDeleteAll})) << "its own question, not Delete's";
  for (const wchar_t* name : {L"2011-03-15.log", L"2011-03-16.log", L"notes.log", L"kept.log"})
    EXPECT_FALSE(Exists(In(name))) << ToUtf8(name);
  EXPECT_TRUE(test::PendingRenames(pending).empty()) << "a read-only log goes at once";
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(form_->Files().empty());
  EXPECT_EQ(ButtonStates(), (std::vector<bool>{false, false, false}));
  // What the list did not show stays.
  EXPECT_EQ(FolderListing(folder_).size(), 2u);
  EXPECT_TRUE(Exists(In(L"other.txt")));
  EXPECT_TRUE(Exists(In(L"x.log\\inner.log")));
}

TEST_F(LogManager, QuestionsAskYesOrNoUnderTheWindowsCaption) {
  WriteFixture();
  showMessages_ = true;
  Open();
  struct Answer {
    const wchar_t* button;
    int id;
    const wchar_t* question;
  };
  const Answer answers[] = {
      {L"Button_Delete", IDNO, kSureDelete},
      {L"Button_DeleteAll", IDNO, kSureDeleteAll},
      {L"Button_DeleteAll", IDYES, kSureDeleteAll},
  };
  for (const Answer& answer : answers) {
    // Delete needs a selection and Delete All does not; after the two No answers, entry 0 still
    // exists.
    if (answer.button == std::wstring(L"Button_Delete")) Select(0);
    std::wstring title, seen;
    bool yesAndNo = false;
    // The question box runs its own loop on this thread; another thread reads and answers it.
    // Any box of this process counts, so that a wrong title fails instead of waiting forever.
    std::thread answering([&] {
      HWND box = nullptr;
      // Looks for up to 400 * 50 ms = 20 seconds for a window of the dialog class "#32770" that
      // belongs to this process.
      for (int i = 0; i < 400 && box == nullptr; ++i) {
        Sleep(50);
        box = FindWindowW(L"#32770", nullptr);
        DWORD process = 0;
        if (box != nullptr) GetWindowThreadProcessId(box, &process);
        if (process != GetCurrentProcessId()) box = nullptr;
      }
      if (box == nullptr) return;
      title = test::WindowText(box);
      for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const std::wstring text = test::WindowText(child);
        // The question is taken as the longest text among the box's children, which is longer than
        // any button caption.
        if (text.size() > seen.size()) seen = text;
      }
      yesAndNo = GetDlgItem(box, IDYES) != nullptr && GetDlgItem(box, IDNO) != nullptr;
      // The click is posted from this thread, so the box's own loop on the test thread handles it
      // and then returns the answer.
      PostMessageW(GetDlgItem(box, answer.id), BM_CLICK, 0, 0);
    });
    Click(answer.button);
    // Click has returned, so the box is closed; after join, the thread's writes to title, seen and
    // yesAndNo can be read.
    answering.join();
    EXPECT_EQ(title, L"Uninstall Log Manager");
    EXPECT_EQ(seen, answer.question);
    EXPECT_TRUE(yesAndNo);
    // Only the final Yes to Delete All deletes anything; both No answers leave both logs and both
    // entries.
    const bool deleted = answer.id == IDYES;
    EXPECT_EQ(Exists(In(L"2011-03-15.log")), !deleted) << ToUtf8(answer.button);
    EXPECT_EQ(Exists(In(L"notes.log")), !deleted) << ToUtf8(answer.button);
    EXPECT_EQ(Shown().size(), deleted ? 0u : 2u) << ToUtf8(answer.button);
  }
}

TEST_F(LogManager, OpenShowsTheLogInAViewer) {
  WriteFixture();
  Open();
  struct Way {
    const wchar_t* file;
    bool doubleClick;
  };
  for (const Way way : {Way{L"2011-03-15.log", false}, Way{L"notes.log", true}}) {
    const int index = IndexShown(way.file);
    ASSERT_GE(index, 0);
    Select(index);
    if (way.doubleClick) {
      RECT item = {};
      ASSERT_TRUE(ListView_GetItemRect(form_->List(), index, &item, LVIR_ICON));
      const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
      // The button-up follows the double click, as a real mouse would send it, at the centre of
      // the entry's icon.
      SendMessageW(form_->List(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
      SendMessageW(form_->List(), WM_LBUTTONUP, 0, at);
    } else {
      Click(L"Button_Open");
    }
    // The viewer runs as another process; the first visible window whose title contains the file
    // name counts as the viewer, and it has up to 20 seconds to appear.
    const HWND viewer = WaitForWindowTitled(way.file, 20000);
    ASSERT_NE(viewer, nullptr) << "no window shows " << ToUtf8(way.file);
    CloseProgramOf(viewer);
  }
  EXPECT_TRUE(form_->Notices().empty());
  EXPECT_EQ(Shown().size(), 2u) << "opening changes nothing";
}

TEST_F(LogManager, MissingFolderGivesAnEmptyListUntilItHasLogs) {
  TLogManagerOptions options;
  options.folder = root_ + L"\\Missing\\Log";
  Open(options);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(ButtonStates(), (std::vector<bool>{false, false, false}));
  // With nothing listed, no question is recorded.
  Click(L"Button_DeleteAll");
  EXPECT_TRUE(form_->Notices().empty());

  // Each showing lists the folder anew.
  ShowWindow(form_->Handle(), SW_HIDE);
  CreateDirectoryW((root_ + L"\\Missing").c_str(), nullptr);
  CreateDirectoryW(options.folder.c_str(), nullptr);
  // folder_ now points at the new folder so that WriteDayLog writes there; cleanup still removes
  // it, because it lies under root_.
  folder_ = options.folder;
  WriteDayLog(2011, 3, 15);
  ShowWindow(form_->Handle(), SW_SHOW);
  test::PumpMessagesFor(30);
  EXPECT_EQ(Shown(), (Names{L"2011-03-15.log"}));
  EXPECT_EQ(ButtonStates(), (std::vector<bool>{false, false, true}));
}

// Ends a modal loop that the message under test left running, with -1, so that the test fails
// instead of waiting forever.
HWND watchedWindow = nullptr;
// A timer with no window passes no window to this procedure, so the form's handle comes from the
// global, which is set before the loop starts.
void CALLBACK EndWatchedLoop(HWND, UINT, UINT_PTR, DWORD) { EndModal(watchedWindow, -1); }

TEST_F(LogManager, CancelEscapeAndTheCloseBoxEndTheModalLoop) {
  WriteFixture();
  // A visible popup owns the form; the test checks that it is enabled again after each modal loop.
  const HWND main = CreateWindowExW(0, L"STATIC", L"Tavik Log Owner", WS_POPUP | WS_VISIBLE,
                                    100, 100, 700, 500, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(main, nullptr);
  form_ = std::make_unique<TLogManager_Form>(TLogManagerOptions{folder_, L"", false});
  ASSERT_TRUE(form_->Create(main));
  struct Way {
    const char* name;
    std::function<void()> post;
  };
  const Way ways[] = {
      {"Cancel", [&] { PostMessageW(Control(L"Button_Cancel"), BM_CLICK, 0, 0); }},
      {"Escape", [&] { PostMessageW(form_->List(), WM_KEYDOWN, VK_ESCAPE, 0x00010001); }},
      {"close box", [&] { PostMessageW(form_->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  watchedWindow = form_->Handle();
  for (const Way& way : ways) {
    // Each message is posted before ShowModal starts, so it waits in the queue until the modal
    // loop dispatches it.
    way.post();
    // 20 seconds, after which EndWatchedLoop ends the loop with -1.
    const UINT_PTR watchdog = SetTimer(nullptr, 0, 20000, EndWatchedLoop);
    EXPECT_EQ(ShowModal(form_->Handle(), main), IDCANCEL) << way.name;
    KillTimer(nullptr, watchdog);
    // Closing only hides the form, so the next way shows the same window again and the list still
    // has its two entries.
    EXPECT_TRUE(IsWindow(form_->Handle())) << way.name << ": kept for the next showing";
    EXPECT_FALSE(IsWindowVisible(form_->Handle())) << way.name;
    EXPECT_TRUE(IsWindowEnabled(main)) << way.name;
    EXPECT_EQ(Shown().size(), 2u) << way.name;
  }
  form_.reset();
  DestroyWindow(main);
}

TEST_F(LogManager, TranslatedAtCreation) {
  WriteFixture();
  TLogManagerOptions options;
  options.language = L"Deutsch";
  Open(options);
  EXPECT_EQ(WindowText(form_->Handle()), L"Deinstallationsprotokolle verwalten");
  struct Text {
    const wchar_t* name;
    const wchar_t* text;
  };
  for (const Text& t : {Text{L"Button_Open", L"\u00D6ffnen"}, Text{L"Button_Delete", L"L\u00F6schen"},
                        Text{L"Button_DeleteAll", L"Alle l\u00F6schen"},
                        Text{L"Button_Cancel", L"Abbrechen"}})
    EXPECT_EQ(WindowText(Control(t.name)), t.text) << ToUtf8(t.name);
  EXPECT_EQ(form_->Components().Find(L"Label_Title")->decoration->text,
            L"Tavik Deinstallationsprotokolle");
  EXPECT_EQ(form_->Components().Find(L"Label_Description")->decoration->text,
            L"Hier sehen Sie alle Deinstallationsprotokolle.");
  const std::wstring sureDelete = form_->Message(L"M_SureDelSelect");
  const std::wstring sureDeleteAll = form_->Message(L"M_SureDelAll");
  // rfind with position 0 looks only at the start, so it returns 0 exactly when the message begins
  // with that text.
  EXPECT_EQ(sureDelete.rfind(L"M\u00F6chten Sie die ausgew\u00E4hlte Datei", 0), 0u)
      << ToUtf8(sureDelete);
  EXPECT_EQ(sureDeleteAll.rfind(L"M\u00F6chten Sie wirklich alle Dateien", 0), 0u)
      << ToUtf8(sureDeleteAll);

  Select(0);
  Click(L"Button_Delete");
  Click(L"Button_DeleteAll");
  // Both questions are recorded in German, and Delete All still asks after Delete has removed one
  // entry.
  EXPECT_EQ(form_->Notices(), (Names{sureDelete, sureDeleteAll}));
}

// The second half of wine.log_manager.links: the host has put links into the log folder (a file
// link and a folder link, both named like logs, to a folder outside); they are not listed, and
// Delete All leaves what they point to.
TEST_F(LogManager, LinksAreNotListed) {
  wchar_t base[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableW(L"TAVIK_LOG_LINK_FOLDER", base, MAX_PATH);
  // A length of MAX_PATH or more means the buffer was too small, so the value is treated as
  // missing.
  if (length == 0 || length >= MAX_PATH)
    GTEST_SKIP() << "needs links made by the host (wine.log_manager.links)";
  const std::wstring folder = std::wstring(base) + L"\\Log";
  TLogManagerOptions options;
  options.folder = folder;
  Open(options);
  // Only the plain file is listed; the two links named like logs are not.
  EXPECT_EQ(Shown(), (Names{L"real.log"}));
  Click(L"Button_DeleteAll");
  EXPECT_FALSE(Exists(folder + L"\\real.log"));
  // Delete All must not follow a link into the folder outside.
  EXPECT_TRUE(Exists(std::wstring(base) + L"\\outside\\precious.log"));
  EXPECT_TRUE(Exists(std::wstring(base) + L"\\outside\\inner.log"));
}

// A log whose deletion blocks name undo runs: Restore is offered for it, puts back the run the
// user picks, and leaves alone what exists again.
TEST_F(LogManager, RestorePutsBackARunTheLogNames) {
  const std::wstring runs = root_ + L"\\Undo";
  const std::wstring program = root_ + L"\\Program";
  ASSERT_TRUE(CreateDirectoryW(program.c_str(), nullptr));
  // In() is applied to "..\\Program", so these files land in root_\\Program.
  WriteText(L"..\\Program\\a.txt", L"alpha");
  WriteText(L"..\\Program\\b.txt", L"bravo");
  // Two deletions of the same day, each into a run of its own.
  std::wstring ids[2];
  for (int i = 0; i < 2; ++i) {
    TUndoRun run(runs, L"test");
    const std::wstring file = program + (i == 0 ? L"\\a.txt" : L"\\b.txt");
    // Each file is moved away into a run of its own, and the run's id is kept for the log entries.
    ASSERT_EQ(int(run.MovePathAway(file).outcome), int(TKeepResult::Outcome::Kept));
    ids[i] = run.Id();
  }
  ASSERT_NE(ids[0], ids[1]);
  // The stamp's date names the log that is selected below.
  const TLogStamp stamp{{2026, 12, 13, 10, 20, 30, 0}, L"1.0.0.0", L"Windows 7"};
  std::vector<std::wstring> lines;
  for (const std::wstring& id : ids) {
    TLeftoverLogEntry entry;
    entry.NodeText = L"Demo(1 Item)";
    entry.DateText = L"today";
    entry.UndoRun = id;
    entry.BackupFile = runs + L"\\" + id + L"\\Backup.reg";
    entry.QuarantineFolder = runs + L"\\" + id + L"\\Files";
    // The log gets one block per entry, so it names both runs in order, and chooseRun is offered
    // them in that order.
    for (std::wstring& line : LeftoverBlockLines(entry)) lines.push_back(line);
  }
  ASSERT_TRUE(WriteUninstallLog(folder_, stamp, lines));
  WriteDayLog(2011, 3, 15);  // a log that names no run

  TLogManagerOptions options;
  options.undoRoot = runs;
  std::vector<std::wstring> offered;
  // Receives the runs the log names and returns the index of the one to restore.
  options.chooseRun = [&](const std::vector<std::wstring>& choices) {
    offered = choices;
    return 1;  // the second deletion: b.txt
  };
  Open(options);
  ASSERT_NE(Control(L"Button_Restore"), nullptr);
  // Restore stays off while nothing is selected.
  EXPECT_FALSE(Enabled(L"Button_Restore"));
  Select(IndexShown(L"2011-03-15.log"));
  EXPECT_FALSE(Enabled(L"Button_Restore")) << "the log names no run";
  Select(IndexShown(L"2026-12-13.log"));
  EXPECT_TRUE(Enabled(L"Button_Restore"));
  // b.txt came back before the restore: it stays as it is now.
  WriteText(L"..\\Program\\b.txt", L"new bravo");
  Click(L"Button_Restore");
  EXPECT_EQ(offered, (std::vector<std::wstring>{ids[0], ids[1]}));
  ASSERT_EQ(form_->LastRestore().items.size(), 1u);
  EXPECT_EQ(int(form_->LastRestore().items[0].outcome), int(TRestoredItem::Outcome::Conflict));
  ASSERT_GE(form_->Notices().size(), 2u);
  // The summary is always the last notice.
  EXPECT_EQ(form_->Notices().back(), L"Restored: 0. Left alone (exists again): 1. Failed: 0.");
  EXPECT_FALSE(Exists(program + L"\\a.txt")) << "the other run is untouched";

  // The first run, chosen next, comes back.
  offered.clear();
  // The copy keeps the undo root but uses a chooser that picks the first run; the second Open
  // replaces the first form.
  TLogManagerOptions first = options;
  first.chooseRun = [](const std::vector<std::wstring>&) { return 0; };
  Open(first);
  Select(IndexShown(L"2026-12-13.log"));
  Click(L"Button_Restore");
  EXPECT_EQ(form_->Notices().back(), L"Restored: 1. Left alone (exists again): 0. Failed: 0.");
  EXPECT_TRUE(Exists(program + L"\\a.txt"));
}

}  // namespace
}  // namespace tavik
