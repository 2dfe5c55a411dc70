#include "leftovers/regedit_scan.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include "sys/folders.h"
#include "sys/text.h"
#include "test_support/registry_fixture.h"

namespace tavik {
namespace {

using test::ScratchFolder;
using test::ScratchKey;

constexpr wchar_t kScratch[] = L"Software\\TavikTest\\Scan";

std::string Describe(const TShowRegInfo& item) {
  return ToUtf8(item.KeyPath + L" | " + item.ValueName + L" = " + item.ValueData);
}

TEST(RegeditScan, AddKeyRecordsTheWholeTreeKeyBeforeSubkeysBeforeValues) {
  ScratchKey key(HKEY_CURRENT_USER, kScratch, false);
  key.SetString(L"Tool", L"", L"default");
  key.SetString(L"Tool", L"Path", L"C:\\App\\tool.exe");
  key.SetString(L"Tool\\shell\\open\\command", L"", L"C:\\App\\tool.exe %1");
  key.SetDword(L"Tool\\shell", L"Flags", 3);
  key.CreateSubkey(L"Tool\\Empty");

  TShowRegInfoList regs;
  TFileInfoList files;
  TRegeditScanClasses scan;
  TSoftInfo record;
  scan.Init(&regs, &files, nullptr, record, nullptr);
  TGroupList list;
  const std::wstring base = std::wstring(kScratch) + L"\\Tool";
  TRegeditItemGroup* group = scan.AddKey(list, HKEY_CURRENT_USER, L"Tool", L"\\" + base);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->KeyPath, base);
  EXPECT_EQ(group->IsKey, 1);

  std::vector<std::wstring> seen;
  for (const TShowRegInfo& item : regs) {
    EXPECT_EQ(item.RootKey, 0x80000001u) << Describe(item);
    seen.push_back(item.KeyPath.substr(base.size()) + L"|" + item.ValueName + L"|" +
                   item.ValueData);
  }
  // Subkeys come in the registry's order; check the relative order the walk guarantees.
  auto at = [&](const std::wstring& entry) {
    return std::find(seen.begin(), seen.end(), entry) - seen.begin();
  };
  ASSERT_EQ(seen.size(), 9u);
  EXPECT_EQ(at(L"||"), 0);
  EXPECT_LT(at(L"\\shell||"), at(L"\\shell\\open||"));
  EXPECT_LT(at(L"\\shell\\open\\command||C:\\App\\tool.exe %1"), at(L"\\shell|Flags|3"));
  EXPECT_LT(at(L"\\Empty||"), at(L"||default"));
  EXPECT_LT(at(L"\\shell|Flags|3"), at(L"||default"));
  EXPECT_LT(at(L"||default"), at(L"|Path|C:\\App\\tool.exe"));
  EXPECT_EQ(at(L"|Path|C:\\App\\tool.exe"), 8);
  EXPECT_NE(group->Children.Find(L"SHELL"), nullptr);
  EXPECT_NE(group->Values.Find(L"path"), nullptr);

  // The same name in the same list is recorded once, whatever the path; a key the scan recorded
  // already is recorded once, whichever list asks again.
  EXPECT_EQ(scan.AddKey(list, HKEY_CURRENT_USER, L"TOOL", L"\\" + base + L"\\shell"), nullptr);
  EXPECT_EQ(regs.size(), 9u);
  TGroupList other;
  EXPECT_NE(scan.AddKey(other, HKEY_CURRENT_USER, L"Tool", base + L"\\Empty"), nullptr);
  EXPECT_TRUE(other.Contains(L"Tool"));
  EXPECT_EQ(regs.size(), 9u);
  // A key that does not open records nothing.
  EXPECT_EQ(scan.AddKey(other, HKEY_CURRENT_USER, L"Missing", base + L"\\Missing"), nullptr);
  EXPECT_EQ(regs.size(), 9u);
  EXPECT_FALSE(other.Contains(L"Missing"));

