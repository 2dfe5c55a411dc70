// The deletion of checked leftovers against the real registry and file system of the prefix: the
// two passes, truthful outcomes, the item's own registry view, files in use left to the next start,
// the gate asked again, cancellation, and the log's lines for what was not deleted.
#include "leftovers/leftover_deletion.h"

#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>

#include "leftovers/area_fixtures.h"
#include "sys/folders.h"
#include "sys/handles.h"
#include "sys/registry.h"
#include "sys/text.h"

namespace tavik {
namespace {

using test::KeyExists;
using test::ScratchKey;
using test::ScratchTree;
using Kind = TDeletionItem::Kind;

// The numeric value of the predefined HKEY_CURRENT_USER handle. TDeletionItem::RootKey takes the
// root as this number, not as a handle or a name.
constexpr uint32_t kHkcu = 0x80000001u;
constexpr uint32_t kHklm = 0x80000002u;

// Builds one read-only record that every item of a test shares through the shared_ptr. The record
// stands for a per-user uninstall entry whose install location is the given folder.
std::shared_ptr<const TSoftInfo> Owner(const std::wstring& folder) {
  auto owner = std::make_shared<TSoftInfo>();
  owner->DisplayName = L"Deletion Test Tool";
  owner->RootKey = L"HKEY_CURRENT_USER";
  owner->KeyPath = L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\DeletionTestTool";
  owner->InstallLocation = folder;
  return owner;
}

// Builds a registry key item. view64 picks the registry view the deletion opens the key in, so two
// keys with the same path in different views are separate items.
TDeletionItem Key(uint32_t root, const std::wstring& path, bool view64,
                  std::shared_ptr<const TSoftInfo> owner) {
  TDeletionItem item;
  item.kind = Kind::RegistryKey;
  item.RootKey = root;
  item.KeyPath = path;
  item.View64 = view64;
  item.Owner = std::move(owner);
  return item;
}

// Goes through Key with view64 false, so every value item made here targets the 32-bit view.
// EachItemInItsOwnView relies on this. ValueData is carried so the log line can show the data next
// to the name.
TDeletionItem Value(uint32_t root, const std::wstring& path, const std::wstring& name,
                    const std::wstring& data, std::shared_ptr<const TSoftInfo> owner) {
  TDeletionItem item = Key(root, path, false, std::move(owner));
  item.kind = Kind::RegistryValue;
  item.ValueName = name;
  item.ValueData = data;
  return item;
}

// File and folder items need only a path. Their registry fields keep their default values.
TDeletionItem PathItem(Kind kind, const std::wstring& path,
                       std::shared_ptr<const TSoftInfo> owner) {
  TDeletionItem item;
  item.kind = kind;
  item.Path = path;
  item.Owner = std::move(owner);
  return item;
}

// A path whose attributes cannot be read counts as missing, whatever the reason.
bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST(LeftoverDeletion, TwoPassesWithTruthfulOutcomes) {
  ScratchTree tree(TempFolder() + L"DeletionTestTool");
  tree.File(L"a.txt");
  tree.File(L"sub\\b.txt");
  ScratchKey key(HKEY_CURRENT_USER, L"Software\\DeletionTestTool", false);
  key.SetString(L"", L"Folder", tree.Path());
  key.SetString(L"", L"Other", L"1");
  key.SetString(L"Sub", L"x", L"1");
  auto owner = Owner(tree.Path());

  // The folder comes first in the list but is expected last in the order. Results stay indexed by
  // list position, not by the order in which items are handled.
  std::vector<TDeletionItem> items = {
      PathItem(Kind::Folder, tree.Path(), owner),
      PathItem(Kind::File, tree.Path(L"a.txt"), owner),
      Key(kHkcu, key.Path() + L"\\Sub", false, owner),
      Value(kHkcu, key.Path(), L"Folder", tree.Path(), owner),
      // Gone already: a key and a value inside the key deleted before them, a missing file.
      Value(kHkcu, key.Path() + L"\\Sub", L"x", L"1", owner),
      Key(kHkcu, key.Path() + L"\\Sub\\Deeper", false, owner),
      PathItem(Kind::File, tree.Path(L"missing.txt"), owner),
      // Never: an area's own key.
      Key(kHkcu, L"Software\\Microsoft\\Windows\\CurrentVersion", false, owner),
  };
  // Progress reports the list index of the item being handled. done equals the number of earlier
  // reports, so it counts the items finished before this one.
  std::vector<size_t> order;
  TDeletionHooks hooks;
  hooks.Progress = [&](size_t index, const std::wstring& text, size_t done) {
    EXPECT_EQ(done, order.size());
    EXPECT_EQ(text, DeletionItemText(items[index]));
    order.push_back(index);
  };
  const std::vector<TDeletionResult> results = DeleteLeftovers(items, hooks);
  ASSERT_EQ(results.size(), items.size());
  // Registry items and files first, in list order; the folder last.
  EXPECT_EQ(order, (std::vector<size_t>{1, 2, 3, 4, 5, 6, 7, 0}));
  // Items 4 and 5 count as already gone because item 2 deleted their key first. Item 7 is refused,
  // not deleted.
  const TDeletionOutcome expected[] = {
      TDeletionOutcome::Deleted,     TDeletionOutcome::Deleted,     TDeletionOutcome::Deleted,
      TDeletionOutcome::Deleted,     TDeletionOutcome::AlreadyGone, TDeletionOutcome::AlreadyGone,
      TDeletionOutcome::AlreadyGone, TDeletionOutcome::Refused};
  for (size_t i = 0; i < items.size(); ++i)
    EXPECT_EQ(int(results[i].outcome), int(expected[i])) << i << " " << ToUtf8(results[i].reason);
  // Only a.txt was listed, yet the whole tree is gone. Deleting the folder also removes content it
  // still holds, such as sub\b.txt.
  EXPECT_FALSE(Exists(tree.Path()));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, key.Path() + L"\\Sub", false));
  EXPECT_FALSE(RegValueExists(L"HKEY_CURRENT_USER", key.Path(), L"Folder", false));
  // Deleting one value leaves the key and its other values in place.
  EXPECT_TRUE(RegValueExists(L"HKEY_CURRENT_USER", key.Path(), L"Other", false));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion", false));
  // A refused item has to say why it was refused.
  EXPECT_FALSE(results[7].reason.empty());
}

