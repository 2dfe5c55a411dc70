// Registry reading for the class, COM and shell areas of the leftover scan. The areas walk whole
// branches (every class identifier, class and interface), so they open subkeys relative to a key
// already open, enumerate names into one fixed buffer (a key name has at most 255 characters)
// and read a value with one registry call where the data fits a buffer on the stack.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "leftovers/regedit_scan.h"
#include "sys/handles.h"

namespace tavik::class_scan {

// Keys the areas read, below their roots, as the leftover items show them.
inline constexpr wchar_t kMachineClasses[] = L"SOFTWARE\\Classes";
inline constexpr wchar_t kMachineClsid[] = L"SOFTWARE\\Classes\\CLSID";
inline constexpr wchar_t kUserClsid[] = L"Software\\Classes\\CLSID";
inline constexpr wchar_t kMachineAppId[] = L"SOFTWARE\\Classes\\AppID";
inline constexpr wchar_t kMachineTypeLib[] = L"SOFTWARE\\Classes\\TypeLib";
inline constexpr wchar_t kMachineInterface[] = L"SOFTWARE\\Classes\\Interface";
inline constexpr wchar_t kIeToolbar[] = L"SOFTWARE\\Microsoft\\Internet Explorer\\Toolbar";
inline constexpr wchar_t kIeExtensions[] = L"SOFTWARE\\Microsoft\\Internet Explorer\\Extensions";
inline constexpr wchar_t kIeWebBrowser[] =
    L"Software\\Microsoft\\Internet Explorer\\Toolbar\\WebBrowser";
inline constexpr wchar_t kPreApproved[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Ext\\PreApproved";
// The machine's extension settings live at this path below the classes (not below SOFTWARE).
inline constexpr wchar_t kExtSettingsMachine[] =
    L"SOFTWARE\\Classes\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Ext\\Settings";
inline constexpr wchar_t kExtSettingsUser[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Ext\\Settings";
inline constexpr wchar_t kExtStats[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Ext\\Stats";
inline constexpr wchar_t kBrowserHelperObjects[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper Objects";
inline constexpr wchar_t kAppPaths[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths";
inline constexpr wchar_t kShellExtensions[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions";
inline constexpr wchar_t kControlPanelCpls[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Control Panel\\Cpls";
inline constexpr wchar_t kClients[] = L"SOFTWARE\\Clients";

// Lets the window process its messages; true when the scan is to stop. Called once per element
// of every loop of the areas.
inline bool StopRequested(TRegeditScanClasses& scan) {
  scan.PumpMessages();
  return scan.Cancelled();
}

// `name` below an open key, or an empty owner when it does not open.
inline UniqueKey OpenSubkey(HKEY parent, const wchar_t* name, REGSAM access) {
  UniqueKey key;
  if (RegOpenKeyExW(parent, name, 0, access, key.put()) != ERROR_SUCCESS) key.reset();
  return key;
}

// How many subkeys an open key has; 0 when the key cannot tell.
inline DWORD SubkeyCount(HKEY key) {
  DWORD count = 0;
  if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    return 0;
  return count;
}

// The subkey names of an open key, one at a time in the registry's order.
class SubkeyNames {
 public:
  explicit SubkeyNames(HKEY key) : key_(key) {}
  // Moves to the next name; false at the end or when the key cannot be read on.
  bool Next() {
    for (;;) {
      DWORD length = kNameSize;
      LONG status = RegEnumKeyExW(key_, index_++, name_, &length, nullptr, nullptr, nullptr,
                                  nullptr);
      if (status == ERROR_SUCCESS) {
        length_ = length;
        return true;
      }
      if (status != ERROR_MORE_DATA) return false;  // a name no key can have: passed over
    }
  }
  const wchar_t* Name() const { return name_; }
  std::wstring_view View() const { return {name_, length_}; }

 private:
  static constexpr DWORD kNameSize = 256;
  HKEY key_;
  DWORD index_ = 0;
  DWORD length_ = 0;
  wchar_t name_[kNameSize];
};

// All subkey names of an open key in the registry's order.
inline std::vector<std::wstring> SubkeyNameList(HKEY key) {
  std::vector<std::wstring> names;
  SubkeyNames reader(key);
  while (reader.Next()) names.emplace_back(reader.View());
  return names;
}

// The value text (see ReadValueText) of the value `name` of an open key (null or "" for the
// default value); empty when it is missing.
inline std::wstring ValueText(HKEY key, const wchar_t* name) {
  BYTE stack[1024];
  DWORD type = 0, size = sizeof(stack);
  LONG status = RegQueryValueExW(key, name, nullptr, &type, stack, &size);
  if (status == ERROR_SUCCESS) return ValueTextFromData(type, stack, size);
  if (status != ERROR_MORE_DATA) return {};
  std::vector<BYTE> data;
  for (int attempt = 0; attempt < 4; ++attempt) {
    data.resize(size + 2);
    size = DWORD(data.size());
    status = RegQueryValueExW(key, name, nullptr, &type, data.data(), &size);
    if (status == ERROR_SUCCESS) return ValueTextFromData(type, data.data(), size);
    if (status != ERROR_MORE_DATA) return {};
  }
  return {};
}

// The default value text of `parent`\`name`; false when that subkey does not open.
inline bool SubkeyDefaultText(HKEY parent, const wchar_t* name, REGSAM access,
                              std::wstring& text) {
  UniqueKey key = OpenSubkey(parent, name, access);
  if (!key) return false;
  text = ValueText(key.get(), nullptr);
  return true;
}

// True when an open key has a value of that name (a name is never empty here: an empty name
// would ask for the default value).
inline bool HasNamedValue(HKEY key, const std::wstring& name) {
  return !name.empty() &&
         RegQueryValueExW(key, name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// The values of an open key with their text, one at a time in the registry's order; the name
// and data buffers are measured once and reused.
class ValueTexts {
 public:
  explicit ValueTexts(HKEY key) : key_(key) {
    DWORD maxName = 0, maxData = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         &maxName, &maxData, nullptr, nullptr) == ERROR_SUCCESS) {
      name_.resize(maxName + 2);
      data_.resize(maxData + 2);
    } else {
      done_ = true;
    }
  }
  // Moves to the next value; false at the end.
  bool Next() {
    while (!done_) {
      DWORD length = DWORD(name_.size()), type = 0, size = DWORD(data_.size());
      LONG status = RegEnumValueW(key_, index_, name_.data(), &length, nullptr, &type,
                                  data_.data(), &size);
      if (status == ERROR_MORE_DATA) {
        // A value grew since the key was measured: measure again and retry this index.
        name_.resize(name_.size() * 2);
        data_.resize(std::max<size_t>(data_.size() * 2, size_t(size) + 2));
        continue;
      }
      if (status != ERROR_SUCCESS) break;
      ++index_;
      nameText_.assign(name_.data(), length);
      text_ = ValueTextFromData(type, data_.data(), size);
      return true;
    }
    done_ = true;
    return false;
  }
  const std::wstring& Name() const { return nameText_; }
  const std::wstring& Text() const { return text_; }

 private:
  HKEY key_;
  DWORD index_ = 0;
  bool done_ = false;
  std::vector<wchar_t> name_;
  std::vector<BYTE> data_;
  std::wstring nameText_;
  std::wstring text_;
};

}  // namespace tavik::class_scan
