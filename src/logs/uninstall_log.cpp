#include "logs/uninstall_log.h"

#include <windows.h>

#include <climits>
#include <new>

#include "logs/log_blocks.h"
#include "logs/log_file_text.h"
#include "sys/app_data.h"
#include "sys/atomic_file.h"
#include "sys/file_read.h"
#include "sys/file_version.h"
#include "sys/folders.h"
#include "sys/locale.h"
#include "sys/os_info.h"

namespace tavik {

namespace {

// A day's log stays far below this; a larger file is not ours to rewrite.
constexpr uint64_t kLogSizeLimit = 64u << 20;

bool AnsiToText(std::string_view bytes, std::wstring& text) {
  text.clear();
  if (bytes.empty()) return true;
  int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), nullptr, 0);
  if (length <= 0) return false;
  text.resize(size_t(length));
  return MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), text.data(), length) ==
         length;
}

// Creates the folder and every missing parent; true when it exists afterwards.
bool CreateFolderWithParents(const std::wstring& folder) {
  if (DirectoryExists(folder)) return true;
  // Skip the root ("C:\" or "\\server\share\") before creating levels.
  size_t start = 0;
  if (folder.size() >= 3 && folder[1] == L':' && folder[2] == L'\\') {
    start = 3;
  } else if (folder.rfind(L"\\\\", 0) == 0) {
    size_t server = folder.find(L'\\', 2);
    start = server == std::wstring::npos ? folder.size() : folder.find(L'\\', server + 1);
    if (start == std::wstring::npos) start = folder.size();
  }
  for (size_t i = folder.find(L'\\', start); i != std::wstring::npos;
       i = folder.find(L'\\', i + 1)) {
    if (i > start) CreateDirectoryW(folder.substr(0, i).c_str(), nullptr);
  }
  CreateDirectoryW(folder.c_str(), nullptr);
  return DirectoryExists(folder);
}

std::wstring WithoutTrailingBackslash(std::wstring folder) {
  while (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
  return folder;
}

std::wstring OwnExecutable() {
  wchar_t path[MAX_PATH + 1] = {};
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH + 1);
  return length == 0 || length > MAX_PATH ? std::wstring() : std::wstring(path, length);
}

CivilDateTime LocalCivilNow() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
}

}  // namespace

bool WriteUninstallLog(const std::wstring& folder, const TLogStamp& stamp,
                       const std::vector<std::wstring>& lines) {
  try {
    if (folder.empty()) return false;
    std::wstring base = WithoutTrailingBackslash(folder);
    if (!CreateFolderWithParents(base)) return false;
    std::wstring path = base + L"\\" + LogFileName(stamp.LocalTime);

    std::vector<std::wstring> text;
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      // Only a file that is not there gets a fresh header; one that cannot be looked at is
      // not replaced by one.
      DWORD error = GetLastError();
      if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return false;
      text = LogHeaderLines(stamp.Version, stamp.WindowsName, stamp.LocalTime);
    } else {
      if (attributes & FILE_ATTRIBUTE_DIRECTORY) return false;
      std::string bytes;
      if (!ReadWholeFile(path, bytes, ReadSharing::DenyWriters, kLogSizeLimit)) return false;
      std::wstring old;
      if (auto marked = DecodeMarkedLogText(bytes)) {
        old = std::move(*marked);
      } else if (!AnsiToText(bytes, old)) {
        return false;
      }
      text = SplitLogLines(old);
    }
    text.insert(text.end(), lines.begin(), lines.end());
    return WriteFileAtomically(path, EncodeLogLines(text));
  } catch (const std::bad_alloc&) {
    return false;
  }
}

std::wstring LogFolder() {
  std::wstring data = AppDataFolder();
  return data.empty() ? std::wstring() : data + L"\\Log";
}

TLogStamp CurrentLogStamp() {
  TLogStamp stamp;
  stamp.LocalTime = LocalCivilNow();
  std::wstring executable = OwnExecutable();
  if (!executable.empty()) stamp.Version = FileVersionString(executable, kVersionFileVersion);
  stamp.WindowsName = WindowsVersionName();
  return stamp;
}

std::wstring LogDateTextNow() {
  return LogDateText(TDateTime::FromCivil(LocalCivilNow()).value_or(TDateTime()));
}

bool WriteUninstallLog(const std::vector<std::wstring>& lines) {
  try {
    return WriteUninstallLog(LogFolder(), CurrentLogStamp(), lines);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

std::wstring LogDateText(TDateTime time) {
  CivilDateTime civil = time.ToCivil();
  if (civil.year < 1601 || civil.year > 30827) return {};
  SYSTEMTIME st = {};
  st.wYear = WORD(civil.year);
  st.wMonth = WORD(civil.month);
  st.wDay = WORD(civil.day);
  st.wHour = WORD(civil.hour);
  st.wMinute = WORD(civil.minute);
  st.wSecond = WORD(civil.second);
  wchar_t date[128], clock[128];
  int dateLength = GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, 128);
  int timeLength = GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &st, nullptr, clock, 128);
  if (dateLength < 2 || timeLength < 2) return {};
  return std::wstring(date, dateLength - 1) + L" " + std::wstring(clock, timeLength - 1);
}

}  // namespace tavik
