// The file-system scan against real folders of the prefix: the temporary folder for install
// folders, and the real application-data, start-menu, installer and desktop folders for what is
// found by name, product code or shortcut. Wine lists a folder in the host's directory order, so
// only the order the scan guarantees (a folder before its contents, step after step) is checked.
#include "leftovers/regedit_scan.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <map>

#include "leftovers/area_fixtures.h"
#include "sys/folders.h"
#include "sys/text.h"

namespace tavik {
namespace {

using test::ComApartment;
using test::Lines;
using test::RemoveTestTree;
using test::SaveShellLink;
using test::ScratchTree;

// "path|kind|size" of each item, in list order.
std::vector<std::wstring> FileTexts(const TFileInfoList& items) {
  std::vector<std::wstring> texts;
  for (const TFileInfo& item : items)
    texts.push_back(item.Path + L"|" + std::to_wstring(item.Kind) + L"|" +
                    std::to_wstring(item.Size));
  return texts;
}

std::wstring Folder(const std::wstring& path) { return path + L"|0|0"; }
std::wstring File(const std::wstring& path, int size) {
  return path + L"|1|" + std::to_wstring(size);
}

// Items i..j of `texts`, sorted: a stretch whose order the host's listing decides.
std::vector<std::wstring> Sorted(const std::vector<std::wstring>& texts, size_t from, size_t to) {
  std::vector<std::wstring> part(texts.begin() + std::min(from, texts.size()),
                                 texts.begin() + std::min(to, texts.size()));
  std::sort(part.begin(), part.end());
  return part;
}

// Each folder's item comes before the items of its contents.
void ExpectFoldersBeforeContents(const TFileInfoList& items) {
  std::map<std::wstring, size_t> position;
  for (size_t i = 0; i < items.size(); ++i) position.emplace(AsciiLower(items[i].Path), i);
  for (size_t i = 0; i < items.size(); ++i) {
    std::wstring parent = AsciiLower(items[i].Path);
    while (!parent.empty() && parent.back() == L'\\') parent.pop_back();
    parent = parent.substr(0, parent.rfind(L'\\'));
    auto it = position.find(parent);
    if (it == position.end()) it = position.find(parent + L"\\");
    if (it != position.end())
      EXPECT_LT(it->second, i) << ToUtf8(items[i].Path) << " comes before its folder";
  }
}

struct FileRun {
  TShowRegInfoList regs;
  TFileInfoList files;
  TRegeditScanClasses scan;

