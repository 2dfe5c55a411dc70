#include "app/program_windows.h"

#include "controls/modal.h"

namespace tavik {

TProgramWindows::TProgramWindows(TProgramOptions options)
    : main_(std::move(options.main)),
      uninstalling_(std::move(options.uninstalling)),
      logManager_(std::move(options.logManager)) {}

bool TProgramWindows::Create() {
  if (!main_.Create() || !uninstalling_.Create(main_.Handle()) ||
      !logManager_.Create(main_.Handle()))
    return false;
  main_.Links.uninstall = [this](const TRunRequest& request) { RunUninstall(request); };
  main_.Links.logManager = [this] { ShowModal(logManager_.Handle(), main_.Handle()); };
  return true;
}

void TProgramWindows::RunUninstall(const TRunRequest& request) {
  uninstalling_.SetRecords(main_.Inventory() != nullptr ? &main_.Inventory()->Records() : nullptr);
  uninstalling_.SetUninstallList(&request.Items, int(request.Kind));
  ShowModal(uninstalling_.Handle(), main_.Handle());
}

}  // namespace tavik
