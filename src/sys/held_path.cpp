#include "sys/held_path.h"

#include <cstring>

#include "sys/path_names.h"
#include "sys/system_functions.h"
#include "sys/text.h"

namespace tavik {

namespace {

using SetInfoByHandleFn = BOOL(WINAPI*)(HANDLE, int, LPVOID, DWORD);

// The classes of SetFileInformationByHandle (FILE_INFO_BY_HANDLE_CLASS) and the layouts it takes;
// the headers declare them only for Vista and later.
constexpr int kFileRenameInfo = 3;
constexpr int kFileDispositionInfo = 4;

struct TRenameInfo {
  BOOLEAN ReplaceIfExists;
  HANDLE RootDirectory;
  DWORD FileNameLength;
  WCHAR FileName[1];
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kNoFollow = FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS;

THoldResult Result(THoldOutcome outcome, DWORD error = 0) { return {outcome, error}; }

THoldResult OpenFailure(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return Result(THoldOutcome::Absent, error);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return Result(THoldOutcome::InUse, error);
    default: return Result(THoldOutcome::Failed, error);
  }
}

// The length of the root part with its backslash: "C:\" is 3, "\\server\share\" its full
// length; 0 when the path is not full.
size_t RootLength(const std::wstring& path) {
  const size_t root = PathRootLength(path);
  return root == 0 || path.size() <= root || path[root] != L'\\' ? 0 : root + 1;
}

// Opens one step of the way and checks that it is its parent's own entry: no reparse point, and
// (where the system resolves handles) resolved to the parent's resolved path and its own name.
THoldResult OpenStep(const std::wstring& path, const std::wstring& parentResolved,
                     const std::wstring& name, DWORD access, DWORD share,
                     UniqueKernelHandle& handle, BY_HANDLE_FILE_INFORMATION& info,
                     std::wstring& resolved) {
  handle.reset(CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, kNoFollow,
                           nullptr));
  if (!handle) return OpenFailure(GetLastError());
  if (!GetFileInformationByHandle(handle.get(), &info))
    return Result(THoldOutcome::Failed, GetLastError());
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return Result(THoldOutcome::Link);
  if (CanResolveHandles()) {
    resolved = ResolvedPathOfHandle(handle.get());
    if (resolved.empty()) return Result(THoldOutcome::Failed, GetLastError());
    std::wstring expected = parentResolved;
    if (expected.empty() || expected.back() != L'\\') expected += L'\\';
    if (!EqualsIgnoreCase(resolved, expected + name)) return Result(THoldOutcome::Link);
  }
  return Result(THoldOutcome::Held);
}

// Whether `path` is `folder` or lies below it, ASCII letters folded.
bool IsSameOrBelow(const std::wstring& path, const std::wstring& folder) {
  return path.size() >= folder.size() && EqualsIgnoreCase(path.substr(0, folder.size()), folder) &&
         (path.size() == folder.size() || path[folder.size()] == L'\\');
}

}  // namespace

