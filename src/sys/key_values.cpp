#include "sys/key_values.h"

#include <algorithm>
#include <cstring>

#include "sys/registry.h"
#include "sys/text.h"

namespace tavik {

namespace {

bool IsAscii(const std::wstring& text) {
  for (wchar_t c : text)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

TKeyValues::TKeyValues(HKEY key, size_t askedNames) : key_(key) {
  DWORD subkeys = 0, values = 0, longestName = 0, largestData = 0;
  if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                       &longestName, &largestData, nullptr, nullptr) != ERROR_SUCCESS)
    return;
  subkeys_ = long(subkeys);
  if (values <= askedNames) readAll_ = ReadAll(values, longestName, largestData);
}

bool TKeyValues::ReadAll(DWORD count, DWORD longestName, DWORD largestData) {
  std::vector<wchar_t> name(size_t(longestName) + 1);
  std::vector<BYTE> data(size_t(largestData) + sizeof(wchar_t));
  values_.reserve(count);
  // The count is trusted: asking past it would cost one more round trip per key. A value added
  // meanwhile is missed, as a query by name made a moment earlier would have missed it.
  for (DWORD index = 0; index < count; ++index) {
    DWORD nameLength = DWORD(name.size()), dataSize = DWORD(data.size()), type = 0;
    LONG status = RegEnumValueW(key_, index, name.data(), &nameLength, nullptr, &type, data.data(),
                                &dataSize);
    // A value that grew since it was counted: larger buffers, and the same index again. After a
    // few rounds the key is left to the queries by name.
    for (int attempt = 0; status == ERROR_MORE_DATA && attempt < 3; ++attempt) {
      name.resize(16384);  // the longest name the registry allows, and its null
      data.resize(std::max<size_t>(data.size() * 2, size_t(dataSize) + sizeof(wchar_t)));
      nameLength = DWORD(name.size());
      dataSize = DWORD(data.size());
      status = RegEnumValueW(key_, index, name.data(), &nameLength, nullptr, &type, data.data(),
                             &dataSize);
    }
    if (status == ERROR_NO_MORE_ITEMS) return true;
    if (status != ERROR_SUCCESS) {
      values_.clear();
      otherNames_ = false;
      return false;
    }
    Value value;
    value.name.assign(name.data(), nameLength);
    value.type = type;
    value.data.assign(data.begin(), data.begin() + dataSize);
    if (!IsAscii(value.name)) otherNames_ = true;
    values_.push_back(std::move(value));
  }
  return true;
}

const TKeyValues::Value* TKeyValues::Find(const wchar_t* name, bool& ask) const {
  ask = !readAll_;
  if (!readAll_) return nullptr;
  for (const Value& value : values_)
    if (EqualsIgnoreCase(value.name, name)) return &value;
  ask = otherNames_;
  return nullptr;
}

bool TKeyValues::String(const wchar_t* name, std::wstring& out) const {
  bool ask = false;
  const Value* value = Find(name, ask);
  if (ask) return ReadStringValue(key_, name, out);
  if (!value || (value->type != REG_SZ && value->type != REG_EXPAND_SZ)) return false;
  const wchar_t* text = reinterpret_cast<const wchar_t*>(value->data.data());
  const size_t length = value->data.size() / sizeof(wchar_t);
  size_t end = 0;
  while (end < length && text[end] != L'\0') ++end;
  out.assign(text, end);
  return true;
}

bool TKeyValues::Integer(const wchar_t* name, int64_t& out) const {
  bool ask = false;
  const Value* value = Find(name, ask);
  if (ask) return ReadIntegerValue(key_, name, out);
  if (!value || value->type != REG_DWORD || value->data.size() != sizeof(DWORD)) return false;
  DWORD number = 0;
  memcpy(&number, value->data.data(), sizeof(number));
  out = static_cast<int32_t>(number);
  return true;
}

}  // namespace tavik
