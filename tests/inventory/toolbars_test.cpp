/*
 * Exercises the toolbar inventory against real registry keys and folders. Each test plants class
 * registrations, Toolbar values or subkeys, uninstall keys, program folders and profile files,
 * then runs EnumerateToolbars, CollectInstalledPrograms or the installed check, and inspects the
 * resulting TSoftInfo records. The RAII helpers create what a test needs and remove it in their
 * destructors, so a test's helpers must be constructed before the enumeration and still be alive
 * while it runs. WithClass, Visible and Named filter the result list without reordering it. Tests
 * rely on that order when they index records[0] and records[1].
 */
#include "inventory/toolbars.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "inventory/app_frame.h"
#include "inventory/installed_programs.h"
#include "sys/file_ops.h"
#include "sys/folders.h"
#include "sys/text.h"
#include "test_support/registry_fixture.h"

namespace tavik {
namespace {

using test::KeyExists;
using test::RemoveKeyTree;
using test::ScratchKey;

const std::wstring kToolbarKey = L"Software\\Microsoft\\Internet Explorer\\Toolbar";
const std::wstring kClasses = L"Software\\Classes\\CLSID\\";
const std::wstring kUninstall = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
// The empty wide literal next to the build-supplied macro makes the concatenated literal wide, so
// a narrow fixture path still initialises a std::wstring.
const std::wstring kFixtures = L"" TAVIK_TOOLBAR_FIXTURES;

// Both branches name a view explicitly, so false always means the 32-bit view, never the process's
// default view.
REGSAM View(bool view64) { return view64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY; }

// Removes at the end the part of a key path that the test created: the first key that was
// missing, with everything below it. Keys that existed before stay.
class CreatedKeys {
 public:
  // Checks the path's prefixes from the shortest and stores the first missing one. For A\B\C it
  // checks A, then A\B, then A\B\C. In the last round end is npos, and substr then returns the
  // whole path. If every prefix exists, first_ stays empty. This must run before anything creates
  // the keys, which is why the owning types declare this member first.
  CreatedKeys(HKEY root, const std::wstring& path, bool view64) : root_(root), view64_(view64) {
    for (size_t end = path.find(L'\\');; end = path.find(L'\\', end + 1)) {
      std::wstring prefix = path.substr(0, end);
      if (!KeyExists(root, prefix, view64)) {
        first_ = prefix;
        break;
      }
      if (end == std::wstring::npos) break;
    }
  }
  // Removing the first missing key's tree takes every key created beneath it. Keys found at
  // construction are left alone.
  ~CreatedKeys() {
    if (!first_.empty()) RemoveKeyTree(root_, first_, view64_);
  }

