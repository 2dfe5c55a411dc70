/*
 * TPageNote keeps its pages in pages_ in tab order and the shown one as the index active_. Each
 * TPageTab window is a child that fills the note. A page leaves in one of two ways: RemovePage
 * frees its object, while a destroyed page window reaches PageGone, which parks the object in
 * gone_. closing_ makes PageGone do nothing while the note itself is being torn down.
 */
#include "controls/page_note.h"

#include <algorithm>
#include <utility>

#include "controls/note_rules.h"
#include "sys/handles.h"

namespace tavik {

namespace {

void FillWith(HDC dc, const RECT& area, COLORREF color) {
  const UniqueBrush brush(CreateSolidBrush(color));
  FillRect(dc, &area, brush.get());
}

}  // namespace

// ---- TPageTab ----

TPageTab::~TPageTab() {
  // The window is destroyed while this object still exists, so OnDestroy runs on a live object;
  // RemovePage clears note_ first, so that path never reaches PageGone.
  if (Handle() != nullptr) DestroyWindow(Handle());  // tells the control while this object lives
}

bool TPageTab::Create(TPageNote& note) {
  if (!RegisterWindowClass(kClassName, 0, nullptr)) return false;
  note_ = &note;
  RECT client = {};
  GetClientRect(note.Handle(), &client);
  // A control parent: Tab walks into the controls on the page (IsDialogMessage).
  return CreateWindowFor(kClassName, L"", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                         WS_EX_CONTROLPARENT, 0, 0, client.right, client.bottom, note.Handle(),
                         0) != nullptr;
}

void TPageTab::Show() {
  if (note_ != nullptr) note_->SetActivePage(this);
}

LRESULT TPageTab::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // HTTRANSPARENT applies only to the page's own surface; child controls do their own hit-testing.
  if (message == WM_NCHITTEST) return HTTRANSPARENT;
  // Controls on a page speak to the page's owner as if they stood on the control's parent.
  if (message == WM_COMMAND || message == WM_NOTIFY || message == WM_VSCROLL ||
      message == WM_HSCROLL || message == WM_DRAWITEM) {
    // The owner is the note's parent window; without a note or a parent the message takes the
    // default handling.
    const HWND owner = note_ != nullptr ? GetParent(note_->Handle()) : nullptr;
    if (owner != nullptr) return SendMessageW(owner, message, wParam, lParam);
  }
  return TWindowBase::OnMessage(message, wParam, lParam);
}

void TPageTab::OnDestroy() {
  // note_ is cleared before the note is told, so any later message to this page neither forwards
  // nor reaches the note.
  TPageNote* note = note_;
  note_ = nullptr;
  if (note != nullptr) note->PageGone(this);
}

bool TPageTab::OnPaint(HDC dc, const RECT& area) {
  FillWith(dc, area, note_ != nullptr ? note_->Color() : GetSysColor(COLOR_BTNFACE));
  return true;
}

// ---- TPageNote ----

TPageNote::~TPageNote() {
  closing_ = true;
  // Moving pages_ into a local leaves pages_ empty while the page windows are destroyed; with
  // closing_ set, PageGone returns at once anyway.
  auto pages = std::move(pages_);
  pages.clear();
  gone_.clear();
}

bool TPageNote::Create(HWND parent, int x, int y, int width, int height, UINT id, DWORD style) {
  if (!RegisterWindowClass(kClassName, 0, nullptr)) return false;
  return CreateWindowFor(kClassName, L"", style | WS_CHILD | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT,
                         x, y, width, height, parent, id) != nullptr;
}

TPageTab* TPageNote::AddPage() {
  if (Handle() == nullptr || closing_) return nullptr;
  std::unique_ptr<TPageTab> page(new TPageTab());
  if (!page->Create(*this)) return nullptr;
  TPageTab* added = page.get();
  // This uses the count before the insert; with no page active, the new page goes to the end.
  const int at = NewPagePosition(active_, TabCount());
  pages_.insert(pages_.begin() + at, std::move(page));
  if (active_ >= at) ++active_;  // the active page moved back one place
  // at never equals active_ here, so the new page is shown and selected.
  SetTabIndex(at);
  return added;
}

