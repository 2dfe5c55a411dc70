/*
 * Reads an open registry key's full name through NtQueryKey, which is looked up in ntdll at run
 * time, and compares two keys by those names. RegistryKeyName tries at most three times, growing
 * its buffer whenever the system reports it too small, and gives an empty name on any failure.
 * IsSameRegistryKey never calls two keys the same when the first name is empty.
 */
#include "sys/key_identity.h"

#include <vector>

#include "sys/system_functions.h"
#include "sys/text.h"

namespace tavik {

namespace {

// KEY_INFORMATION_CLASS KeyNameInformation and its KEY_NAME_INFORMATION: a byte count and the
// name, not null-terminated.
constexpr int kKeyNameInformation = 3;
using NtQueryKeyFn = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
constexpr LONG kBufferTooSmall = LONG(0xC0000023);
constexpr LONG kBufferOverflow = LONG(0x80000005);

}  // namespace

std::wstring RegistryKeyName(HKEY key) {
  static const auto queryKey = LookupSystemFunction<NtQueryKeyFn>(L"ntdll.dll", "NtQueryKey");
  if (!queryKey || !key) return {};
  std::vector<ULONG> buffer(128);  // ULONGs keep the byte count aligned
  for (int attempt = 0; attempt < 3; ++attempt) {
    ULONG needed = 0;
    const ULONG size = ULONG(buffer.size() * sizeof(ULONG));
    const LONG status = queryKey(key, kKeyNameInformation, buffer.data(), size, &needed);
    if (status == kBufferTooSmall || status == kBufferOverflow) {
      // A too-small status that asks for no more than was already given cannot be cured by
      // growing, so it ends the tries.
      if (needed <= size) return {};
      // The +1 rounds up an odd byte count: 514 needed gives 129 ULONGs, 516 bytes.
      buffer.resize(needed / sizeof(ULONG) + 1);
      continue;
    }
    if (status < 0 || needed < sizeof(ULONG)) return {};
    const ULONG bytes = buffer[0];
    // A name longer than what follows the leading count in the buffer is refused.
    if (bytes > size - sizeof(ULONG)) return {};
    const auto* name = reinterpret_cast<const wchar_t*>(buffer.data() + 1);
    return std::wstring(name, bytes / sizeof(wchar_t));
  }
  return {};
}

bool IsSameRegistryKey(HKEY a, HKEY b) {
  const std::wstring first = RegistryKeyName(a);
  return !first.empty() && EqualsIgnoreCase(first, RegistryKeyName(b));
}

}  // namespace tavik
