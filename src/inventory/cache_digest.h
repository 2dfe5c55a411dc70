// The MD5 digest that guards a software cache entry, taken by the system's cryptography
// (CryptoAPI of advapi32, whose base provider has MD5 on every supported system).
#pragma once

#include <windows.h>
#include <wincrypt.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavik {

// The text in the system ANSI code page; characters that the code page lacks become its default
// character (no best-fit replacements). Empty when the system cannot convert it.
std::string SystemAnsiBytes(std::wstring_view text);

// An MD5 context of the system's base provider, kept for a batch of digests. Not shared between
// threads.
class Md5Hasher {
 public:
  Md5Hasher();
  ~Md5Hasher();
  Md5Hasher(const Md5Hasher&) = delete;
  Md5Hasher& operator=(const Md5Hasher&) = delete;

  // RFC 1321 digest of the bytes; nothing when the system offers no MD5.
  std::optional<std::array<uint8_t, 16>> Digest(std::string_view bytes) const;
  // The cache entry's digest of an install-date text and an uninstall command, as 32 lower-case
  // hexadecimal digits; empty when it cannot be taken.
  std::wstring CacheDigest(std::wstring_view installDate, std::wstring_view uninstallString) const;

 private:
  HCRYPTPROV provider_ = 0;
};

}  // namespace tavik
