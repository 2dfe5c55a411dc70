#include "uninstall/run_rules.h"

#include <climits>

#include "sys/text.h"

namespace tavik {

int RunEntryIndex(std::wstring_view entry) {
  const std::wstring text = Trim(entry);
  if (text.empty() || text.size() > 10) return -1;
  long long value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return -1;
    value = value * 10 + (c - L'0');
  }
  return value > INT_MAX ? -1 : int(value);
}

bool IsIgnoredBrowser(std::wstring_view exeName) {
  static constexpr std::wstring_view kBrowsers[] = {L"iexplore.exe", L"firefox.exe", L"chrome.exe",
                                                    L"opera.exe", L"safari.exe"};
  for (std::wstring_view browser : kBrowsers)
    if (EqualsIgnoreCase(exeName, browser)) return true;
  return false;
}

std::wstring WaitProgressText(std::wstring_view caption, int tick) {
  if (tick < 0) tick = 0;
  return std::wstring(caption) + std::wstring(size_t(1 + (tick % 50) / 10), L'.');
}

int NextWaitTick(int tick) { return (tick + 1) % 50; }

}  // namespace tavik

namespace tavik {

namespace {

bool IsHex(wchar_t c) {
  return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

// "{8-4-4-4-12}" at `at`; its length (38) or 0.
size_t GuidLengthAt(std::wstring_view text, size_t at) {
  static constexpr std::wstring_view kForm = L"{########-####-####-####-############}";
  if (text.size() - at < kForm.size()) return 0;
  for (size_t i = 0; i < kForm.size(); ++i) {
    const wchar_t c = text[at + i];
    if (kForm[i] == L'#' ? !IsHex(c) : c != kForm[i]) return 0;
  }
  return kForm.size();
}

}  // namespace

std::wstring MsiSilentUninstallCommand(std::wstring_view command) {
  std::wstring text = Trim(command);
  size_t at = 0;
  const bool quoted = !text.empty() && text[0] == L'"';
  if (quoted) at = 1;
  std::wstring_view rest(text);
  rest.remove_prefix(at);
  // The program: msiexec or msiexec.exe, possibly with a folder in front.
  const size_t end = quoted ? rest.find(L'"') : rest.find(L' ');
  std::wstring program(rest.substr(0, end == std::wstring_view::npos ? rest.size() : end));
  const size_t slash = program.find_last_of(L"\\/");
  if (slash != std::wstring::npos) program.erase(0, slash + 1);
  if (!EqualsIgnoreCase(program, L"msiexec") && !EqualsIgnoreCase(program, L"msiexec.exe"))
    return L"";
  if (end == std::wstring_view::npos) return L"";
  rest.remove_prefix(end + (quoted ? 1 : 0));
  const std::wstring arguments = Trim(rest);
  if (arguments.size() < 2 || (arguments[0] != L'/' && arguments[0] != L'-')) return L"";
  const wchar_t verb = AsciiUpper(arguments[1]);
  if (verb != L'I' && verb != L'X') return L"";
  size_t guid = 2;
  while (guid < arguments.size() && arguments[guid] == L' ') ++guid;
  const size_t length = GuidLengthAt(arguments, guid);
  if (length == 0 || Trim(std::wstring_view(arguments).substr(guid + length)).size() != 0)
    return L"";
  return L"MsiExec.exe /X" + arguments.substr(guid, length) + L" /qn /norestart";
}

}  // namespace tavik