TEST(LeftoverDeletion, EachItemInItsOwnView) {
  // The same name in both views of the machine's software key: only the item's view goes.
  ScratchKey key32(HKEY_LOCAL_MACHINE, L"SOFTWARE\\DeletionTestView", false);
  // Same path, different view. Which copy a write reaches depends only on the view flag passed
  // here.
  ScratchKey key64(HKEY_LOCAL_MACHINE, L"SOFTWARE\\DeletionTestView", true);
  key32.SetString(L"", L"Mark", L"32");
  key64.SetString(L"", L"Mark", L"64");
  key64.SetString(L"Sub", L"Mark", L"64");
  auto owner = Owner(L"");
  const std::vector<TDeletionResult> results =
      DeleteLeftovers({Value(kHklm, key64.Path(), L"Mark", L"64", owner),
                       Key(kHklm, key64.Path() + L"\\Sub", true, owner)});
  // The value item was made for the 32-bit view (View64 false) and the key item for the 64-bit.
  EXPECT_EQ(int(results[0].outcome), int(TDeletionOutcome::Deleted));
  EXPECT_EQ(int(results[1].outcome), int(TDeletionOutcome::Deleted));
  // The value item is built with View64 false, so the 32-bit copy of Mark goes even though the
  // path came from key64. The 64-bit Mark stays.
  EXPECT_FALSE(RegValueExists(L"HKEY_LOCAL_MACHINE", key32.Path(), L"Mark", false));
  EXPECT_TRUE(RegValueExists(L"HKEY_LOCAL_MACHINE", key64.Path(), L"Mark", true));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, key64.Path() + L"\\Sub", true));
}

