// Fuzz target: the safety gate's text rules over paths, key paths and registry texts (outside
// input: install locations, values and saved scans). Nothing crashes, a comparable path is its own
// comparable form, and what lies inside a folder is never outside it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "leftovers/safety_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint32_t roots[] = {0x80000000u, 0x80000001u, 0x80000002u, 0x80000003u, 0x80000005u};
  const uint32_t root = roots[data[0] % 5];
  std::wstring text;
  for (size_t i = 1; i + 1 < size; i += 2) text.push_back(wchar_t(data[i] | (data[i + 1] << 8)));

  const std::wstring path = tavik::ComparablePath(text);
  if (!path.empty()) {
    if (tavik::ComparablePath(path) != path) __builtin_trap();
    if (!tavik::IsSameOrInside(path, path)) __builtin_trap();
    (void)tavik::IsRootPath(path);
    (void)tavik::PathPieces(path);
    // The folder's own search key never names a path outside it.
    std::wstring key = path;
    if (key.back() != L'\\') key += L'\\';
    if (tavik::NamesPathOutside(key + L"x.exe", key)) __builtin_trap();
  }
  (void)tavik::NamesPathOutside(text, L"c:\\program files\\acme\\");
  (void)tavik::ComparableKeyPath(root, text);
  (void)tavik::IsDegenerateKey(root, text);
  const tavik::TClassKey classKey = tavik::ClassKeyOf(root, text);
  (void)tavik::IsWindowsClass(classKey.name);
  (void)tavik::IsOwnPartOfSharedClass(classKey.rest, true);
  return 0;
}
