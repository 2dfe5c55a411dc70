// The uninstall window's components at their design places in a 584 x 406 client area: the header
// with the two mode buttons, three step rows of 90 pixels, "Powerful Scan" and "Cancel".
#include <windows.h>

#include "controls/skin.h"
#include "i18n/language.h"
#include "sys/folders.h"
#include "uninstall/uninstalling_form.h"

namespace tavik {

namespace {

constexpr wchar_t kWindowName[] = L"Uninstalling_Form";
constexpr int kHeaderHeight = 80, kRowHeight = 90;
constexpr int kMarkerX = 32, kTitleX = 67, kInfoWidth = 430, kBusyX = 518;
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr UINT kFirstControl = 100;

constexpr const wchar_t* kMessageDefaults[][2] = {
    {L"M_NoLeftFind", L"No left items found."},
    {L"M_CreateRestorePoint", L"Creating System Restore Point"},
    {L"M_CreateRegBackup", L"Creating a full registry backup"},
    {L"M_StandardUninstall", L"Standard Uninstall"},
    {L"M_CreateRPFinish", L"Creating System Restore Point Finished."},
    {L"M_CreateRBFinish", L"Creating a Full Registry Backup Finished."},
    {L"M_CreateRPFailed", L"No System Restore Point Was Created."},
    {L"M_CreateRBFailed", L"No Registry Backup Was Made."},
    {L"M_Uninstalling", L"Uninstalling"},
    {L"M_UninstallFinish", L"Uninstall Finished."},
    {L"M_Operation", L"Operation"},
    {L"M_DateTime", L"Date"},
    {L"M_ForcedUninstall", L"Forced Uninstall"},
    {L"M_Result", L"Result"},
    {L"M_NotStarted", L"Not run: the uninstaller could not be started"},
    {L"M_FileNotRemoved", L"Not removed: the file could neither be deleted nor scheduled for deletion"},
    {L"M_FileRefused", L"Not removed: the file lies in a folder of the system or the user"},
    {L"M_NotRunList", L"Not uninstalled, the uninstaller could not be started:"},
};

RECT Box(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }

int RowTop(int row) { return kHeaderHeight + row * (kRowHeight + 1); }

HFONT Tahoma(int points, bool bold) {
  return CreateFontW(-MulDiv(points, 96, 72), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                     FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Tahoma");
}

}  // namespace

bool TUninstalling_Form::OnCreate(const CREATESTRUCTW&) {
  Components().SetWindow(kWindowName, Handle());
  BuildComponents();
  BindHandlers();
  ReadMessages();
  return true;
}

void TUninstalling_Form::BuildComponents() {
  font_.reset(Tahoma(8, false));
  titleFont_.reset(Tahoma(10, true));
  infoFont_.reset(Tahoma(9, false));
  modeFont_.reset(Tahoma(10, true));
  SetBackgroundColor(RGB(0xFF, 0xFF, 0xFF));
  TComponentTable& table = Components();

  table.AddPicture(L"Image_Header", Box(0, 0, kClientWidth, kHeaderHeight),
                   LoadSkinPicture(L"dialog_header.png"), true);
  table.AddText(L"Label_UninstallMode", Box(32, 24, 130, 20), L"Uninstall Mode:",
                TTextStyle{modeFont_.get(), kWhite, DT_LEFT | DT_TOP | DT_NOPREFIX | DT_SINGLELINE});

  auto modeButton = [&](std::unique_ptr<TImageNote>& note, const wchar_t* name,
                        const wchar_t* label, int x, int width, const wchar_t* caption, UINT id) {
    note = std::make_unique<TImageNote>();
    if (!note->Create(Handle(), x, 26, width, 19, id, WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                      caption))
      return;
    note->AddSkinPicture(L"mode_normal.png");
    note->AddSkinPicture(L"mode_selected.png");
    note->SetStretch(true);
    note->SetTransparent(true);
    SendMessageW(note->Handle(), WM_SETFONT, WPARAM(font_.get()), FALSE);
    note->SetCaptionShown(true);
    note->SetCaptionColor(kWhite);
    note->SetCaptionAlignment(CaptionAlignment::Center);
    table.Add(name, ComponentKind::ImageButton, note->Handle());
    // The label over the picture is the same window: translation sets its caption.
    table.Add(label, ComponentKind::Label, note->Handle());
  };
  modeButton(standard_, L"ImageNote_Standard", L"Label_Standard", 165, 82, L"Standard",
             kFirstControl);
  modeButton(advanced_, L"ImageNote_Advanced", L"Label_Advanced", 296, 89, L"Advanced",
             kFirstControl + 1);
  if (standard_) standard_->SetImageIndex(0);
  if (advanced_) advanced_->SetImageIndex(1);

  struct Row {
    const wchar_t* title;
    const wchar_t* titleText;
    const wchar_t* info;
    const wchar_t* infoText;
  };
  static constexpr Row kRows[] = {
      {L"Label_CreateSystemRestorePoint", L"Creating System Restore Point",
       L"Label_CreateSystemRestorePoint_Info",
       L"Create a restore point here and you can undo the changes if something unexpected "
       L"happened."},
      {L"Label_Uninstalling", L"Standard Uninstall", L"Label_Uninstalling_Info",
       L"Built-in uninstall by using the application's uninstaller."},
      {L"Label_PowerScanning", L"Powerful Scan", L"Label_PowerScanning_Info",
       L"Scan for leftover items in the Registry and on the hard drive."},
  };
  for (int row = 0; row < 3; ++row) {
    const int top = RowTop(row);
    const std::wstring n = std::to_wstring(row + 1);
    table.AddPicture(L"Image_Step" + n, Box(kMarkerX, top + 20, 16, 16),
                     LoadSkinPicture(L"step_current.png"));
    table.AddText(kRows[row].title, Box(kTitleX, top + 18, kInfoWidth + 20, 20),
                  kRows[row].titleText,
                  TTextStyle{titleFont_.get(), kInactiveInk,
                             DT_LEFT | DT_TOP | DT_NOPREFIX | DT_SINGLELINE | DT_END_ELLIPSIS});
    table.AddText(kRows[row].info, Box(kTitleX, top + 44, kInfoWidth, 40), kRows[row].infoText,
                  TTextStyle{infoFont_.get(), kInactiveInk,
                             DT_LEFT | DT_TOP | DT_NOPREFIX | DT_WORDBREAK | DT_END_ELLIPSIS});
    if (row < 2)
      table.AddPicture(L"Image_Line" + n, Box(0, top + kRowHeight, kClientWidth, 1),
                       LoadSkinPicture(L"step_separator.png"), true);
    busy_[row] = std::make_unique<TGifPlayer>();
    if (busy_[row]->Create(Handle(), kBusyX, top + 20, LoadSkinAnimation(L"busy.gif"), WS_CHILD)) {
      busy_[row]->SetColor(BackgroundColor());
      busy_[row]->Stop();
      table.Add(L"Image_Busy" + n, ComponentKind::Image, busy_[row]->Handle());
    }
  }
  // The registry backup's label takes row 1's info place while the backup step runs.
  table.AddText(L"Label_CreateRegBackup", Box(kTitleX, RowTop(0) + 44, kInfoWidth, 40),
                L"Creating a full registry backup",
                TTextStyle{infoFont_.get(), kActiveInk,
                           DT_LEFT | DT_TOP | DT_NOPREFIX | DT_WORDBREAK | DT_END_ELLIPSIS});

  auto button = [&](const wchar_t* name, const wchar_t* caption, int x, UINT id) {
    HWND made = CreateWindowExW(0, L"BUTTON", caption,
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, x, 369, 97, 25,
                                Handle(), HMENU(UINT_PTR(id)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(made, WM_SETFONT, WPARAM(font_.get()), FALSE);
    table.Add(name, ComponentKind::Button, made);
    return made;
  };
  scanButton_ = button(L"Button_Scan", L"Powerful Scan", 350, kFirstControl + 2);
  cancelButton_ = button(L"Button_Cancel", L"Cancel", 465, kFirstControl + 3);
  EnableWindow(scanButton_, FALSE);

  AddTimer(L"Timer_Uninstall", 100, TTimerMode::OneShot);
  for (int row = 0; row < 3; ++row)
    SetDecorationVisible(L"Image_Step" + std::to_wstring(row + 1), false);
  SetDecorationVisible(L"Label_CreateRegBackup", false);
}

void TUninstalling_Form::BindHandlers() {
  Bind(L"ImageNote_Standard", TEvent::Click, &TUninstalling_Form::ImageNote_StandardClick);
  Bind(L"ImageNote_Advanced", TEvent::Click, &TUninstalling_Form::ImageNote_AdvancedClick);
  Bind(L"Button_Scan", TEvent::Click, &TUninstalling_Form::Button_ScanClick);
  Bind(L"Button_Cancel", TEvent::Click, &TUninstalling_Form::Button_CancelClick);
  Bind(L"Timer_Uninstall", TEvent::Timer, &TUninstalling_Form::Timer_UninstallTimer);
}

void TUninstalling_Form::ReadMessages() {
  TLanguage language(kLanguagePrefix, ProgramFolder(), ProgramFolder() + kToolboxLanguageFolder);
  language.SelectLanguage(language.ReadLanguageChoice());
  language.TranslateComponent(Components());
  const std::wstring section = language.MessageSection(kWindowName);
  messages_.Clear();
  messages_.Read(language, section, kMessageDefaults);
  if (const Component* info = Components().Find(L"Label_Uninstalling_Info"))
    if (info->decoration) defaultUninstallInfo_ = info->decoration->text;
}

const std::wstring& TUninstalling_Form::Message(const std::wstring& key) const {
  return messages_.Text(key);
}

}  // namespace tavik
