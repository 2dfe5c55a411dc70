// The registry backup under Wine, into a scratch backup root: the hives land in a dated folder
// and can be loaded back, older backups go and nothing else does, a backup that does not fit is
// refused, and the wait shows the outcome on a real label.
#include "uninstall/registry_backup.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "sys/file_ops.h"
#include "sys/handles.h"
#include "test_support/registry_fixture.h"
#include "uninstall/registry_hives.h"
#include "uninstall/step_label_window.h"

namespace tavik {
namespace {

using test::DotsThen;
using test::ScratchKey;
using test::TStepLabelWindow;

const wchar_t kTitle[] = L"Creating a full registry backup";
const wchar_t kFinish[] = L"Creating a Full Registry Backup Finished.";
const wchar_t kFailed[] = L"No Registry Backup Was Made.";

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// A backup root of the test's own in the temporary folder, gone before and after.
class TScratchRoot {
 public:
  TScratchRoot() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    path_ = std::wstring(temp) + L"tavik-regbackup-" + std::to_wstring(GetCurrentProcessId());
    DeleteFolderTree(path_);
  }
  ~TScratchRoot() { DeleteFolderTree(path_); }
  const std::wstring& Path() const { return path_; }

 private:
  std::wstring path_;
};

// The entries directly inside a folder, sorted, folders marked with a trailing backslash.
std::vector<std::wstring> Entries(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW entry;
  UniqueFindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &entry));
  if (!find) return names;
  do {
    std::wstring name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) name += L"\\";
    names.push_back(name);
  } while (FindNextFileW(find.get(), &entry));
  std::sort(names.begin(), names.end());
  return names;
}

int64_t FileSize(const std::wstring& file) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (int64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::wstring NameOf(const std::wstring& folder) {
  return folder.substr(folder.find_last_of(L'\\') + 1);
}

// Enables the privileges for loading hives (restore and backup) for the scope.
class TLoadPrivileges {
 public:
  TLoadPrivileges() {
    OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token_.put());
    struct {
      DWORD count;
      LUID_AND_ATTRIBUTES privileges[2];
    } wanted = {2, {}};
    LookupPrivilegeValueW(nullptr, SE_RESTORE_NAME, &wanted.privileges[0].Luid);
    LookupPrivilegeValueW(nullptr, SE_BACKUP_NAME, &wanted.privileges[1].Luid);
    wanted.privileges[0].Attributes = wanted.privileges[1].Attributes = SE_PRIVILEGE_ENABLED;
    DWORD size = 0;
    AdjustTokenPrivileges(token_.get(), FALSE, reinterpret_cast<TOKEN_PRIVILEGES*>(&wanted),
                          sizeof(previous_), reinterpret_cast<TOKEN_PRIVILEGES*>(&previous_),
                          &size);
  }
  ~TLoadPrivileges() {
    if (previous_.count > 0)
      AdjustTokenPrivileges(token_.get(), FALSE, reinterpret_cast<TOKEN_PRIVILEGES*>(&previous_), 0,
                            nullptr, nullptr);
  }

 private:
  UniqueKernelHandle token_;
  struct {
    DWORD count;
    LUID_AND_ATTRIBUTES privileges[2];
  } previous_ = {};
};

// Whether the hive file, loaded under HKEY_USERS, holds the key `path`. Read in the 64-bit view:
// Wine redirects a 32-bit program inside a hive loaded from a 64-bit SOFTWARE file, as it does in
// HKLM\SOFTWARE, so "Wow6432Node\X" would be found and "X" not.
bool HiveHoldsKey(const std::wstring& file, const std::wstring& path) {
  const wchar_t kMount[] = L"TavikBackupCheck";
  TLoadPrivileges privileges;
  if (RegLoadKeyW(HKEY_USERS, kMount, file.c_str()) != ERROR_SUCCESS) return false;
  bool found;
  {
    UniqueKey key;
    found = RegOpenKeyExW(HKEY_USERS, (std::wstring(kMount) + L"\\" + path).c_str(), 0,
                          KEY_READ | KEY_WOW64_64KEY, key.put()) == ERROR_SUCCESS;
  }
  RegUnLoadKeyW(HKEY_USERS, kMount);
  return found;
}

