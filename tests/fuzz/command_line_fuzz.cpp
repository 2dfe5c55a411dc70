// Fuzz target: uninstall commands and install-date texts as installers write them into the
// registry, which is outside input. Checks that the rules never crash and keep their promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "inventory/path_variables.h"
#include "inventory/uninstall_entry.h"
#include "sys/text.h"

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
  return 0;
}
