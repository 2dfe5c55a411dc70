// The uninstall window: creation, showing, the step display, the mode buttons, Cancel and the
// close box, and the hand-over to the leftover scan.
#include "uninstall/uninstalling_form.h"

#include "controls/modal.h"
#include "uninstall/removal_journal.h"
#include "sys/text.h"

namespace tavik {

namespace {

constexpr wchar_t kTitle[] = L"Uninstalling";
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

const wchar_t* const kTitles[3] = {L"Label_CreateSystemRestorePoint", L"Label_Uninstalling",
                                   L"Label_PowerScanning"};
const wchar_t* const kInfos[3] = {L"Label_CreateSystemRestorePoint_Info",
                                  L"Label_Uninstalling_Info", L"Label_PowerScanning_Info"};

std::wstring StepName(int row) { return L"Image_Step" + std::to_wstring(row + 1); }

}  // namespace

TUninstalling_Form::TUninstalling_Form(TUninstallingOptions options)
    : options_(std::move(options)) {}

TUninstalling_Form::~TUninstalling_Form() { Destroy(); }

bool TUninstalling_Form::Create(HWND owner) {
  if (!RegisterWindowClass(kUninstallingWindowClass, 0, LoadCursorW(nullptr, IDC_ARROW)))
    return false;
  return CreateForClientSize(kUninstallingWindowClass, kTitle, kStyle, kExStyle, kClientWidth,
                             kClientHeight, owner, TPlacement::SystemDefault) != nullptr;
}

void TUninstalling_Form::SetUninstallList(const std::vector<std::wstring>* list, int kind) {
  if (list == nullptr) return;
  programList_ = *list;
  kind_ = kind;
}

bool TUninstalling_Form::Advanced() const {
  return !(standard_ && standard_->ImageIndex() == 1);
}

LRESULT TUninstalling_Form::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SHOWWINDOW:
      if (wParam) FormShow();
      break;
    case WM_COMMAND:
      if (RaiseButtonCommand(wParam, lParam, L"Button_Cancel")) return 0;
      break;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        TControlEvent event;
        Button_CancelClick(event);
        return 0;
      }
      break;
    case WM_CLOSE: {
      TControlEvent event;
      Button_CancelClick(event);
      return 0;
    }
  }
  return TWindowBase::OnMessage(message, wParam, lParam);
}

void TUninstalling_Form::ShowStep(int n) {
  struct Shown {
    bool busy[3];
    bool marker[3];
    int animated;  // -1: none
    int active;    // the row drawn in the active ink; -1: colours unchanged
  };
  static constexpr Shown kSteps[] = {
      {{true, false, false}, {true, false, false}, 0, 0},
      {{false, true, false}, {false, true, false}, 1, 1},
      {{false, false, false}, {false, false, true}, -1, 2},
      {{false, false, true}, {false, false, true}, 2, -1},
  };
  static constexpr Shown kNothing = {{false, false, false}, {false, false, false}, -1, -1};
  const Shown& shown = n >= 0 && n < 4 ? kSteps[n] : kNothing;
  step_ = n;
  for (int row = 0; row < 3; ++row) {
    if (busy_[row]) {
      ShowWindow(busy_[row]->Handle(), shown.busy[row] ? SW_SHOWNA : SW_HIDE);
      if (row == shown.animated) {
        busy_[row]->SetSpeed(500);
        busy_[row]->Play();
      } else if (!shown.busy[row]) {
        busy_[row]->Stop();
      }
    }
    // Row 3's marker stays hidden while Standard mode hides the row.
    SetDecorationVisible(StepName(row), shown.marker[row] && (row < 2 || Advanced()));
    if (shown.active >= 0) {
      const COLORREF ink = row == shown.active ? kActiveInk : kInactiveInk;
      SetDecorationColor(kTitles[row], ink);
      SetDecorationColor(kInfos[row], ink);
    }
  }
}

void TUninstalling_Form::ShowScanRow(bool shown) {
  SetDecorationVisible(kTitles[2], shown);
  SetDecorationVisible(kInfos[2], shown);
  ShowWindow(scanButton_, shown ? SW_SHOWNA : SW_HIDE);
  SetDecorationVisible(StepName(2), shown && IsWindowEnabled(scanButton_) && step_ >= 2);
}

void TUninstalling_Form::ImageNote_AdvancedClick(TControlEvent&) {
  if (standard_) standard_->SetImageIndex(0);
  if (advanced_) advanced_->SetImageIndex(1);
  ShowScanRow(true);
}

void TUninstalling_Form::ImageNote_StandardClick(TControlEvent&) {
  if (standard_) standard_->SetImageIndex(1);
  if (advanced_) advanced_->SetImageIndex(0);
  // Cancel, not the hidden "Powerful Scan", takes the keyboard focus when it leaves.
  if (GetFocus() == scanButton_) SetFocus(cancelButton_);
  ShowScanRow(false);
}

void TUninstalling_Form::Button_CancelClick(TControlEvent&) {
  cancelled_ = true;
  // The uninstall step is over and no scan has started: nothing is running.
  if (IsWindowEnabled(scanButton_) || !running_) {
    Close();
    return;
  }
  uninstallCancelled_ = true;
  if (state_ == TUninstallState::Scanning && LeftoverScan.cancel) LeftoverScan.cancel();
}

void TUninstalling_Form::Button_ScanClick(TControlEvent&) {
  if (!IsWindowEnabled(scanButton_)) return;
  EnableWindow(standard_->Handle(), FALSE);
  EnableWindow(advanced_->Handle(), FALSE);
  EnableWindow(scanButton_, FALSE);
  SetFocus(cancelButton_);
  state_ = TUninstallState::Scanning;
  ShowStep(3);
  running_ = true;
  const int nodes = LeftoverScan.scan ? LeftoverScan.scan(programList_, kind_) : 0;
  running_ = false;
  // A whole scan ran: the journal need not offer these programs' scans again.
  if (!cancelled_ && !journaled_.empty()) {
    TRemovalJournal(options_.journalFile.empty() ? JournalPath() : options_.journalFile)
        .MarkScanned(journaled_);
  }
  if (busy_[2]) {
    busy_[2]->Stop();
    ShowWindow(busy_[2]->Handle(), SW_HIDE);
  }
  if (nodes > 0) {
    // The results, also those found before a cancel, show in their own window.
    ShowWindow(Handle(), SW_HIDE);
    if (LeftoverScan.show) LeftoverScan.show();
  } else if (!cancelled_) {
    Notify(Message(L"M_NoLeftFind"));
  }
  EnableWindow(standard_->Handle(), TRUE);
  EnableWindow(advanced_->Handle(), TRUE);
  Close();
}

void TUninstalling_Form::Close() {
  if (TWindowTimer* timer = FindTimer(L"Timer_Uninstall")) timer->SetEnabled(false);
  for (auto& busy : busy_)
    if (busy) busy->Stop();
  state_ = TUninstallState::Hidden;
  if (!EndModal(Handle(), IDOK)) ShowWindow(Handle(), SW_HIDE);
}

void TUninstalling_Form::Notify(const std::wstring& text) {
  notices_.push_back(text);
  if (options_.showMessages)
    MessageBoxW(Handle(), text.c_str(), WindowText(Handle()).c_str(), MB_OK | MB_ICONINFORMATION);
}

}  // namespace tavik
