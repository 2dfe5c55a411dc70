#include "sys/machine_data.h"

#include <windows.h>
#include <aclapi.h>
#include <shlobj.h>

#include <vector>

#include "sys/folders.h"
#include "sys/handles.h"

namespace tavik {

namespace {

// A well-known SID in a buffer of its own: SYSTEM (S-1-5-18) or Administrators (S-1-5-32-544).
struct TWellKnownSid {
  std::vector<BYTE> bytes;
  PSID get() { return bytes.data(); }
};

TWellKnownSid SidOf(bool administrators) {
  TWellKnownSid sid;
  sid.bytes.resize(SECURITY_MAX_SID_SIZE);
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID made = sid.get();
  InitializeSid(made, &nt, administrators ? 2 : 1);
  if (administrators) {
    *GetSidSubAuthority(made, 0) = SECURITY_BUILTIN_DOMAIN_RID;
    *GetSidSubAuthority(made, 1) = DOMAIN_ALIAS_RID_ADMINS;
  } else {
    *GetSidSubAuthority(made, 0) = SECURITY_LOCAL_SYSTEM_RID;
  }
  return sid;
}

// The user of this program's own token, or empty.
std::vector<BYTE> OwnUserSid() {
  UniqueKernelHandle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put())) return {};
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  std::vector<BYTE> buffer(size);
  if (size == 0 || !GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size))
    return {};
  const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
  const DWORD length = GetLengthSid(sid);
  const BYTE* first = static_cast<const BYTE*>(sid);
  return std::vector<BYTE>(first, first + length);
}

struct TLocalFree {
  HLOCAL memory = nullptr;
  ~TLocalFree() {
    if (memory != nullptr) LocalFree(memory);
  }
};

}  // namespace

bool CreateTrustedFolder(const std::wstring& folder) {
  TWellKnownSid system = SidOf(false);
  TWellKnownSid administrators = SidOf(true);
  const DWORD aclSize = sizeof(ACL) + 2 * (sizeof(ACCESS_ALLOWED_ACE) + SECURITY_MAX_SID_SIZE);
  std::vector<BYTE> aclBytes(aclSize);
  PACL acl = reinterpret_cast<PACL>(aclBytes.data());
  const DWORD inherit = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
  SECURITY_DESCRIPTOR descriptor;
  if (!InitializeAcl(acl, aclSize, ACL_REVISION) ||
      !AddAccessAllowedAceEx(acl, ACL_REVISION, inherit, GENERIC_ALL, system.get()) ||
      !AddAccessAllowedAceEx(acl, ACL_REVISION, inherit, GENERIC_ALL, administrators.get()) ||
      !InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
      !SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE) ||
      !SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
    return false;
  SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
  if (CreateDirectoryW(folder.c_str(), &attributes)) return true;
  if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
  const DWORD existing = GetFileAttributesW(folder.c_str());
  return existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsTrustedFolder(const std::wstring& folder, std::wstring& problem) {
  UniqueKernelHandle handle(CreateFileW(folder.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING,
                                        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                                        nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!handle || !GetFileInformationByHandle(handle.get(), &info)) {
    problem = folder + L" cannot be opened (error " + std::to_wstring(GetLastError()) + L")";
    return false;
  }
  if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    problem = folder + L" is no plain folder";
    return false;
  }
  PSID owner = nullptr;
  PACL dacl = nullptr;
  TLocalFree descriptor;
  const DWORD status = GetSecurityInfo(
      handle.get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
      &owner, nullptr, &dacl, nullptr, reinterpret_cast<PSECURITY_DESCRIPTOR*>(&descriptor.memory));
  if (status != ERROR_SUCCESS || descriptor.memory == nullptr) {
    problem = L"the access list of " + folder + L" cannot be read";
    return false;
  }
  TWellKnownSid system = SidOf(false);
  TWellKnownSid administrators = SidOf(true);
  std::vector<BYTE> self = OwnUserSid();
  // The program's own user is the account that runs it elevated (under Wine, which keeps only
  // the owner's and the others' Unix permissions, the owner of everything it makes).
  const auto trusted = [&](PSID sid) {
    return EqualSid(sid, system.get()) || EqualSid(sid, administrators.get()) ||
           (!self.empty() && EqualSid(sid, self.data()));
  };
  if (owner == nullptr || !trusted(owner)) {
    problem = folder + L" belongs to someone other than the system or the administrators";
    return false;
  }
  // Every entry that lets someone change anything, in this folder or (inherited) in what is made
  // in it, must be for the system or the administrators: turning inheritance back on brings in
  // the entries of the folder above (the Users, CREATOR OWNER), which is caught the same way.
  if (dacl == nullptr) {
    problem = L"the access list of " + folder + L" was removed: anyone may change what is in it";
    return false;
  }
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* raw = nullptr;
    if (!GetAce(dacl, i, &raw)) {
      problem = L"the access list of " + folder + L" cannot be read";
      return false;
    }
    const auto* header = static_cast<const ACE_HEADER*>(raw);
    if (header->AceType == ACCESS_DENIED_ACE_TYPE) continue;  // denying narrows, never widens
    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(raw);
    // Reading does no harm; anything that changes, adds, removes or re-permits does.
    const ACCESS_MASK changes = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA |
                                FILE_WRITE_ATTRIBUTES | FILE_DELETE_CHILD | DELETE | WRITE_DAC |
                                WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL | MAXIMUM_ALLOWED;
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE ||
        ((allowed->Mask & changes) != 0 &&
         !trusted(reinterpret_cast<PSID>(const_cast<DWORD*>(&allowed->SidStart))))) {
      problem = L"the access list of " + folder +
                L" was widened: someone other than the system and the administrators may "
                L"change what is in it";
      return false;
    }
  }
  return true;
}

TMachineDataFolder MachineDataFolder() {
  TMachineDataFolder result;
  std::wstring folder = SpecialFolderPath(CSIDL_COMMON_APPDATA);
  while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  if (folder.empty()) {
    result.problem = L"the system names no folder for the programs' common data";
    return result;
  }
  for (const wchar_t* level : {L"\\Tavik", L"\\Tavik Uninstaller"}) {
    folder += level;
    if (!CreateTrustedFolder(folder)) {
      result.problem = folder + L" cannot be made (error " + std::to_wstring(GetLastError()) + L")";
      return result;
    }
    // The level above counts too: whoever may change it may rename the folder below away.
    if (!IsTrustedFolder(folder, result.problem)) return result;
  }
  result.path = folder;
  return result;
}

}  // namespace tavik
