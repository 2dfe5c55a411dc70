// The forced file's rules on the prefix's real file system: which paths may be uninstalled by
// force, how a dropped path becomes the file, and how the file goes (now, or at the next start
// when it is in use).
#include "uninstall/forced_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "sys/folders.h"
#include "sys/pending_renames.h"
#include "sys/saved_value.h"
#include "sys/text.h"
#include "test_support/registry_fixture.h"
#include "undo/undo_restore.h"
#include "undo/undo_runs.h"

namespace tavik {
namespace {

TEST(ForcedFile, WhichPathsAreAccepted) {
  test::ScratchFolder tools(L"TavikForcedFile Tools");
  tools.WriteFile(L"tool.exe", "MZ");
  const std::wstring tool = tools.Path() + L"\\tool.exe";
  const std::wstring desktop = SpecialFolderPath(0x0010 /* CSIDL_DESKTOPDIRECTORY */);
  struct Case {
    std::wstring path;
    bool accepted;
  } cases[] = {
      {tool, true},
      {tools.Path() + L"\\sub\\not-there.exe", true},  // the check is of the path alone
      {L"%TEMP%\\tool.exe", false},
      {tools.Path() + L"\\100%.exe", false},
      {L"C:\\tool.exe", false},
      {L"C:tool.exe", false},
      {L"tool.exe", false},
      {L"", false},
      {WindowsFolder() + L"\\notepad.exe", false},
      {SystemFolder() + L"\\kernel32.dll", false},
      // The Windows folder in every spelling and everything below it.
      {WindowsFolder() + L"\\Sysnative\\drivers\\etc\\hosts", false},
      {SystemFolder() + L"\\drivers\\null.sys", false},
      {WindowsFolder() + L"\\Fonts\\marlett.ttf", false},
      {AsciiLower(WindowsFolder()) + L"\\.\\system32\\..\\notepad.exe", false},
      {desktop + L"\\tool.exe", false},
      {desktop + L"\\Folder\\tool.exe", true},  // inside a folder on the Desktop
  };
  for (const Case& c : cases)
    EXPECT_EQ(ForcedFileAccepted(c.path), c.accepted) << ToUtf8(c.path);

  // Only existing files: not a folder, not a missing file; a path that fails the check stays
  // refused whether it exists or not.
  EXPECT_EQ(ForcedFileFromPath(tool), tool);
  EXPECT_EQ(ForcedFileFromPath(tools.Path()), L"");
  EXPECT_EQ(ForcedFileFromPath(tools.Path() + L"\\missing.exe"), L"");
  EXPECT_EQ(ForcedFileFromPath(WindowsFolder() + L"\\notepad.exe"), L"");
  // A file named like a shortcut that is none gives nothing, not itself.
  tools.WriteFile(L"broken.LNK", "not a shortcut");
  EXPECT_EQ(ForcedFileFromPath(tools.Path() + L"\\broken.LNK"), L"");
  // The network shortcut of the fixtures points at no local file.
  EXPECT_EQ(ForcedFileFromPath(std::wstring(L"" TAVIK_LNK_FIXTURES) + L"/network.lnk"), L"");
}

TEST(ForcedFile, RemovedNowOrAtTheNextStart) {
  test::ScratchFolder tools(L"TavikForcedFile Remove");
  test::SavedValue pending(HKEY_LOCAL_MACHINE, test::kSessionManager, test::kPendingRenames,
                           true);
  pending.Remove();
  tools.WriteFile(L"free.exe", "MZ");
  tools.WriteFile(L"read-only.exe", "MZ");
  tools.WriteFile(L"held.exe", "MZ");
  const std::wstring free = tools.Path() + L"\\free.exe";
  const std::wstring readOnly = tools.Path() + L"\\read-only.exe";
  const std::wstring held = tools.Path() + L"\\held.exe";
  ASSERT_TRUE(SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));

  // Each goes into an undo run of its own, from which it comes back.
  std::wstring run;
  EXPECT_EQ(RemoveForcedFile(free, &run), TForcedFileOutcome::Deleted);
  EXPECT_EQ(GetFileAttributesW(free.c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_FALSE(run.empty());
  const TRestoreReport back = RestoreUndoRun(UndoRoot(), run);
  ASSERT_EQ(back.items.size(), 1u);
  EXPECT_EQ(back.items[0].outcome, TRestoredItem::Outcome::Restored);
  EXPECT_NE(GetFileAttributesW(free.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(RemoveForcedFile(free), TForcedFileOutcome::Deleted);
  EXPECT_EQ(RemoveForcedFile(readOnly), TForcedFileOutcome::Deleted);
  EXPECT_EQ(GetFileAttributesW(readOnly.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(RemoveForcedFile(free), TForcedFileOutcome::Missing);
  EXPECT_EQ(RemoveForcedFile(tools.Path()), TForcedFileOutcome::Missing);
  EXPECT_NE(GetFileAttributesW(tools.Path().c_str()), INVALID_FILE_ATTRIBUTES) << "a folder stays";
  EXPECT_EQ(RemoveForcedFile(L""), TForcedFileOutcome::Missing);
  // Whoever hands it over, a file of the system's folders or with "%" in its path stays.
  wchar_t windows[MAX_PATH] = {};
  GetWindowsDirectoryW(windows, MAX_PATH);
  const std::wstring notepad = std::wstring(windows) + L"\\notepad.exe";
  ASSERT_NE(GetFileAttributesW(notepad.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(RemoveForcedFile(notepad), TForcedFileOutcome::Refused);
  EXPECT_NE(GetFileAttributesW(notepad.c_str()), INVALID_FILE_ATTRIBUTES);
  test::ScratchFolder percent(L"TavikForcedFile 100%");
  percent.WriteFile(L"tool.exe", "MZ");
  EXPECT_EQ(RemoveForcedFile(percent.Path() + L"\\tool.exe"), TForcedFileOutcome::Refused);
  EXPECT_NE(GetFileAttributesW((percent.Path() + L"\\tool.exe").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(test::PendingRenames(pending).empty());

  // Held open without shared deletion: it stays now and goes at the next start.
  HANDLE open = CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            0, nullptr);
  ASSERT_NE(open, INVALID_HANDLE_VALUE);
  EXPECT_EQ(RemoveForcedFile(held), TForcedFileOutcome::Scheduled);
  CloseHandle(open);
  EXPECT_NE(GetFileAttributesW(held.c_str()), INVALID_FILE_ATTRIBUTES);
  const std::vector<std::wstring> renames = test::PendingRenames(pending);
  EXPECT_EQ(renames.size(), 2u);
  EXPECT_TRUE(test::HasPair(renames, L"\\??\\" + held, L""));
}

}  // namespace
}  // namespace tavik