  scan.Clear();
  EXPECT_TRUE(regs.empty());
}

TEST(RegeditScan, ValueText) {
  ScratchKey key(HKEY_CURRENT_USER, kScratch, false);
  key.SetString(L"", L"Sz", L"plain");
  key.SetString(L"", L"Expand", L"%WINDIR%\\x", REG_EXPAND_SZ);
  key.SetDword(L"", L"Negative", 0xFFFFFFFE);
  const char bytes[] = {'a', 'b', 'c'};
  key.SetBytes(L"", L"NoZero", REG_BINARY, bytes, sizeof(bytes));
  const char cut[] = {'x', 'y', 0, 'z'};
  key.SetBytes(L"", L"Cut", REG_BINARY, cut, sizeof(cut));
  const wchar_t multi[] = L"ab\0cd\0";
  key.SetBytes(L"", L"Multi", REG_MULTI_SZ, multi, sizeof(multi));
  key.SetBytes(L"", L"ShortNumber", REG_DWORD, bytes, 2);
  key.SetString(L"", L"", L"");

  UniqueKey opened;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kScratch, 0, KEY_READ, opened.put()),
            ERROR_SUCCESS);
  struct Case {
    const wchar_t* name;
    const wchar_t* text;
  } cases[] = {
      {L"Sz", L"plain"},       {L"Expand", L"%WINDIR%\\x"}, {L"Negative", L"-2"},
      {L"NoZero", L"abc"},     {L"Cut", L"xy"},             {L"Multi", L"a"},
      {L"ShortNumber", L""},   {L"Missing", L""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReadValueText(opened.get(), c.name), c.text) << ToUtf8(c.name);

  // A value with neither a name nor text gives no item.
  TShowRegInfoList regs;
  TRegeditScanClasses scan;
  scan.Init(&regs, nullptr, nullptr, TSoftInfo(), nullptr);
  scan.AddValue(L"", opened.get(), HKEY_CURRENT_USER, nullptr, kScratch);
  EXPECT_TRUE(regs.empty());
  TRegeditItemGroup group;
  scan.AddValue(L"Negative", opened.get(), HKEY_CURRENT_USER, &group, std::wstring(L"\\") + kScratch);
  ASSERT_EQ(regs.size(), 1u);
  EXPECT_EQ(regs[0].KeyPath, kScratch);
  EXPECT_EQ(regs[0].ValueData, L"-2");
  EXPECT_FALSE(regs[0].IsKey());
  EXPECT_NE(group.Values.Find(L"Negative"), nullptr);
}

TEST(RegeditScan, SearchKeyOfAnInstallLocation) {
  ScratchFolder folder(L"TavikScanKey");
  folder.WriteFile(L"tool.exe");
  const std::wstring lower = AsciiLower(folder.Path()) + L"\\";
  EXPECT_EQ(DeriveSearchKey(folder.Path()), lower);
  EXPECT_EQ(DeriveSearchKey(folder.Path() + L"\\"), lower);
  EXPECT_EQ(DeriveSearchKey(folder.Path() + L"\\tool.exe"), lower);  // a file: its folder
  EXPECT_EQ(DeriveSearchKey(L"C:\\Program Files\\Gone App"), L"c:\\program files\\gone app\\");
  EXPECT_EQ(DeriveSearchKey(L""), L"");

  // Folders shared by many programs or by the system give no key at all.
  std::vector<std::wstring> shared = {L"C:\\", L"c:", L"C:\\\\", L"\\\\server\\share",
                                      WindowsFolder(), SystemFolder(), TempFolder()};
  for (int csidl : {CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILES_COMMON, CSIDL_APPDATA,
                    CSIDL_COMMON_APPDATA, CSIDL_PERSONAL, CSIDL_DESKTOPDIRECTORY,
                    CSIDL_STARTMENU, CSIDL_PROFILE})
    shared.push_back(SpecialFolderPath(csidl));
  shared.push_back(SpecialFolderPath(CSIDL_PROGRAM_FILES) + L"\\");
  shared.push_back(AsciiUpper(WindowsFolder()));
  for (const std::wstring& path : shared) {
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(DeriveSearchKey(path), L"") << ToUtf8(path);
  }
  std::wstring profile = SpecialFolderPath(CSIDL_PROFILE);
  EXPECT_EQ(DeriveSearchKey(profile.substr(0, profile.rfind(L'\\'))), L"")
      << "the folder of all profiles";
}