 private:
  HKEY root_;
  bool view64_;
  // Empty when the whole path already existed, which turns the destructor into a no-op.
  std::wstring first_;
};

// A value written into a key that may exist already (Internet Explorer's own Toolbar key);
// removed at the end, and the key with it when the test created it.
class ScratchValue {
 public:
  // created_ is declared before the other members, so it records the missing keys before
  // RegCreateKeyExW creates them. Destruction runs in reverse: the body deletes the value first,
  // and created_ removes any new keys last.
  ScratchValue(HKEY root, const std::wstring& path, const std::wstring& name, bool view64)
      : created_(root, path, view64), root_(root), path_(path), name_(name), view64_(view64) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE | View(view64),
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // A one-byte binary payload. The tests care only about the value's name, which is the class
    // id.
    const BYTE data[] = {0};
    EXPECT_EQ(RegSetValueExW(key, name.c_str(), 0, REG_BINARY, data, sizeof(data)), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  ~ScratchValue() {
    HKEY key = nullptr;
    // If the key cannot be opened there is nothing to delete, and the failure is ignored.
    if (RegOpenKeyExW(root_, path_.c_str(), 0, KEY_SET_VALUE | View(view64_), &key) ==
        ERROR_SUCCESS) {
      RegDeleteValueW(key, name_.c_str());
      RegCloseKey(key);
    }
  }

 private:
  CreatedKeys created_;
  HKEY root_;
  std::wstring path_, name_;
  bool view64_;
};

// A toolbar registration below a subkey of a Toolbar key.
struct ToolbarSubkey {
  // created snapshots the Toolbar key's missing parts before the ScratchKey member makes the
  // TavikTest subkey beneath it. Declaration order guarantees this, and on teardown the subkey
  // goes first.
  ToolbarSubkey(HKEY root, const std::wstring& clsid, bool view64)
      : created(root, kToolbarKey, view64), key(root, kToolbarKey + L"\\TavikTest", view64) {
    const BYTE data[] = {0};
    // The class id becomes a value name directly in the new subkey, with a one-byte binary
    // payload.
    key.SetBytes(L"", clsid, REG_BINARY, data, sizeof(data));
  }
  CreatedKeys created;
  ScratchKey key;
};

// A class registration: its name and, unless `server` is null, its in-process server.
struct ClassKey {
  // The default type is REG_SZ; callers pass REG_EXPAND_SZ to store unexpanded paths. A null
  // server leaves out the InprocServer32 subkey entirely, which is a different case from an empty
  // server string.
  ClassKey(const std::wstring& clsid, const std::wstring& name, const wchar_t* server,
           bool view64, DWORD type = REG_SZ)
      : key(HKEY_LOCAL_MACHINE, kClasses + clsid, view64) {
    // The class key's default value holds the name that later appears as a record's DisplayName.
    key.SetString(L"", L"", name);
    if (server) key.SetString(L"InprocServer32", L"", server, type);
  }
  ScratchKey key;
};

// Creates each folder of a drive-rooted path in turn. The search starts at index 3 to skip the
// backslash after the drive letter, so C:\A\B creates C:\A and then C:\A\B.
bool CreateFolders(const std::wstring& path) {
  for (size_t end = path.find(L'\\', 3);; end = path.find(L'\\', end + 1)) {
    // Failures, such as for folders that already exist, are ignored. Only the final
    // DirectoryExists check decides the result.
    CreateDirectoryW(path.substr(0, end).c_str(), nullptr);
    if (end == std::wstring::npos) break;
  }
  return DirectoryExists(path);
}

// A folder tree that exists for the lifetime of the object. A folder that is there already is
// only taken over when an earlier run of these tests left it (it holds their mark); otherwise
// `Usable` is false and the test leaves it alone.
class ScratchTree {
 public:
  // An existing folder is either taken over, by deleting and recreating it when it carries the
  // mark, or refused.
  explicit ScratchTree(std::wstring path) : path_(std::move(path)) {
    if (DirectoryExists(path_)) {
      // An unmarked folder is not this code's to touch. usable_ stays false, so the destructor
      // will not delete it either.
      if (!FileExists(path_ + L"\\tavik-test.mark")) return;
      DeleteFolderTree(path_);
    }
    usable_ = CreateFolders(path_);
    // The mark lets a later run recognise and reclaim this folder if this run stops before the
    // destructor.
    if (usable_) Write(L"tavik-test.mark", "");
  }
  ~ScratchTree() {
    // Only trees this object created or took over are removed.
    if (usable_) DeleteFolderTree(path_);
  }
  bool Usable() const { return usable_; }
  const std::wstring& Path() const { return path_; }
  // Joins with one backslash. The relative part may itself contain backslashes or forward slashes.
  std::wstring operator/(const std::wstring& relative) const { return path_ + L"\\" + relative; }
  void Write(const std::wstring& relative, const std::string& bytes) const {
    const std::wstring file = *this / relative;
    // Parent folders are made on demand, so deep relative paths such as an extension's folder need
    // no separate setup.
    CreateFolders(FolderOf(file));
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    // A fatal assertion in a void member returns from Write only, not from the calling test, which
    // then carries on without the file.
    ASSERT_NE(handle, INVALID_HANDLE_VALUE) << ToUtf8(file);
    DWORD written = 0;
    // Short writes are not checked; every file written here is only a few bytes.
    WriteFile(handle, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(handle);
  }
  void Copy(const std::wstring& source, const std::wstring& relative) const {
    const std::wstring file = *this / relative;
    CreateFolders(FolderOf(file));
    // FALSE lets the copy overwrite an existing file, so a destination can be refilled across
    // cases.
    ASSERT_TRUE(CopyFileW(source.c_str(), file.c_str(), FALSE)) << ToUtf8(source);
  }

 private:
  static std::wstring FolderOf(const std::wstring& file) {
    // Everything before the last backslash. For a name with no backslash, substr(0, npos) returns
    // the whole string.
    return file.substr(0, file.find_last_of(L'\\'));
  }
  std::wstring path_;
  bool usable_ = false;
};

// Keeps list order, so for a class listed twice the first element is the record that was produced
// first.
std::vector<const TSoftInfo*> WithClass(const TSoftInfoList& list, const std::wstring& clsid) {
  std::vector<const TSoftInfo*> found;
  for (const auto& r : list)
    if (r->ToolbarCLSID == clsid) found.push_back(r.get());
  return found;
}

std::vector<const TSoftInfo*> Visible(const std::vector<const TSoftInfo*>& records) {
  std::vector<const TSoftInfo*> found;
  for (const auto* r : records)
    if (!r->Hidden) found.push_back(r);
  return found;
}

// Returns the first record whose name matches exactly, or nullptr.
const TSoftInfo* Named(const TSoftInfoList& list, const std::wstring& name) {
  for (const auto& r : list)
    if (r->DisplayName == name) return r.get();
  return nullptr;
}

const std::wstring kBar = L"{7A3C0E11-7B00-4000-8000-0000000000B1}";

class ToolbarsOfExplorer : public ::testing::Test {
 protected:
  // Resolved once per test object. Scratch program folders are made inside it because servers
  // elsewhere are expected not to be listed.
  const std::wstring programFiles = SpecialFolderPath(CSIDL_PROGRAM_FILES);
};

// The same class is listed both as a value in the user's Toolbar key and below a subkey of the
// machine's Toolbar key. Both sources produce a record, but only one of the two may stay visible.
TEST_F(ToolbarsOfExplorer, ToolbarOfBothRootsGivesOneVisibleRecord) {
  ScratchTree folder(programFiles + L"\\TavikTest Bar");
  ASSERT_TRUE(folder.Usable());
  folder.Write(L"bar.dll", "MZ");
  ClassKey bar(kBar, L"TavikTest Bar", (folder / L"bar.dll").c_str(), false);
  ScratchValue user(HKEY_CURRENT_USER, kToolbarKey, kBar, false);  // the Toolbar key itself
  ToolbarSubkey machine(HKEY_LOCAL_MACHINE, kBar, false);          // one of its subkeys

  TSoftInfoList list;
  list.push_back(std::make_unique<TSoftInfo>());  // records before the call stay as they are
  const size_t count = EnumerateToolbars(list, false);
  // The return value is the size of the whole list, including the pre-existing record, not just
  // the number of toolbars added.
  EXPECT_EQ(count, list.size());
  auto records = WithClass(list, kBar);
  ASSERT_EQ(records.size(), 2u);
  // The earlier of the two records is the one marked hidden.
  EXPECT_TRUE(records[0]->Hidden);
  auto visible = Visible(records);
  ASSERT_EQ(visible.size(), 1u);
  const TSoftInfo& r = *visible[0];
  EXPECT_EQ(r.DisplayName, L"TavikTest Bar");
  EXPECT_EQ(r.ToolbarFile, folder / L"bar.dll");
  // InstallLocation is the server's folder with a trailing backslash.
  EXPECT_EQ(r.InstallLocation, folder.Path() + L"\\");
  EXPECT_TRUE(r.IsToolbar);
  EXPECT_FALSE(r.Is64Bit);
  // Fields with no source become a single dash. The uninstall and key fields stay empty because no
  // uninstall entry stands behind this record.
  EXPECT_EQ(r.HelpLink, L"-");
  EXPECT_EQ(r.Publisher, L"-");
  EXPECT_EQ(r.DisplayVersion, L"-");
  EXPECT_TRUE(r.UninstallString.empty() && r.RootKey.empty() && r.KeyPath.empty());
  EXPECT_FALSE(list[0]->Hidden);
}

// Only servers inside the program files folder are listed. The rejected cases put the DLL in the
// Windows or system folder, use an unexpanded variable path, a file at a drive root, a bare file
// name or an empty string.
TEST_F(ToolbarsOfExplorer, ServersOutsideAProgramFolderAreNotListed) {
  ScratchTree folder(programFiles + L"\\TavikTest Bar");
  ASSERT_TRUE(folder.Usable());
  folder.Write(L"bar.dll", "MZ");
  const std::wstring windows = WindowsFolder(), system = SystemFolder();
  struct Case { const wchar_t* clsid; std::wstring server; DWORD type; bool listed; } cases[] = {
      {L"{7A3C0E11-7B00-4000-8000-0000000000C1}", folder / L"bar.dll", REG_SZ, true},
      {L"{7A3C0E11-7B00-4000-8000-0000000000C2}", windows + L"\\tavikbar.dll", REG_SZ, false},
      {L"{7A3C0E11-7B00-4000-8000-0000000000C3}", system + L"\\tavikbar.dll", REG_SZ, false},
      {L"{7A3C0E11-7B00-4000-8000-0000000000C4}", L"%ProgramFiles%\\TavikTest Bar\\bar.dll",
       REG_EXPAND_SZ, false},
      {L"{7A3C0E11-7B00-4000-8000-0000000000C5}", L"C:\\tavikbar.dll", REG_SZ, false},
      {L"{7A3C0E11-7B00-4000-8000-0000000000C6}", L"tavikbar.dll", REG_SZ, false},
      {L"{7A3C0E11-7B00-4000-8000-0000000000C7}", L"", REG_SZ, false},
  };
  // Owned by vectors so that every registration lives until after EnumerateToolbars and is removed
  // only when the test ends.
  std::vector<std::unique_ptr<ClassKey>> classes;
  std::vector<std::unique_ptr<ScratchValue>> values;
  for (const auto& c : cases) {
    classes.push_back(std::make_unique<ClassKey>(c.clsid, L"TavikTest Unsafe", c.server.c_str(),
                                                 false, c.type));
    values.push_back(std::make_unique<ScratchValue>(HKEY_CURRENT_USER, kToolbarKey, c.clsid, false));
  }
  // A class without a server, and a value that names no class.
  ClassKey serverless(L"{7A3C0E11-7B00-4000-8000-0000000000C8}", L"TavikTest Unsafe", nullptr,
                      false);
  ScratchValue serverlessValue(HKEY_CURRENT_USER, kToolbarKey,
                               L"{7A3C0E11-7B00-4000-8000-0000000000C8}", false);
  ScratchValue unregistered(HKEY_CURRENT_USER, kToolbarKey,
                            L"{7A3C0E11-7B00-4000-8000-0000000000C9}", false);

  TSoftInfoList list;
  EnumerateToolbars(list, false);
  for (const auto& c : cases)
    EXPECT_EQ(WithClass(list, c.clsid).size(), c.listed ? 1u : 0u) << ToUtf8(c.server);
  // Neither a class without InprocServer32 nor a Toolbar value that names an unregistered class
  // yields a record.
  EXPECT_TRUE(WithClass(list, L"{7A3C0E11-7B00-4000-8000-0000000000C8}").empty());
  EXPECT_TRUE(WithClass(list, L"{7A3C0E11-7B00-4000-8000-0000000000C9}").empty());
}

// A server path stored in quotes, as installers often write it, names the same file: the toolbar
// is listed with the path unquoted. The quotes do not get a folder past the safe-folder test.
TEST_F(ToolbarsOfExplorer, AQuotedServerPathIsUnquoted) {
  ScratchTree folder(programFiles + L"\\TavikTest Bar");
  ASSERT_TRUE(folder.Usable());
  folder.Write(L"bar.dll", "MZ");
  const std::wstring file = folder / L"bar.dll";
  struct Case { const wchar_t* clsid; std::wstring server; DWORD type; bool listed; } cases[] = {
      {L"{7A3C0E11-7B00-4000-8000-0000000000F1}", L"\"" + file + L"\"", REG_SZ, true},
      {L"{7A3C0E11-7B00-4000-8000-0000000000F2}", L"  \"" + file + L"\" ", REG_SZ, true},
      {L"{7A3C0E11-7B00-4000-8000-0000000000F3}", L"\"" + file + L"\"", REG_EXPAND_SZ, true},
      {L"{7A3C0E11-7B00-4000-8000-0000000000F4}", L"\"" + WindowsFolder() + L"\\tavikbar.dll\"",
       REG_SZ, false},
      {L"{7A3C0E11-7B00-4000-8000-0000000000F5}", L"\"%ProgramFiles%\\TavikTest Bar\\bar.dll\"",
       REG_EXPAND_SZ, false},
      {L"{7A3C0E11-7B00-4000-8000-0000000000F6}", L"\"\"", REG_SZ, false},
  };
  std::vector<std::unique_ptr<ClassKey>> classes;
  std::vector<std::unique_ptr<ScratchValue>> values;
  for (const auto& c : cases) {
    classes.push_back(std::make_unique<ClassKey>(c.clsid, L"TavikTest Quoted", c.server.c_str(),
                                                 false, c.type));
    values.push_back(
        std::make_unique<ScratchValue>(HKEY_CURRENT_USER, kToolbarKey, c.clsid, false));
  }
  TSoftInfoList list;
  EnumerateToolbars(list, false);
  for (const auto& c : cases) {
    auto records = WithClass(list, c.clsid);
    // ASSERT stops the test before records[0] could be read from an empty vector.
    ASSERT_EQ(records.size(), c.listed ? 1u : 0u) << ToUtf8(c.server);
    if (!c.listed) continue;
    EXPECT_EQ(records[0]->ToolbarFile, file) << ToUtf8(c.server);
    EXPECT_EQ(records[0]->InstallLocation, folder.Path() + L"\\") << ToUtf8(c.server);
  }
}

// Runs two passes over one list. The shared kBar listing gives one record per pass, each carrying
// the server of its own view's class, and neither is hidden. The class registered only in the
// 64-bit view shows up in the 64-bit pass alone.
TEST_F(ToolbarsOfExplorer, EachViewReadsItsOwnClasses) {
  ScratchTree folder(programFiles + L"\\TavikTest Bar");
  ASSERT_TRUE(folder.Usable());
  folder.Write(L"bar.dll", "MZ");
  // Separate DLL paths reveal which view's class a record came from.
  folder.Write(L"x64\\bar.dll", "MZ");
  // One class in both views with a server each, listed under HKEY_CURRENT_USER (one key for
  // both views); one class and its listing only in the 64-bit view.
  ClassKey both32(kBar, L"TavikTest Bar", (folder / L"bar.dll").c_str(), false);
  ClassKey both64(kBar, L"TavikTest Bar", (folder / L"x64\\bar.dll").c_str(), true);
  ScratchValue user(HKEY_CURRENT_USER, kToolbarKey, kBar, false);
  const std::wstring only64 = L"{7A3C0E11-7B00-4000-8000-0000000000D1}";
  ClassKey class64(only64, L"TavikTest Bar 64", (folder / L"x64\\bar.dll").c_str(), true);
  ToolbarSubkey machine64(HKEY_LOCAL_MACHINE, only64, true);

  TSoftInfoList list;
  EnumerateToolbars(list, false);
  // Records before this index come from the 32-bit pass.
  const size_t firstPass = list.size();
  EnumerateToolbars(list, true);
  auto bar = WithClass(list, kBar);
  ASSERT_EQ(bar.size(), 2u);
  // The two passes are not compared: both records stay.
  EXPECT_EQ(Visible(bar).size(), 2u);
  // List order follows pass order: the 32-bit record first, then the 64-bit one.
  EXPECT_FALSE(bar[0]->Is64Bit);
  EXPECT_EQ(bar[0]->ToolbarFile, folder / L"bar.dll");
  EXPECT_TRUE(bar[1]->Is64Bit);
  EXPECT_EQ(bar[1]->ToolbarFile, folder / L"x64\\bar.dll");
  auto own = WithClass(list, only64);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_TRUE(own[0]->Is64Bit);
  // The 64-bit-only class must not leak into the 32-bit pass.
  for (size_t i = 0; i < firstPass; ++i) EXPECT_NE(list[i]->ToolbarCLSID, only64);
}

// The uninstall entry of a program, removed at the end.
struct Program {
  // Writes an uninstall entry in the 32-bit machine view. The install folder is stored exactly as
  // given, without a trailing backslash.
  Program(const std::wstring& name, const std::wstring& folder)
      : key(HKEY_LOCAL_MACHINE, kUninstall + name, false) {
    key.SetString(L"", L"DisplayName", name);
    key.SetString(L"", L"UninstallString", L"uninstall.exe");
    key.SetString(L"", L"InstallLocation", folder);
  }
  ScratchKey key;
};

// The matched program record takes the toolbar's class id and file and keeps its own uninstall
// command, while the separate toolbar record becomes hidden. The widget pair shares the same
// folder relation but stays unmerged.
TEST_F(ToolbarsOfExplorer, ProgramThatInstalledTheToolbarBecomesIt) {
  // The program's folder holds the toolbar's (written without the trailing backslash that the
  // toolbar's folder has) and its name says "Toolbar": they are matched through the folders'
  // short forms, since neither name holds the other.
  ScratchTree search(programFiles + L"\\TavikTest Search");
  ASSERT_TRUE(search.Usable());
  search.Write(L"searchbar.dll", "MZ");
  Program searchProgram(L"TavikTest Search Toolbar", search.Path());
  ClassKey searchClass(kBar, L"TavikTest Finder", (search / L"searchbar.dll").c_str(), false);
  ScratchValue searchValue(HKEY_CURRENT_USER, kToolbarKey, kBar, false);

  // The same folder relation without the word: not matched.
  ScratchTree widget(programFiles + L"\\TavikTest Widget");
  ASSERT_TRUE(widget.Usable());
  widget.Write(L"widget.dll", "MZ");
  Program widgetProgram(L"TavikTest Widget Suite", widget.Path());
  const std::wstring widgetClsid = L"{7A3C0E11-7B00-4000-8000-0000000000E1}";
  ClassKey widgetClass(widgetClsid, L"TavikTest Widget Helper", (widget / L"widget.dll").c_str(),
                       false);
  ScratchValue widgetValue(HKEY_CURRENT_USER, kToolbarKey, widgetClsid, false);

  TSoftInfoList list;
  CollectInstalledPrograms(list);
  const TSoftInfo* program = Named(list, L"TavikTest Search Toolbar");
  ASSERT_NE(program, nullptr);
  EXPECT_TRUE(program->IsToolbar);
  EXPECT_FALSE(program->Hidden);
  EXPECT_EQ(program->ToolbarCLSID, kBar);
  EXPECT_EQ(program->ToolbarFile, search / L"searchbar.dll");
  EXPECT_EQ(program->UninstallString, L"uninstall.exe");
  auto toolbar = WithClass(list, kBar);
  ASSERT_EQ(toolbar.size(), 2u);  // the program and the toolbar record
  // The program's record comes first in list order and is the one left visible.
  EXPECT_EQ(toolbar[0], program);
  EXPECT_TRUE(toolbar[1]->Hidden);

  const TSoftInfo* suite = Named(list, L"TavikTest Widget Suite");
  ASSERT_NE(suite, nullptr);
  EXPECT_FALSE(suite->IsToolbar);
  EXPECT_TRUE(suite->ToolbarCLSID.empty());
  auto helper = WithClass(list, widgetClsid);
  ASSERT_EQ(helper.size(), 1u);
  // Without a match, the toolbar record stays visible under its class key's name.
  EXPECT_FALSE(helper[0]->Hidden);
  EXPECT_EQ(helper[0]->DisplayName, L"TavikTest Widget Helper");
}

// Firefox: its uninstall key and the first profile of the user's profiles.ini.
class ToolbarsOfFirefox : public ::testing::Test {
 protected:
  // If the uninstall key were already present, every not-installed case would fail, and the tests
  // create and delete that key. Skipping avoids touching it.
  void SetUp() override {
    if (IsFirefoxInstalled()) GTEST_SKIP() << "Firefox is installed in this prefix";
  }
  // The uninstall key the tests create in the 32-bit machine view. Each ScratchKey holding it
  // removes it again.
  const std::wstring firefoxKey = kUninstall + L"Mozilla Firefox 3.6 (x86 en-US)";
  // Application data folder of the user; profiles.ini and relative profiles are placed below it.
  const std::wstring appData = TAppFrame().UserAppData();
};

// Only a machine key in the 32-bit view counts. The cases show the name may carry a prefix and any
// letter case, while a different product name, the 64-bit view and the user hive do not count.
TEST_F(ToolbarsOfFirefox, InstalledWhenAnUninstallKeyIsNamedAfterIt) {
  struct Case { HKEY root; const wchar_t* name; bool view64; bool installed; } cases[] = {
      {HKEY_LOCAL_MACHINE, L"Mozilla Firefox 3.6 (x86 en-US)", false, true},
      {HKEY_LOCAL_MACHINE, L"TavikTest mozilla FIREFOX", false, true},
      {HKEY_LOCAL_MACHINE, L"Mozilla Firefox 3.6 (x64 en-US)", true, false},
      {HKEY_CURRENT_USER, L"Mozilla Firefox 3.6 (x86 en-US)", false, false},
      {HKEY_LOCAL_MACHINE, L"Mozilla Thunderbird 3.1 (x86 en-US)", false, false},
  };
  for (const auto& c : cases) {
    // The key is removed at the end of each iteration, so every case starts with no key.
    ScratchKey key(c.root, kUninstall + c.name, c.view64);
    EXPECT_EQ(IsFirefoxInstalled(), c.installed)
        << ToUtf8(c.name) << (c.root == HKEY_CURRENT_USER ? " below HKCU" : " below HKLM")
        << (c.view64 ? ", 64-bit view" : "");
  }
}

// Checks the same extensions in two layouts: a profile relative to the application data folder and
// one named by an absolute path. Only two records are expected per installed case. The plain
// manifest, the folder with only chrome.manifest and the packed .xpi give none.
TEST_F(ToolbarsOfFirefox, ToolbarExtensionsOfTheFirstProfile) {
  ScratchTree mozilla(appData + L"\\Mozilla");
  ASSERT_TRUE(mozilla.Usable());
  ScratchTree absolute(TempFolder() + L"TavikTest Profile");
  ASSERT_TRUE(absolute.Usable());
  for (const ScratchTree* tree : {&mozilla, &absolute}) {
    // Both trees get identical contents, so the same expectations hold whichever profile
    // profiles.ini points at.
    const std::wstring base =
        tree == &mozilla ? L"Firefox\\Profiles\\t4v1k0.default\\extensions\\" : L"extensions\\";
    tree->Copy(kFixtures + L"\\attribute\\install.rdf", base + L"quickfind@tavik.test\\install.rdf");
    tree->Copy(kFixtures + L"\\element\\install.rdf",
               base + L"{6a1f3b2c-0d4e-4f5a-8b9c-0123456789ab}\\install.rdf");
    tree->Copy(kFixtures + L"\\plain\\install.rdf", base + L"reader@tavik.test\\install.rdf");
    tree->Write(base + L"empty@tavik.test\\chrome.manifest", "");
    tree->Write(base + L"packed@tavik.test.xpi", "PK");
  }
  // A second profile is never looked at.
  mozilla.Copy(kFixtures + L"\\attribute\\install.rdf",
               L"Firefox\\Profiles\\second\\extensions\\second@tavik.test\\install.rdf");
  // Appended to the first two ini texts. Its extension must never appear, which the count of two
  // checks.
  const std::string second = "[Profile1]\r\nName=second\r\nIsRelative=1\r\nPath=Profiles/second\r\n";

  const std::wstring absoluteFolder = absolute.Path() + L"\\extensions\\";
  // For the relative profile, the expected folder keeps the forward slash from the Path entry, so
  // the path is expected to be joined as written. The third case has no uninstall key, so nothing
  // may be listed even though the profile exists.
  struct Case { std::string ini; bool installed; std::wstring folder; const char* what; } cases[] = {
      {"[General]\r\nStartWithLastProfile=1\r\n\r\n[Profile0]\r\nName=default\r\nIsRelative=1\r\n"
       "Path=Profiles/t4v1k0.default\r\n\r\n" + second,
       true, mozilla / L"Firefox\\Profiles/t4v1k0.default\\extensions\\", "a relative profile"},
      {"[Profile0]\r\nName=default\r\nIsRelative=0\r\nPath=" + ToUtf8(absolute.Path()) + "\r\n" +
           second,
       true, absoluteFolder, "an absolute profile"},
      {"[Profile0]\r\nIsRelative=1\r\nPath=Profiles/t4v1k0.default\r\n", false, L"",
       "Firefox not installed"},
  };
  for (const auto& c : cases) {
    // Rewritten each round; the extension files stay in place from the setup above.
    mozilla.Write(L"Firefox\\profiles.ini", c.ini);
    std::unique_ptr<ScratchKey> firefox;
    // Only installed cases create the uninstall key, and the pointer removes it at the end of the
    // round.
    if (c.installed) firefox = std::make_unique<ScratchKey>(HKEY_LOCAL_MACHINE, firefoxKey, false);

    TSoftInfoList list;
    EnumerateToolbars(list, false);
    std::vector<const TSoftInfo*> extensions;
    for (const auto& r : list)
      if (EndsWithIgnoreCase(r->ToolbarFile, L"install.rdf")) extensions.push_back(r.get());
    if (!c.installed) {
      EXPECT_TRUE(extensions.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(extensions.size(), 2u) << c.what;
    for (const auto* r : extensions) {
      const std::string name = ToUtf8(r->DisplayName);
      EXPECT_TRUE(r->ToolbarCLSID.empty()) << c.what << ": " << name;
      EXPECT_TRUE(r->IsToolbar) << c.what << ": " << name;
      EXPECT_FALSE(r->Hidden) << c.what << ": " << name;
      EXPECT_FALSE(r->Is64Bit) << c.what << ": " << name;
      EXPECT_EQ(r->Publisher, L"-") << c.what << ": " << name;
      EXPECT_TRUE(StartsWithIgnoreCase(r->InstallLocation, c.folder))
          << c.what << ": " << ToUtf8(r->InstallLocation);
      // InstallLocation ends with a separator, so the manifest path is a plain concatenation.
      EXPECT_EQ(r->ToolbarFile, r->InstallLocation + L"install.rdf") << c.what << ": " << name;
      EXPECT_TRUE(FileExists(r->ToolbarFile)) << c.what << ": " << ToUtf8(r->ToolbarFile);
    }
    const TSoftInfo* quickFind = Named(list, L"Tavik QuickFind Toolbar (Firefox)");
    ASSERT_NE(quickFind, nullptr) << c.what;
    // The extension's folder name is the last folder of InstallLocation.
    EXPECT_EQ(quickFind->InstallLocation, c.folder + L"quickfind@tavik.test\\") << c.what;
    EXPECT_NE(Named(list, L"Tavik WeatherToolbar (Firefox)"), nullptr) << c.what;

    // The pass of the 64-bit view leaves Firefox out.
    TSoftInfoList list64;
    EnumerateToolbars(list64, true);
    for (const auto& r : list64) EXPECT_FALSE(EndsWithIgnoreCase(r->ToolbarFile, L"install.rdf"));
  }
}

// The inventory learns whether Firefox is installed from the uninstall keys its registry pass
// listed: only a key of HKEY_LOCAL_MACHINE in the program's own view counts.
TEST_F(ToolbarsOfFirefox, TheInventoryListsExtensionsOnlyWithFirefoxInstalled) {
  ScratchTree mozilla(appData + L"\\Mozilla");
  ASSERT_TRUE(mozilla.Usable());
  mozilla.Copy(kFixtures + L"\\attribute\\install.rdf",
               L"Firefox\\Profiles\\p\\extensions\\quickfind@tavik.test\\install.rdf");
  mozilla.Write(L"Firefox\\profiles.ini", "[Profile0]\r\nIsRelative=1\r\nPath=Profiles/p\r\n");
  // The first case has no key at all. The others put the key in the 64-bit view or the user hive,
  // neither of which may count.
  struct Case { const char* what; HKEY root; bool view64; bool listed; } cases[] = {
      {"no Firefox key", nullptr, false, false},
      {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE, false, true},
      {"HKEY_LOCAL_MACHINE, 64-bit view", HKEY_LOCAL_MACHINE, true, false},
      {"HKEY_CURRENT_USER", HKEY_CURRENT_USER, false, false},
  };
  for (const auto& c : cases) {
    std::unique_ptr<ScratchKey> firefox;
    if (c.root) firefox = std::make_unique<ScratchKey>(c.root, firefoxKey, c.view64);
    TSoftInfoList list;
    CollectInstalledPrograms(list);
    const TSoftInfo* extension = Named(list, L"Tavik QuickFind Toolbar (Firefox)");
    EXPECT_EQ(extension != nullptr, c.listed) << c.what;
    // A listed extension must not be hidden as a duplicate.
    if (extension) EXPECT_FALSE(extension->Hidden) << c.what;
  }
}

// A missing profiles.ini and two profiles with no Path entry must list nothing, even though an
// extension is planted where a path-less profile would resolve.
TEST_F(ToolbarsOfFirefox, AProfileWithoutPathNamesNoFolder) {
  // Without a path the extensions folder would be "\extensions" on the current drive.
  wchar_t saved[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, saved), 0u);
  // Makes C: the current drive, so the rooted "\extensions" would land on the planted folder.
  ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
  ScratchTree root(L"C:\\extensions");
  ScratchTree mozilla(appData + L"\\Mozilla");
  // There is no ASSERT here because the working directory must be restored below on every path.
  // The last EXPECT reports unusable trees instead.
  if (root.Usable() && mozilla.Usable()) {
    root.Copy(kFixtures + L"\\attribute\\install.rdf", L"rooted@tavik.test\\install.rdf");
    ScratchKey firefox(HKEY_LOCAL_MACHINE, firefoxKey, false);
    // The first entry is empty and selects the deletion branch, so that round runs with no
    // profiles.ini at all.
    for (const char* ini : {"", "[Profile0]\r\nIsRelative=0\r\n", "[Profile0]\r\nIsRelative=1\r\n"}) {
      if (*ini)
        mozilla.Write(L"Firefox\\profiles.ini", ini);
      else
        DeleteFileW((mozilla / L"Firefox\\profiles.ini").c_str());
      TSoftInfoList list;
      EnumerateToolbars(list, false);
      for (const auto& r : list)
        EXPECT_FALSE(EndsWithIgnoreCase(r->ToolbarFile, L"install.rdf"))
            << "profiles.ini \"" << ini << "\" gave " << ToUtf8(r->ToolbarFile);
    }
  }
  SetCurrentDirectoryW(saved);
  EXPECT_TRUE(root.Usable() && mozilla.Usable());
}

// Links made by the host (wine.inventory.toolbar_links): an extension folder that is a link, an
// install.rdf that is a link, and a profile whose extensions folder is a link all lead outside the
// profile; uninstalling such a "toolbar" would delete a file there. None of them is listed.
TEST_F(ToolbarsOfFirefox, LinksAreNotFollowed) {
  const char* base = std::getenv("TAVIK_TOOLBAR_LINK_FOLDER");
  // Without the variable the test skips.
  if (!base) GTEST_SKIP() << "needs links made by the host (wine.inventory.toolbar_links)";
  const std::wstring tree = FromUtf8(base);
  const DWORD link = GetFileAttributesW((tree + L"\\linked-profile\\extensions").c_str());
  ASSERT_NE(link, INVALID_FILE_ATTRIBUTES) << "the host made no links";
  // Confirms that the linked extensions folder is a directory reparse point, so the test really
  // goes through a link.
  EXPECT_EQ(link & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT),
            DWORD(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
  // In the plain profile, the file-link extension sits next to the real one, and only the real one
  // may be listed.
  ASSERT_TRUE(FileExists(tree + L"\\profile\\extensions\\filelink@tavik.test\\install.rdf"));

  ScratchTree mozilla(appData + L"\\Mozilla");
  ASSERT_TRUE(mozilla.Usable());
  ScratchKey firefox(HKEY_LOCAL_MACHINE, firefoxKey, false);
  // The plain profile must list just the real extension. The profile whose extensions folder is a
  // link must list nothing.
  struct Case { const wchar_t* profile; std::vector<std::wstring> listed; } cases[] = {
      {L"profile", {L"Tavik Real Toolbar (Firefox)"}},
      {L"linked-profile", {}},
  };
  for (const auto& c : cases) {
    const std::string path = ToUtf8(tree + L"\\" + c.profile);
    mozilla.Write(L"Firefox\\profiles.ini", "[Profile0]\r\nIsRelative=0\r\nPath=" + path + "\r\n");
    TSoftInfoList list;
    EnumerateToolbars(list, false);
    std::vector<std::wstring> listed;
    for (const auto& r : list) {
      if (!EndsWithIgnoreCase(r->ToolbarFile, L"install.rdf")) continue;
      listed.push_back(r->DisplayName);
      // Every listed file must lie under the real extension's folder.
      EXPECT_TRUE(StartsWithIgnoreCase(r->ToolbarFile, tree + L"\\profile\\extensions\\real@"))
          << ToUtf8(c.profile) << ": " << ToUtf8(r->ToolbarFile);
    }
    EXPECT_EQ(listed, c.listed) << ToUtf8(c.profile);
  }
}

// Reads names written in attribute and element forms, UTF-8 with a byte order mark, and UTF-16. A
// missing file or a folder gives an empty name. Results are trimmed before comparing, so
// surrounding whitespace goes unchecked.
TEST(ToolbarExtensionName, ReadFromTheFile) {
  const std::wstring folder = TempFolder() + L"TavikTest Manifest";
  ScratchTree tree(folder);
  ASSERT_TRUE(tree.Usable());
  const std::string element = "<em:name>Tavik Bar Toolbar</em:name><em:id>x</em:id>";
  // Builds UTF-16LE by hand: the FF FE byte order mark, then each ASCII byte followed by a zero
  // byte.
  std::string utf16 = "\xFF\xFE";
  for (char c : element) utf16 += std::string{c, '\0'};
  tree.Write(L"utf16.rdf", utf16);
  struct Case { std::wstring file; const wchar_t* name; } cases[] = {
      {kFixtures + L"\\attribute\\install.rdf", L"Tavik QuickFind Toolbar"},
      {kFixtures + L"\\element\\install.rdf", L"Tavik WeatherToolbar"},
      {kFixtures + L"\\plain\\install.rdf", L"Tavik Page Reader"},  // UTF-8 with its mark
      {tree / L"utf16.rdf", L"Tavik Bar Toolbar"},
      {tree / L"missing.rdf", L""},
      {tree.Path(), L""},  // a folder
  };
  for (const auto& c : cases)
    EXPECT_EQ(Trim(ReadExtensionName(c.file)), c.name) << ToUtf8(c.file);
}

}  // namespace
}  // namespace tavik
