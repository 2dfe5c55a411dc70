#include "uninstall/registry_hives.h"

#include <sddl.h>

#include <memory>

#include "sys/wow64.h"

namespace tavik {

namespace {

struct TLocalFree {
  void operator()(void* p) const { LocalFree(p); }
};

// The SID of the process's user as text ("S-1-5-21-..."); empty when it cannot be read.
std::wstring UserSidText() {
  UniqueKernelHandle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put())) return {};
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  if (size == 0) return {};
  std::vector<BYTE> buffer(size);
  if (!GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return {};
  wchar_t* text = nullptr;
  if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text))
    return {};
  std::unique_ptr<wchar_t, TLocalFree> owner(text);
  return text;
}

bool LookupBackupPrivilege(LUID& luid) {
  return LookupPrivilegeValueW(nullptr, SE_BACKUP_NAME, &luid) != FALSE;
}

int64_t FileSize(const std::wstring& file) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (int64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::wstring SaveFailure(const std::wstring& key, LONG error) {
  std::wstring reason = L"Saving " + key + L" failed (error " + std::to_wstring(error) + L")";
  if (error == ERROR_PRIVILEGE_NOT_HELD) reason += L": the backup privilege is not held";
  if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) reason += L": the disk is full";
  return reason + L".";
}

struct THive {
  const wchar_t* file;
  std::wstring name;  // as the reason names it
  HKEY root;
  std::wstring path;  // empty: the root itself
  bool optional;
};

}  // namespace

TBackupPrivilege::TBackupPrivilege() {
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token_.put()))
    return;
  TOKEN_PRIVILEGES wanted = {};
  wanted.PrivilegeCount = 1;
  wanted.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  if (!LookupBackupPrivilege(wanted.Privileges[0].Luid)) return;
  DWORD size = 0;
  if (!AdjustTokenPrivileges(token_.get(), FALSE, &wanted, sizeof(previous_), &previous_, &size))
    return;
  // The call succeeds also when the token lacks the privilege; only the error tells.
  enabled_ = GetLastError() == ERROR_SUCCESS;
}

TBackupPrivilege::~TBackupPrivilege() {
  // The previous state lists what the enabling changed; nothing when it was on already.
  if (token_ && previous_.PrivilegeCount > 0)
    AdjustTokenPrivileges(token_.get(), FALSE, &previous_, 0, nullptr, nullptr);
}

bool BackupPrivilegeEnabled() {
  UniqueKernelHandle token;
  LUID luid;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put()) ||
      !LookupBackupPrivilege(luid))
    return false;
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenPrivileges, nullptr, 0, &size);
  if (size == 0) return false;
  std::vector<BYTE> buffer(size);
  if (!GetTokenInformation(token.get(), TokenPrivileges, buffer.data(), size, &size)) return false;
  const auto* privileges = reinterpret_cast<const TOKEN_PRIVILEGES*>(buffer.data());
  for (DWORD i = 0; i < privileges->PrivilegeCount; ++i) {
    const LUID& p = privileges->Privileges[i].Luid;
    if (p.LowPart == luid.LowPart && p.HighPart == luid.HighPart)
      return (privileges->Privileges[i].Attributes & SE_PRIVILEGE_ENABLED) != 0;
  }
  return false;
}

THiveSaveResult SaveRegistryHives(const std::wstring& folder) {
  THiveSaveResult result;
  const std::wstring sid = UserSidText();
  std::vector<THive> hives = {
      {L"SOFTWARE", L"HKEY_LOCAL_MACHINE\\SOFTWARE", HKEY_LOCAL_MACHINE, L"SOFTWARE", false},
      {L"SYSTEM", L"HKEY_LOCAL_MACHINE\\SYSTEM", HKEY_LOCAL_MACHINE, L"SYSTEM", false},
      {L"NTUSER.DAT", L"HKEY_CURRENT_USER", HKEY_CURRENT_USER, L"", false},
  };
  if (!sid.empty())
    hives.push_back({L"UsrClass.dat", L"HKEY_USERS\\" + sid + L"_Classes", HKEY_USERS,
                     sid + L"_Classes", true});
  // A 32-bit program sees SOFTWARE\Wow6432Node as SOFTWARE; the whole hive is the 64-bit view.
  const REGSAM view = IsWow64() ? KEY_WOW64_64KEY : 0;

  for (const THive& hive : hives) {
    UniqueKey opened;
    HKEY key = hive.root;
    if (!hive.path.empty()) {
      const LONG error =
          RegOpenKeyExW(hive.root, hive.path.c_str(), 0, KEY_READ | view, opened.put());
      if (error == ERROR_FILE_NOT_FOUND && hive.optional) continue;
      if (error != ERROR_SUCCESS) {
        result.reason = SaveFailure(hive.name, error);
        return result;
      }
      key = opened.get();
    }
    const std::wstring file = folder + L"\\" + hive.file;
    const LONG error = RegSaveKeyW(key, file.c_str(), nullptr);
    if (error != ERROR_SUCCESS) {
      result.reason = SaveFailure(hive.name, error);
      return result;
    }
    if (FileSize(file) <= 0) {
      result.reason = L"Saving " + hive.name + L" wrote an empty file.";
      return result;
    }
    result.files.push_back(file);
  }
  result.saved = true;
  return result;
}

}  // namespace tavik
