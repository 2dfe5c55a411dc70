// The main window's components: the title area, the action tabs, the batch switch and the
// search box, the category column, the program list with its frame, the details panel and the
// two popup menus, at their design places in a 783 x 545 client area, with their anchors.
#include <windows.h>
#include <commctrl.h>

#include "app/main_form.h"
#include "app/main_form_ids.h"
#include "controls/list_view_draw.h"
#include "controls/list_view_skin.h"
#include "controls/skin.h"
#include "inventory/program_image_lists.h"

namespace tavik {

namespace {

// The design size: every position below is in this 783 x 545 client area, and the anchors move the
// parts from it.
constexpr int W = TUninstallForm_Main::kClientWidth;
constexpr int H = TUninstallForm_Main::kClientHeight;
constexpr int kTitleHeight = 82;
constexpr int kSideWidth = 157;
constexpr int kCategoryTop = 92, kCategoryHeight = 43;
// The list's frame and the details panel.
constexpr RECT kListFrame = {kSideWidth + 8, kTitleHeight + 8, W - 8, H - 96 - 6};
// The details panel fills the bottom 96 rows right of the category column, from y 449; the list's
// frame above it ends at y 443, 6 pixels higher, and spans x 165 to 775 from y 90.
constexpr RECT kDetails = {kSideWidth, H - 96, W, H};

constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kCategoryInk = RGB(0x33, 0x33, 0x33);
constexpr COLORREF kVersionInk = RGB(0xA7, 0xB0, 0xB4);
constexpr COLORREF kLinkInk = RGB(0x2D, 0x6C, 0xB0);
constexpr COLORREF kDetailsCaptionInk = RGB(0xB8, 0xC2, 0xC6);

// Turns a position and size into a RECT: Box(176, 52, 132, 30) gives {176, 52, 308, 82}.
RECT Box(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }

// A copy of `base` with `overlay` blended over it at (x, y).
DibSection Composite(const DibSection& base, const DibSection& overlay, int x, int y) {
  // The base is copied so that it stays unchanged; when the copy or the overlay is empty, the copy
  // is returned without blending.
  DibSection out = CopyPicture(base);
  if (!out || !overlay) return out;
  MemoryDc target(nullptr, out.Handle()), source(nullptr, overlay.Handle());
  // A constant alpha of 255 with AC_SRC_ALPHA lets the overlay's own per-pixel alpha decide the
  // blend.
  const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(target.get(), x, y, overlay.Width(), overlay.Height(), source.get(), 0, 0,
             overlay.Width(), overlay.Height(), blend);
  // Finishes GDI's batched drawing into the DIB before the picture is handed on and its pixels are
  // used.
  GdiFlush();
  return out;
}

}  // namespace

// Makes an image button or indicator of the main window and names it in the component table.
class TMainFormBuilder {
 public:
  // The builder holds a reference to the form and, as its friend, fills the form's private control
  // lists.
  explicit TMainFormBuilder(TUninstallForm_Main& form) : form_(form) {}

  // Returns null when the window cannot be created, with the lists left unchanged; pictures are
  // added in the order given, and that order is the image index that SetImageIndex and
  // SetButtonImages use.
  TImageNote* Note(const wchar_t* name, const RECT& r, const wchar_t* caption, bool command,
                   std::initializer_list<const wchar_t*> pictures, unsigned anchors) {
    auto note = std::make_unique<TImageNote>();
    DWORD style = WS_CHILD | WS_VISIBLE;
    if (command) style |= WS_TABSTOP;
    // Ids count up from kFirstControl with the notes made so far: the first note gets 200, the
    // second 201. Only command notes take WS_TABSTOP.
    if (!note->Create(form_.Handle(), r.left, r.top, r.right - r.left, r.bottom - r.top,
                      form_ids::kFirstControl + UINT(form_.notes_.size()), style, caption))
      return nullptr;
    for (const wchar_t* picture : pictures) note->AddSkinPicture(picture);
    note->SetTransparent(true);
    SendMessageW(note->Handle(), WM_SETFONT, WPARAM(form_.font_.get()), FALSE);
    TImageNote* made = note.get();
    form_.notes_.push_back(std::move(note));
    // The name is what the translation and the anchors find the control by; the window stays owned
    // by notes_.
    form_.Components().Add(name, ComponentKind::ImageButton, made->Handle());
    form_.Components().SetAnchors(name, anchors);
    return made;
  }

