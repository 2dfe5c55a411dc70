// Fuzz target: command texts (uninstall strings from the registry) cut after their program's
// extension, the program's own command texts, and search texts percent-encoded for a web
// address. Checks that the rules never crash and keep their promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sys/executable_text.h"
#include "sys/text.h"
#include "sys/url_encode_text.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;  // upper-case digits are never written
}

// Undoes UrlEncodeBytes; the fuzzer checks that nothing is lost.
std::string Decode(const std::string& encoded) {
  std::string bytes;
  for (size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] == '+') {
      bytes += ' ';
    } else if (encoded[i] == '%') {
      Check(i + 2 < encoded.size());
      const int high = HexValue(encoded[i + 1]), low = HexValue(encoded[i + 2]);
      Check(high >= 0 && low >= 0);
      bytes += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      bytes += encoded[i];
    }
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  const std::string encoded = tavik::UrlEncodeBytes(bytes);
  for (char c : encoded)
    Check((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
          std::string_view("@!$'()*-._+%").find(c) != std::string_view::npos);
  Check(Decode(encoded) == bytes);

  const std::wstring text = tavik::FromUtf8(bytes);
  const std::wstring cut = tavik::CutAfterExecutableExtension(text);
  Check(text.compare(0, cut.size(), cut) == 0);
  if (cut.size() != text.size()) {
    Check(cut.size() >= 4 && cut[cut.size() - 4] == L'.');
    // Nothing earlier in the text was an extension already.
    Check(tavik::CutAfterExecutableExtension(cut.substr(0, cut.size() - 1)) ==
          cut.substr(0, cut.size() - 1));
  }

  const tavik::CommandFolders folders{L"C:\\Windows", L"C:\\Windows\\system32", L"D:\\App\\"};
  const std::wstring expanded = tavik::ExpandCommandFolders(text, folders);
  // The folders hold no "%", so no variable survives or appears.
  for (const wchar_t* variable : {L"%WINDOWS%", L"%SYSTEM%", L"%APP%\\", L"%APP%/"})
    Check(expanded.find(variable) == std::wstring::npos);
  const tavik::ShellOpenRequest request = tavik::ShellOpenRequestFor(expanded);
  Check(request.parameters.size() <= 255);
  Check(request.parameters.empty() || request.file == L"RunDll32.exe");
  return 0;
}
