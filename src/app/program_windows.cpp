#include "app/program_windows.h"

#include "controls/modal.h"

namespace tavik {

TProgramWindows::TProgramWindows(TProgramOptions options)
    : main_(std::move(options.main)),
      uninstalling_(std::move(options.uninstalling)),
      forced_(std::move(options.forced)),
      logManager_(std::move(options.logManager)) {}

bool TProgramWindows::Create() {
  if (!main_.Create() || !uninstalling_.Create(main_.Handle()) ||
      !forced_.Create(main_.Handle()) || !logManager_.Create(main_.Handle()))
    return false;
  main_.Links.uninstall = [this](const TRunRequest& request) { RunUninstall(request); };
  main_.Links.forcedUninstall = [this](const std::wstring& file) { return ForcedUninstall(file); };
  forced_.RunUninstall = [this](const std::vector<std::wstring>& items, int kind) {
    TRunRequest request;
    request.Items = items;
    request.Kind = kind == 1 ? RunKind::File : RunKind::RecordIndexes;
    RunUninstall(request);
  };
  main_.Links.logManager = [this] { ShowModal(logManager_.Handle(), main_.Handle()); };
  return true;
}

void TProgramWindows::RunUninstall(const TRunRequest& request) {
  uninstalling_.SetRecords(main_.Inventory() != nullptr ? &main_.Inventory()->Records() : nullptr);
  uninstalling_.SetUninstallList(&request.Items, int(request.Kind));
  ShowModal(uninstalling_.Handle(), main_.Handle());
}

bool TProgramWindows::ForcedUninstall(const std::wstring& file) {
  forced_.SetRecords(main_.Inventory() != nullptr ? &main_.Inventory()->Records() : nullptr);
  if (!file.empty()) forced_.ChooseFile(file);
  ShowModal(forced_.Handle(), main_.Handle());
  return forced_.Done();
}

}  // namespace tavik
