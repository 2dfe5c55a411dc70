#include "app/application_list_file.h"

#include <shellapi.h>

#include "inventory/cache_digest.h"
#include "sys/atomic_file.h"
#include "sys/file_version.h"
#include "sys/os_info.h"

namespace tavik {

namespace {

std::wstring OwnExecutable() {
  std::wstring path(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 4; ++attempt) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 4);
  }
  return {};
}

}  // namespace

TExportHeader CurrentExportHeader() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  const CivilDateTime time{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond,
                           now.wMilliseconds};
  const std::wstring executable = OwnExecutable();
  return {executable.empty() ? L"Unknown" : FileVersionString(executable, kVersionFileVersion),
          WindowsVersionName(), ExportTimeText(time)};
}

bool WriteApplicationListFile(const std::wstring& path, const std::wstring& text) {
  const std::string bytes = SystemAnsiBytes(text);
  if (bytes.empty() && !text.empty()) return false;
  return WriteFileAtomically(path, bytes);
}

bool ExportApplicationList(HWND owner, const std::wstring& path, const TExportLabels& labels,
                           const TSoftInfoList& records) {
  if (!WriteApplicationListFile(path,
                                ApplicationListText(labels, CurrentExportHeader(), records)))
    return false;
  ShellExecuteW(owner, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return true;
}

}  // namespace tavik