bool TPageNote::RemovePage(TPageTab* page) {
  const int index = IndexOf(page);
  if (index < 0) return false;
  std::unique_ptr<TPageTab> removed = std::move(pages_[index]);
  pages_.erase(pages_.begin() + index);
  // TabCount() + 1 is the count from before the erase.
  const int next = ActivePageAfterRemoval(active_, index, TabCount() + 1);
  const bool wasActive = index == active_;
  // active_ is set to -1 so SetTabIndex(next) is not skipped by its index == active_ check and
  // does not try to hide a page through a stale index.
  active_ = wasActive ? -1 : next;
  // Cleared so that destroying this page's window does not also call PageGone.
  removed->note_ = nullptr;
  removed.reset();  // its window goes
  if (wasActive) SetTabIndex(next);
  return true;
}

void TPageNote::PageGone(TPageTab* page) {
  if (closing_) return;
  const int index = IndexOf(page);
  if (index < 0) return;
  // The object is kept in gone_ instead of being freed, because its own OnDestroy is running right
  // now.
  gone_.push_back(std::move(pages_[index]));
  pages_.erase(pages_.begin() + index);
  const int next = ActivePageAfterRemoval(active_, index, TabCount() + 1);
  const bool wasActive = index == active_;
  active_ = wasActive ? -1 : next;
  if (wasActive) SetTabIndex(next);
}

TPageTab* TPageNote::Page(int index) const {
  if (index < 0 || index >= TabCount()) return nullptr;
  return pages_[index].get();
}

int TPageNote::IndexOf(const TPageTab* page) const {
  for (int i = 0; i < TabCount(); ++i)
    if (pages_[i].get() == page) return i;
  return -1;
}

void TPageNote::SetTabIndex(int index) {
  if (index < 0 || index >= TabCount() || index == active_) return;
  TPageTab& shown = *pages_[index];
  Fit(shown);
  // The new page is raised and shown before the old one is hidden.
  SetWindowPos(shown.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  // Page(-1) is nullptr when no page was shown before.
  if (TPageTab* before = Page(active_)) ShowWindow(before->Handle(), SW_HIDE);
  active_ = index;
}

bool TPageNote::ShowChild(HWND control) {
  // Only direct children of the note are accepted.
  if (Handle() == nullptr || control == nullptr || GetParent(control) != Handle()) return false;
  for (int i = 0; i < TabCount(); ++i) {
    if (pages_[i]->Handle() == control) {
      SetTabIndex(i);
      return true;
    }
  }
  TPageTab* page = ActivePage();
  if (page == nullptr) return false;
  // SW_SHOWNA shows the control on its new parent without activating it.
  SetParent(control, page->Handle());
  ShowWindow(control, SW_SHOWNA);
  return true;
}

void TPageNote::SetColor(COLORREF color) {
  color_ = color;
  // RDW_ALLCHILDREN repaints the pages too, because they paint with the note's Color().
  if (Handle() != nullptr) RedrawWindow(Handle(), nullptr, nullptr,
                                        RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// A parent receives WM_DESTROY before its children do, so from here PageGone leaves pages_ alone.
void TPageNote::OnDestroy() { closing_ = true; }

void TPageNote::OnSize(int, int) {
  // Hidden pages are resized as well, so each one fits when it is shown later.
  for (auto& page : pages_) Fit(*page);
}

void TPageNote::Fit(TPageTab& page) const {
  RECT client = {};
  GetClientRect(Handle(), &client);
  SetWindowPos(page.Handle(), nullptr, 0, 0, client.right, client.bottom,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

bool TPageNote::OnPaint(HDC dc, const RECT& area) {
  FillWith(dc, area, color_);
  return true;
}

}  // namespace tavik