TEST(LeftoverDeletion, AFileInUseGoesAtTheNextStart) {
  ScratchTree tree(TempFolder() + L"DeletionTestLocked");
  tree.File(L"locked.dll");
  auto owner = Owner(tree.Path());
  // Share mode 0 gives the test the only open handle. Any delete attempt fails with a sharing
  // violation for as long as held lives, which is the whole test.
  UniqueKernelHandle held(CreateFileW(tree.Path(L"locked.dll").c_str(), GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held);
  const std::vector<TDeletionResult> results =
      DeleteLeftovers({PathItem(Kind::File, tree.Path(L"locked.dll"), owner)});
  // A file that cannot be deleted now is scheduled for removal at the next start. The error that
  // caused the scheduling is kept with the result.
  EXPECT_EQ(int(results[0].outcome), int(TDeletionOutcome::ScheduledAtRestart));
  EXPECT_EQ(results[0].error, DWORD(ERROR_SHARING_VIOLATION));
  // A scheduled deletion counts as gone.
  EXPECT_TRUE(IsGone(results[0].outcome));
  // The log says when it goes.
  EXPECT_EQ(DeletedItemLine(DeletedLogItem(PathItem(Kind::File, tree.Path(L"locked.dll"), owner),
                                           results[0])),
            L"Deleted at next start File " + tree.Path(L"locked.dll"));
}

TEST(LeftoverDeletion, AccessDeniedIsAFailureAndLoggedAsNotDeleted) {
  ScratchKey key(HKEY_CURRENT_USER, L"Software\\DeletionTestDenied", false);
  key.SetString(L"", L"Locked", L"1");
  {
    // Everyone may read the key, nobody may change it.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
        L"D:P(A;;KR;;;WD)", SDDL_REVISION_1, &descriptor, nullptr));
    // WRITE_DAC is all this handle needs to replace the key's DACL.
    UniqueKey open;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, key.Path().c_str(), 0, WRITE_DAC, open.put()),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetKeySecurity(open.get(), DACL_SECURITY_INFORMATION, descriptor),
              ERROR_SUCCESS);
    LocalFree(descriptor);
  }
  // If a write open still succeeds after the DACL change, the failure this test expects cannot
  // happen here, so the test is skipped.
  UniqueKey probe;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key.Path().c_str(), 0, KEY_SET_VALUE, probe.put()) ==
      ERROR_SUCCESS)
    GTEST_SKIP() << "this system does not check registry permissions";

  // The plain helper fails too. This shows the denial comes from the key's permissions, not from
  // DeleteLeftovers.
  EXPECT_FALSE(DeleteRegValue(HKEY_CURRENT_USER, key.Path(), L"Locked", false));
  const TDeletionItem item = Value(kHkcu, key.Path(), L"Locked", L"1", Owner(L""));
  const std::vector<TDeletionResult> results = DeleteLeftovers({item});
  EXPECT_EQ(int(results[0].outcome), int(TDeletionOutcome::Failed));
  EXPECT_EQ(results[0].error, DWORD(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(RegValueExists(L"HKEY_CURRENT_USER", key.Path(), L"Locked", false));
  // The log line holds the full root name and path, then " | name - data", then the reason in
  // parentheses.
  EXPECT_EQ(DeletedItemLine(DeletedLogItem(item, results[0])),
            L"Not Deleted Registry Value HKEY_CURRENT_USER\\" + key.Path() +
                L" | Locked - 1 (access denied)");

  // Give the key back to the fixture.
  PSECURITY_DESCRIPTOR open = nullptr;
  // A DACL granting full key access to Everyone, without the protected flag. Neither this call's
  // result nor the reopen below is checked. If the reopen fails, the key keeps its read-only DACL.
  ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;KA;;;WD)", SDDL_REVISION_1, &open,
                                                       nullptr);
  UniqueKey owned;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key.Path().c_str(), 0, WRITE_DAC, owned.put()) ==
      ERROR_SUCCESS)
    RegSetKeySecurity(owned.get(), DACL_SECURITY_INFORMATION, open);
  LocalFree(open);
}