  explicit FileRun(const TSoftInfo& record, HIMAGELIST images = nullptr) {
    scan.Init(&regs, &files, nullptr, record, images);
  }
};

TSoftInfo Record(const std::wstring& installLocation, const std::wstring& name = L"",
                 const std::wstring& publisher = L"") {
  TSoftInfo record;
  record.InstallLocation = installLocation;
  record.DisplayName = name;
  record.Publisher = publisher;
  return record;
}

// The install folder first, then everything in it, folders before their contents; names
// beginning with "." are never listed, hidden and system files are. A component folder that is
// the install folder or lies in it adds nothing; one outside it is listed with its contents.
TEST(FileScan, InstallFolderAndComponentFolders) {
  ComApartment com;
  ScratchTree install(TempFolder() + L"TavikFileScan");
  install.File(L"a.txt", "abc");
  install.File(L"Sub\\b.bin", "12345");
  install.File(L"Sub\\Deeper\\c.txt", "");
  install.Folder(L"Empty");
  install.File(L".dotfile");
  install.File(L".dotdir\\inner.txt");
  install.File(L"hidden.txt", "hh");
  SetFileAttributesW(install.Path(L"hidden.txt").c_str(),
                     FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  ScratchTree component(TempFolder() + L"TavikFileScanComp");
  component.File(L"d.txt", "dddd");

  FileRun run(Record(install.Path()));
  // Paths as the disk spells them, whatever spelling the installer's data gave.
  const std::wstring root = install.Path() + L"\\";
  const std::wstring componentRoot = component.Path() + L"\\";
  run.scan.AddComponentPath(AsciiLower(root));
  run.scan.AddComponentPath(AsciiLower(install.Path(L"Sub")) + L"\\");  // in the install folder
  run.scan.AddComponentPath(AsciiLower(componentRoot));
  run.scan.ScanFiles(L"");

  const std::vector<std::wstring> seen = FileTexts(run.files);
  ASSERT_EQ(seen.size(), 10u) << Lines(seen);
  EXPECT_EQ(seen[0], Folder(install.Path()));
  std::vector<std::wstring> contents = {
      File(root + L"a.txt", 3),
      Folder(root + L"Sub"),
      File(root + L"Sub\\b.bin", 5),
      Folder(root + L"Sub\\Deeper"),
      File(root + L"Sub\\Deeper\\c.txt", 0),
      Folder(root + L"Empty"),
      File(root + L"hidden.txt", 2),
  };
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(Sorted(seen, 1, 8), contents) << Lines(seen);
  EXPECT_EQ(seen[8], Folder(component.Path()));
  EXPECT_EQ(seen[9], File(componentRoot + L"d.txt", 4));
  ExpectFoldersBeforeContents(run.files);
  for (const TFileInfo& item : run.files)
    EXPECT_GT(item.LastWriteTime, 0.0) << ToUtf8(item.Path) << ": it exists";
  EXPECT_TRUE(run.scan.ComponentPaths().empty()) << "the list is used up";
}

// An install folder that is gone still gives its own item; a shared folder gives none.
TEST(FileScan, InstallFolderGoneOrShared) {
  ComApartment com;
  struct Case {
    std::wstring location;
    std::vector<std::wstring> items;
  } cases[] = {
      {TempFolder() + L"TavikFileScanGone", {Folder(TempFolder() + L"TavikFileScanGone")}},
      {SpecialFolderPath(CSIDL_PROGRAM_FILES), {}},
      {SpecialFolderPath(CSIDL_PROGRAM_FILES) + L"\\", {}},
      {SpecialFolderPath(CSIDL_APPDATA), {}},
      {WindowsFolder(), {}},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.location.empty());
    FileRun run(Record(c.location));
    run.scan.ScanFiles(L"");
    EXPECT_EQ(FileTexts(run.files), c.items)
        << ToUtf8(c.location) << ":" << Lines(FileTexts(run.files));
    if (!run.files.empty()) EXPECT_EQ(run.files[0].LastWriteTime, 0.0) << "a missing folder";
  }
}

// Folders named after the program (with or without its publisher's folder above) where programs
// keep their data and shortcuts: the roaming and local application data, ProgramData and the start
// menus, at those places only; the publisher's own folder when no other program has that
// publisher. A folder of that name deep inside someone else's folder is not the program's.
TEST(FileScan, FoldersFoundByName) {
  ComApartment com;
  const std::wstring name = L"Tavik Named Tool 5e";
  const std::wstring publisher = L"Tavik Named Corp 5e";
  const std::wstring appData = SpecialFolderPath(CSIDL_APPDATA);
  const std::wstring local = SpecialFolderPath(CSIDL_LOCAL_APPDATA);
  const std::wstring startMenu = SpecialFolderPath(CSIDL_COMMON_PROGRAMS);
  ASSERT_FALSE(appData.empty());
  ASSERT_FALSE(local.empty());
  ASSERT_FALSE(startMenu.empty());
  ScratchTree corp(appData + L"\\" + publisher);
  corp.File(L"corp.txt");
  corp.File(name + L"\\settings.ini", "ini");
  corp.File(name + L"\\Cache\\c.bin", "cc");
  ScratchTree cache(local + L"\\Tavik Named Tool");  // the name without its version
  cache.File(L"state.dat", "s");
  ScratchTree decoy(appData + L"\\TavikDecoy 5e");
  decoy.File(L"Deep\\TAVIK NAMED TOOL 5E\\decoy.txt", "decoy");
  ScratchTree group(startMenu + L"\\" + name);
  group.File(L"Readme.txt", "read");
  ScratchTree deepGroup(startMenu + L"\\TavikGroup 5e");
  deepGroup.File(L"Sub\\" + name + L"\\Tool.txt", "tool");

  const std::wstring tool = corp.Path(name);
  auto scan = [&](const std::wstring& scanPublisher) {
    FileRun run(Record(L"", name, scanPublisher));
    run.scan.ScanFiles(L"");
    ExpectFoldersBeforeContents(run.files);
    std::vector<std::wstring> seen = FileTexts(run.files);
    std::sort(seen.begin(), seen.end());
    return seen;
  };
  auto sorted = [](std::vector<std::wstring> items) {
    std::sort(items.begin(), items.end());
    return items;
  };
  const std::vector<std::wstring> always = {
      Folder(cache.Path()), File(cache.Path(L"state.dat"), 1),
      Folder(group.Path()), File(group.Path(L"Readme.txt"), 4)};
  std::vector<std::wstring> withCorp = always;
  for (const std::wstring& item :
       {Folder(corp.Path()), File(corp.Path(L"corp.txt"), 1), Folder(tool),
        Folder(tool + L"\\Cache"), File(tool + L"\\Cache\\c.bin", 2),
        File(tool + L"\\settings.ini", 3)})
    withCorp.push_back(item);
  EXPECT_EQ(scan(publisher), sorted(withCorp)) << "the publisher has no other program";
  EXPECT_EQ(scan(L"Tavik Missing Corp 5e"), sorted(always)) << "no publisher folder";
  EXPECT_EQ(scan(L""), sorted(always)) << "no publisher";
  // Neither a name nor a publisher: nothing is searched.
  FileRun none(Record(L""));
  none.scan.ScanFiles(L"");
  EXPECT_TRUE(none.files.empty()) << Lines(FileTexts(none.files));
}

// The installer's folder of the product (its uninstall key names it by its product code) under
// the common application data, with its own item.
TEST(FileScan, InstallerFolderOfTheProductCode) {
  ComApartment com;
  const std::wstring code = L"{7A5C1E20-3B4D-4F6A-9C8B-1D2E3F4A5B6C}";
  const std::wstring installer =
      SpecialFolderPath(CSIDL_COMMON_APPDATA) + L"\\Microsoft\\Installer";
  // The fixture is the topmost folder that is not there yet, so nothing stays behind.
  const bool hadInstaller = DirectoryExists(installer);
  ScratchTree made(hadInstaller ? installer + L"\\" + code : installer);
  made.File(hadInstaller ? L"product.ico" : code + L"\\product.ico", "icon");
  const std::wstring folder = installer + L"\\" + code;

  struct Case {
    std::wstring code;
    std::vector<std::wstring> items;
  } cases[] = {
      {code, {Folder(folder), File(folder + L"\\product.ico", 4)}},
      {L"", {}},
      {L"..", {}},  // an uninstall key named ".." leads nowhere else
      {L".", {}},
  };
  for (const Case& c : cases) {
    TSoftInfo record = Record(L"");
    record.KeyPath = L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + c.code;
    FileRun run(record);
    run.scan.ScanFiles(c.code);
    EXPECT_EQ(FileTexts(run.files), c.items)
        << ToUtf8(c.code) << ":" << Lines(FileTexts(run.files));
  }
}

// Shortcuts on the user's and the common desktop that lead into the install folder (and anywhere
// in the start menus); shortcuts to other programs and plain files (whatever they hold) do not.
TEST(FileScan, DesktopShortcutsIntoTheInstallFolder) {
  ComApartment com;
  ScratchTree install(TempFolder() + L"TavikDesk 6f");
  install.File(L"acme.exe");
  ScratchTree other(TempFolder() + L"TavikDeskOther 6f");
  other.File(L"other.exe");
  const std::wstring userDesktop = SpecialFolderPath(CSIDL_DESKTOPDIRECTORY) + L"\\";
  const std::wstring commonDesktop = SpecialFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\";
  struct RemoveFiles {
    std::vector<std::wstring> paths;
    ~RemoveFiles() {
      for (const std::wstring& path : paths) DeleteFileW(path.c_str());
    }
  } desktopFiles;
  const std::wstring userLink = userDesktop + L"Tavik Desk 6f.lnk";
  const std::wstring commonLink = commonDesktop + L"Tavik Desk 6f (common).lnk";
  const std::wstring otherLink = commonDesktop + L"Tavik Desk Other 6f.lnk";
  const std::wstring plain = commonDesktop + L"Tavik Desk 6f plain.txt";
  desktopFiles.paths = {userLink, commonLink, otherLink, plain};
  ASSERT_TRUE(SaveShellLink(install.Path(L"acme.exe"), userLink));
  ASSERT_TRUE(SaveShellLink(install.Path(L"acme.exe"), commonLink));
  ASSERT_TRUE(SaveShellLink(other.Path(L"other.exe"), otherLink));
  HANDLE file = CreateFileW(plain.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const std::string text = ToUtf8(install.Path(L"acme.exe"));
  DWORD written = 0;
  WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
  CloseHandle(file);

  EXPECT_EQ(AsciiLower(ResolveShortcut(userLink)), AsciiLower(install.Path(L"acme.exe")));
  EXPECT_EQ(ResolveShortcut(plain), L"unable to resolve link");
  EXPECT_EQ(ResolveShortcut(commonDesktop + L"Tavik Desk 6f missing.lnk"),
            L"unable to resolve link");

  FileRun run(Record(install.Path()));
  run.scan.ScanFiles(L"");
  auto size = [](const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    return int(data.nFileSizeLow);
  };
  const std::vector<std::wstring> expected = {
      Folder(install.Path()),
      File(install.Path(L"acme.exe"), 1),
      File(userLink, size(userLink)),
      File(commonLink, size(commonLink)),
  };
  EXPECT_EQ(FileTexts(run.files), expected) << Lines(FileTexts(run.files));
}

// Each item's shell icon is appended to the image list; a path without one takes the last image.
TEST(FileScan, ItemIconsAreAppendedToTheImageList) {
  ComApartment com;
  ScratchTree folder(TempFolder() + L"TavikFileIcons");
  folder.File(L"note.txt", "n");
  HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 4);
  ASSERT_NE(images, nullptr);
  struct Case {
    std::wstring path;
    int32_t kind;
    int64_t size;
    int32_t icon;  // expected index
    bool dated;
  } cases[] = {
      {folder.Path(L"note.txt"), kFileKind, 1, 0, true},
      {folder.Path() + L"\\", kFolderKind, 99, 1, true},  // a folder's size is 0
      {folder.Path(L"missing.txt"), kFileKind, 0, 1, false},
  };
  {
    FileRun run(Record(L""), images);
    for (const Case& c : cases) run.scan.AddFileItem(c.path, c.kind, c.size);
    ASSERT_EQ(run.files.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      const TFileInfo& item = run.files[i];
      EXPECT_EQ(item.IconIndex, cases[i].icon) << ToUtf8(cases[i].path);
      EXPECT_EQ(item.Size, cases[i].kind == kFolderKind ? 0 : cases[i].size)
          << ToUtf8(cases[i].path);
      EXPECT_EQ(item.LastWriteTime > 0, cases[i].dated) << ToUtf8(cases[i].path);
    }
    EXPECT_EQ(ImageList_GetImageCount(images), 2);
  }
  // Without an image list no icon is looked up.
  FileRun plain(Record(L""));
  plain.scan.AddFileItem(folder.Path(L"note.txt"), kFileKind, 1);
  ASSERT_EQ(plain.files.size(), 1u);
  EXPECT_EQ(plain.files[0].IconIndex, -1);
  ImageList_Destroy(images);
}

// A cancelled scan lists nothing.
TEST(FileScan, CancelledScanListsNothing) {
  ComApartment com;
  ScratchTree install(TempFolder() + L"TavikFileCancel");
  install.File(L"a.txt");
  FileRun run(Record(install.Path(), L"TavikFileCancel"));
  run.scan.Cancel();
  run.scan.ScanFiles(L"");
  EXPECT_TRUE(run.files.empty()) << Lines(FileTexts(run.files));
}

// Links made by the host (tests/leftovers/file_links_test.py prepares them, as Wine 8 cannot
// make links itself; Wine shows a link to a folder as a folder with FILE_ATTRIBUTE_REPARSE_POINT):
//   program\a.txt, program\sub\b.txt, program\out -> ..\outside, program\sub\loop -> ..
//   outside\secret.txt, outside\Tavik Link Tool\t.txt
//   search\notes.txt, search\real\Tavik Real 8a\r.txt, search\tavik link tool -> ..\outside,
//   search\via -> ..\outside
// A link inside the install folder is listed as a leftover itself but not walked; the search by
// name neither enters a link nor takes one as its result.
TEST(FileScan, LinksAreListedNotWalked) {
  const std::wstring base = EnvironmentVariable(L"TAVIK_FILE_LINK_FOLDER");
  if (base.empty()) GTEST_SKIP() << "needs links made by the host (wine.leftovers.file_links)";
  ComApartment com;
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(
      GetFileAttributesExW((base + L"\\program\\out").c_str(), GetFileExInfoStandard, &data));
  ASSERT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) << "the host made no links";

  FileRun run(Record(base + L"\\program"));
  run.scan.ScanFiles(L"");
  const std::wstring root = base + L"\\program\\";
  std::vector<std::wstring> seen = FileTexts(run.files);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0], Folder(base + L"\\program"));
  std::vector<std::wstring> contents = {File(root + L"a.txt", 1), Folder(root + L"sub"),
                                        File(root + L"sub\\b.txt", 1), Folder(root + L"sub\\loop"),
                                        Folder(root + L"out")};
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(Sorted(seen, 1, seen.size()), contents) << Lines(seen);

  const std::wstring search = base + L"\\search";
  EXPECT_EQ(FindFolderByName(search, L"tavik link tool"), L"");
  EXPECT_EQ(FindFolderByName(search, L"notes.txt"), L"") << "files are no result";
  EXPECT_EQ(AsciiLower(FindFolderByName(search, L"tavik real 8a")),
            AsciiLower(search + L"\\real\\Tavik Real 8a"));
}

}  // namespace
}  // namespace tavik