THoldResult THeldWay::Hold(const std::wstring& path, std::wstring& resolved) {
  const size_t root = RootLength(path);
  if (root == 0 || path.size() <= root || path.back() == L'\\') {
    Clear();
    return Result(THoldOutcome::Failed, ERROR_BAD_PATHNAME);
  }
  const std::wstring rootPath = path.substr(0, root);
  if (!EqualsIgnoreCase(rootPath, root_)) {
    Clear();
    if (CanResolveHandles()) {
      UniqueKernelHandle rootHandle(CreateFileW(rootPath.c_str(), FILE_READ_ATTRIBUTES, kShareAll,
                                                nullptr, OPEN_EXISTING, kNoFollow, nullptr));
      if (!rootHandle) return OpenFailure(GetLastError());
      rootResolved_ = ResolvedPathOfHandle(rootHandle.get());
      if (rootResolved_.empty()) return Result(THoldOutcome::Failed, GetLastError());
    }
    root_ = rootPath;
  }
  resolved = rootResolved_;
  size_t start = root;
  for (size_t level = 0;; ++level) {
    const size_t slash = path.find(L'\\', start);
    if (slash == std::wstring::npos) {
      levels_.resize(level);  // what lay below the parent is not on this way
      return Result(THoldOutcome::Held);
    }
    const std::wstring folder = path.substr(0, slash);
    const std::wstring name = path.substr(start, slash - start);
    start = slash + 1;
    if (level < levels_.size() && EqualsIgnoreCase(levels_[level].path, folder)) {
      resolved = levels_[level].resolved;
      continue;
    }
    levels_.resize(level);
    if (name.empty() || name == L"." || name == L"..") {
      Clear();
      return Result(THoldOutcome::Failed, ERROR_BAD_PATHNAME);
    }
    TLevel step;
    BY_HANDLE_FILE_INFORMATION info;
    // Others may read and write in it, but nobody renames or deletes it while it is held.
    const THoldResult opened = OpenStep(folder, resolved, name, FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, step.handle, info,
                                        step.resolved);
    if (opened.Held() && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      Clear();
      return Result(THoldOutcome::Absent, ERROR_PATH_NOT_FOUND);
    }
    if (!opened.Held()) {
      Clear();
      return opened;
    }
    if (!CanResolveHandles()) step.resolved = folder;
    step.path = folder;
    resolved = step.resolved;
    levels_.push_back(std::move(step));
  }
}

void THeldWay::Release(const std::wstring& path) {
  for (size_t level = 0; level < levels_.size(); ++level) {
    if (IsSameOrBelow(levels_[level].path, path)) {
      levels_.resize(level);
      return;
    }
  }
}

void THeldWay::Clear() {
  levels_.clear();
  root_.clear();
  rootResolved_.clear();
}

namespace {

std::wstring NtPathOf(const std::wstring& path) {
  if (path.size() > 2 && path[0] == L'\\' && path[1] == L'\\') return L"\\??\\UNC" + path.substr(1);
  return L"\\??\\" + path;
}

using NtSetInformationFileFn = LONG(WINAPI*)(HANDLE, void*, void*, ULONG, int);

// SetFileInformationByHandle where the system has it; NtSetInformationFile (with the matching
// FILE_INFORMATION_CLASS) before Vista.
bool SetHandleInformation(HANDLE handle, int byHandleClass, int ntClass, void* data, DWORD size,
                          DWORD& error) {
  static const auto setInfo =
      LookupSystemFunction<SetInfoByHandleFn>(L"kernel32.dll", "SetFileInformationByHandle");
  if (setInfo) {
    if (setInfo(handle, byHandleClass, data, size)) return true;
    error = GetLastError();
    return false;
  }
  static const auto ntSet =
      LookupSystemFunction<NtSetInformationFileFn>(L"ntdll.dll", "NtSetInformationFile");
  using RtlNtStatusToDosErrorFn = ULONG(WINAPI*)(LONG);
  static const auto toDos =
      LookupSystemFunction<RtlNtStatusToDosErrorFn>(L"ntdll.dll", "RtlNtStatusToDosError");
  if (!ntSet || !toDos) {
    error = ERROR_NOT_SUPPORTED;
    return false;
  }
  struct {
    LONG status;
    ULONG_PTR information;
  } io{};
  const LONG status = ntSet(handle, &io, data, size, ntClass);
  if (status >= 0) return true;
  error = toDos(status);
  return false;
}

}  // namespace

THoldResult HoldFoldersOnTheWay(const std::wstring& path, THeldWay& way) {
  std::wstring resolved;
  way.Release(path);
  return way.Hold(path, resolved);
}

