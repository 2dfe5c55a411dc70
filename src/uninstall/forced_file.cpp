#include "uninstall/forced_file.h"

#include <windows.h>

#include "sys/file_ops.h"
#include "sys/folders.h"
#include "sys/shortcut.h"
#include "sys/text.h"

namespace tavik {

bool ForcedFileAccepted(const std::wstring& path) {
  if (path.empty() || path.find(L'%') != std::wstring::npos) return false;
  const size_t slash = path.find_last_of(L"\\/");
  return slash != std::wstring::npos && IsSafeFolder(path.substr(0, slash + 1));
}

std::wstring ForcedFileFromPath(std::wstring path) {
  const size_t dot = path.rfind(L'.');
  const size_t slash = path.find_last_of(L"\\/");
  if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)) {
    const std::wstring extension = path.substr(dot);
    if (EqualsIgnoreCase(extension, L".lnk") || EqualsIgnoreCase(extension, L".ink"))
      path = ShortcutTarget(path);
  }
  if (!FileExists(path) || !ForcedFileAccepted(path)) return L"";
  return path;
}

TForcedFileOutcome RemoveForcedFile(const std::wstring& path) {
  const DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES
                                        : GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return TForcedFileOutcome::Missing;
  if (!ForcedFileAccepted(path)) return TForcedFileOutcome::Refused;
  if (DeleteFileW(path.c_str())) return TForcedFileOutcome::Deleted;
  // A read-only file is not in use: it goes now once writable.
  if ((attributes & FILE_ATTRIBUTE_READONLY) &&
      SetFileAttributesW(path.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY))) {
    if (DeleteFileW(path.c_str())) return TForcedFileOutcome::Deleted;
    SetFileAttributesW(path.c_str(), attributes);
  }
  if (ScheduleFileOperationOnReboot(path, L"", kDeleteOnReboot))
    return TForcedFileOutcome::Scheduled;
  return TForcedFileOutcome::Failed;
}

}  // namespace tavik
