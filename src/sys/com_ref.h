// TComRef: the owner of one COM interface pointer; releases it when it goes.
#pragma once

namespace tavik {

template <typename Interface>
class TComRef {
 public:
  TComRef() = default;
  ~TComRef() {
    if (p_ != nullptr) p_->Release();
  }
  TComRef(const TComRef&) = delete;
  TComRef& operator=(const TComRef&) = delete;
  Interface* operator->() const { return p_; }
  Interface* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For the functions that hand out an interface through a void** (or Interface**) parameter.
  void** put() { return reinterpret_cast<void**>(&p_); }
  Interface** put_typed() { return &p_; }

 private:
  Interface* p_ = nullptr;
};

}  // namespace tavik
