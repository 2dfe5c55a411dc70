#include "app/com_security.h"

#include <windows.h>
#include <aclapi.h>
#include <objbase.h>

namespace tavik {

namespace {

// A well-known account of the NT authority (one sub-authority), or the built-in Administrators
// (two); freed with FreeSid.
PSID NtSid(DWORD first, DWORD second = 0, BYTE count = 1) {
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID sid = nullptr;
  if (!AllocateAndInitializeSid(&nt, count, first, second, 0, 0, 0, 0, 0, 0, &sid)) return nullptr;
  return sid;
}

}  // namespace

bool InitializeComSecurity() {
  // Who may call into the process: the administrators, the process's own user, and the three
  // service accounts that System Restore works under.
  PSID sids[] = {
      NtSid(SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 2),
      NtSid(SECURITY_PRINCIPAL_SELF_RID),
      NtSid(SECURITY_LOCAL_SYSTEM_RID),
      NtSid(SECURITY_LOCAL_SERVICE_RID),
      NtSid(SECURITY_NETWORK_SERVICE_RID),
  };
  constexpr DWORD kComRightsExecute = 1;  // COM_RIGHTS_EXECUTE
  EXPLICIT_ACCESSW access[5] = {};
  bool ok = true;
  for (int i = 0; i < 5; ++i) {
    ok = ok && sids[i] != nullptr;
    access[i].grfAccessPermissions = kComRightsExecute;
    access[i].grfAccessMode = SET_ACCESS;
    access[i].grfInheritance = NO_INHERITANCE;
    access[i].Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access[i].Trustee.TrusteeType = TRUSTEE_IS_GROUP;
    access[i].Trustee.ptstrName = static_cast<LPWSTR>(sids[i]);
  }
  PACL acl = nullptr;
  SECURITY_DESCRIPTOR descriptor = {};
  // The descriptor is absolute, as CoInitializeSecurity wants it; owner and group are the
  // administrators.
  ok = ok && SetEntriesInAclW(5, access, nullptr, &acl) == ERROR_SUCCESS &&
       InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
       SetSecurityDescriptorOwner(&descriptor, sids[0], FALSE) &&
       SetSecurityDescriptorGroup(&descriptor, sids[0], FALSE) &&
       SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE);
  ok = ok && SUCCEEDED(CoInitializeSecurity(&descriptor, -1, nullptr, nullptr,
                                            RPC_C_AUTHN_LEVEL_PKT_PRIVACY,
                                            RPC_C_IMP_LEVEL_IDENTIFY, nullptr,
                                            EOAC_DISABLE_AAA | EOAC_NO_CUSTOM_MARSHAL, nullptr));
  if (acl != nullptr) LocalFree(acl);
  for (PSID sid : sids)
    if (sid != nullptr) FreeSid(sid);
  return ok;
}

}  // namespace tavik