THoldResult HoldPath(const std::wstring& path, DWORD access, THeldPath& held, THeldWay* shared) {
  held.item.reset();
  held.path = path;
  THeldWay& way = shared != nullptr ? *shared : held.way;
  // The item itself must not be held as a folder on someone's way: that handle would keep it
  // from being moved.
  way.Release(path);
  std::wstring parentResolved;
  const THoldResult onTheWay = way.Hold(path, parentResolved);
  if (!onTheWay.Held()) return onTheWay;
  const std::wstring name = path.substr(path.find_last_of(L'\\') + 1);
  BY_HANDLE_FILE_INFORMATION info;
  std::wstring resolved;
  const THoldResult item = OpenStep(path, parentResolved, name,
                                    access | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                    kShareAll, held.item, info, resolved);
  if (!item.Held()) {
    held.item.reset();
    return item;
  }
  held.folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  held.attributes = info.dwFileAttributes;
  held.size = (uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  held.identity.volume = info.dwVolumeSerialNumber;
  held.identity.id = (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return item;
}

THoldResult HoldInTrustedFolder(const std::wstring& path, DWORD access, THeldPath& held) {
  held.item.reset();
  held.path = path;
  held.item.reset(CreateFileW(path.c_str(), access | FILE_READ_ATTRIBUTES | SYNCHRONIZE, kShareAll,
                              nullptr, OPEN_EXISTING, kNoFollow, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!held.item) return OpenFailure(GetLastError());
  if (!GetFileInformationByHandle(held.item.get(), &info))
    return Result(THoldOutcome::Failed, GetLastError());
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return Result(THoldOutcome::Link);
  held.folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  held.attributes = info.dwFileAttributes;
  held.size = (uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  held.identity.volume = info.dwVolumeSerialNumber;
  held.identity.id = (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return Result(THoldOutcome::Held);
}

bool IdentityOf(const std::wstring& path, TFileIdentity& identity) {
  UniqueKernelHandle handle(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                        OPEN_EXISTING, kNoFollow, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!handle || !GetFileInformationByHandle(handle.get(), &info)) return false;
  identity.volume = info.dwVolumeSerialNumber;
  identity.id = (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
}

bool MoveHeld(THeldPath& held, const std::wstring& target, DWORD& error) {
  // Wine renames by name: the name must still lead to the held object.
  TFileIdentity before;
  if (!IdentityOf(held.path, before) || before != held.identity) {
    error = ERROR_INVALID_HANDLE;
    return false;
  }
  const std::wstring name = NtPathOf(target);
  std::vector<unsigned char> buffer(sizeof(TRenameInfo) + name.size() * sizeof(wchar_t));
  auto* info = reinterpret_cast<TRenameInfo*>(buffer.data());
  info->ReplaceIfExists = FALSE;
  info->RootDirectory = nullptr;
  info->FileNameLength = DWORD(name.size() * sizeof(wchar_t));
  std::memcpy(info->FileName, name.data(), info->FileNameLength);
  if (!SetHandleInformation(held.item.get(), kFileRenameInfo, 10, buffer.data(),
                            DWORD(buffer.size()), error)) {
    if (error == ERROR_FILE_EXISTS) error = ERROR_ALREADY_EXISTS;
    return false;
  }
  // What is at the target now must be the held object. When it is not, the name led elsewhere
  // at the moment of the rename (a folder on the way swapped for a link): what was moved goes
  // back by its name, which is free only where it came from (the held object still holds it in
  // its own folder). A file goes back as a new hard link, which never replaces what is there
  // (a rename checks and then renames, and Wine's rename replaces a file that appeared in
  // between); the move back is tried until the name leads there again.
  TFileIdentity moved;
  if (!IdentityOf(target, moved) || moved != held.identity) {
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool folder = attributes != INVALID_FILE_ATTRIBUTES &&
                        (attributes & FILE_ATTRIBUTE_DIRECTORY);
    for (int attempt = 0; attempt < 2000 && attributes != INVALID_FILE_ATTRIBUTES; ++attempt) {
      if (folder ? MoveFileExW(target.c_str(), held.path.c_str(), 0) != FALSE
                 : CreateHardLinkW(held.path.c_str(), target.c_str(), nullptr) != FALSE) {
        if (!folder) DeleteFileW(target.c_str());
        break;
      }
      Sleep(1);
    }
    error = ERROR_INVALID_HANDLE;
    return false;
  }
  held.path = target;
  return true;
}

bool DeleteHeld(THeldPath& held, DWORD& error) {
  struct {
    BOOLEAN DeleteFile;
  } disposition{TRUE};
  return SetHandleInformation(held.item.get(), kFileDispositionInfo, 13, &disposition,
                              sizeof disposition, error);
}

}  // namespace tavik
