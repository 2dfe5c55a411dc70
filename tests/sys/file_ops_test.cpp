#include "sys/file_ops.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <functional>
#include <vector>

#include "sys/app_data.h"
#include "sys/folders.h"
#include "sys/registry.h"
#include "sys/pending_renames.h"
#include "sys/saved_value.h"
#include "sys/text.h"
#include "sys/wow64.h"

namespace tavik {
namespace {

using test::HasPair;
using test::kPendingRenames;
using test::kSessionManager;
using test::PendingRenames;
using test::SavedValue;

constexpr wchar_t kShellFolders[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

std::wstring ShellFolder(const wchar_t* name) {
  return ReadRegString(L"HKEY_CURRENT_USER", std::wstring(L"\\") + kShellFolders, name,
                       IsWow64());
}

void WriteTextFile(const std::wstring& path, const std::string& text) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << ToUtf8(path);
  DWORD written = 0;
  WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
  CloseHandle(file);
}

std::string ReadTextFile(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  char buffer[256];
  DWORD read = 0;
  ReadFile(file, buffer, sizeof(buffer), &read, nullptr);
  CloseHandle(file);
  return std::string(buffer, read);
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Waits until `done` holds, checking every 50 ms; false when it did not within the timeout.
bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs = 30000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(50);
  }
  return true;
}

// A folder tree below the temporary folder, removed at the end by a plain walk of its own (it
// holds no links).
class ScratchTree {
 public:
  explicit ScratchTree(const std::wstring& name) : root_(TempFolder() + name) {
    Remove(root_);
    CreateDirectoryW(root_.c_str(), nullptr);
  }
  ~ScratchTree() { Remove(root_); }
  const std::wstring& Root() const { return root_; }
  std::wstring Path(const std::wstring& relative) const { return root_ + L"\\" + relative; }
  void Folder(const std::wstring& relative) const {
    CreateDirectoryW(Path(relative).c_str(), nullptr);
  }
  void File(const std::wstring& relative, const std::string& text = "x") const {
    WriteTextFile(Path(relative), text);
  }

 private:
  static void Remove(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      DeleteFileW(path.c_str());
      return;
    }
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..") Remove(path + L"\\" + name);
      } while (FindNextFileW(find, &entry));
      FindClose(find);
    }
    RemoveDirectoryW(path.c_str());
  }

  std::wstring root_;
};

// --- IsSafeFolder

