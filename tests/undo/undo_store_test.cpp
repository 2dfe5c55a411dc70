// The undo store the elevated program trusts: made with an access list of SYSTEM and the
// Administrators only, and refused, with the reason, once anyone else was let in.
// Wine 8 keeps no access list on a folder, only Unix permissions: Everyone let in (the others'
// write permission) is what it reads back; an entry for another account, or inheritance switched
// back on, which Windows reports as entries of their own, leave no trace there, so only
// Everyone is tried here.
#include <windows.h>
#include <aclapi.h>

#include <gtest/gtest.h>

#include "sys/file_ops.h"
#include "sys/folders.h"
#include "sys/machine_data.h"
#include "sys/text.h"
#include "undo/undo_restore.h"
#include "undo/undo_runs.h"

namespace tavik {
namespace {

// Lets Everyone change what is in the folder, the way a careless installer or a user with a
// moment of administrator rights would.
bool Widen(const std::wstring& folder) {
  PACL old = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, &old, nullptr, &descriptor) != ERROR_SUCCESS)
    return false;
  EXPLICIT_ACCESSW everyone{};
  everyone.grfAccessPermissions = GENERIC_WRITE | GENERIC_READ;
  everyone.grfAccessMode = GRANT_ACCESS;
  everyone.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
  everyone.Trustee.TrusteeForm = TRUSTEE_IS_NAME;
  everyone.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
  everyone.Trustee.ptstrName = const_cast<wchar_t*>(L"Everyone");
  PACL widened = nullptr;
  bool ok = false;
  if (SetEntriesInAclW(1, &everyone, old, &widened) == ERROR_SUCCESS) {
    ok = SetNamedSecurityInfoW(const_cast<wchar_t*>(folder.c_str()), SE_FILE_OBJECT,
                               DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                               nullptr, nullptr, widened, nullptr) == ERROR_SUCCESS;
    LocalFree(widened);
  }
  LocalFree(descriptor);
  return ok;
}

TEST(UndoStore, MadeForTheSystemAndAdministratorsAndRefusedOnceWidened) {
  const std::wstring base = TempFolder() + L"TavikTrustedStore";
  DeleteFolderTree(base);
  ASSERT_TRUE(CreateDirectoryW(base.c_str(), nullptr));
  const std::wstring folder = base + L"\\Store";
  ASSERT_TRUE(CreateTrustedFolder(folder));
  std::wstring problem = L"sentinel";
  EXPECT_TRUE(IsTrustedFolder(folder, problem)) << ToUtf8(problem);
  // What is made inside inherits the list: a run folder is as closed as the store.
  ASSERT_TRUE(CreateDirectoryW((folder + L"\\Run").c_str(), nullptr));
  EXPECT_TRUE(IsTrustedFolder(folder + L"\\Run", problem)) << ToUtf8(problem);
  ASSERT_TRUE(Widen(folder));
  problem.clear();
  EXPECT_FALSE(IsTrustedFolder(folder, problem));
  EXPECT_NE(problem.find(L"widened"), std::wstring::npos) << ToUtf8(problem);
  // A folder that is not there is not the store.
  EXPECT_FALSE(IsTrustedFolder(base + L"\\Missing", problem));
  DeleteFolderTree(base);
}

// The program's own store: refused while widened, with a reason that says so, and nothing is
// restored from it; once the list is as it was made, it is used again.
TEST(UndoStore, TheProgramsStoreIsCheckedBeforeEveryUse) {
  const TMachineDataFolder store = UndoStore();
  ASSERT_TRUE(store) << ToUtf8(store.problem);
  PACL kept = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_EQ(GetNamedSecurityInfoW(store.path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                  nullptr, nullptr, &kept, nullptr, &descriptor),
            DWORD(ERROR_SUCCESS));
  ASSERT_TRUE(Widen(store.path));
  const TMachineDataFolder refused = UndoStore();
  EXPECT_FALSE(refused);
  EXPECT_NE(refused.problem.find(L"widened"), std::wstring::npos) << ToUtf8(refused.problem);
  EXPECT_TRUE(UndoRoot().empty());
  // What the restore is given when the store is refused: no run is found.
  EXPECT_FALSE(RestoreUndoRun(UndoRoot(), L"20260101-000000").found);
  ASSERT_EQ(SetNamedSecurityInfoW(const_cast<wchar_t*>(store.path.c_str()), SE_FILE_OBJECT,
                                  DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                  nullptr, nullptr, kept, nullptr),
            DWORD(ERROR_SUCCESS));
  LocalFree(descriptor);
  EXPECT_TRUE(UndoStore()) << ToUtf8(UndoStore().problem);
}

}  // namespace
}  // namespace tavik
