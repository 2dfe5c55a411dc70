#include "sys/regedit_jump.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "sys/text.h"
#include "test_support/registry_fixture.h"
#include "test_support/remote_controls.h"

namespace tavik {
namespace {

using test::ScratchKey;

constexpr wchar_t kUninstall[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

HWND Editor() { return FindWindowW(L"RegEdit_RegEdit", nullptr); }

struct ChildSearch {
  const wchar_t* name;
  HWND found;
};

BOOL CALLBACK MatchClass(HWND child, LPARAM data) {
  auto* search = reinterpret_cast<ChildSearch*>(data);
  wchar_t name[64];
  if (GetClassNameW(child, name, 64) && lstrcmpiW(name, search->name) == 0) {
    search->found = child;
    return FALSE;
  }
  return TRUE;
}

HWND Child(HWND parent, const wchar_t* className) {
  ChildSearch search{className, nullptr};
  EnumChildWindows(parent, MatchClass, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Ends the editor that the test started, also when an assertion stops the test halfway.
class EditorCloser {
 public:
  ~EditorCloser() {
    if (HWND editor = Editor()) EXPECT_TRUE(test::EndWindowProcess(editor));
  }
};

// The key the editor's tree has selected, as its status bar shows it ("<computer>\HKEY_...").
std::wstring SelectedKeyPath(HWND editor) {
  return test::WindowText(Child(editor, L"msctls_statusbar32"));
}

std::wstring SelectedValueName(HWND editor) {
  const HWND list = Child(editor, L"SysListView32");
  const int selected = int(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
  if (selected < 0) return L"<none selected>";
  return test::RemoteListItemText(list, selected).value_or(L"<unreadable>");
}

// Under Wine the editor started by this 32-bit process is Wine's 64-bit regedit, which shows
// the 64-bit view: the fixture keys live there.
TEST(RegistryEditorJump, SelectsTheKeyAndTheValueTypedIntoTheEditor) {
  ASSERT_EQ(Editor(), nullptr) << "an editor from elsewhere is open; the test would drive it";
  const std::wstring guid = L"{7E1D5A0C-3B6F-4C1A-9D2E-5F8A7B6C4D3E}";
  ScratchKey product(HKEY_LOCAL_MACHINE, std::wstring(kUninstall) + L"\\" + guid, true);
  for (const wchar_t* name : {L"DisplayIcon", L"DisplayName", L"DisplayVersion", L"Publisher"})
    product.SetString(L"", name, L"x");
  // Two keys that share their first ten letters: typing must go past them.
  ScratchKey lumen(HKEY_LOCAL_MACHINE, std::wstring(kUninstall) + L"\\TavikJump_Lumen", true);
  lumen.SetString(L"", L"DisplayName", L"Lumen");
  ScratchKey orbit(HKEY_LOCAL_MACHINE, std::wstring(kUninstall) + L"\\TavikJump_Orbit-2.1", true);
  for (const wchar_t* name : {L"Comments", L"DisplayName", L"DisplayName2", L"UninstallString"})
    orbit.SetString(L"", name, L"x");
  EditorCloser closer;

  struct Case {
    std::wstring keyText;
    std::wstring selected;  // the end of the status bar's path
  } cases[] = {
      // The first jump starts the editor; the key text has no leading backslash.
      {L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + guid,
       L"\\HKEY_LOCAL_MACHINE\\" + std::wstring(kUninstall) + L"\\" + guid},
      // The second one finds it, collapses its tree from the key above and walks down again.
      {L"\\HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
       L"TavikJump_Orbit-2.1",
       L"\\HKEY_LOCAL_MACHINE\\" + std::wstring(kUninstall) + L"\\TavikJump_Orbit-2.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.keyText));
    ASSERT_TRUE(JumpToRegistryEditor(c.keyText, L"DisplayName", true));
    const HWND editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(IsZoomed(editor));
    const std::wstring path = SelectedKeyPath(editor);
    EXPECT_TRUE(EndsWithIgnoreCase(path, c.selected)) << "selected: " << ToUtf8(path);
    EXPECT_EQ(ToUtf8(SelectedValueName(editor)), "DisplayName");
  }
}

}  // namespace
}  // namespace tavik