  // Another name of a control: its label or its clickable image, the same window.
  void Alias(const wchar_t* name, ComponentKind kind, HWND window) {
    // Adds a second name for a window already made, so a label name or image name reaches the same
    // control.
    form_.Components().Add(name, kind, window);
  }

  TGlowLabel* Link(const wchar_t* name, int x, int y, const wchar_t* caption, COLORREF ink,
                   unsigned anchors) {
    auto label = std::make_unique<TGlowLabel>();
    // Links are numbered from kFirstControl + 100 up, apart from the image buttons, and start 65 x
    // 17 in size.
    if (!label->Create(form_.Handle(), x, y, caption,
                       form_ids::kFirstControl + 100 + UINT(form_.labels_.size()), 65, 17,
                       WS_CHILD | WS_VISIBLE | WS_TABSTOP))
      return nullptr;
    SendMessageW(label->Handle(), WM_SETFONT, WPARAM(form_.linkFont_.get()), TRUE);
    label->SetTransparent(true);
    label->SetFontColor(ink);
    label->SetShowAccelChar(false);
    TGlowLabel* made = label.get();
    form_.labels_.push_back(std::move(label));
    form_.Components().Add(name, ComponentKind::Label, made->Handle());
    form_.Components().SetAnchors(name, anchors);
    return made;
  }

  void Picture(const wchar_t* name, const RECT& r, const wchar_t* file, bool stretch,
               unsigned anchors) {
    // A picture is no window: the component table keeps and draws it, stretched when asked to.
    form_.Components().AddPicture(name, r, LoadSkinPicture(file), stretch);
    form_.Components().SetAnchors(name, anchors);
  }

  void Text(const wchar_t* name, const RECT& r, const wchar_t* text, HFONT font,
            COLORREF color, UINT format, unsigned anchors) {
    form_.Components().AddText(name, r, text, TTextStyle{font, color, format});
    form_.Components().SetAnchors(name, anchors);
  }

  // Nine pictures framing `r`: corners at their size, edges and the inside stretched. Names
  // are `prefix` + LT, CT, RT, LC, CC, RC, LB, CB, RB; the files `file` + tl, t, tr, l, c, r,
  // bl, b, br.
  void Frame(const std::wstring& prefix, const RECT& r, const std::wstring& file, int corner,
             unsigned anchors) {
    // For the list's frame with corner 4 the columns are x0 165, x1 169, x2 771, x3 775, and the
    // rows y0 90, y1 94, y2 439, y3 443.
    const int x0 = r.left, x1 = r.left + corner, x2 = r.right - corner, x3 = r.right;
    const int y0 = r.top, y1 = r.top + corner, y2 = r.bottom - corner, y3 = r.bottom;
    struct Piece {
      const wchar_t* name;
      const wchar_t* file;
      RECT rect;
      unsigned anchors;
    };
    const unsigned left = kAnchorLeft, right = kAnchorRight, top = kAnchorTop,
                   bottom = kAnchorBottom;
    // Each piece follows the edges it touches, within the anchors of the whole frame.
    const Piece pieces[] = {
        {L"LT", L"tl", {x0, y0, x1, y1}, left | top},
        {L"CT", L"t", {x1, y0, x2, y1}, left | top | right},
        {L"RT", L"tr", {x2, y0, x3, y1}, right | top},
        {L"LC", L"l", {x0, y1, x1, y2}, left | top | bottom},
        {L"CC", L"c", {x1, y1, x2, y2}, left | top | right | bottom},
        {L"RC", L"r", {x2, y1, x3, y2}, right | top | bottom},
        {L"LB", L"bl", {x0, y2, x1, y3}, left | bottom},
        {L"CB", L"b", {x1, y2, x2, y3}, left | right | bottom},
        {L"RB", L"br", {x2, y2, x3, y3}, right | bottom},
    };
    for (const Piece& piece : pieces) {
      unsigned a = piece.anchors;
      // A frame that does not follow the right or bottom edge keeps every piece in place there.
      if ((anchors & kAnchorRight) == 0) a = (a & ~right) | ((a & right) ? left : 0);
      if ((anchors & kAnchorBottom) == 0) a = (a & ~bottom) | ((a & bottom) ? top : 0);
      const std::wstring name = prefix + piece.name;
      const std::wstring picture = file + piece.file + L".png";
      Picture(name.c_str(), piece.rect, picture.c_str(), true, a);
    }
  }

