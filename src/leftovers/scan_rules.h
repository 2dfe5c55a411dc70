// Text rules of the leftover scan: the search key and its matching rule, key path pieces, the
// classes-root twin of a machine class key and the Enum key of a service's device.
#pragma once

#include <string>
#include <string_view>

namespace tavik {

// The search key of an install folder: lower-cased, with a trailing backslash; empty for empty.
std::wstring SearchKeyText(std::wstring_view folder);

// True when the lower-cased text contains the search key; an empty key matches nothing.
bool MatchesSearchKey(std::wstring_view text, std::wstring_view searchKey);
// The same after a backslash is appended to a non-empty text that lacks one, so that the install
// folder written without its trailing backslash matches too.
bool MatchesSearchKeyAsFolder(std::wstring_view text, std::wstring_view searchKey);

// The text after the last backslash; empty when there is none.
std::wstring LastPathComponent(std::wstring_view path);

// The path of a "SOFTWARE\Classes\..." key as seen under the classes root: the path without its
// first 17 characters (the length of "\SOFTWARE\Classes"), so "SOFTWARE\Classes\CLSID\{x}" gives
// "CLSID\{x}" and "\SOFTWARE\Classes\Installer\" gives "\Installer\".
std::wstring ClassesRootTwin(std::wstring_view machinePath);

// A key path joined from a base and a name, with exactly one backslash between them, and without
// the leading or trailing backslashes the registry does not report.
std::wstring JoinKeyPath(std::wstring_view base, std::wstring_view name);

// The Enum key of a device instance path ("Root\LEGACY_ACME\0000"): the path without its last
// piece when it has more than one ("Root\LEGACY_ACME"), and that key's name ("LEGACY_ACME").
struct DeviceKey {
  std::wstring Path;  // below SYSTEM\CurrentControlSet\Enum
  std::wstring Name;
};
DeviceKey DeviceEnumKey(std::wstring_view devicePath);

}  // namespace tavik
