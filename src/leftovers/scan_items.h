// The leftover items a scan produces (registry keys and values, files and folders) and the group
// tree the scanner keeps per category to record each key once.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "leftovers/ownership_rules.h"

namespace tavik {

// One registry leftover: a key (empty value name and data) or a value of a key.
struct TShowRegInfo {
  uint32_t RootKey = 0;     // 0x80000000 classes root, 0x80000001 current user, 0x80000002 machine
  std::wstring KeyPath;     // below the root, without a leading backslash
  std::wstring ValueName;   // empty for a key item (and for a key's default value)
  std::wstring ValueData;   // the value as text; empty for a key item
  uint32_t Reserved = 0;
  // The item lies in the 64-bit view of the registry: the record's view, or the installer's
  // machine data, which 64-bit systems keep in that view only.
  bool View64 = false;

  bool IsKey() const { return ValueName.empty() && ValueData.empty(); }
};

// One file-system leftover.
struct TFileInfo {
  std::wstring Path;
  int64_t Size = 0;            // bytes; 0 for folders
  double LastWriteTime = 0;    // local time as a day number; 0 when the path is not there
  int32_t Kind = 0;            // 1 file, 0 folder
  int32_t IconIndex = 0;       // into the scan's image list
};

inline constexpr int32_t kFileKind = 1;
inline constexpr int32_t kFolderKind = 0;

using TShowRegInfoList = std::vector<TShowRegInfo>;
using TFileInfoList = std::vector<TFileInfo>;

// An item the scan found as the program's by its rules and the safety gate kept: what it is, why,
// and whose it is. Shown so that a wrong refusal is seen, never silent.
struct TKeptItem {
  enum class Kind : uint8_t { Key, Value, File, Folder };
  Kind kind = Kind::Key;
  uint32_t RootKey = 0;     // registry items, as TShowRegInfo
  std::wstring KeyPath;
  std::wstring ValueName;
  bool View64 = false;
  std::wstring Path;        // files and folders
  TKeepReason Reason = TKeepReason::None;
  std::wstring Owner;       // the program the reason names, when it names one
  std::wstring ReasonText;  // the reason in English words
};
using TKeptItemList = std::vector<TKeptItem>;

uint32_t RootKeyCode(HKEY root);

// Names to owned objects in insertion order; look-ups ignore ASCII letter case.
template <typename T>
class TNamedList {
 public:
  T* Find(std::wstring_view name) const;
  bool Contains(std::wstring_view name) const { return Find(name) != nullptr; }
  // Appends `item` under `name` (a name may appear twice when added this way) and returns it.
  T* Add(std::wstring_view name, std::unique_ptr<T> item);
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const std::wstring& NameAt(size_t i) const { return items_[i].first; }
  T* At(size_t i) const { return items_[i].second.get(); }
  // Moves every entry of `other` to the end of this list.
  void Append(TNamedList&& other);
  void Clear();

 private:
  std::vector<std::pair<std::wstring, std::unique_ptr<T>>> items_;
  std::unordered_map<std::wstring, size_t> index_;  // folded name -> first entry of that name
};

// One recorded value of a key group.
struct TRegeditItemInfo {
  std::wstring ValueName;
  std::wstring ValueData;
  std::wstring KeyPath;
  uint32_t Reserved = 0;
  uint32_t RootKey = 0;
};

// A recorded key (IsKey 1) or a label that names a branch ("Toolbar", "Components": IsKey 0).
struct TRegeditItemGroup {
  TNamedList<TRegeditItemGroup> Children;
  TNamedList<TRegeditItemInfo> Values;
  uint8_t IsKey = 0;
  uint32_t Reserved = 0;
  uint32_t RootKey = 0;
  std::wstring KeyPath;
};

using TGroupList = TNamedList<TRegeditItemGroup>;

// A new label group `name` in `list` (always appended, even when the name is there already).
TRegeditItemGroup* AddLabelGroup(TGroupList& list, std::wstring_view name);
// The label group `name` of `list`: the first of that name, or a new one.
TRegeditItemGroup* LabelGroup(TGroupList& list, std::wstring_view name);

}  // namespace tavik

#include "leftovers/scan_items.inl"
