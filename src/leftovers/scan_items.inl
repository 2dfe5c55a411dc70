// Template members of TNamedList (included by scan_items.h).
#pragma once

#include "sys/text.h"

namespace tavik {

template <typename T>
T* TNamedList<T>::Find(std::wstring_view name) const {
  auto it = index_.find(AsciiLower(name));
  return it == index_.end() ? nullptr : items_[it->second].second.get();
}

template <typename T>
T* TNamedList<T>::Add(std::wstring_view name, std::unique_ptr<T> item) {
  T* raw = item.get();
  index_.emplace(AsciiLower(name), items_.size());
  items_.emplace_back(std::wstring(name), std::move(item));
  return raw;
}

template <typename T>
void TNamedList<T>::Append(TNamedList&& other) {
  for (auto& [name, item] : other.items_) Add(name, std::move(item));
  other.Clear();
}

template <typename T>
void TNamedList<T>::Clear() {
  items_.clear();
  index_.clear();
}

}  // namespace tavik
