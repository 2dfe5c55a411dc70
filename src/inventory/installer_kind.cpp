#include "inventory/installer_kind.h"

#include "sys/text.h"

namespace tavik {

namespace {

bool IsHex(wchar_t c) {
  return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Whether `arguments` holds `word` as a whole blank-separated argument (ASCII case ignored).
bool HasArgument(std::wstring_view arguments, std::wstring_view word) {
  size_t at = 0;
  while (at < arguments.size()) {
    while (at < arguments.size() && arguments[at] == L' ') ++at;
    size_t end = arguments.find(L' ', at);
    if (end == std::wstring_view::npos) end = arguments.size();
    if (EqualsIgnoreCase(arguments.substr(at, end - at), word)) return true;
    at = end;
  }
  return false;
}

// "unins000.exe": Inno Setup names its uninstaller "unins" and a three-digit number.
bool IsInnoUninstallerName(std::wstring_view name) {
  return name.size() == 12 && StartsWithIgnoreCase(name, L"unins") && IsDigit(name[5]) &&
         IsDigit(name[6]) && IsDigit(name[7]) && EndsWithIgnoreCase(name, L".exe");
}

// The program that a command starts with: its quoted text, or the text up to the first blank.
std::wstring_view LeadingProgram(std::wstring_view command) {
  if (!command.empty() && command.front() == L'"') {
    const size_t close = command.find(L'"', 1);
    return command.substr(1, close == std::wstring_view::npos ? std::wstring_view::npos : close - 1);
  }
  return command.substr(0, command.find(L' '));
}

// Windows Installer's own program with /I or /X (any case, a folder in front).
bool IsMsiExecCommand(std::wstring_view command) {
  const std::wstring text = Trim(command);
  const std::wstring_view program = FileNameOf(LeadingProgram(text));
  if (!EqualsIgnoreCase(program, L"msiexec") && !EqualsIgnoreCase(program, L"msiexec.exe"))
    return false;
  const std::wstring arguments = ArgumentsAfterProgram(text, L"");
  return arguments.size() >= 2 && (arguments[0] == L'/' || arguments[0] == L'-') &&
         (AsciiUpper(arguments[1]) == L'I' || AsciiUpper(arguments[1]) == L'X');
}

}  // namespace

std::wstring_view KeyNameOf(std::wstring_view keyPath) {
  const size_t slash = keyPath.find_last_of(L'\\');
  return slash == std::wstring_view::npos ? keyPath : keyPath.substr(slash + 1);
}

bool IsProductCode(std::wstring_view text) {
  static constexpr std::wstring_view kForm = L"{########-####-####-####-############}";
  if (text.size() != kForm.size()) return false;
  for (size_t i = 0; i < kForm.size(); ++i)
    if (kForm[i] == L'#' ? !IsHex(text[i]) : text[i] != kForm[i]) return false;
  return true;
}

std::wstring_view FileNameOf(std::wstring_view path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

std::wstring ArgumentsAfterProgram(std::wstring_view command, std::wstring_view program) {
  const std::wstring text = Trim(command);
  std::wstring_view rest(text);
  if (!rest.empty() && rest.front() == L'"') {
    const size_t close = rest.find(L'"', 1);
    return close == std::wstring_view::npos ? std::wstring() : Trim(rest.substr(close + 1));
  }
  if (!program.empty() && StartsWithIgnoreCase(rest, program)) return Trim(rest.substr(program.size()));
  const size_t blank = rest.find(L' ');
  return blank == std::wstring_view::npos ? std::wstring() : Trim(rest.substr(blank + 1));
}

std::wstring LauncherScheme(std::wstring_view command) {
  size_t from = 0;
  while (true) {
    const size_t marker = command.find(L"://", from);
    if (marker == std::wstring_view::npos) return {};
    size_t start = marker;
    // A scheme: a letter, then letters, digits, '+', '-' or '.'.
    while (start > 0) {
      const wchar_t c = command[start - 1];
      const bool schemeChar = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') ||
                              IsDigit(c) || c == L'+' || c == L'-' || c == L'.';
      if (!schemeChar) break;
      --start;
    }
    while (start < marker && !((command[start] >= L'a' && command[start] <= L'z') ||
                               (command[start] >= L'A' && command[start] <= L'Z')))
      ++start;
    const std::wstring scheme = AsciiLower(command.substr(start, marker - start));
    // One letter is a drive ("C://" is a path written loosely).
    if (scheme.size() > 1 && scheme != L"http" && scheme != L"https" && scheme != L"file")
      return scheme;
    from = marker + 3;
  }
}

InstallerKind RecogniseInstaller(const InstallerEvidence& e) {
  if (!LauncherScheme(e.UninstallString).empty()) return InstallerKind::StoreManaged;
  // Burn writes its bundle's registration values into the entry of every bundle.
  if (!e.BundleCachePath.empty() || !e.BundleProviderKey.empty() || !e.BundleUpgradeCode.empty())
    return InstallerKind::WixBurn;
  const std::wstring_view file = FileNameOf(e.UninstallerFile);
  // Inno Setup names the key "<AppId>_is1", writes its "Inno Setup: ..." values, and keeps its
  // uninstaller's log "unins000.dat" beside "unins000.exe".
  if (EndsWithIgnoreCase(e.KeyName, L"_is1") || e.InnoSetupValues ||
      (IsInnoUninstallerName(file) && e.InnoDataBeside))
    return InstallerKind::InnoSetup;
  const std::wstring arguments = ArgumentsAfterProgram(e.UninstallString, e.UninstallerFile);
  if (EqualsIgnoreCase(file, L"Update.exe") && HasArgument(arguments, L"--uninstall"))
    return InstallerKind::Squirrel;
  // InstallShield keeps its setup in "InstallShield Installation Information\{code}" and starts
  // it with -runfromtemp; its older uninstaller is IsUninst.exe.
  if (ContainsIgnoreCase(e.UninstallString, L"\\InstallShield Installation Information\\") ||
      HasArgument(arguments, L"-runfromtemp") || EqualsIgnoreCase(file, L"IsUninst.exe"))
    return InstallerKind::InstallShield;
  if (e.WindowsInstaller == 1 || IsMsiExecCommand(e.UninstallString))
    return InstallerKind::WindowsInstaller;
  if (e.NsisUninstaller) return InstallerKind::Nsis;
  return InstallerKind::Unknown;
}

namespace {

struct KindNames {
  InstallerKind kind;
  const wchar_t* id;
  const wchar_t* name;
};
constexpr KindNames kKindNames[] = {
    {InstallerKind::Unknown, L"unknown", L"Unknown"},
    {InstallerKind::WindowsInstaller, L"msi", L"Windows Installer"},
    {InstallerKind::Nsis, L"nsis", L"NSIS"},
    {InstallerKind::InnoSetup, L"inno", L"Inno Setup"},
    {InstallerKind::WixBurn, L"burn", L"WiX Burn"},
    {InstallerKind::InstallShield, L"installshield", L"InstallShield"},
    {InstallerKind::Squirrel, L"squirrel", L"Squirrel"},
    {InstallerKind::StoreManaged, L"store", L"Store or launcher"},
};

const KindNames& NamesOf(InstallerKind kind) {
  for (const KindNames& names : kKindNames)
    if (names.kind == kind) return names;
  return kKindNames[0];
}

}  // namespace

const wchar_t* InstallerKindId(InstallerKind kind) { return NamesOf(kind).id; }
const wchar_t* InstallerKindName(InstallerKind kind) { return NamesOf(kind).name; }

}  // namespace tavik
