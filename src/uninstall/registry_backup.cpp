#include "uninstall/registry_backup.h"

#include <windows.h>

#include <vector>

#include "sys/app_data.h"
#include "sys/file_ops.h"
#include "sys/handles.h"
#include "uninstall/registry_hives.h"

namespace tavik {

namespace {

// The names of the plain folders directly inside `root`; links (reparse points) are left out,
// so they are neither measured nor deleted.
std::vector<std::wstring> PlainSubfolders(const std::wstring& root) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW entry;
  UniqueFindHandle find(FindFirstFileW((root + L"\\*").c_str(), &entry));
  if (!find) return names;
  do {
    const std::wstring name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
      continue;
    names.push_back(name);
  } while (FindNextFileW(find.get(), &entry));
  return names;
}

// The size of the files directly inside a backup folder (a backup holds no subfolders).
uint64_t FilesSize(const std::wstring& folder) {
  uint64_t total = 0;
  WIN32_FIND_DATAW entry;
  UniqueFindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &entry));
  if (!find) return 0;
  do {
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
      total += (uint64_t(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
  } while (FindNextFileW(find.get(), &entry));
  return total;
}

// True when the process has ended or does not exist; false while it runs or cannot be asked.
bool ProcessHasEnded(uint32_t processId) {
  UniqueKernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
  if (!process) return GetLastError() == ERROR_INVALID_PARAMETER;
  return WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0;
}

// Partial folders of runs that have ended (a crash or a kill) hold no backup.
void RemoveAbandonedPartials(const std::wstring& root, const std::vector<std::wstring>& names) {
  for (const auto& name : names) {
    const auto owner = ParsePartialFolderName(name);
    if (owner && *owner != GetCurrentProcessId() && ProcessHasEnded(*owner))
      DeleteFolderTree(root + L"\\" + name);
  }
}

// A folder that is deleted at the end of the scope unless it was kept.
class TPartialFolder {
 public:
  explicit TPartialFolder(std::wstring path) : path_(std::move(path)) {}
  ~TPartialFolder() {
    if (!path_.empty()) DeleteFolderTree(path_);
  }
  TPartialFolder(const TPartialFolder&) = delete;
  TPartialFolder& operator=(const TPartialFolder&) = delete;
  void Keep() { path_.clear(); }

 private:
  std::wstring path_;
};

CivilDateTime LocalNow() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  CivilDateTime t;
  t.year = now.wYear;
  t.month = now.wMonth;
  t.day = now.wDay;
  t.hour = now.wHour;
  t.minute = now.wMinute;
  t.second = now.wSecond;
  return t;
}

TRegistryBackupResult Refused(std::wstring reason) {
  TRegistryBackupResult result;
  result.reason = std::move(reason);
  return result;
}

std::wstring NotCreated(const std::wstring& folder, DWORD error) {
  return L"The folder " + folder + L" could not be created (error " + std::to_wstring(error) +
         L").";
}

// Gives the partial folder its backup name: the plain one, or the first free " (n)" when a
// backup of the same second exists. Empty when the rename fails otherwise, with `error` set.
std::wstring RenameToBackup(const std::wstring& root, const std::wstring& partial,
                            const CivilDateTime& started, DWORD& error) {
  constexpr int kMostSequences = 100;
  error = ERROR_ALREADY_EXISTS;
  for (int sequence = 1; sequence <= kMostSequences; ++sequence) {
    const std::wstring target = root + L"\\" + BackupFolderName(started, sequence);
    if (MoveFileW(partial.c_str(), target.c_str())) return target;
    error = GetLastError();
    // Only a name that is taken is worth another try.
    if (GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES) return {};
  }
  return {};
}

}  // namespace

std::wstring RegistryBackupRoot() {
  const std::wstring data = AppDataFolder();
  if (data.empty()) return {};
  return data + L"\\RegBackup";
}

TRegistryBackupResult BackupRegistry(const std::wstring& backupRoot, size_t keep) {
  TRegistryBackupRequest request;
  request.root = backupRoot;
  request.keep = keep;
  return BackupRegistry(request);
}

TRegistryBackupResult BackupRegistry(const TRegistryBackupRequest& request) {
  std::wstring root = request.root;
  while (!root.empty() && (root.back() == L'\\' || root.back() == L'/')) root.pop_back();
  if (root.empty()) return Refused(L"There is no folder for registry backups.");
  // Old backups are deleted from the root: it must be a folder of their own.
  if (root.size() == 2 && root[1] == L':')
    return Refused(L"Registry backups need a folder of their own, not a drive's root.");
  if (!CreateDirectoryW(root.c_str(), nullptr)) {
    const DWORD error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS) return Refused(NotCreated(root, error));
  }

  std::vector<std::wstring> names = PlainSubfolders(root);
  RemoveAbandonedPartials(root, names);

  uint64_t needed = request.neededBytes;
  if (needed == 0) {
    const auto newest = NewestBackupFolder(names);
    needed = EstimatedBackupBytes(newest ? FilesSize(root + L"\\" + *newest) : 0);
  }
  ULARGE_INTEGER available, total, totalFree;
  // When the volume cannot say, the saving itself finds out, and a failure is cleaned up.
  if (GetDiskFreeSpaceExW((root + L"\\").c_str(), &available, &total, &totalFree) &&
      available.QuadPart < needed)
    return Refused(NoRoomReason(needed, available.QuadPart));

  TBackupPrivilege privilege;
  if (!privilege.Enabled())
    return Refused(L"The backup privilege is not held: a backup needs administrator rights.");

  const CivilDateTime started = LocalNow();
  const std::wstring partialPath = root + L"\\" + PartialFolderName(started, GetCurrentProcessId());
  if (!CreateDirectoryW(partialPath.c_str(), nullptr))
    return Refused(NotCreated(partialPath, GetLastError()));
  TPartialFolder partial(partialPath);

  const THiveSaveResult saved = SaveRegistryHives(partialPath);
  if (!saved.saved) return Refused(saved.reason);

  DWORD renameError = 0;
  const std::wstring folder = RenameToBackup(root, partialPath, started, renameError);
  if (folder.empty())
    return Refused(L"The finished backup could not be given its name (error " +
                   std::to_wstring(renameError) + L").");
  partial.Keep();

  const std::wstring made = folder.substr(root.size() + 1);
  for (const auto& name : BackupFoldersToDelete(PlainSubfolders(root), request.keep, made))
    DeleteFolderTree(root + L"\\" + name);

  TRegistryBackupResult result;
  result.made = true;
  result.folder = folder;
  result.bytes = FilesSize(folder);
  return result;
}

}  // namespace tavik
