/*
 * Opens an accepted web address through the shell, trying ShellExecuteW on the address first and
 * then on iexplore.exe with the address as its parameter.
 */
#include "sys/web_address.h"

#include <shellapi.h>

#include "sys/address_scheme.h"

namespace tavik {

namespace {

// ShellExecuteW's HINSTANCE is compared as a number, not used as a handle.
bool Started(HINSTANCE result) { return reinterpret_cast<INT_PTR>(result) > 32; }

}  // namespace

bool OpenWebAddress(HWND owner, const std::wstring& address) {
  if (!IsOpenableAddress(address)) return false;
  if (Started(ShellExecuteW(owner, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL)))
    return true;
  return Started(ShellExecuteW(owner, L"open", L"iexplore.exe", address.c_str(), nullptr,
                               SW_SHOWNORMAL));
}

}  // namespace tavik
