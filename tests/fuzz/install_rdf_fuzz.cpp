// install.rdf bytes through the text decoding and the extension-name reading: no crash, and a
// name holds only blanks, digits and ASCII letters, and only where the text has "em:name".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "inventory/extension_name.h"
#include "sys/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring text =
      tavik::InstallRdfText(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::wstring name = tavik::ExtensionNameFromText(text);
  for (wchar_t c : name)
    if (!(c == L' ' || (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') ||
          (c >= L'a' && c <= L'z')))
      std::abort();
  if (!name.empty() && !tavik::ContainsIgnoreCase(text, L"em:name")) std::abort();
  if (name.size() > text.size()) std::abort();
  return 0;
}