 private:
  TUninstallForm_Main& form_;
};

void TUninstallForm_Main::BuildComponents() {
  TMainFormBuilder b(*this);
  const unsigned LT = kAnchorLeft | kAnchorTop, RT = kAnchorRight | kAnchorTop,
                 LTR = kAnchorLeft | kAnchorTop | kAnchorRight,
                 LB = kAnchorLeft | kAnchorBottom, LRB = kAnchorLeft | kAnchorRight | kAnchorBottom,
                 ALL = kAnchorLeft | kAnchorTop | kAnchorRight | kAnchorBottom,
                 LTB = kAnchorLeft | kAnchorTop | kAnchorBottom;
  // Anchored components are placed from this design size when the window is resized.
  Components().SetDesignSize(W, H);
  SetBackgroundColor(RGB(0xFF, 0xFF, 0xFF));

  // Background: the title area, the window's frame, the category column, the list's frame and
  // the details panel. A press on any of them drags the window.
  b.Picture(L"Image_TopMax", Box(0, 0, W, kTitleHeight), L"title_back.png", true, LTR);
  // A frame with 6-pixel corners around everything right of the category column and below the
  // title area.
  b.Frame(L"Image_BackMain_", {kSideWidth, kTitleHeight, W, H}, L"frame_", 6, ALL);
  b.Picture(L"Image_BackSide", Box(0, kTitleHeight, kSideWidth, H - kTitleHeight),
            L"side_back.png", true, LTB);
  b.Frame(L"Image_ListviewBack_", kListFrame, L"list_frame_", 4, ALL);
  b.Picture(L"Image_BackDetails", kDetails, L"details_back.png", true, LRB);
  b.Picture(L"Image_Logo", Box(14, 12, 48, 48), L"app_logo.png", false, LT);
  b.Picture(L"Image_Title", Box(70, 16, 200, 28), L"title_text.png", false, LT);
  b.Text(L"Label_Main_Version", Box(74, 48, 120, 14), L"Beta 1.0", font_.get(), kVersionInk,
         DT_LEFT | DT_SINGLELINE | DT_NOPREFIX, LT);

  // The action tabs, the batch switch and the search box, in tab order.
  uninstallTab_ = b.Note(L"ImageNote_Uninstall", Box(176, 52, 132, 30), L"Uninstall", true,
                         {L"tab_normal.png", L"tab_hover.png", L"tab_pressed.png",
                          L"tab_selected.png", L"tab_selected_hover.png",
                          L"tab_selected_pressed.png"},
                         LT);
  forceTab_ = b.Note(L"ImageNote_ForceUninstall", Box(312, 52, 132, 30), L"Forced Uninstall",
                     true,
                     {L"tab_normal.png", L"tab_hover.png", L"tab_pressed.png",
                      L"tab_selected.png", L"tab_selected_hover.png",
                      L"tab_selected_pressed.png"},
                     LT);
  // Both tabs share the same six pictures and show their captions centred on them.
  for (TImageNote* tab : {uninstallTab_, forceTab_}) {
    if (tab == nullptr) continue;
    tab->SetCaptionShown(true);
    tab->SetCaptionAlignment(CaptionAlignment::Center);
  }
  // Through the alias, a translation of Label_Uninstall sets the tab's caption, and a click on the
  // label is a click on the tab.
  if (uninstallTab_) b.Alias(L"Label_Uninstall", ComponentKind::Label, uninstallTab_->Handle());
  if (forceTab_)
    b.Alias(L"Label_ForcedUninstalled", ComponentKind::Label, forceTab_->Handle());

  // Picture 0 is the switch off and 1 on; index 0 at start matches batchMode_ being false. The
  // caption begins at x 38, right of the switch picture.
  batch_ = b.Note(L"ImageNote_BatchUninstall", Box(456, 59, 130, 18), L"Batch Uninstall", true,
                  {L"switch_off.png", L"switch_on.png"}, LT);
  if (batch_) {
    batch_->SetCaptionShown(true);
    batch_->SetCaptionColor(kWhite);
    batch_->SetCaptionAlignment(CaptionAlignment::Left);
    batch_->SetCaptionRect({38, 0, 130, 18});
    batch_->SetImageIndex(0);
    b.Alias(L"Image_BatchUninstall", ComponentKind::Image, batch_->Handle());
    b.Alias(L"Label_BatchUninstall", ComponentKind::Label, batch_->Handle());
  }

  // The search box: its frame is three pictures (idle and focused), the edit sits inside.
  const int searchWidth = 180, searchLeft = W - 8 - searchWidth, searchTop = 55;
  const wchar_t* frameFiles[3][2] = {{L"search_left_idle.png", L"search_left_focus.png"},
                                     {L"search_middle_idle.png", L"search_middle_focus.png"},
                                     {L"search_right_idle.png", L"search_right_focus.png"}};
  // Both states of each piece are kept so the frame can change between idle and focused later; the
  // components get copies, which leaves these originals untouched.
  for (int part = 0; part < 3; ++part)
    for (int state = 0; state < 2; ++state)
      searchFrame_[part][state] = LoadSkinPicture(frameFiles[part][state]);
  Components().AddPicture(L"ImageNote_SearchLeft", Box(searchLeft, searchTop, 26, 24),
                          CopyPicture(searchFrame_[0][0]));
  Components().AddPicture(L"ImageNote_SearchCenter", Box(searchLeft + 26, searchTop, searchWidth - 38, 24),
                          CopyPicture(searchFrame_[1][0]), true);
  Components().AddPicture(L"ImageNote_SearchRight", Box(searchLeft + searchWidth - 12, searchTop, 12, 24),
                          CopyPicture(searchFrame_[2][0]));
  for (const wchar_t* part :
       {L"ImageNote_SearchLeft", L"ImageNote_SearchCenter", L"ImageNote_SearchRight"})
    Components().SetAnchors(part, RT);
  // The edit starts at x 619 and is 130 wide, so it ends at 749, before the clear button at 751 to
  // 767.
  search_ = CreateWindowExW(0, L"EDIT", L"Search Software",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                            searchLeft + 24, searchTop + 5, searchWidth - 24 - 26, 15, Handle(),
                            HMENU(UINT_PTR(form_ids::kSearchEdit)), GetModuleHandleW(nullptr),
                            nullptr);
  if (search_) {
    SendMessageW(search_, WM_SETFONT, WPARAM(font_.get()), FALSE);
    Components().Add(L"Edit_SearchSoftware", ComponentKind::Edit, search_);
    Components().SetAnchors(L"Edit_SearchSoftware", RT);
    // Hooks the edit so its focus and key events can be bound to handlers.
    searchEvents_.Attach(search_);
  }
  searchClear_ = b.Note(L"ImageNote_Search_Delete", Box(searchLeft + searchWidth - 24, searchTop + 4, 16, 16),
                        L"Clear Search", true,
                        {L"search_clear_normal.png", L"search_clear_hover.png"}, RT);
  if (searchClear_) {
    // The clear button uses picture 0 and its hover picture 1 for its other states, and stays
    // hidden at start.
    searchClear_->SetButtonImages({0, 1, 1});
    ShowWindow(searchClear_->Handle(), SW_HIDE);
  }

  // The categories, top to bottom; each button's label is the button's own caption.
  struct Category {
    const wchar_t* note;
    const wchar_t* label;
    const wchar_t* caption;
  };
  const Category categories[6] = {
      {L"ImageNote_AllProgrames", L"Label_AllProgrames", L"All Programs"},
      {L"ImageNote_Toolbar", L"Label_Toolbar", L"Toolbars"},
      {L"ImageNote_RecentlyInstalled", L"Label_RecentlyInstalled", L"Recently Installed"},
      {L"ImageNote_LargeProgrames", L"Label_LargeProgrames", L"Large Programs"},
      {L"ImageNote_RarelyUsed", L"Label_RarelyUsed", L"Rarely Used"},
      {L"ImageNote_WindowsUpdates", L"Label_WindowsUpdates", L"Windows Updates"},
  };
  for (int i = 0; i < 6; ++i) {
    // Each category is 43 high below y 92: the sixth (i = 5) spans y 307 to 350.
    TImageNote* note = b.Note(categories[i].note,
                              Box(0, kCategoryTop + i * kCategoryHeight, kSideWidth, kCategoryHeight),
                              categories[i].caption, true,
                              {L"category_selected.png", L"category_hover.png"}, LT);
    categories_[i] = note;
    if (note == nullptr) continue;
    note->SetCaptionShown(true);
    note->SetCaptionColor(kCategoryInk);
    note->SetCaptionAlignment(CaptionAlignment::Left);
    note->SetCaptionRect({36, 0, kSideWidth - 8, kCategoryHeight});
    // Index -1 shows no picture, so no category is marked at start; the caption starts at x 36.
    note->SetImageIndex(-1);
    b.Alias(categories[i].label, ComponentKind::Label, note->Handle());
  }

  // The program list inside its frame.
  const RECT inside = {kListFrame.left + 4, kListFrame.top + 4, kListFrame.right - 4,
                       kListFrame.bottom - 4};
  // A report list with single selection; it is registered and anchored only when it was created.
  if (list_.Create(Handle(), inside.left, inside.top, inside.right - inside.left,
                   inside.bottom - inside.top, form_ids::kList,
                   WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS |
                       LVS_SINGLESEL)) {
    Components().Add(L"ListView_SoftwareList", ComponentKind::ListView, list_.Handle());
    Components().SetAnchors(L"ListView_SoftwareList", ALL);
  }

  // The details panel: icon, name, four caption and value pairs, or the description.
  const int dx = kDetails.left + 16, dy = kDetails.top + 10;
  const UINT line = DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
  Components().AddPicture(L"Image_Details_Icon", Box(dx, dy + 4, 32, 32), DibSection());
  Components().SetAnchors(L"Image_Details_Icon", LB);
  b.Text(L"Label_Details_DisplayName", {dx + 44, dy, W - 16, dy + 16}, L"", boldFont_.get(),
         kWhite, line, LRB);
  // Four caption and value lines; the third value is the help link, a window of its own.
  const wchar_t* captions[4][2] = {{L"Label_Details_VersionCap", L"Version:"},
                                   {L"Label_Details_PublisherCap", L"Publisher:"},
                                   {L"Label_Details_HelpInfoCap", L"Help Info:"},
                                   {L"Label_Details_InstallerCap", L"Installer:"}};
  const wchar_t* values[4] = {L"Label_Details_Version", L"Label_Details_Publisher", nullptr,
                              L"Label_Details_Installer"};
  constexpr int kLineTop = 18, kLineStep = 16;
  for (int i = 0; i < 4; ++i) {
    // The four lines are at y 477, 493, 509 and 525; the last ends at 541, inside the 545-pixel
    // height.
    const int y = dy + kLineTop + i * kLineStep;
    b.Text(captions[i][0], Box(dx + 44, y, 70, 16), captions[i][1], font_.get(),
           kDetailsCaptionInk, line, LB);
    // The third value is null because the help link, a window of its own, takes that place.
    if (values[i] != nullptr)
      b.Text(values[i], {dx + 118, y, W - 16, y + 16}, L"", font_.get(), kWhite, line, LRB);
  }
  // The link sits at x 291, y 509, and is sized to reach 16 pixels short of the right edge: 783 -
  // 16 - 291 = 476 wide.
  helpInfo_ = b.Link(L"Label_Details_HelpInfo", dx + 118, dy + kLineTop + 2 * kLineStep, L"",
                     kWhite, LB);
  if (helpInfo_) {
    // The link font is swapped for the normal font so the link matches the other values, and
    // auto-size is off so the width set next holds.
    SendMessageW(helpInfo_->Handle(), WM_SETFONT, WPARAM(font_.get()), TRUE);
    helpInfo_->SetAutoSize(false);
    SetWindowPos(helpInfo_->Handle(), nullptr, 0, 0, W - 16 - (dx + 118), 16,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Components().SetAnchors(L"Label_Details_HelpInfo", LRB);
    helpInfo_->SetEllipsisPosition(LabelEllipsis::End);
  }
  // The description shares the panel's area with the details parts, which start hidden, so at
  // start only this text shows.
  b.Text(L"Label_Dottom_Info", {dx, dy, W - 16, H - 8},
         L"Tavik Uninstaller provides not only a simple, easy way to use, but an effective, "
         L"powerful way to help you uninstall software and remove unwanted  folders installed "
         L"on your computer. Standard Mode uses the software built-in uninstaller to perform a "
         L"normal uninstall work, while Advanced Mode enables you to remove all installed files, "
         L"directories, registry items thoroughly.",
         font_.get(), kWhite, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX, LRB);
  for (const wchar_t* name :
       {L"Image_Details_Icon", L"Label_Details_DisplayName", L"Label_Details_VersionCap",
        L"Label_Details_Version", L"Label_Details_PublisherCap", L"Label_Details_Publisher",
        L"Label_Details_HelpInfoCap", L"Label_Details_InstallerCap", L"Label_Details_Installer"})
    SetDecorationVisible(name, false);
  if (helpInfo_) ShowWindow(helpInfo_->Handle(), SW_HIDE);

  // Links at the foot of the category column; the journal's notice above them, hidden.
  if (TGlowLabel* notice = b.Link(L"Label_JournalScan", 28, H - 80, L"", kLinkInk, LB))
    ShowWindow(notice->Handle(), SW_HIDE);
  b.Link(L"Label_OnlineHelp", 28, H - 50, L"Online help", kLinkInk, LB);
  b.Link(L"Label_CheckForUpdate", 28, H - 30, L"Check for updates", kLinkInk, LB);

  // The "More" button, the maker's logo and the window buttons, right to left at the top.
  const DibSection arrow = LoadSkinPicture(L"more_arrow.png");
  // The More button is made without pictures and gets two composited ones: its normal and hover
  // pictures, each with the arrow at (48, 8). The caption sits left of the arrow.
  more_ = b.Note(L"ImageNote_Manager", Box(W - 72 - 64, 5, 64, 22), L"More", true, {}, RT);
  if (more_) {
    more_->AddPicture(Composite(LoadSkinPicture(L"more_normal.png"), arrow, 48, 8));
    more_->AddPicture(Composite(LoadSkinPicture(L"more_hover.png"), arrow, 48, 8));
    more_->SetButtonImages({0, 1, 1});
    more_->SetCaptionShown(true);
    more_->SetCaptionColor(kWhite);
    more_->SetCaptionRect({8, 0, 46, 22});
    b.Alias(L"Image_ManagerMain", ComponentKind::Image, more_->Handle());
    b.Alias(L"Label_Manager", ComponentKind::Label, more_->Handle());
    b.Alias(L"Image_Manager", ComponentKind::Image, more_->Handle());
  }
  // The maker's logo is a command note with its one picture at index 0, 12 pixels left of the More
  // button, from x 575.
  maker_ = b.Note(L"Image_Tavik", Box(W - 72 - 64 - 12 - 60, 7, 60, 18), L"Tavik", true,
                  {L"maker_logo.png"}, RT);
  if (maker_) maker_->SetImageIndex(0);
  struct WindowButton {
    const wchar_t* name;
    const wchar_t* caption;
    const wchar_t* stem;
    int x;
    TImageNote** slot;
  };
  // Max and Restore share x 739; only one is meant to show, and Restore starts hidden.
  const WindowButton buttons[4] = {
      {L"ImageNote_Min", L"Minimize", L"caption_min_", W - 62, &min_},
      {L"ImageNote_Max", L"Maximize", L"caption_max_", W - 44, &max_},
      {L"ImageNote_Reset", L"Restore", L"caption_restore_", W - 44, &reset_},
      {L"ImageNote_Close", L"Close", L"caption_close_", W - 26, &close_},
  };
  for (const WindowButton& button : buttons) {
    const std::wstring stem = button.stem;
    const std::wstring normal = stem + L"normal.png", pressed = stem + L"pressed.png",
                       hover = stem + L"hover.png";
    TImageNote* note = b.Note(button.name, Box(button.x, 9, 14, 14), button.caption, true,
                              {normal.c_str(), pressed.c_str(), hover.c_str()}, RT);
    *button.slot = note;
    if (note) note->SetButtonImages({0, 2, 1});
  }
  if (reset_) ShowWindow(reset_->Handle(), SW_HIDE);

  // Registers the one-shot timer Timer_GetSoftware with interval 10, the timer that loads the
  // list.
  AddTimer(L"Timer_GetSoftware", 10, TTimerMode::OneShot);
}

void TUninstallForm_Main::BuildMenus() {
  using namespace form_ids;
  // pmSoft_ owns the list's menu; viewStyleMenu_ is a raw handle that becomes part of pmSoft_ once
  // inserted below, and is destroyed with it.
  pmSoft_.reset(CreatePopupMenu());
  viewStyleMenu_ = CreatePopupMenu();
  struct Item {
    UINT id;
    const wchar_t* name;
    const wchar_t* caption;
  };
  const Item soft[] = {
      {kPopMenuUninstall, L"PopMenu_Uninstall", L"Uninstall"},
      {0, nullptr, nullptr},
      {kPopMenuRemoveEntry, L"PopMenu_RemoveEntry", L"Remove Entry"},
      {kPopMenuRefresh, L"PopMenu_Refresh", L"Refresh"},
      {0, nullptr, nullptr},
      {kPopMenuOpenFolder, L"PopMenu_OpenFolder", L"Open Directory"},
      {kPopMenuViewEntry, L"PopMenu_ViewEntry", L"View Entry"},
      {kPopMenuSearchOnline, L"PopMenu_SearchOnline", L"Search Online"},
      {0, nullptr, nullptr},
  };
  for (const Item& item : soft) {
    // Entries with id 0 are separators and get no component name; the last one comes right before
    // View Style.
    if (item.id == 0) {
      AppendMenuW(pmSoft_.get(), MF_SEPARATOR, 0, nullptr);
      continue;
    }
    AppendMenuW(pmSoft_.get(), MF_STRING, item.id, item.caption);
    Components().AddMenuItem(item.name, pmSoft_.get(), item.id);
  }
  AppendMenuW(viewStyleMenu_, MF_STRING, kPopMenuViewStyleIcon, L"Icons");
  // Details starts checked, matching iconView_ being false.
  AppendMenuW(viewStyleMenu_, MF_STRING | MF_CHECKED, kPopMenuViewStyleDetails, L"Details");
  // The submenu's own item is addressed by its position's id: a popup item has none, so the
  // translation finds it through the id given here.
  MENUITEMINFOW info = {};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_STRING | MIIM_SUBMENU | MIIM_ID;
  info.wID = kPopMenuViewStyle;
  info.hSubMenu = viewStyleMenu_;
  wchar_t caption[] = L"View Style";
  info.dwTypeData = caption;
  // Inserted by position (TRUE) at the end of the menu, after the closing separator.
  InsertMenuItemW(pmSoft_.get(), GetMenuItemCount(pmSoft_.get()), TRUE, &info);
  Components().AddMenuItem(L"PopMenu_ViewStyle", pmSoft_.get(), kPopMenuViewStyle);
  Components().AddMenuItem(L"PopMenu_ViewStyle_Icon", viewStyleMenu_, kPopMenuViewStyleIcon);
  Components().AddMenuItem(L"PopMenu_ViewStyle_Details", viewStyleMenu_,
                           kPopMenuViewStyleDetails);

  pmManager_.reset(CreatePopupMenu());
  const Item manager[] = {
      {kManagerExport, L"PopupMenu_Manager_EAL", L"Export Application List"},
      {kManagerLogs, L"PopupMenu_Manager_LM", L"Log Management "},
      {kManagerRestorePoint, L"PopupMenu_Manager_VRP", L"View Restore Point"},
  };
  for (const Item& item : manager) {
    AppendMenuW(pmManager_.get(), MF_STRING, item.id, item.caption);
    Components().AddMenuItem(item.name, pmManager_.get(), item.id);
  }
}

void TUninstallForm_Main::SetupList() {
  ApplyListViewPictures(list_);
  smallImages_ = CreateProgramImageList(16);
  largeImages_ = CreateProgramImageList(32);
  spareImages_ = CreateProgramImageList(16);
  // Two 16 x 24 sort arrows, descending at index 0 and ascending at 1; an arrow that fails to load
  // is skipped, and the next one then moves down an index.
  sortImages_.reset(ImageList_Create(16, 24, ILC_COLOR32, 2, 0));
  for (const wchar_t* name : {L"sort_descending.png", L"sort_ascending.png"}) {
    DibSection arrow = LoadSkinPicture(name);
    if (sortImages_ && arrow) ImageList_Add(sortImages_.get(), arrow.Handle(), nullptr);
  }
  ListView_SetExtendedListViewStyleEx(list_.Handle(), LVS_EX_FULLROWSELECT,
                                      LVS_EX_FULLROWSELECT);
  struct Column {
    const wchar_t* caption;
    int width;
    int format;
  };
  const Column columns[3] = {
      {L"Software Name", 300, LVCFMT_LEFT}, {L"Size", 80, LVCFMT_LEFT},
      {L"Install Date", 130, LVCFMT_LEFT}};
  // Three columns 300, 80 and 130 wide; FitNameColumn then gives column 0 the width left beside
  // the other two, never under 300.
  for (int i = 0; i < 3; ++i) {
    std::wstring caption = columns[i].caption;
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    column.fmt = columns[i].format;
    column.cx = columns[i].width;
    // LVCOLUMNW takes a writable text pointer, so the caption is copied into a string that can
    // provide one.
    column.pszText = caption.data();
    column.iSubItem = i;
    ListView_InsertColumn(list_.Handle(), i, &column);
  }
  list_.InitColumns();
  list_.SetColumnKind(0, CellKind::IconText);
  TListFont font;
  font.color = RGB(0x33, 0x33, 0x33);
  list_.SetFont(font);
  TListFont header;
  header.color = RGB(0xBE, 0xC1, 0xC1);
  list_.SetHeaderFont(header);
  list_.SetItemGridColor(RGB(0xE6, 0xE6, 0xE6));
  list_.SetItemHeight(25);
  list_.SetIconImgList(smallImages_.get());
  list_.SetItemLeftOffset(-10);
  list_.SetSortImage(sortImages_.get());
  list_.SetFrameColor(RGB(0xFF, 0xFF, 0xFF));
  list_.SetOpenOwnerDraw(true);
  list_.SetShowCustomVertScroll(true);
  list_.SetShowCustomHorzScroll(true);
  // The list draws rows straight from the row model; rows_ is declared before list_, so it is
  // destroyed after the list that points at it.
  list_.SetRowSource(&rows_.Rows());
  // Runs last, once the columns exist and the list has its final setup.
  FitNameColumn();
}

}  // namespace tavik
