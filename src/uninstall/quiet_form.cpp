#include "uninstall/quiet_form.h"

#include "sys/text.h"
#include "uninstall/run_rules.h"

namespace tavik {

namespace {

QuietForm Refused(std::wstring reason) {
  QuietForm form;
  form.refusal = std::move(reason);
  return form;
}

QuietForm FromKind(std::wstring command) {
  QuietForm form;
  form.source = QuietSource::Kind;
  form.command = std::move(command);
  return form;
}

// `"program" switches[ rest]`; refused when there is no program or its path holds a quote.
QuietForm ProgramWith(std::wstring_view program, std::wstring_view switches,
                      std::wstring_view rest, InstallerKind kind) {
  const std::wstring path = Trim(program);
  if (path.empty())
    return Refused(std::wstring(InstallerKindName(kind)) + L" entry without an uninstaller file");
  if (path.find(L'"') != std::wstring::npos)
    return Refused(std::wstring(InstallerKindName(kind)) + L" uninstaller path with a quote");
  std::wstring command = L"\"" + path + L"\" " + std::wstring(switches);
  if (!rest.empty()) command += L" " + std::wstring(rest);
  return FromKind(std::move(command));
}

// The Windows Installer product's form: from an MsiExec command, else from a key named by the
// product code of an entry that says it is a Windows Installer product.
std::wstring MsiForm(const InstallerEvidence& e) {
  std::wstring command = MsiSilentUninstallCommand(e.UninstallString);
  if (command.empty() && e.WindowsInstaller == 1 && IsProductCode(e.KeyName))
    command = L"MsiExec.exe /X" + e.KeyName + L" /qn /norestart";
  return command;
}

std::wstring Unquoted(std::wstring_view text) {
  std::wstring path = Trim(text);
  if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"')
    path = path.substr(1, path.size() - 2);
  return path;
}

}  // namespace

QuietForm QuietFormOf(const std::wstring& entryQuiet, InstallerKind kind,
                      const InstallerEvidence& e) {
  if (!Trim(entryQuiet).empty()) {
    QuietForm form;
    form.source = QuietSource::Entry;
    form.command = Trim(entryQuiet);
    return form;
  }
  const std::wstring rest = ArgumentsAfterProgram(e.UninstallString, e.UninstallerFile);
  switch (kind) {
    case InstallerKind::WindowsInstaller: {
      std::wstring command = MsiForm(e);
      if (command.empty()) return Refused(L"Windows Installer entry without a product code");
      return FromKind(std::move(command));
    }
    case InstallerKind::InstallShield: {
      std::wstring command = MsiForm(e);
      if (command.empty()) return Refused(L"InstallShield setup without a response file");
      return FromKind(std::move(command));
    }
    case InstallerKind::Nsis:
      return ProgramWith(e.UninstallerFile, L"/S", rest, kind);
    case InstallerKind::InnoSetup:
      return ProgramWith(e.UninstallerFile, L"/VERYSILENT /SUPPRESSMSGBOXES /NORESTART", rest,
                         kind);
    case InstallerKind::WixBurn: {
      const std::wstring bundle = Unquoted(e.BundleCachePath);
      return ProgramWith(bundle.empty() ? e.UninstallerFile : bundle,
                         L"/uninstall /quiet /norestart", L"", kind);
    }
    case InstallerKind::Squirrel:
      return ProgramWith(e.UninstallerFile, L"--uninstall -s", L"", kind);
    case InstallerKind::StoreManaged:
      return Refused(L"managed by a store or launcher (" + LauncherScheme(e.UninstallString) +
                     L"://), which removes it itself");
    case InstallerKind::Unknown:
      break;
  }
  return Refused(L"unknown installer");
}

const wchar_t* QuietSourceId(QuietSource source) {
  switch (source) {
    case QuietSource::Entry: return L"entry";
    case QuietSource::Kind: return L"kind";
    case QuietSource::None: break;
  }
  return L"none";
}

}  // namespace tavik
