// Fuzz target: uninstall commands and install-date texts as installers write them into the
// registry, which is outside input. Checks that the rules never crash and keep their promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "inventory/installer_kind.h"
#include "inventory/path_variables.h"
#include "inventory/uninstall_entry.h"
#include "sys/text.h"
#include "uninstall/quiet_form.h"

namespace {

class FixedFolders : public tavik::PathFolderSource {
 public:
  std::wstring Folder(tavik::PathFolder folder) const override {
    return L"C:\\Folder" + std::to_wstring(static_cast<int>(folder));
  }
  bool FolderExists(const std::wstring& path) const override { return path.size() % 2 == 0; }
};

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring text = tavik::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  FixedFolders folders;
  for (auto rule : {tavik::LauncherRule::AfterBlank, tavik::LauncherRule::Anywhere,
                    tavik::LauncherRule::AtStartOrAfterBlank}) {
    std::wstring cleaned = tavik::CleanUninstallCommand(text, rule, folders);
    Check(cleaned.find(L'"') == std::wstring::npos);
    Check(cleaned == tavik::Trim(cleaned));
  }
  std::wstring expanded = text;
  tavik::ExpandPathVariables(expanded, folders);

  if (auto date = tavik::ParseInstallDate(text)) {
    tavik::CivilDateTime civil = date->ToCivil();
    Check(tavik::IsValidDate(civil.year, civil.month, civil.day));
  }
  tavik::IsSkippedEntry(tavik::Trim(text), text, text);
  tavik::IsUpdateEntry(text, text);

  // The same text as every value of an entry: a quiet form quotes the uninstaller's path, so a
  // value can never add a quote of its own to the command.
  tavik::InstallerEvidence evidence;
  evidence.KeyName = evidence.UninstallString = evidence.UninstallerFile = text;
  evidence.BundleCachePath = text;
  evidence.NsisUninstaller = evidence.InnoDataBeside = size % 2 == 0;
  evidence.WindowsInstaller = size % 3 == 0;
  const tavik::InstallerKind kind = tavik::RecogniseInstaller(evidence);
  const tavik::QuietForm form = tavik::QuietFormOf(L"", kind, evidence);
  if (form.source == tavik::QuietSource::Kind && kind != tavik::InstallerKind::WindowsInstaller &&
      kind != tavik::InstallerKind::InstallShield) {
    Check(form.command.size() > 2 && form.command[0] == L'"');
    Check(kind == tavik::InstallerKind::WixBurn ||
          form.command.find(L'"', 1) == 1 + tavik::Trim(text).size());
  }
  return 0;
}
