// The values of one open registry key, for a reader that takes many of them by name. Each
// registry call is a round trip to the registry (under Wine, to its server), and a query by name
// costs one even for a name that is not there. So when the key holds no more values than the
// reader will ask for, they are all read at once, one RegEnumValueW each, after RegQueryInfoKeyW
// has counted and sized them; otherwise each name is queried when it is asked for. The answers
// are those of ReadStringValue and ReadIntegerValue either way.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tavik {

class TKeyValues {
 public:
  // `key` must stay open while the values are asked for; `askedNames` is how many names the
  // reader will ask for at most.
  TKeyValues(HKEY key, size_t askedNames);
  TKeyValues(const TKeyValues&) = delete;
  TKeyValues& operator=(const TKeyValues&) = delete;

  // The number of the key's subkeys, as counted with its values; -1 when it could not be counted.
  long SubkeyCount() const { return subkeys_; }

  // A string or expandable-string value, unexpanded, cut at its first null; false (and `out`
  // untouched) when it is missing or of another type.
  bool String(const wchar_t* name, std::wstring& out) const;
  // A 32-bit integer value, sign-extended; false (and `out` untouched) otherwise.
  bool Integer(const wchar_t* name, int64_t& out) const;

 private:
  struct Value {
    std::wstring name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
  };
  bool ReadAll(DWORD count, DWORD longestName, DWORD largestData);
  // The value read at once under this name; nullptr when there is none, or when only the
  // registry can tell (`ask` then says so).
  const Value* Find(const wchar_t* name, bool& ask) const;

  HKEY key_;
  long subkeys_ = -1;
  bool readAll_ = false;
  // A name with other than ASCII characters may equal an asked name under the registry's own
  // case rules; such a key is asked again for a name not found among the others.
  bool otherNames_ = false;
  std::vector<Value> values_;
};

}  // namespace tavik
