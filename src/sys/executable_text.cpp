#include "sys/executable_text.h"

#include "sys/text.h"

namespace tavik {

namespace {

constexpr std::wstring_view kExecutableExtensions[] = {
    L".exe", L".dll", L".ocx", L".sys", L".cpl", L".bpl", L".cmd",
    L".vbs", L".ser", L".bin", L".drv", L".com", L".bat", L".vxd",
};

constexpr std::wstring_view kRunDll = L"RUNDLL32.EXE";
constexpr size_t kRunDllParametersStart = 13;  // after "RUNDLL32.EXE" and one separator
constexpr size_t kRunDllParametersMax = 255;

}  // namespace

std::wstring CutAfterExecutableExtension(std::wstring_view text) {
  const std::wstring lower = AsciiLower(text);
  size_t end = std::wstring::npos;
  for (std::wstring_view extension : kExecutableExtensions) {
    size_t at = lower.find(extension);
    if (at != std::wstring::npos && (end == std::wstring::npos || at + extension.size() < end))
      end = at + extension.size();
  }
  return std::wstring(end == std::wstring::npos ? text : text.substr(0, end));
}

std::wstring ExpandCommandFolders(std::wstring_view text, const CommandFolders& folders) {
  std::wstring result = ReplaceAll(text, L"%WINDOWS%", folders.windows);
  result = ReplaceAll(result, L"%SYSTEM%", folders.system);
  result = ReplaceAll(result, L"%APP%\\", folders.program);
  return ReplaceAll(result, L"%APP%/", folders.program);
}

ShellOpenRequest ShellOpenRequestFor(std::wstring_view text) {
  if (EqualsIgnoreCase(text.substr(0, kRunDll.size()), kRunDll)) {
    std::wstring_view parameters;
    if (text.size() > kRunDllParametersStart)
      parameters = text.substr(kRunDllParametersStart, kRunDllParametersMax);
    return {L"RunDll32.exe", std::wstring(parameters)};
  }
  return {std::wstring(text), {}};
}

}  // namespace tavik
