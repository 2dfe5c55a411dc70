/*
 * Reduces a command line or icon reference to the file it names, consulting the machine only
 * through the ProgramFileContext. The steps run in a fixed order: strip marks and switches, expand
 * a leading variable or \SystemRoot, trim, re-anchor at the drive letter, and finally look up a
 * rundll32 target. Small helpers give a path's folder part, an executable search prefix and an
 * icon index.
 */
#include "inventory/program_file_text.h"

#include <climits>

#include "sys/text.h"

namespace tavik {

namespace {

void EraseFirst(std::wstring& text, std::wstring_view part) {
  size_t at = text.find(part);
  if (at != std::wstring::npos) text.erase(at, part.size());
}

void CutAt(std::wstring& text, std::wstring_view mark) {
  size_t at = text.find(mark);
  if (at != std::wstring::npos) text.erase(at);
}

}  // namespace

std::wstring ExtractProgramFile(std::wstring_view input, const ProgramFileContext& context) {
  std::wstring text(input);
  // Only the first ";" is erased; the first "/" cuts off everything after it, switches included.
  EraseFirst(text, L";");
  CutAt(text, L"/");
  EraseFirst(text, L"\\??\\");

  // A variable of the environment at the start of the text, followed by a backslash.
  for (std::wstring_view variable : {L"%windir%", L"%systemroot%", L"%programfiles%"}) {
    if (!ContainsIgnoreCase(text, variable)) continue;
    std::wstring value;
    if (!context.ExpandVariable(variable, value)) continue;
    // The drop length skips the variable plus its backslash. Example: for "%windir%\x.exe", 8 + 1
    // = 9 characters go, leaving value + "\x.exe"; any doubled backslash is then collapsed.
    size_t drop = variable.size() + 1;
    text = value + L"\\" + (drop < text.size() ? text.substr(drop) : std::wstring());
    text = ReplaceAll(text, L"\\\\", L"\\");
  }

  constexpr std::wstring_view kSystemRoot = L"\\systemroot";
  // Example: "\SystemRoot\system32\x.exe" becomes WindowsFolder() + "\system32\x.exe".
  if (StartsWithIgnoreCase(text, kSystemRoot))
    text = context.WindowsFolder() + text.substr(kSystemRoot.size());

  EraseFirst(text, L"%1");
  // This removes an icon index or rundll32 entry point after the comma.
  CutAt(text, L",");
  // Switches after the program: what stands before the first " -". (Cutting at the first "-"
  // of the whole text would also cut a path such as "C:\my-tool\x.exe -s".)
  CutAt(text, L" -");

  // Every character up to '"' is trimmed from both ends: control characters, blanks, '!' and the
  // quote itself.
  size_t first = 0, last = text.size();
  while (first < last && text[first] <= L'"') ++first;
  while (last > first && text[last - 1] <= L'"') --last;
  text = text.substr(first, last - first);
  CutAt(text, L"\"");
  size_t drive = text.find(L":\\");
  // The text is re-anchored at the drive letter. Example: in "xx C:\a.exe" the ":\" is at 4, so 3
  // characters are erased, giving "C:\a.exe".
  if (drive != std::wstring::npos && drive > 1) text.erase(0, drive - 1);

  constexpr std::wstring_view kRunDll = L"rundll32.exe ";
  // The DLL is tried as given, then in the Windows folder, then in the System folder; when none
  // exists, the whole text is returned.
  if (StartsWithIgnoreCase(text, kRunDll)) {
    std::wstring rest = text.substr(kRunDll.size());
    if (context.FileExists(rest)) return rest;
    std::wstring inWindows = context.WindowsFolder() + L"\\" + rest;
    if (context.FileExists(inWindows)) return inWindows;
    std::wstring inSystem = context.SystemFolder() + L"\\" + rest;
    if (context.FileExists(inSystem)) return inSystem;
  }
  return text;
}

std::wstring FolderOfPath(std::wstring_view path) {
  // The cut falls after the last backslash or colon, so "C:x" gives "C:"; a path with neither
  // gives empty.
  size_t cut = path.find_last_of(L"\\:");
  return cut == std::wstring_view::npos ? std::wstring() : std::wstring(path.substr(0, cut + 1));
}

std::wstring ExecutableSearchPrefix(std::wstring_view displayName) {
  size_t nonBlank = 0;
  for (wchar_t c : displayName)
    if (c != L' ') ++nonBlank;
  // Blanks count toward the length but not the cap: "A B" has 2 non-blanks, so it gives "A ".
  size_t length = nonBlank < 5 ? nonBlank : 5;
  return std::wstring(displayName.substr(0, length));
}

int IconIndexOf(std::wstring_view reference) {
  size_t comma = reference.rfind(L',');
  if (comma == std::wstring_view::npos) return 0;
  std::wstring number = Trim(reference.substr(comma + 1));
  if (number.empty()) return 0;
  size_t i = 0;
  bool negative = false;
  if (number[0] == L'-' || number[0] == L'+') {
    negative = number[0] == L'-';
    i = 1;
  }
  if (i == number.size()) return 0;
  long long value = 0;
  for (; i < number.size(); ++i) {
    if (number[i] < L'0' || number[i] > L'9') return 0;
    value = value * 10 + (number[i] - L'0');
    // INT_MAX + 1 is still allowed so that "-2147483648" fits; anything larger gives 0.
    if (value > INT_MAX + 1LL) return 0;
  }
  if (negative) value = -value;
  if (value > INT_MAX || value < INT_MIN) return 0;
  return static_cast<int>(value);
}

}  // namespace tavik