TEST(RegistryBackup, SavesTheHivesIntoADatedFolder) {
  TScratchRoot root;
  // One key in each view of HKLM\SOFTWARE and one of the user's: all must be in the backup.
  ScratchKey machine64(HKEY_LOCAL_MACHINE, L"SOFTWARE\\TavikBackupMarker64", true);
  ScratchKey machine32(HKEY_LOCAL_MACHINE, L"SOFTWARE\\TavikBackupMarker32", false);
  ScratchKey user(HKEY_CURRENT_USER, L"Software\\TavikBackupMarker", false);
  machine64.SetString(L"", L"v", L"64");
  machine32.SetString(L"", L"v", L"32");
  user.SetString(L"", L"v", L"user");
  ASSERT_FALSE(BackupPrivilegeEnabled()) << "the test starts with the privilege off";

  const TRegistryBackupResult result = BackupRegistry(root.Path(), kRegistryBackupsKept);

  ASSERT_TRUE(result.made) << Narrow(result.reason);
  EXPECT_TRUE(result.reason.empty());
  EXPECT_FALSE(BackupPrivilegeEnabled()) << "the privilege's state was put back";
  EXPECT_EQ(result.folder, root.Path() + L"\\" + NameOf(result.folder));
  EXPECT_TRUE(ParseBackupFolderName(NameOf(result.folder))) << Narrow(result.folder);
  // Nothing but the backup: no partial folder is left.
  EXPECT_EQ(Entries(root.Path()), std::vector<std::wstring>{NameOf(result.folder) + L"\\"});
  // Wine has no HKEY_USERS\<SID>_Classes, so no UsrClass.dat.
  const std::vector<std::wstring> files = {L"NTUSER.DAT", L"SOFTWARE", L"SYSTEM"};
  ASSERT_EQ(Entries(result.folder), files);
  uint64_t total = 0;
  for (const auto& file : files) {
    const int64_t size = FileSize(result.folder + L"\\" + file);
    EXPECT_GT(size, 0) << Narrow(file);
    total += uint64_t(size);
  }
  EXPECT_EQ(result.bytes, total);

  EXPECT_TRUE(HiveHoldsKey(result.folder + L"\\SOFTWARE", L"TavikBackupMarker64"));
  EXPECT_TRUE(HiveHoldsKey(result.folder + L"\\SOFTWARE", L"Wow6432Node\\TavikBackupMarker32"))
      << "the whole hive, with the 32-bit view inside it";
  EXPECT_TRUE(HiveHoldsKey(result.folder + L"\\NTUSER.DAT", L"Software\\TavikBackupMarker"));
  EXPECT_TRUE(HiveHoldsKey(result.folder + L"\\SYSTEM", L"Select"));
}

TEST(RegistryBackup, KeepsTheNewestAndNothingElseGoes) {
  TScratchRoot root;
  ASSERT_TRUE(CreateDirectoryW(root.Path().c_str(), nullptr));
  const std::wstring& r = root.Path();
  // What the user keeps there, and a folder that only looks like a backup.
  ASSERT_TRUE(CreateDirectoryW((r + L"\\Notes").c_str(), nullptr));
  ASSERT_TRUE(UniqueKernelHandle(CreateFileW((r + L"\\Notes\\keep.txt").c_str(), GENERIC_WRITE, 0,
                                             nullptr, CREATE_NEW, 0, nullptr)));
  ASSERT_TRUE(CreateDirectoryW((r + L"\\2001-01-01 00-00-00 old").c_str(), nullptr));
  UniqueKernelHandle readme(CreateFileW((r + L"\\2001-01-01 00-00-00").c_str(), GENERIC_WRITE, 0,
                                        nullptr, CREATE_NEW, 0, nullptr));
  ASSERT_TRUE(readme) << "a file with a backup's name is no backup folder";
  readme.reset();
  // A partial folder of a run that has ended, and one of this process, which still runs.
  STARTUPINFOW startup = {sizeof(startup)};
  PROCESS_INFORMATION process = {};
  wchar_t command[] = L"cmd.exe /c exit";
  ASSERT_TRUE(CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                             nullptr, &startup, &process));
  UniqueKernelHandle ended(process.hProcess), endedThread(process.hThread);
  WaitForSingleObject(ended.get(), INFINITE);  // the handle keeps its id from being reused
  CivilDateTime then;
  then.year = 2020, then.month = 5, then.day = 1;
  const std::wstring abandoned = PartialFolderName(then, process.dwProcessId);
  const std::wstring ours = PartialFolderName(then, GetCurrentProcessId());
  ASSERT_TRUE(CreateDirectoryW((r + L"\\" + abandoned).c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((r + L"\\" + ours).c_str(), nullptr));

  std::vector<std::wstring> made;
  for (int i = 0; i < 4; ++i) {
    const TRegistryBackupResult result = BackupRegistry(r, 3);
    ASSERT_TRUE(result.made) << "backup " << i << ": " << Narrow(result.reason);
    made.push_back(NameOf(result.folder));
    // Backups of one second are told apart by their sequence.
    EXPECT_EQ(std::count(made.begin(), made.end(), made.back()), 1) << Narrow(made.back());
  }

  std::vector<std::wstring> expected = {L"2001-01-01 00-00-00", L"2001-01-01 00-00-00 old\\",
                                        L"Notes\\", ours + L"\\"};
  for (int i = 1; i < 4; ++i) expected.push_back(made[i] + L"\\");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(r), expected);
  EXPECT_EQ(Entries(r + L"\\Notes"), std::vector<std::wstring>{L"keep.txt"});
}

