// Operations that newer systems added are looked up at run time, so that the program still loads
// on the oldest system it supports; a missing one yields nullptr and the caller falls back.
#pragma once

#include <windows.h>

namespace tavik {

template <typename Function>
Function LookupSystemFunction(const wchar_t* module, const char* name) {
  HMODULE handle = GetModuleHandleW(module);
  if (!handle) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(handle, name)));
}

}  // namespace tavik