TEST(RegeditScan, OpensKeysInTheRecordsView) {
  BOOL wow64 = FALSE;
  IsWow64Process(GetCurrentProcess(), &wow64);
  if (!wow64) GTEST_SKIP() << "one registry view only";
  ScratchKey key64(HKEY_LOCAL_MACHINE, L"Software\\TavikTest\\ScanView", true);
  key64.SetString(L"", L"Where", L"64");
  TShowRegInfoList regs;
  TRegeditScanClasses scan;
  TSoftInfo record;
  scan.Init(&regs, nullptr, nullptr, record, nullptr);
  TGroupList list;
  EXPECT_EQ(scan.AddKey(list, HKEY_LOCAL_MACHINE, L"v", L"Software\\TavikTest\\ScanView"), nullptr);
  record.Is64Bit = true;
  scan.Init(&regs, nullptr, nullptr, record, nullptr);
  EXPECT_NE(scan.AddKey(list, HKEY_LOCAL_MACHINE, L"v", L"Software\\TavikTest\\ScanView"), nullptr);
  EXPECT_EQ(regs.size(), 2u);
}

// A window of the test whose handler cancels the scan, as the uninstall window's Cancel button
// does while the scan pumps messages.
class CancelWindow {
 public:
  static constexpr UINT kCancelMessage = WM_APP + 7;
  explicit CancelWindow(TRegeditScanClasses& scan) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TavikScanCancelTest";
    RegisterClassW(&windowClass);
    window_ = CreateWindowW(L"TavikScanCancelTest", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&scan));
  }
  ~CancelWindow() { DestroyWindow(window_); }
  HWND Handle() const { return window_; }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kCancelMessage) {
      reinterpret_cast<TRegeditScanClasses*>(GetWindowLongPtrW(window, GWLP_USERDATA))->Cancel();
      return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }
  HWND window_;
};

TEST(RegeditScan, CancelFromAMessageHandlerStopsTheWholeScan) {
  ScratchFolder folder(L"TavikScanCancel");
  folder.WriteFile(L"tool.exe");
  TSoftInfo record;
  record.DisplayName = L"Tavik Cancel Test";
  record.InstallLocation = folder.Path();
  record.KeyPath = L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TavikCancelTest";

  TShowRegInfoList regs;
  TFileInfoList files;
  TRegeditScanClasses scan;
  scan.Init(&regs, &files, nullptr, record, nullptr);
  scan.Scan();  // not cancelled: the install folder and its file are found
  EXPECT_FALSE(scan.WasCancelled());
  EXPECT_EQ(scan.State(), ScanState::Idle);
  ASSERT_EQ(files.size(), 2u);

  CancelWindow window(scan);
  ASSERT_NE(window.Handle(), nullptr);
  PostMessageW(window.Handle(), CancelWindow::kCancelMessage, 0, 0);
  scan.Scan();
  EXPECT_TRUE(scan.WasCancelled());
  EXPECT_EQ(scan.State(), ScanState::Idle);
  EXPECT_TRUE(files.empty()) << "the file system is scanned after the cancel";

  // The next scan starts afresh.
  scan.Scan();
  EXPECT_FALSE(scan.WasCancelled());
  EXPECT_EQ(files.size(), 2u);
}

}  // namespace
}  // namespace tavik
