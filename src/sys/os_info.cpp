#include "sys/os_info.h"

#include <windows.h>
#include <tlhelp32.h>

#include "sys/handles.h"
#include "sys/registry.h"
#include "sys/system_functions.h"
#include "sys/wow64.h"

namespace tavik {

std::wstring WindowsVersionName() {
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  if (!GetVersionExW(&version) || version.dwPlatformId != VER_PLATFORM_WIN32_NT) return {};
  switch (version.dwMajorVersion) {
    case 3:
    case 4:
      return L"Windows NT";
    case 5:
      switch (version.dwMinorVersion) {
        case 0: return L"Windows 2000";
        case 1: return L"Windows XP";
        case 2: return L"Windows 2003 Server";
      }
      break;
    case 6:
      switch (version.dwMinorVersion) {
        case 0: return L"Windows Vista";
        case 1: return L"Windows 7";
      }
      break;
  }
  return {};
}

bool IsLastAccessTracked() {
  constexpr wchar_t kFileSystemKey[] = L"\\SYSTEM\\CurrentControlSet\\Control\\FileSystem\\";
  UniqueKey key = OpenRegKey(HKEY_LOCAL_MACHINE, kFileSystemKey, IsWow64(), KEY_QUERY_VALUE);
  int64_t disabled = 0;
  if (!key || !ReadIntegerValue(key.get(), L"NtfsDisableLastAccessUpdate", disabled)) return false;
  return (disabled & 1) == 0;
}

void AllowDropMessages() {
  using ChangeWindowMessageFilterFn = BOOL(WINAPI*)(UINT, DWORD);
  static const auto changeFilter = LookupSystemFunction<ChangeWindowMessageFilterFn>(
      L"user32.dll", "ChangeWindowMessageFilter");
  if (!changeFilter) return;
  constexpr DWORD kAllow = 1;  // MSGFLT_ADD
  for (UINT message : {0x49u /* WM_COPYGLOBALDATA */, UINT(WM_DROPFILES), UINT(WM_COPYDATA)}) {
    if (!changeFilter(message, kAllow))
      OutputDebugStringW(std::to_wstring(GetLastError()).c_str());
  }
}

std::wstring ProcessNameById(unsigned long processId) {
  UniqueKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return {};
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    if (entry.th32ProcessID == processId) {
      entry.szExeFile[MAX_PATH - 1] = L'\0';
      return entry.szExeFile;
    }
  }
  return {};
}

}  // namespace tavik
