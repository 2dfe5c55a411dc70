#include "inventory/cache_digest.h"

#include <algorithm>
#include <climits>

#include "inventory/software_cache.h"

namespace tavik {

namespace {

// The hash object of one digest.
class HashObject {
 public:
  HashObject(HCRYPTPROV provider, ALG_ID algorithm) {
    if (provider && !CryptCreateHash(provider, algorithm, 0, 0, &hash_)) hash_ = 0;
  }
  ~HashObject() {
    if (hash_) CryptDestroyHash(hash_);
  }
  HashObject(const HashObject&) = delete;
  HashObject& operator=(const HashObject&) = delete;
  HCRYPTHASH get() const { return hash_; }

 private:
  HCRYPTHASH hash_ = 0;
};

}  // namespace

std::string SystemAnsiBytes(std::wstring_view text) {
  if (text.empty() || text.size() > size_t(INT_MAX)) return {};
  for (DWORD flags : {DWORD(WC_NO_BEST_FIT_CHARS), DWORD(0)}) {
    int length = WideCharToMultiByte(CP_ACP, flags, text.data(), int(text.size()), nullptr, 0,
                                     nullptr, nullptr);
    if (length <= 0) {
      // Code pages such as UTF-8 take no flags.
      if (flags != 0 && GetLastError() == ERROR_INVALID_FLAGS) continue;
      return {};
    }
    std::string bytes(size_t(length), '\0');
    if (WideCharToMultiByte(CP_ACP, flags, text.data(), int(text.size()), bytes.data(), length,
                            nullptr, nullptr) != length)
      return {};
    return bytes;
  }
  return {};
}

Md5Hasher::Md5Hasher() {
  if (!CryptAcquireContextW(&provider_, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT))
    provider_ = 0;
}

Md5Hasher::~Md5Hasher() {
  if (provider_) CryptReleaseContext(provider_, 0);
}

std::optional<std::array<uint8_t, 16>> Md5Hasher::Digest(std::string_view bytes) const {
  HashObject hash(provider_, CALG_MD5);
  if (!hash.get()) return std::nullopt;
  // CryptHashData takes at most 4 GB at a time; the texts here are far shorter, but a longer
  // input is still hashed whole.
  while (!bytes.empty()) {
    DWORD chunk = DWORD(std::min<size_t>(bytes.size(), 1u << 30));
    if (!CryptHashData(hash.get(), reinterpret_cast<const BYTE*>(bytes.data()), chunk, 0))
      return std::nullopt;
    bytes.remove_prefix(chunk);
  }
  std::array<uint8_t, 16> digest{};
  DWORD length = DWORD(digest.size());
  if (!CryptGetHashParam(hash.get(), HP_HASHVAL, digest.data(), &length, 0) ||
      length != digest.size())
    return std::nullopt;
  return digest;
}

std::wstring Md5Hasher::CacheDigest(std::wstring_view installDate,
                                    std::wstring_view uninstallString) const {
  std::wstring input = CacheDigestInput(installDate, uninstallString);
  std::string bytes = SystemAnsiBytes(input);
  // A text that cannot be converted has no digest; an empty text has the digest of no bytes.
  if (bytes.empty() && !input.empty()) return {};
  auto digest = Digest(bytes);
  return digest ? DigestHexText(*digest) : std::wstring();
}

}  // namespace tavik
