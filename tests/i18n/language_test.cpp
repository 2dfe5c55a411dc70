// TLanguage against real folders, real settings files and real windows with common controls.
#include "i18n/language.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "controls/component_table.h"
#include "sys/folders.h"
#include "sys/text.h"
#include "test_support/surface_window.h"

namespace tavik {
namespace {

// ---- Folders and files ----------------------------------------------------------------------

void RemoveTree(const std::wstring& path) {
  // Deletes the folder's contents depth first, then the folder itself. A folder that is a reparse
  // point, such as a junction, is removed as a link and not entered, so the walk does not follow
  // it into its target. Failures to delete are ignored, so locked leftovers simply stay.
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = data.cFileName;
      // FindFirstFileW also lists the folder's own "." and ".." entries; recursing into them would
      // climb out of the tree or loop forever.
      if (name == L"." || name == L"..") continue;
      std::wstring child = path + L"\\" + name;
      if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
          !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        RemoveTree(child);
      else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveDirectoryW(child.c_str());
      else
        DeleteFileW(child.c_str());
    } while (FindNextFileW(find, &data));
    FindClose(find);
  }
  // Runs whether or not the listing opened, so a path that is already an empty folder is still
  // removed; on a missing path the call just fails.
  RemoveDirectoryW(path.c_str());
}

// Returns the whole file, or an empty string when it cannot be opened, so callers treat empty as
// missing. FILE_SHARE_READ means the read fails on a file someone holds open without sharing, as
// the locked-file test uses.
std::string ReadBytes(const std::wstring& path) {
  std::string bytes;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read) bytes.append(buffer, read);
  CloseHandle(file);
  return bytes;
}

// CREATE_ALWAYS truncates an existing file, so writing a language twice keeps only the second
// content. The ASSERTs return only from this helper, so the calling test keeps running when a
// write fails.
void WriteBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << ToUtf8(path);
  DWORD written = 0;
  WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
  CloseHandle(file);
  ASSERT_EQ(written, bytes.size()) << ToUtf8(path);
}

// A shipped language file, from the copies the build puts beside the executables.
std::string Shipped(const wchar_t* language) {
  // This ProgramFolder is the free function from sys/folders, the folder of the running test
  // executable, not WindowFolders::ProgramFolder.
  std::wstring path = ProgramFolder() + kToolboxLanguageFolder + L"\\" + language + L".lng";
  std::string bytes = ReadBytes(path);
  // EXPECT rather than ASSERT, so a missing copy is reported and the test goes on with an empty
  // text.
  EXPECT_FALSE(bytes.empty()) << "missing " << ToUtf8(path);
  return bytes;
}

// The UTF-8 byte order mark, which LanguageText puts in front of every hand-written language file.
constexpr char kBom[] = "\xEF\xBB\xBF";

// A language file of our own: a UTF-8 text with its mark.
std::string LanguageText(const std::string& body) { return kBom + body; }

// What one window sees: an executable's folder with "Language" and "Toolbox_Language", and an
// application-data folder that may hold the sibling product's settings. Removed at the end.
class WindowFolders {
 public:
  // Each instance starts from a fresh tree under the user's temp folder, removing whatever an
  // earlier test or an aborted run left there. Because every instance uses the same root, two
  // WindowFolders must not be alive at the same time.
  WindowFolders() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    root_ = std::wstring(temp) + L"TavikLanguageTest";
    RemoveTree(root_);
    // CreateDirectoryW makes one level only, so the list runs parent before child; the empty entry
    // creates the root itself.
    for (const wchar_t* folder : {L"", L"\\exe", L"\\exe\\Language", L"\\exe\\Toolbox_Language",
                                  L"\\appdata", L"\\appdata\\Tavik",
                                  L"\\appdata\\Tavik\\Solvara V4"})
      CreateDirectoryW((root_ + folder).c_str(), nullptr);
  }
  // Files still held open would survive removal, so tests close their handles, like the locked
  // language file, before this runs.
  ~WindowFolders() { RemoveTree(root_); }
  WindowFolders(const WindowFolders&) = delete;
  WindowFolders& operator=(const WindowFolders&) = delete;

  // Ends in a backslash, so a folder name such as kToolboxLanguageFolder is appended directly;
  // Language, Toolbox and AppData carry none.
  std::wstring ProgramFolder() const { return root_ + L"\\exe\\"; }
  std::wstring Language() const { return root_ + L"\\exe\\Language"; }
  std::wstring Toolbox() const { return root_ + L"\\exe\\Toolbox_Language"; }
  std::wstring AppData() const { return root_ + L"\\appdata"; }

  void PutLanguage(const std::wstring& folder, const std::wstring& name,
                   const std::string& bytes) const {
    WriteBytes(folder + L"\\" + name + L".lng", bytes);
  }
  // Main.ini in this folder is the file that ReadLanguageChoice(AppData()) reads, as the choice
  // test shows.
  void PutChoice(const std::string& settings) const {
    WriteBytes(root_ + L"\\appdata\\Tavik\\Solvara V4\\Main.ini", settings);
  }

  // The steps of a window's creation, up to the translation.
  std::unique_ptr<TLanguage> Open() const {
    // Constructing lists both folders and leaves the last file listed loaded; SelectLanguage then
    // moves to the choice read from the settings, falling back as the selection test describes.
    // TranslateComponent is called on the result afterwards.
    auto language = std::make_unique<TLanguage>(kLanguagePrefix, ProgramFolder(),
                                                ProgramFolder() + kToolboxLanguageFolder);
    language->SelectLanguage(TLanguage::ReadLanguageChoice(AppData()));
    return language;
  }

 private:
  std::wstring root_;
};