TEST(RegistryBackup, RefusesABackupThatDoesNotFit) {
  TScratchRoot root;
  TRegistryBackupRequest request;
  request.root = root.Path();
  request.neededBytes = std::numeric_limits<uint64_t>::max();
  TStepLabelWindow window;
  ASSERT_TRUE(window.Create());
  const TStepLabel label = window.Label(kTitle);

  const TRegistryBackupResult result = WaitForRegistryBackup(&label, kFinish, kFailed, request);

  EXPECT_FALSE(result.made);
  EXPECT_EQ(result.reason.rfind(L"Not enough free space for a registry backup: ", 0), 0u)
      << Narrow(result.reason);
  EXPECT_TRUE(result.folder.empty());
  EXPECT_TRUE(DotsThen(window.texts, kTitle, kRegistryBackupDots, kFailed));
  EXPECT_EQ(window.Shown(), kFailed);
  EXPECT_TRUE(Entries(root.Path()).empty()) << "nothing was written";
}

TEST(RegistryBackup, RefusesWithoutAPlaceToWriteTo) {
  struct Case {
    std::wstring root;
    std::wstring reason;
  };
  const Case cases[] = {
      {L"", L"There is no folder for registry backups."},
      {L"\\\\", L"There is no folder for registry backups."},
      {L"C:\\", L"Registry backups need a folder of their own, not a drive's root."},
      {L"C:", L"Registry backups need a folder of their own, not a drive's root."},
      {L"C:\\no such folder\\RegBackup",
       L"The folder C:\\no such folder\\RegBackup could not be created (error 3)."},
  };
  for (const Case& c : cases) {
    const TRegistryBackupResult result = BackupRegistry(c.root, 3);
    EXPECT_FALSE(result.made) << Narrow(c.root);
    EXPECT_EQ(result.reason, c.reason) << Narrow(c.root);
  }
  EXPECT_EQ(GetFileAttributesW(L"C:\\no such folder"), INVALID_FILE_ATTRIBUTES);

  TBackupPrivilege privilege;
  ASSERT_TRUE(privilege.Enabled());
  const THiveSaveResult saved = SaveRegistryHives(L"C:\\no such folder");
  EXPECT_FALSE(saved.saved);
  EXPECT_TRUE(saved.files.empty());
  EXPECT_EQ(saved.reason, L"Saving HKEY_LOCAL_MACHINE\\SOFTWARE failed (error 3).");
}

TEST(RegistryBackupWait, AnimatesTheLabelThenShowsTheFinishText) {
  TScratchRoot root;
  TRegistryBackupRequest request;
  request.root = root.Path();
  TStepLabelWindow window;
  ASSERT_TRUE(window.Create());
  const TStepLabel label = window.Label(kTitle);
  window.PostPing();

  const TRegistryBackupResult result = WaitForRegistryBackup(&label, kFinish, kFailed, request);

  ASSERT_TRUE(result.made) << Narrow(result.reason);
  EXPECT_EQ(window.pings, 1) << "the thread's messages were handled during the wait";
  // The worker pauses 100 ms first: several 10 ms polls at least.
  EXPECT_GE(window.texts.size(), 3u);
  EXPECT_TRUE(DotsThen(window.texts, kTitle, kRegistryBackupDots, kFinish));
  EXPECT_EQ(window.Shown(), kFinish);
}

TEST(RegistryBackupWait, AnEmptyLabelTextOrNoLabelOnlyRunsTheBackup) {
  TScratchRoot root;
  TRegistryBackupRequest request;
  request.root = root.Path();
  TStepLabelWindow window;
  ASSERT_TRUE(window.Create());
  const TStepLabel label = window.Label(L"");
  EXPECT_TRUE(WaitForRegistryBackup(&label, kFinish, kFailed, request).made);
  EXPECT_EQ(window.texts, std::vector<std::wstring>{kFinish});
  EXPECT_TRUE(WaitForRegistryBackup(nullptr, kFinish, kFailed, request).made);
  EXPECT_EQ(Entries(root.Path()).size(), 2u);
}

TEST(RegistryBackupWait, WithoutARequestTheBackupGoesIntoTheDataFolder) {
  const std::wstring root = RegistryBackupRoot();
  ASSERT_FALSE(root.empty());
  const TRegistryBackupResult result = WaitForRegistryBackup(nullptr, kFinish, kFailed);
  ASSERT_TRUE(result.made) << Narrow(result.reason);
  EXPECT_EQ(result.folder, root + L"\\" + NameOf(result.folder));
  EXPECT_TRUE(DeleteFolderTree(result.folder));
}

}  // namespace
}  // namespace tavik