std::wstring ShortPath(const std::wstring& path) {
  wchar_t buffer[MAX_PATH] = {};
  DWORD length = GetShortPathNameW(path.c_str(), buffer, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::wstring(buffer, length) : std::wstring();
}

TEST(IsSafeFolder, RejectsRootsAndTheSystemAndUserFolders) {
  const std::wstring windows = WindowsFolder();
  const std::wstring system = SystemFolder();
  const std::wstring desktop = ShellFolder(L"Desktop");
  const std::wstring startMenu = ShellFolder(L"Start Menu");
  const std::wstring recent = ShellFolder(L"Recent");
  const std::wstring programFiles = SpecialFolderPath(CSIDL_PROGRAM_FILES);
  ASSERT_FALSE(windows.empty());
  ASSERT_FALSE(desktop.empty());
  ASSERT_FALSE(startMenu.empty());
  ASSERT_FALSE(programFiles.empty());
  const std::wstring windowsTail = windows.substr(2);  // "\windows"

  struct Case { std::wstring folder; bool safe; } cases[] = {
      // Drive roots, nothing, and what is not a full path.
      {L"C:", false}, {L"C:\\", false}, {L"c:\\\\", false}, {L"D:/", false}, {L"", false},
      {L"\\", false}, {L"\\\\?\\C:\\", false}, {L"C:\\windows\\..", false},
      {L"windows", false}, {L"..\\windows", false}, {L"C:windows", false},
      {windowsTail, false},  // relative to the current drive
      // The Windows folder in any letter case, with or without trailing backslashes, and in
      // other spellings of the same path.
      {windows, false}, {AsciiUpper(windows), false}, {AsciiLower(windows) + L"\\", false},
      {windows + L"\\\\", false}, {windows + L"\\system32\\..", false},
      {windows + L"\\.", false}, {ReplaceAll(windows, L"\\", L"/"), false},
      {L"\\\\?\\" + windows, false},
      {system, false}, {AsciiUpper(system) + L"\\", false},
      // The 32-bit system folder of WOW64 is a system folder as well.
      {windows + L"\\SysWOW64", false}, {windows + L"\\syswow64\\", false},
      // The user's folders, as the Shell Folders key names them.
      {desktop, false}, {desktop + L"\\", false}, {AsciiUpper(desktop), false},
      {startMenu, false}, {startMenu + L"\\", false}, {recent, false},
      // Folder texts with variables.
      {L"%ProgramFiles%\\Lumen Notes", false}, {L"C:\\Program Files\\100%", false},
      // Program folders, and folders below the protected ones.
      {programFiles, true}, {programFiles + L"\\", true},
      {programFiles + L"\\Lumen Notes", true}, {windows + L"\\Fonts", true},
      {desktop + L"\\Tools", true}, {L"\\\\fileserver\\tools\\app", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsSafeFolder(c.folder), c.safe) << "folder: " << ToUtf8(c.folder);

  // A short name of a protected folder is the same folder (Wine's short names are hashes).
  const std::wstring shortStartMenu = ShortPath(startMenu);
  if (!shortStartMenu.empty() && !EqualsIgnoreCase(shortStartMenu, startMenu))
    EXPECT_FALSE(IsSafeFolder(shortStartMenu)) << ToUtf8(shortStartMenu);
}

// The user's folders come from the registry, not from the shell.
TEST(IsSafeFolder, ReadsTheDesktopFromShellFolders) {
  const std::wstring moved = L"C:\\tavik-moved-desktop";
  EXPECT_TRUE(IsSafeFolder(moved));
  {
    SavedValue desktop(HKEY_CURRENT_USER, kShellFolders, L"Desktop", IsWow64());
    desktop.SetString(moved + L"\\");
    EXPECT_FALSE(IsSafeFolder(moved));
    EXPECT_FALSE(IsSafeFolder(L"c:\\TAVIK-MOVED-DESKTOP\\"));
  }
  EXPECT_TRUE(IsSafeFolder(moved));
}

// A protected folder that the registry names by its short name is still that folder.
TEST(IsSafeFolder, ProtectedFoldersNamedByTheirShortNames) {
  ScratchTree tree(L"tavik-desktop with a long name");
  const std::wstring shortForm = ShortPath(tree.Root());
  ASSERT_FALSE(shortForm.empty());
  if (EqualsIgnoreCase(shortForm, tree.Root())) GTEST_SKIP() << "no short names here";
  EXPECT_TRUE(IsSafeFolder(tree.Root()));
  {
    SavedValue desktop(HKEY_CURRENT_USER, kShellFolders, L"Desktop", IsWow64());
    desktop.SetString(shortForm);
    EXPECT_FALSE(IsSafeFolder(tree.Root()))
        << ToUtf8(tree.Root()) << " named " << ToUtf8(shortForm);
    EXPECT_FALSE(IsSafeFolder(shortForm));
  }
  EXPECT_TRUE(IsSafeFolder(tree.Root()));
}

// --- DeleteFolderTree

TEST(DeleteFolderTree, RemovesEverythingBelowAndTheFolder) {
  for (const wchar_t* suffix : {L"", L"\\"}) {
    ScratchTree tree(L"tavik-delete-tree");
    tree.File(L"a.txt");
    tree.File(L"hidden.dat");
    SetFileAttributesW(tree.Path(L"hidden.dat").c_str(),
                       FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    tree.Folder(L"sub");
    tree.File(L"sub\\b.txt");
    tree.Folder(L"sub\\deeper");
    tree.File(L"sub\\deeper\\c.txt");
    tree.Folder(L"empty");
    tree.Folder(L"dotted.name.exe");
    EXPECT_TRUE(DeleteFolderTree(tree.Root() + suffix)) << "suffix \"" << ToUtf8(suffix) << "\"";
    EXPECT_FALSE(Exists(tree.Root()));
  }
}

TEST(DeleteFolderTree, StopsAtTheFirstFailure) {
  ScratchTree tree(L"tavik-delete-readonly");
  tree.Folder(L"sub");
  tree.File(L"sub\\locked.txt");
  SetFileAttributesW(tree.Path(L"sub\\locked.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(DeleteFolderTree(tree.Root()));
  EXPECT_TRUE(Exists(tree.Path(L"sub\\locked.txt")));
  EXPECT_TRUE(Exists(tree.Root()));

  tree.File(L"plain.txt");
  EXPECT_FALSE(DeleteFolderTree(tree.Path(L"plain.txt"))) << "a file is no folder";
  EXPECT_TRUE(Exists(tree.Path(L"plain.txt")));
  EXPECT_FALSE(DeleteFolderTree(tree.Path(L"missing")));
}

// A relative path would depend on the current folder (and "" or "C:" would name a whole drive):
// such paths are refused.
TEST(DeleteFolderTree, RefusesRelativePaths) {
  ScratchTree tree(L"tavik-delete-relative");
  tree.Folder(L"sub");
  tree.File(L"sub\\keep.txt");
  wchar_t previous[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryW(tree.Root().c_str()));
  for (const wchar_t* relative : {L"sub", L".\\sub", L"sub\\..\\sub", L"."})
    EXPECT_FALSE(DeleteFolderTree(relative)) << ToUtf8(relative);
  SetCurrentDirectoryW(previous);
  EXPECT_TRUE(Exists(tree.Path(L"sub\\keep.txt")));
}

// Links made by the host (tests/sys/host_steps_test.py prepares them, as Wine 8 cannot make
// links itself); each tree holds one kind of link, so that the walk surely meets it.
//   target\keep.txt, target\inner\k.txt, empty-target\
//   dir-tree\a.txt, dir-tree\dirlink -> target
//   file-tree\b.txt, file-tree\filelink -> target\keep.txt
//   empty-tree\emptylink -> empty-target
//   toplink -> target
// Wine 8 shows a directory link as a folder with FILE_ATTRIBUTE_REPARSE_POINT, a file link as a
// plain file, and acts on the target when asked to delete either (RemoveDirectoryW removes an
// empty target folder, DeleteFileW the target file). It cannot hand out a link's reparse data,
// so no link can be removed by itself here: the trees stay with their links and the result is
// false. On Windows the links would go and the result would be true.
TEST(DeleteFolderTree, LeavesLinkTargetsAlone) {
  const std::wstring base = EnvironmentVariable(L"TAVIK_LINK_FOLDER");
  if (base.empty()) GTEST_SKIP() << "needs links made by the host (wine.sys.links)";
  for (const wchar_t* tree : {L"dir-tree", L"file-tree", L"empty-tree", L"toplink"}) {
    const bool deleted = DeleteFolderTree(base + L"\\" + tree);
    EXPECT_EQ(deleted, !Exists(base + L"\\" + tree)) << ToUtf8(tree);
    EXPECT_FALSE(deleted) << ToUtf8(tree) << ": Wine cannot remove a link by itself";
  }
  EXPECT_EQ(ReadTextFile(base + L"\\target\\keep.txt"), "keep");
  EXPECT_EQ(ReadTextFile(base + L"\\target\\inner\\k.txt"), "inner");
  EXPECT_TRUE(DirectoryExists(base + L"\\empty-target"));
  // The links themselves are still there.
  EXPECT_TRUE(Exists(base + L"\\dir-tree\\dirlink"));
  EXPECT_TRUE(Exists(base + L"\\file-tree\\filelink"));
  EXPECT_TRUE(Exists(base + L"\\empty-tree\\emptylink"));
  EXPECT_TRUE(Exists(base + L"\\toplink"));
}

// --- operations at the next start

void ExpectScheduled(const SavedValue& value, const std::wstring& deleted,
                     const std::wstring& moved, const std::wstring& movedTo) {
  const auto pending = PendingRenames(value);
  EXPECT_TRUE(HasPair(pending, L"\\??\\" + deleted, L"")) << ToUtf8(deleted);
  EXPECT_TRUE(HasPair(pending, L"\\??\\" + moved, L"!\\??\\" + movedTo)) << ToUtf8(moved);
}

TEST(RebootOperations, AreRecordedForTheNextStart) {
  ScratchTree tree(L"tavik-reboot-record");
  tree.File(L"delete-me.txt");
  tree.File(L"move-me.txt");
  SavedValue value(HKEY_LOCAL_MACHINE, kSessionManager, kPendingRenames, true);
  value.Remove();
  ASSERT_TRUE(ScheduleFileOperationOnReboot(tree.Path(L"delete-me.txt"), L"", kDeleteOnReboot));
  ASSERT_TRUE(ScheduleFileOperationOnReboot(tree.Path(L"move-me.txt"), tree.Path(L"moved.txt"),
                                            kMoveOnReboot));
  ExpectScheduled(value, tree.Path(L"delete-me.txt"), tree.Path(L"move-me.txt"),
                  tree.Path(L"moved.txt"));
  EXPECT_TRUE(Exists(tree.Path(L"delete-me.txt"))) << "nothing happens before the next start";

  // Nothing is recorded for another mode, an empty name, or a move without a new name (which the
  // system would take for a deletion).
  DWORD type = 0;
  std::vector<BYTE> before, after;
  value.Read(type, before);
  struct Case { const wchar_t* file; const wchar_t* newName; int mode; } cases[] = {
      {L"a", L"b", 0}, {L"a", L"b", 3}, {L"a", L"", -1},
      {L"", L"", kDeleteOnReboot}, {L"", L"b", kMoveOnReboot}, {L"a", L"", kMoveOnReboot},
  };
  for (const auto& c : cases) {
    const std::wstring file = c.file[0] ? tree.Path(c.file) : L"";
    const std::wstring newName = c.newName[0] ? tree.Path(c.newName) : L"";
    SetLastError(0);
    EXPECT_FALSE(ScheduleFileOperationOnReboot(file, newName, c.mode))
        << "file \"" << ToUtf8(c.file) << "\" new name \"" << ToUtf8(c.newName) << "\" mode "
        << c.mode;
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER)) << "mode " << c.mode;
  }
  value.Read(type, after);
  EXPECT_EQ(before, after);
}

// The first half of wine.sys.reboot: the host has made the files, this schedules their deletion
// and move, and the host then restarts the prefix (wineboot -r) and looks at the files.
TEST(RebootOperations, ScheduledForHostRestart) {
  const std::wstring folder = EnvironmentVariable(L"TAVIK_REBOOT_FOLDER");
  if (folder.empty()) GTEST_SKIP() << "needs the host's restart of the prefix (wine.sys.reboot)";
  SavedValue value(HKEY_LOCAL_MACHINE, kSessionManager, kPendingRenames, true);
  const std::wstring deleted = folder + L"\\delete-me.txt";
  const std::wstring moved = folder + L"\\move-me.txt";
  const std::wstring movedTo = folder + L"\\moved.txt";  // exists: the move replaces it
  ASSERT_TRUE(ScheduleFileOperationOnReboot(deleted, L"", kDeleteOnReboot));
  ASSERT_TRUE(ScheduleFileOperationOnReboot(moved, movedTo, kMoveOnReboot));
  ExpectScheduled(value, deleted, moved, movedTo);
  EXPECT_TRUE(Exists(deleted));
  EXPECT_EQ(ReadTextFile(movedTo), "old");
  value.KeepChanges();
}

// --- dates

FILETIME FileTimeFromLocal(const CivilDateTime& t) {
  SYSTEMTIME local = {WORD(t.year), WORD(t.month), 0, WORD(t.day), WORD(t.hour), WORD(t.minute),
                      WORD(t.second), WORD(t.millisecond)};
  FILETIME localTime = {}, utc = {};
  SystemTimeToFileTime(&local, &localTime);
  LocalFileTimeToFileTime(&localTime, &utc);
  return utc;
}

TDateTime Civil(int year, int month, int day, int hour, int minute, int second, int ms = 0) {
  return *TDateTime::FromCivil({year, month, day, hour, minute, second, ms});
}

TEST(FileDates, ReadFromTheDirectoryEntryAtTwoSecondResolution) {
  ScratchTree tree(L"tavik-file-dates");
  tree.File(L"dated.txt");
  tree.File(L"old.txt");
  {
    HANDLE file = CreateFileW(tree.Path(L"dated.txt").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const FILETIME written = FileTimeFromLocal({2021, 3, 4, 5, 6, 7, 900});
    const FILETIME accessed = FileTimeFromLocal({2023, 12, 31, 23, 59, 58, 0});
    ASSERT_TRUE(SetFileTime(file, nullptr, &accessed, &written));
    CloseHandle(file);
    HANDLE old = CreateFileW(tree.Path(L"old.txt").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    const FILETIME before1980 = FileTimeFromLocal({1975, 6, 1, 12, 0, 0, 0});
    ASSERT_TRUE(SetFileTime(old, nullptr, &before1980, &before1980));
    CloseHandle(old);
  }
  const std::wstring dated = tree.Path(L"dated.txt");
  struct Case { std::wstring file; int which; TDateTime date; } cases[] = {
      {dated, kFileLastWritten, Civil(2021, 3, 4, 5, 6, 6)},
      {dated, kFileLastAccessed, Civil(2023, 12, 31, 23, 59, 58)},
      {dated, 9, Civil(2023, 12, 31, 23, 59, 58)},
      // Wine keeps no creation time of its own: it reads as the last write time.
      {dated, kFileCreated, Civil(2021, 3, 4, 5, 6, 6)},
      // Outside the DOS range there is no date.
      {tree.Path(L"old.txt"), kFileLastWritten, TDateTime()},
      {tree.Path(L"missing.txt"), kFileLastWritten, TDateTime()},
      // A wildcard would give the date of whichever file matches first.
      {tree.Path(L"*.txt"), kFileLastWritten, TDateTime()},
      {tree.Path(L"dated.tx?"), kFileLastWritten, TDateTime()},
      {L"", kFileLastWritten, TDateTime()},
  };
  for (const auto& c : cases) {
    const TDateTime got = FileDateOf(c.file, c.which);
    EXPECT_EQ(got, c.date) << ToUtf8(c.file) << " kind " << c.which << ": got " << got.Days();
  }
  EXPECT_FALSE(FileDateOf(tree.Root(), kFileLastWritten).IsZero()) << "a folder has dates too";
}

TEST(FileDates, FileTimeToLocalDateTimeKeepsMilliseconds) {
  EXPECT_EQ(FileTimeToLocalDateTime(FileTimeFromLocal({2022, 11, 30, 23, 59, 58, 250})),
            Civil(2022, 11, 30, 23, 59, 58, 250));
  EXPECT_EQ(FileTimeToLocalDateTime(FileTimeFromLocal({1601, 1, 2, 0, 0, 0, 0})),
            Civil(1601, 1, 2, 0, 0, 0));
  const FILETIME outOfRange = {0xFFFFFFFF, 0xFFFFFFFF};
  EXPECT_TRUE(FileTimeToLocalDateTime(outOfRange).IsZero());
}

// --- running commands, encoding, the data folder

TEST(RunCommandLine, OpensFilesAndRunsRunDll) {
  ScratchTree tree(L"tavik-run-command");
  const std::wstring marker = tree.Path(L"ran.txt");
  tree.File(L"mark.bat", "@echo ran> \"" + ToUtf8(marker) + "\"\r\n");
  RunCommandLine(tree.Path(L"mark.bat"));
  EXPECT_TRUE(WaitFor([&] { return Exists(marker); })) << "the batch file did not run";

  // RunDll32 with a function that has an effect to watch: advpack's DelNodeRunDLL32 deletes a
  // folder. The library is named through "%SYSTEM%".
  tree.Folder(L"doomed");
  tree.File(L"doomed\\x.txt");
  RunCommandLine(L"RUNDLL32.EXE %SYSTEM%\\advpack.dll,DelNodeRunDLL32 " + tree.Path(L"doomed"));
  EXPECT_TRUE(WaitFor([&] { return !Exists(tree.Path(L"doomed")); }))
      << "RunDll32 did not run advpack";
}

TEST(UrlEncode, EncodesTheAnsiBytes) {
  if (GetACP() != 1252) GTEST_SKIP() << "the cases are bytes of code page 1252, not " << GetACP();
  struct Case { const wchar_t* text; const char* encoded; } cases[] = {
      {L"M\u00e4rchen Player", "M%e4rchen+Player"},
      {L"Lumen Notes (x86) 2.0", "Lumen+Notes+(x86)+2.0"},
      {L"\u20ac \u4e2d", "%80+%3f"},  // the euro sign's byte; no byte for the other: "?"
      {L"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlEncode(c.text), c.encoded) << ToUtf8(c.text);
}

TEST(AppData, FolderIsCreatedLevelByLevel) {
  const std::wstring roaming = SpecialFolderPath(CSIDL_APPDATA);
  ASSERT_FALSE(roaming.empty());
  const std::wstring vendor = roaming + L"\\Tavik";
  const std::wstring expected = vendor + L"\\Tavik Uninstaller";
  const bool existed = DirectoryExists(vendor);
  RemoveDirectoryW(expected.c_str());  // only when empty
  RemoveDirectoryW(vendor.c_str());
  EXPECT_EQ(AppDataFolder(), expected);
  EXPECT_TRUE(DirectoryExists(expected));
  // The vendor level present, the program level missing.
  if (RemoveDirectoryW(expected.c_str())) {
    EXPECT_EQ(AppDataFolder(), expected);
    EXPECT_TRUE(DirectoryExists(expected));
  }
  if (!existed) {
    RemoveDirectoryW(expected.c_str());
    RemoveDirectoryW(vendor.c_str());
  }
}

}  // namespace
}  // namespace tavik