// ---- Windows and their controls -------------------------------------------------------------

std::wstring WindowText(HWND window) {
  // Texts longer than 1023 characters come back cut; a window without text gives an empty string.
  wchar_t text[1024] = {};
  GetWindowTextW(window, text, 1024);
  return text;
}

std::wstring ComboItem(HWND box, int index) {
  wchar_t text[1024] = {};
  if (SendMessageW(box, CB_GETLBTEXTLEN, index, 0) >= 1024) return L"<too long>";
  if (SendMessageW(box, CB_GETLBTEXT, index, LPARAM(text)) == CB_ERR) return L"<none>";
  return text;
}

std::wstring NodeText(HWND tree, HTREEITEM node) {
  wchar_t text[1024] = {};
  TVITEMW item = {};
  item.mask = TVIF_TEXT;
  item.hItem = node;
  item.pszText = text;
  item.cchTextMax = 1024;
  if (!SendMessageW(tree, TVM_GETITEMW, 0, LPARAM(&item))) return L"<none>";
  return text;
}

std::wstring ColumnText(HWND list, int index) {
  wchar_t text[1024] = {};
  LVCOLUMNW column = {};
  column.mask = LVCF_TEXT;
  column.pszText = text;
  column.cchTextMax = 1024;
  if (!SendMessageW(list, LVM_GETCOLUMNW, index, LPARAM(&column))) return L"<none>";
  return text;
}

std::wstring MenuText(HMENU menu, UINT id) {
  wchar_t text[1024] = {};
  if (!GetMenuStringW(menu, id, text, 1024, MF_BYCOMMAND)) return L"<none>";
  return text;
}

