// The restore point step under Wine. Wine 8.0 ships a SrClient.dll whose SRSetRestorePointW
// answers FALSE, so the step ends as Failed there; on Windows with System Restore switched on it
// would be Created. A library that is missing, or one without the export, is NotAvailable.
#include "uninstall/restore_point.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "uninstall/step_label_window.h"

namespace tavik {
namespace {

using test::DotsThen;
using test::TStepLabelWindow;

const wchar_t kTitle[] = L"Creating System Restore Point";
const wchar_t kFinish[] = L"Creating System Restore Point Finished.";
const wchar_t kFailed[] = L"No System Restore Point Was Created.";

std::wstring SystemFile(const wchar_t* name) {
  wchar_t folder[MAX_PATH] = {};
  GetSystemDirectoryW(folder, MAX_PATH);
  return std::wstring(folder) + L"\\" + name;
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

TEST(RestorePoint, TheLibraryIsTheSystemFoldersOwn) {
  const std::wstring library = SystemRestoreLibrary();
  EXPECT_EQ(library, SystemFile(L"SrClient.dll"));
  EXPECT_EQ(library.substr(1, 2), L":\\") << "a full path, never a name searched for";
}

TEST(RestorePoint, OutcomeTellsMissingSystemRestoreFromAFailedCall) {
  struct Case {
    std::wstring library;
    RestorePointOutcome outcome;
  };
  const Case cases[] = {
      {L"", RestorePointOutcome::NotAvailable},
      {L"C:\\no such folder\\SrClient.dll", RestorePointOutcome::NotAvailable},
      // A system library without SRSetRestorePointW.
      {SystemFile(L"version.dll"), RestorePointOutcome::NotAvailable},
      // Wine's own SrClient.dll: the call answers FALSE.
      {SystemRestoreLibrary(), RestorePointOutcome::Failed},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CreateRestorePoint(c.library), c.outcome) << Narrow(c.library);
}

TEST(RestorePointWait, AnimatesTheLabelThenShowsWhyNoPointWasMade) {
  TStepLabelWindow window;
  ASSERT_TRUE(window.Create());
  const TStepLabel label = window.Label(kTitle);
  window.PostPing();

  EXPECT_EQ(WaitForRestorePoint(&label, kFinish, kFailed), RestorePointOutcome::Failed);

  // The thread's messages were handled while the wait ran: nothing else has pumped them.
  EXPECT_EQ(window.pings, 1);
  // At least the first poll before the worker's 100 ms pause ends, then the final text.
  ASSERT_GE(window.texts.size(), 2u);
  EXPECT_TRUE(DotsThen(window.texts, kTitle, kRestorePointDots, kFailed));
  EXPECT_EQ(window.Shown(), kFailed);
}

TEST(RestorePointWait, ShowsTheFailedTextAlsoWithoutSystemRestore) {
  TStepLabelWindow window;
  ASSERT_TRUE(window.Create());
  const TStepLabel label = window.Label(kTitle);
  EXPECT_EQ(WaitForRestorePoint(&label, kFinish, kFailed, L"C:\\no such folder\\SrClient.dll"),
            RestorePointOutcome::NotAvailable);
  EXPECT_TRUE(DotsThen(window.texts, kTitle, kRestorePointDots, kFailed));
  EXPECT_EQ(window.Shown(), kFailed);
}

TEST(RestorePointWait, AnEmptyLabelTextGetsNoDots) {
  TStepLabelWindow window;
  ASSERT_TRUE(window.Create());
  const TStepLabel label = window.Label(L"");
  WaitForRestorePoint(&label, kFinish, kFailed);
  EXPECT_EQ(window.texts, std::vector<std::wstring>{kFailed});
}

TEST(RestorePointWait, WithoutALabelItOnlyRunsTheThread) {
  TStepLabelWindow window;
  ASSERT_TRUE(window.Create());
  window.PostPing();
  EXPECT_EQ(WaitForRestorePoint(nullptr, kFinish, kFailed), RestorePointOutcome::Failed);
  EXPECT_EQ(window.pings, 1) << "the messages are handled all the same";
  // A label without a way to show text is passed over too.
  const TStepLabel mute{kTitle, nullptr};
  EXPECT_EQ(WaitForRestorePoint(&mute, kFinish, kFailed), RestorePointOutcome::Failed);
}

}  // namespace
}  // namespace tavik