// A registry link (REG_OPTION_CREATE_LINK) in the program's key that names a key of the machine:
// neither the link, nor a key or value reached through it, is deleted, and what it names stays.
// Wine 8 makes and follows such links as Windows does.
TEST(LeftoverDeletion, ARegistryLinkIsNeverFollowed) {
  const std::wstring target = L"Software\\DeletionTestLinkTarget";
  const std::wstring link = L"Software\\DeletionTestLink";
  UniqueKey made;
  // Creating target\Sub creates target as well, in the 64-bit view. The second call then only
  // opens target to write the value.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, (target + L"\\Sub").c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, made.put(), nullptr),
            ERROR_SUCCESS);
  made.reset();
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, target.c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, made.put(), nullptr),
            ERROR_SUCCESS);
  const std::wstring precious = L"precious";
  RegSetValueExW(made.get(), L"Precious", 0, REG_SZ,
                 reinterpret_cast<const BYTE*>(precious.c_str()),
                 DWORD((precious.size() + 1) * sizeof(wchar_t)));
  made.reset();
  UniqueKey linkKey;
  // The link is volatile, so it cannot outlive the registry session even if the cleanup at the end
  // does not run.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, link.c_str(), 0, nullptr,
                            REG_OPTION_VOLATILE | REG_OPTION_CREATE_LINK, KEY_ALL_ACCESS, nullptr,
                            linkKey.put(), nullptr),
            ERROR_SUCCESS);
  // A link value names its target by native registry path. Its length below leaves out the
  // terminating null.
  const std::wstring names = L"\\Registry\\Machine\\" + target;
  ASSERT_EQ(RegSetValueExW(linkKey.get(), L"SymbolicLinkValue", 0, REG_LINK,
                           reinterpret_cast<const BYTE*>(names.c_str()),
                           DWORD(names.size() * sizeof(wchar_t))),
            ERROR_SUCCESS);
  linkKey.reset();

  auto owner = Owner(L"");
  const std::vector<TDeletionResult> results =
      DeleteLeftovers({Key(kHkcu, link, false, owner), Key(kHkcu, link + L"\\Sub", false, owner),
                       Value(kHkcu, link, L"Precious", L"precious", owner)});
  // All three items are refused: the link key, a subkey reached through it, and a value reached
  // through it.
  for (size_t i = 0; i < results.size(); ++i)
    EXPECT_EQ(int(results[i].outcome), int(TDeletionOutcome::Refused)) << i;
  // The target's subkey and value are untouched.
  EXPECT_TRUE(test::KeyExists(HKEY_LOCAL_MACHINE, target + L"\\Sub", true));
  EXPECT_TRUE(RegValueExists(L"HKEY_LOCAL_MACHINE", target, L"Precious", true));

  // The link goes as a link (its own handle), the target by its own name.
  using NtDeleteKeyFn = LONG(WINAPI*)(HANDLE);
  // The handle opened with REG_OPTION_OPEN_LINK refers to the link key itself, and NtDeleteKey
  // deletes whatever key the handle refers to. This removes the link without acting on the key it
  // names.
  const auto deleteKey = reinterpret_cast<NtDeleteKeyFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtDeleteKey")));
  if (RegOpenKeyExW(HKEY_CURRENT_USER, link.c_str(), REG_OPTION_OPEN_LINK, DELETE,
                    linkKey.put()) == ERROR_SUCCESS)
    deleteKey(linkKey.get());
  linkKey.reset();
  // The target is removed by its own name in the 64-bit view, the view it was created in.
  DeleteRegKey(HKEY_LOCAL_MACHINE, target, true);
}

TEST(LeftoverDeletion, CancelStopsBeforeTheNextItem) {
  ScratchTree tree(TempFolder() + L"DeletionTestCancel");
  tree.File(L"a.txt");
  tree.File(L"b.txt");
  auto owner = Owner(tree.Path());
  // Only a pointer to this flag goes into the hooks, so the flag must outlive the DeleteLeftovers
  // call.
  std::atomic<bool> cancel{false};
  TDeletionHooks hooks;
  hooks.Cancel = &cancel;
  int pumped = 0;
  // The window's Cancel arrives while the first item is being handled.
  hooks.Pump = [&] {
    // The flag is set on the second Pump call, while the first item is still being handled.
    if (++pumped == 2) cancel.store(true);
  };
  const std::vector<TDeletionResult> results =
      DeleteLeftovers({PathItem(Kind::File, tree.Path(L"a.txt"), owner),
                       PathItem(Kind::File, tree.Path(L"b.txt"), owner),
                       PathItem(Kind::Folder, tree.Path(), owner)},
                      hooks);
  // The item already under way finishes. Every later item is marked NotReached, including the
  // folder that would have come in the second pass.
  EXPECT_EQ(int(results[0].outcome), int(TDeletionOutcome::Deleted));
  EXPECT_EQ(int(results[1].outcome), int(TDeletionOutcome::NotReached));
  EXPECT_EQ(int(results[2].outcome), int(TDeletionOutcome::NotReached));
  // b.txt and the folder stay on disk, since cancellation stopped before they were reached.
  EXPECT_TRUE(Exists(tree.Path(L"b.txt")));
}

}  // namespace
}  // namespace tavik