// A hidden top-level window that owns its child controls and a popup menu.
class TestWindow {
 public:
  // Common controls are initialised before any list or tree view is created, since those classes
  // exist only after it. The window is never shown: it lacks WS_VISIBLE and nothing calls
  // ShowWindow. The popup menu stays detached from the window.
  explicit TestWindow(const wchar_t* caption) {
    INITCOMMONCONTROLSEX controls = {sizeof(controls),
                                     ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES |
                                         ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TavikLanguageTestWindow";
    RegisterClassW(&windowClass);  // fails harmlessly when registered by an earlier test
    // Top-level and unowned; its caption is the design-time title that translation may replace.
    window_ = CreateWindowExW(0, L"TavikLanguageTestWindow", caption, WS_OVERLAPPEDWINDOW, 0, 0,
                              640, 480, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    menu_ = CreatePopupMenu();
  }
  // DestroyWindow takes the child controls with it. The menu is not attached to the window, so it
  // needs its own DestroyMenu, which also destroys the submenus inserted by AddSubmenu.
  ~TestWindow() {
    if (window_) DestroyWindow(window_);
    if (menu_) DestroyMenu(menu_);
  }
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  HWND Handle() const { return window_; }
  HMENU Menu() const { return menu_; }

  // Every child gets the same place and size and no control id; tests tell them apart by handle
  // only.
  HWND Child(const wchar_t* className, const wchar_t* text, DWORD style) {
    return CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 200, 150,
                           window_, nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  HWND ListView(std::initializer_list<const wchar_t*> columns) {
    // LVS_REPORT is the view that has columns; columns go in at increasing indices, so their order
    // matches the list given.
    HWND list = Child(WC_LISTVIEWW, L"", LVS_REPORT);
    int index = 0;
    for (const wchar_t* caption : columns) {
      LVCOLUMNW column = {};
      column.mask = LVCF_TEXT | LVCF_WIDTH;
      column.cx = 80;
      column.pszText = const_cast<wchar_t*>(caption);
      SendMessageW(list, LVM_INSERTCOLUMNW, index++, LPARAM(&column));
    }
    return list;
  }
  HWND ComboBox(std::initializer_list<const wchar_t*> items) {
    // No CBS_SORT, so CB_ADDSTRING appends and item i keeps caption i. Item data runs 100, 101,
    // 102 and so on, so a test can see whether translation rebuilt the items or kept them.
    HWND box = Child(WC_COMBOBOXW, L"", CBS_DROPDOWNLIST);
    LPARAM data = 100;
    for (const wchar_t* item : items) {
      LRESULT index = SendMessageW(box, CB_ADDSTRING, 0, LPARAM(item));
      SendMessageW(box, CB_SETITEMDATA, index, data++);
    }
    return box;
  }
  HTREEITEM AddNode(HWND tree, HTREEITEM parent, const wchar_t* text) {
    TVINSERTSTRUCTW insert = {};
    // A null parent puts the node at root level; TVI_LAST keeps insertion order among siblings.
    insert.hParent = parent ? parent : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<wchar_t*>(text);
    return HTREEITEM(SendMessageW(tree, TVM_INSERTITEMW, 0, LPARAM(&insert)));
  }
  void AddMenuItem(HMENU menu, UINT id, const wchar_t* text) {
    AppendMenuW(menu, MF_STRING, id, text);
  }
  // A submenu whose own item carries a command id, as the menu items of a window do.
  HMENU AddSubmenu(HMENU menu, UINT id, const wchar_t* text) {
    HMENU sub = CreatePopupMenu();
    MENUITEMINFOW item = {};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_ID | MIIM_STRING | MIIM_SUBMENU;
    item.wID = id;
    item.hSubMenu = sub;
    item.dwTypeData = const_cast<wchar_t*>(text);
    // TRUE makes the position an index, and GetMenuItemCount puts the new item after all existing
    // ones. The returned submenu belongs to the parent menu from here on.
    InsertMenuItemW(menu, GetMenuItemCount(menu), TRUE, &item);
    return sub;
  }

 private:
  HWND window_ = nullptr;
  HMENU menu_ = nullptr;
};

// ---- Listing and choosing -------------------------------------------------------------------

TEST(Language, ListsBothFoldersAndLoadsFromTheLastOne) {
  // The Language folder gets the shipped German file and one without a DisplayName;
  // Toolbox_Language gets shipped English and German, so "Deutsch" is listed once in each folder.
  WindowFolders folders;
  folders.PutLanguage(folders.Language(), L"Deutsch", Shipped(L"Deutsch"));
  // No DisplayName: the file name stands in for it.
  folders.PutLanguage(folders.Language(), L"Extra", LanguageText("[Main]\r\nAuthor=Tavik\r\n"));
  folders.PutLanguage(folders.Toolbox(), L"English", Shipped(L"English"));
  folders.PutLanguage(folders.Toolbox(), L"Deutsch", Shipped(L"Deutsch"));
  // Neither a folder nor a file that only starts like a language file is one.
  CreateDirectoryW((folders.Toolbox() + L"\\Folder.lng").c_str(), nullptr);
  WriteBytes(folders.Toolbox() + L"\\notes.lngx", LanguageText("[Main]\r\nDisplayName=No\r\n"));

  // The extra folder is given with a trailing backslash, which is dropped.
  TLanguage language(kLanguagePrefix, folders.ProgramFolder(), folders.Toolbox() + L"\\");

  // The prefix is stored as given, and Folder is the extra folder without its trailing backslash.
  EXPECT_EQ(language.Prefix, L"Uninstaller");
  EXPECT_EQ(language.Folder, folders.Toolbox());
  // Four entries: the folder named like a language file and the .lngx file are not counted, and
  // "Deutsch" appears once per folder.
  ASSERT_EQ(language.LanguageNames.size(), 4u);
  ASSERT_EQ(language.DisplayNames.size(), 4u);
  // File-system order inside each folder; "Language" first.
  std::vector<std::wstring> first(language.LanguageNames.begin(),
                                  language.LanguageNames.begin() + 2);
  std::vector<std::wstring> last(language.LanguageNames.begin() + 2,
                                 language.LanguageNames.end());
  // Sorting each half checks the grouping by folder without depending on the order the file system
  // returns names in.
  std::sort(first.begin(), first.end());
  std::sort(last.begin(), last.end());
  EXPECT_EQ(first, (std::vector<std::wstring>{L"Deutsch", L"Extra"}));
  EXPECT_EQ(last, (std::vector<std::wstring>{L"Deutsch", L"English"}));
  for (size_t i = 0; i < 4; ++i) {
    // Each file's own name, whichever file was loaded before it.
    EXPECT_EQ(language.DisplayNames[i], language.LanguageNames[i])
        << "entry " << i << ": " << ToUtf8(language.LanguageNames[i]);
  }
  // The last file listed stays loaded, at the first position of its name.
  const std::wstring& lastName = language.LanguageNames.back();
  // Example: with Language listing Deutsch, Extra and Toolbox_Language listing English, Deutsch,
  // the last name is Deutsch at position 3, but the expected index is its first position, 0.
  auto firstPosition = std::find(language.LanguageNames.begin(), language.LanguageNames.end(),
                                 lastName) - language.LanguageNames.begin();
  EXPECT_EQ(language.LanguageIndex, firstPosition) << ToUtf8(lastName);
  // The shipped files' DisplayName equals their file name, so the loaded file's DisplayName names
  // it.
  EXPECT_EQ(language.ReadText(L"Main", L"DisplayName", L""), lastName);
}

TEST(Language, AFileThatCannotBeReadKeepsTheLoadedTexts) {
  WindowFolders folders;
  // Deutsch in the first folder and a locked file in the last: the constructor tries the locked
  // file last, fails, and keeps Deutsch loaded.
  folders.PutLanguage(folders.Language(), L"Deutsch", Shipped(L"Deutsch"));
  folders.PutLanguage(folders.Toolbox(), L"Locked",
                      LanguageText("[Main]\r\nDisplayName=Locked display\r\n"));
  // Open without sharing: nobody else can read it while the handle is held.
  HANDLE lock = CreateFileW((folders.Toolbox() + L"\\Locked.lng").c_str(), GENERIC_READ, 0,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  // Without the lock held through construction and the first SelectLanguage, the file would load
  // and the test would check nothing.
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);

  TLanguage language(kLanguagePrefix, folders.ProgramFolder(), folders.Toolbox());
  language.SelectLanguage(L"Locked");
  // Closed before the second selection and before WindowFolders removes the tree.
  CloseHandle(lock);

  EXPECT_EQ(language.LanguageNames, (std::vector<std::wstring>{L"Deutsch", L"Locked"}));
  // Not the display name of the file loaded before it.
  EXPECT_EQ(language.DisplayNames, (std::vector<std::wstring>{L"Deutsch", L"Locked"}));
  // Deutsch is still the text from construction, at index 0.
  EXPECT_EQ(language.ReadText(L"Main", L"DisplayName", L""), L"Deutsch");
  EXPECT_EQ(language.LanguageIndex, 0);
  // Readable again, it loads.
  language.SelectLanguage(L"locked");
  EXPECT_EQ(language.ReadText(L"Main", L"DisplayName", L""), L"Locked display");
  EXPECT_EQ(language.LanguageIndex, 1);
}

TEST(Language, ReadsTheChoiceFromTheSiblingProductsSettings) {
  // Each case is a Main.ini content and the choice expected from it; nullptr writes no file. The
  // cases show that section and key names ignore letter case, spaces around the value are dropped,
  // and a missing section or key gives English while an empty value gives an empty string.
  struct Case { const char* settings; const wchar_t* choice; } cases[] = {
      {nullptr, L"English"},  // no settings file
      {"[Main]\r\nLanguage=Deutsch\r\n", L"Deutsch"},
      {"[main]\r\nlanguage = Deutsch \r\n", L"Deutsch"},
      {"[Main]\r\nTheme=Blue\r\n", L"English"},
      {"[Other]\r\nLanguage=Deutsch\r\n", L"English"},
      {"[Main]\r\nLanguage=\r\n", L""},  // SelectLanguage turns it into English
  };
  for (const auto& c : cases) {
    // A fresh tree per case; the previous case's folders are removed when its WindowFolders goes
    // out of scope, so no settings file carries over.
    WindowFolders folders;
    if (c.settings) folders.PutChoice(c.settings);
    std::string label = c.settings ? c.settings : "(no file)";
    EXPECT_EQ(TLanguage::ReadLanguageChoice(folders.AppData()), c.choice) << label;
    // The same folder with a trailing backslash must give the same answer.
    EXPECT_EQ(TLanguage::ReadLanguageChoice(folders.AppData() + L"\\"), c.choice) << label;
  }
  // Without a folder there is no path to read.
  EXPECT_EQ(TLanguage::ReadLanguageChoice(L""), L"");
  // The product's own look-up reads below the real application-data folder and has an answer.
  EXPECT_FALSE(TLanguage::ReadLanguageChoice().empty());
}

// Each case fills both folders, selects before and then choice, and checks which file's
// DisplayName is loaded and that LanguageIndex is the first position of that file's name.
TEST(Language, SelectsTheChosenLanguageOrEnglishFromTheLastFolder) {
  // Each file names its folder, to tell which copy was loaded.
  auto file = [](const char* name, const char* folder) {
    // For example, file("Deutsch", "Language") writes DisplayName=Deutsch Language, so the loaded
    // text tells both name and folder.
    return LanguageText(std::string("[Main]\r\nDisplayName=") + name + " " + folder + "\r\n");
  };
  struct Case {
    std::vector<const char*> toolbox;
    std::vector<const char*> language;
    const wchar_t* before;  // chosen first, so that the listing order does not decide
    const wchar_t* choice;
    const wchar_t* loaded;  // DisplayName of the loaded file; nullptr: none
  } cases[] = {
      {{"English", "Deutsch"}, {}, L"English", L"Deutsch", L"Deutsch Toolbox_Language"},
      {{"English", "Deutsch"}, {}, L"English", L"deutsch", L"Deutsch Toolbox_Language"},
      {{"English", "Deutsch"}, {"Deutsch"}, L"English", L"Deutsch", L"Deutsch Toolbox_Language"},
      {{"English", "Deutsch"}, {}, L"Deutsch", L"", L"English Toolbox_Language"},
      {{"English", "Deutsch"}, {}, L"Deutsch", L"Klingon", L"English Toolbox_Language"},
      // Listed, but only in the first folder: English from the last folder instead.
      {{"English", "Francais"}, {"Deutsch"}, L"Francais", L"Deutsch", L"English Toolbox_Language"},
      // Neither the chosen file nor English in the last folder: the loaded one stays.
      {{"Francais", "Deutsch"}, {"English"}, L"Francais", L"Klingon", L"Francais Toolbox_Language"},
      {{"Francais", "Deutsch"}, {"English"}, L"Deutsch", L"English", L"Deutsch Toolbox_Language"},
      // Without a choice of its own, the last file listed stays loaded.
      {{"Francais"}, {"English", "Deutsch"}, nullptr, L"Deutsch", L"Francais Toolbox_Language"},
      {{}, {"Deutsch"}, nullptr, L"Deutsch", L"Deutsch Language"},
      {{}, {}, nullptr, L"Deutsch", nullptr},
  };
  for (const auto& c : cases) {
    WindowFolders folders;
    for (const char* name : c.toolbox)
      folders.PutLanguage(folders.Toolbox(), FromUtf8(name), file(name, "Toolbox_Language"));
    for (const char* name : c.language)
      folders.PutLanguage(folders.Language(), FromUtf8(name), file(name, "Language"));
    // Built directly rather than through Open, so no settings file takes part and only before and
    // choice decide.
    TLanguage language(kLanguagePrefix, folders.ProgramFolder(),
                       folders.ProgramFolder() + kToolboxLanguageFolder);
    // Example, toolbox English and Francais with Language Deutsch: before loads
    // Toolbox_Language\Francais; choice Deutsch exists only in the first folder, so English from
    // the last folder is loaded.
    if (c.before) language.SelectLanguage(c.before);
    language.SelectLanguage(c.choice);
    std::string label = "choice \"" + ToUtf8(c.choice) + "\" after " +
                        (c.before ? ToUtf8(c.before) : std::string("none")) + "; files:";
    for (const char* name : c.toolbox) label += std::string(" Toolbox_Language\\") + name;
    for (const char* name : c.language) label += std::string(" Language\\") + name;
    // With no files at all the default comes back, and LanguageIndex is -1.
    EXPECT_EQ(language.ReadText(L"Main", L"DisplayName", L"<none>"),
              c.loaded ? c.loaded : L"<none>") << label;
    if (!c.loaded) {
      EXPECT_EQ(language.LanguageIndex, -1) << label;
      continue;
    }
    ASSERT_GE(language.LanguageIndex, 0) << label;
    ASSERT_LT(size_t(language.LanguageIndex), language.LanguageNames.size()) << label;
    // The index is the name's first position, also when the file came from the later folder.
    std::wstring loadedName(c.loaded);
    // Every loaded DisplayName holds a space between name and folder, so this cut leaves the file
    // name: "Deutsch Toolbox_Language" becomes "Deutsch".
    loadedName.resize(loadedName.find(L' '));
    auto first = std::find(language.LanguageNames.begin(), language.LanguageNames.end(),
                           loadedName);
    // With Deutsch in both folders, Language\Deutsch is listed first at 0, so the index is 0 even
    // though the Toolbox_Language copy is loaded.
    EXPECT_EQ(language.LanguageIndex, first - language.LanguageNames.begin()) << label;
  }
}

// ---- Translating windows --------------------------------------------------------------------

TEST(Language, TranslatesTheMainWindowIntoTheChosenLanguage) {
  // Expected texts per settings content: the first case chooses German, the second has no settings
  // file and gets English.
  struct Case {
    const char* settings;
    const wchar_t* label;
    const wchar_t* column;
    const wchar_t* menuItem;
    const wchar_t* submenu;
    const wchar_t* submenuItem;
    const wchar_t* message;
  } cases[] = {
      {"[Main]\r\nLanguage=Deutsch\r\n", L"Kürzlich installiert", L"Größe", L"Deinstallieren",
       L"Ansicht", L"Symbole",
       L"Möchten Sie die ausgewählten Programme wirklich deinstallieren?"},
      {nullptr, L"Recently Installed", L"Size", L"Uninstall", L"View Style", L"Icons",
       L"Are you sure you want to uninstall the selected programs?"},
  };
  for (const auto& c : cases) {
    std::string label = c.settings ? c.settings : "(no settings file)";
    WindowFolders folders;
    // Both shipped files go only into the last folder, where the choice and the English fallback
    // are looked up.
    folders.PutLanguage(folders.Toolbox(), L"English", Shipped(L"English"));
    folders.PutLanguage(folders.Toolbox(), L"Deutsch", Shipped(L"Deutsch"));
    if (c.settings) folders.PutChoice(c.settings);

    // Every control starts with the text "design", so any other text came from the language file.
    TestWindow window(L"design");
    ASSERT_TRUE(window.Handle()) << "CreateWindowExW failed: " << GetLastError();
    HWND recent = window.Child(L"STATIC", L"design", SS_LEFT);
    HWND list = window.ListView({L"design 0", L"design 1", L"design 2"});
    HWND search = window.Child(L"EDIT", L"design", 0);
    window.AddMenuItem(window.Menu(), 101, L"design");
    HMENU viewStyle = window.AddSubmenu(window.Menu(), 102, L"design");
    window.AddMenuItem(viewStyle, 103, L"design");
    // The window name picks the file section; the entry names are the key names used in that
    // section.
    TComponentTable table(L"UninstallForm_Main", window.Handle());
    table.Add(L"Label_RecentlyInstalled", ComponentKind::Label, recent);
    table.Add(L"ListView_SoftwareList", ComponentKind::ListView, list);
    table.Add(L"Edit_SearchSoftware", ComponentKind::Edit, search);
    // Menu items are found by their menu and command id, the submenu's own item by its id 102.
    table.AddMenuItem(L"PopMenu_Uninstall", window.Menu(), 101);
    table.AddMenuItem(L"PopMenu_ViewStyle", window.Menu(), 102);
    table.AddMenuItem(L"PopMenu_ViewStyle_Icon", window.Menu(), 103);

    // Open reads the choice from the settings written above; without that file the choice is
    // English.
    std::unique_ptr<TLanguage> language = folders.Open();
    language->TranslateComponent(table);

    // The expected title is the same in both languages.
    EXPECT_EQ(WindowText(window.Handle()), L"Tavik Uninstaller") << label;
    EXPECT_EQ(WindowText(recent), c.label) << label;
    EXPECT_EQ(ColumnText(list, 1), c.column) << label;
    EXPECT_EQ(WindowText(search), L"design") << label;  // edits keep their text
    EXPECT_EQ(MenuText(window.Menu(), 101), c.menuItem) << label;
    EXPECT_EQ(MenuText(window.Menu(), 102), c.submenu) << label;
    EXPECT_EQ(MenuText(viewStyle, 103), c.submenuItem) << label;
    // MessageSection maps the window name to its section of message texts; in the kinds test the
    // section for KindsForm is Uninstaller_KindsForm_M.
    EXPECT_EQ(language->ReadText(language->MessageSection(L"UninstallForm_Main"),
                                 L"M_SureUninstall", L"<default>"),
              c.message)
        << label;
  }
}

// Every kind the walk knows, from a file of our own.
const char kKindsFile[] =
    "[Main]\r\n"
    "DisplayName=Test\r\n"
    "[Uninstaller_KindsForm]\r\n"
    "kindsform.caption=Fenster\r\n"  // letter case differs from the names
    "LABEL_NOTE.CAPTION=Hinweis\r\n"
    "Button_Go.Caption=Los\r\n"
    "CheckBox_Keep.Caption=Behalten\r\n"
    "RadioButton_One.Caption=Eins\r\n"
    "GroupBox_Frame.Caption=Rahmen\r\n"
    "TabSheet_First.Caption=Erste Seite\r\n"
    "ComboBox_Mode.Items[0].Caption=Schnell\r\n"
    "ComboBox_Mode.Items[2].Caption=Gründlich\r\n"
    "ComboBox_Mode.Items[3].Caption=nicht vorhanden\r\n"
    "TreeView_Nodes.Items[0].Caption=Wurzel\r\n"
    "TreeView_Nodes.Items[2].Caption=Enkel\r\n"
    "TreeView_Nodes.Items[4].Caption=Zweite Wurzel\r\n"
    "ListView_Files.Columns[1].Caption=Größe\r\n"
    "ListView_Files.Columns[5].Caption=nicht vorhanden\r\n"
    "Edit_Path.Caption=nie\r\n"
    "Image_Logo.Caption=nie\r\n"
    "Menu_Open.Caption=Öffnen\r\n"
    "[Uninstaller_KindsForm_M]\r\n"
    "M_Hello=Hallo\r\n";

// A file of the test's own covers every component kind: keys in mixed letter case, item and node
// indices with gaps and past the end, and keys for kinds that never take text.
TEST(Language, TranslatesEveryKindOfComponent) {
  WindowFolders folders;
  folders.PutLanguage(folders.Toolbox(), L"Test", LanguageText(kKindsFile));
  folders.PutChoice("[Main]\r\nLanguage=Test\r\n");

  TestWindow window(L"Window");
  ASSERT_TRUE(window.Handle()) << "CreateWindowExW failed: " << GetLastError();
  HWND note = window.Child(L"STATIC", L"Note", SS_LEFT);
  HWND go = window.Child(L"BUTTON", L"Go", BS_PUSHBUTTON);
  HWND keep = window.Child(L"BUTTON", L"Keep", BS_AUTOCHECKBOX);
  HWND one = window.Child(L"BUTTON", L"One", BS_AUTORADIOBUTTON);
  HWND frame = window.Child(L"BUTTON", L"Frame", BS_GROUPBOX);
  HWND sheet = window.Child(L"STATIC", L"First page", SS_LEFT);
  HWND mode = window.ComboBox({L"Fast", L"Normal", L"Thorough"});
  // Selecting item 2 lets the test see that the selection and its shown text survive translation.
  SendMessageW(mode, CB_SETCURSEL, 2, 0);
  HWND tree = window.Child(WC_TREEVIEWW, L"", TVS_HASBUTTONS);
  // Nodes count in the order root, child, grandchild, second child, second root, so keys Items[0],
  // [2] and [4] reach root, grandchild and second root, leaving nodes 1 and 3 as designed.
  HTREEITEM root = window.AddNode(tree, nullptr, L"Root");
  HTREEITEM child = window.AddNode(tree, root, L"Child");
  HTREEITEM grandchild = window.AddNode(tree, child, L"Grandchild");
  HTREEITEM second = window.AddNode(tree, root, L"Second child");
  HTREEITEM root2 = window.AddNode(tree, nullptr, L"Second root");
  HWND files = window.ListView({L"Name", L"Size", L"Date"});
  HWND path = window.Child(L"EDIT", L"C:\\", 0);
  HWND logo = window.Child(L"STATIC", L"logo", SS_LEFT);
  window.AddMenuItem(window.Menu(), 7, L"Open");

  // The section for this window is Uninstaller_KindsForm, the prefix joined to the window name.
  TComponentTable table(L"KindsForm", window.Handle());
  table.Add(L"Label_Note", ComponentKind::Label, note);
  table.Add(L"Button_Go", ComponentKind::Button, go);
  table.Add(L"CheckBox_Keep", ComponentKind::CheckBox, keep);
  table.Add(L"RadioButton_One", ComponentKind::RadioButton, one);
  table.Add(L"GroupBox_Frame", ComponentKind::GroupBox, frame);
  table.Add(L"TabSheet_First", ComponentKind::TabSheet, sheet);
  table.Add(L"ComboBox_Mode", ComponentKind::ComboBox, mode);
  table.Add(L"TreeView_Nodes", ComponentKind::TreeView, tree);
  table.Add(L"ListView_Files", ComponentKind::ListView, files);
  table.Add(L"Edit_Path", ComponentKind::Edit, path);
  table.Add(L"Image_Logo", ComponentKind::Image, logo);
  // A timer has no window; the menu item added after it is still translated, so the walk passes
  // over it.
  table.Add(L"Timer_Tick", ComponentKind::Timer);
  table.AddMenuItem(L"Menu_Open", window.Menu(), 7);

  std::unique_ptr<TLanguage> language = folders.Open();
  language->TranslateComponent(table);

  struct Case { const char* what; std::wstring text; const wchar_t* expected; } cases[] = {
      {"window", WindowText(window.Handle()), L"Fenster"},
      {"label", WindowText(note), L"Hinweis"},
      {"button", WindowText(go), L"Los"},
      {"check box", WindowText(keep), L"Behalten"},
      {"radio button", WindowText(one), L"Eins"},
      {"group box", WindowText(frame), L"Rahmen"},
      {"tab sheet", WindowText(sheet), L"Erste Seite"},
      {"combo item 0", ComboItem(mode, 0), L"Schnell"},
      {"combo item 1", ComboItem(mode, 1), L"Normal"},
      {"combo item 2", ComboItem(mode, 2), L"Gründlich"},
      {"combo item 3", ComboItem(mode, 3), L"<none>"},
      {"node 0", NodeText(tree, root), L"Wurzel"},
      {"node 1", NodeText(tree, child), L"Child"},
      {"node 2", NodeText(tree, grandchild), L"Enkel"},
      {"node 3", NodeText(tree, second), L"Second child"},
      {"node 4", NodeText(tree, root2), L"Zweite Wurzel"},
      {"column 0", ColumnText(files, 0), L"Name"},
      {"column 1", ColumnText(files, 1), L"Größe"},
      {"column 2", ColumnText(files, 2), L"Date"},
      {"column 3", ColumnText(files, 3), L"<none>"},
      {"edit", WindowText(path), L"C:\\"},
      {"image", WindowText(logo), L"logo"},
      {"menu item", MenuText(window.Menu(), 7), L"Öffnen"},
  };
  // All texts were read into the cases right after translation, before this loop.
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected) << c.what;
  // The combo box keeps its items' data and its selection.
  EXPECT_EQ(SendMessageW(mode, CB_GETCOUNT, 0, 0), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(SendMessageW(mode, CB_GETITEMDATA, i, 0), 100 + i) << i;
  EXPECT_EQ(SendMessageW(mode, CB_GETCURSEL, 0, 0), 2);
  // A drop-down list shows the selected item's text, here the translated one.
  EXPECT_EQ(WindowText(mode), L"Gründlich");
  // Section and key lookups ignore letter case; a missing key gives the default.
  EXPECT_EQ(language->ReadText(L"uninstaller_kindsform_m", L"m_hello", L""), L"Hallo");
  EXPECT_EQ(language->ReadText(L"Uninstaller_KindsForm_M", L"M_Missing", L"Default"), L"Default");
}

// Each case puts labels Before and After around a list view, optionally destroys the list or adds
// a menu item that does not exist, and shows the walk stopping at the first entry it cannot
// translate.
TEST(Language, KeepsTheTextsWithoutKeysAndEndsTheWalkAtAFailingControl) {
  WindowFolders folders;
  // Neither section has a key for its window's own caption, so the title stays "design" in every
  // case.
  folders.PutLanguage(folders.Toolbox(), L"English",
                      LanguageText("[Uninstaller_WalkForm]\r\n"
                                   "Label_Before.Caption=translated\r\n"
                                   "ListView_Gone.Columns[0].Caption=translated\r\n"
                                   "Label_After.Caption=translated\r\n"
                                   "Menu_Missing.Caption=translated\r\n"
                                   "[Uninstaller_NoTitle]\r\n"
                                   "Label_Before.Caption=translated\r\n"));
  struct Case {
    const wchar_t* window;
    bool destroyedList;
    bool missingMenuItem;
    const wchar_t* title;
    const wchar_t* before;
    const wchar_t* after;
  } cases[] = {
      {L"WalkForm", false, false, L"design", L"translated", L"translated"},
      // A control that is gone ends the walk: what came before it stays translated.
      {L"WalkForm", true, false, L"design", L"translated", L"design"},
      {L"WalkForm", false, true, L"design", L"translated", L"design"},
      // Without a caption key the title stays as designed.
      {L"NoTitle", false, false, L"design", L"translated", L"design"},
      // A window without a name is not translated at all.
      {L"", false, false, L"design", L"design", L"design"},
  };
  for (const auto& c : cases) {
    std::string label = "window " + ToUtf8(c.window) + (c.destroyedList ? ", list gone" : "") +
                        (c.missingMenuItem ? ", menu item missing" : "");
    TestWindow window(L"design");
    ASSERT_TRUE(window.Handle()) << "CreateWindowExW failed: " << GetLastError();
    HWND before = window.Child(L"STATIC", L"design", SS_LEFT);
    HWND list = window.ListView({L"design"});
    HWND after = window.Child(L"STATIC", L"design", SS_LEFT);
    // Destroyed before the table is built, so the table holds a handle that no longer names a
    // window.
    if (c.destroyedList) DestroyWindow(list);
    TComponentTable table(c.window, window.Handle());
    table.Add(L"Label_Before", ComponentKind::Label, before);
    table.Add(L"ListView_Gone", ComponentKind::ListView, list);
    // A menu item that is not in its menu ends the walk too.
    if (c.missingMenuItem) table.AddMenuItem(L"Menu_Missing", window.Menu(), 999);
    // Added last, so its text shows whether the walk got past the list and the menu item.
    table.Add(L"Label_After", ComponentKind::Label, after);
    // Opened after the table is filled; only TranslateComponent touches the controls.
    std::unique_ptr<TLanguage> language = folders.Open();
    language->TranslateComponent(table);
    EXPECT_EQ(WindowText(window.Handle()), c.title) << label;
    EXPECT_EQ(WindowText(before), c.before) << label;
    EXPECT_EQ(WindowText(after), c.after) << label;
  }
}

// Labels that the window paints itself, without a control, are translated in its component table,
// and only changed ones are invalidated.
TEST(Language, TranslatesTheLabelsThatTheWindowPaints) {
  WindowFolders folders;
  folders.PutLanguage(folders.Toolbox(), L"English",
                      LanguageText("[Uninstaller_PaintForm]\r\n"
                                   "PaintForm.Caption=Gemalt\r\n"
                                   "label_version.caption=Beta 2.0\r\n"
                                   "Label_Same.Caption=same\r\n"
                                   "Image_Title.Caption=never\r\n"));
  // TSurfaceWindow owns its component table, reached through Components().
  test::TSurfaceWindow window;
  ASSERT_TRUE(window.Create(20, 20, 200, 100));
  TComponentTable& table = window.Components();
  table.SetWindow(L"PaintForm", window.Handle());
  const RECT version = {10, 10, 90, 30}, same = {10, 40, 90, 60}, kept = {10, 70, 90, 90};
  table.AddPicture(L"Image_Title", {100, 10, 190, 90}, test::SolidPicture(2, 2, 0xFF), true);
  table.AddText(L"Label_Version", version, L"Beta 1.0", TTextStyle());
  table.AddText(L"Label_Same", same, L"same", TTextStyle());
  table.AddText(L"Label_Kept", kept, L"design", TTextStyle());
  // The first call paints everything now; the second validates the whole window, so the update
  // region is empty before translation and anything invalid afterwards came from it.
  RedrawWindow(window.Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  RedrawWindow(window.Handle(), nullptr, nullptr, RDW_VALIDATE | RDW_ALLCHILDREN);

  std::unique_ptr<TLanguage> language = folders.Open();
  language->TranslateComponent(table);

  EXPECT_EQ(WindowText(window.Handle()), L"Gemalt");
  // The key is written in lower case in the file, yet matches "Label_Version".
  EXPECT_EQ(table.Find(L"Label_Version")->decoration->text, L"Beta 2.0");
  EXPECT_EQ(table.Find(L"Label_Same")->decoration->text, L"same");
  EXPECT_EQ(table.Find(L"Label_Kept")->decoration->text, L"design");
  // Images never take text, even with a Caption key.
  EXPECT_EQ(table.Find(L"Image_Title")->decoration->text, L"");
  // Only the label whose text changed is painted again.
  UniqueRegion pending(CreateRectRgn(0, 0, 0, 0));
  GetUpdateRgn(window.Handle(), pending.get(), FALSE);
  UniqueRegion expected(CreateRectRgnIndirect(&version));
  EXPECT_TRUE(EqualRgn(pending.get(), expected.get()));
}

}  // namespace
}  // namespace tavik
