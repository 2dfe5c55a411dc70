// TPageNote: a page container without visible tabs that shows one of its pages (TPageTab) at a
// time, filling its client area; it paints itself opaque in its colour. It owns its pages and
// frees them with itself. A page lets mouse input on its bare surface through to the window
// beneath it (HTTRANSPARENT); controls placed on a page are unaffected. The control and its pages
// are control parents (WS_EX_CONTROLPARENT): Tab reaches the controls on the shown page.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "controls/window_base.h"

namespace tavik {

class TPageNote;

class TPageTab : public TWindowBase {
 public:
  static constexpr const wchar_t* kClassName = L"TavikPageTab";

  ~TPageTab() override;
  TPageNote* Note() const { return note_; }
  // Shows the page: it becomes its control's active page.
  void Show();

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;
  bool OnPaint(HDC dc, const RECT& area) override;
  bool PaintsWholeClient() const override { return true; }

 private:
  friend class TPageNote;
  TPageTab() = default;
  bool Create(TPageNote& note);

  TPageNote* note_ = nullptr;
};

class TPageNote : public TWindowBase {
 public:
  static constexpr const wchar_t* kClassName = L"TavikPageNote";
  static constexpr int kDefaultWidth = 150, kDefaultHeight = 150;

  ~TPageNote() override;

  // A child of `parent`, hidden unless `style` says WS_VISIBLE; false on failure.
  bool Create(HWND parent, int x, int y, int width = kDefaultWidth, int height = kDefaultHeight,
              UINT id = 0, DWORD style = WS_CHILD | WS_VISIBLE);

  // A new page: the first one at the end, a later one right after the active page; it is
  // selected. nullptr on failure or without a window.
  TPageTab* AddPage();
  // Destroys the page; the active page is then the one that took its place when it was the
  // active one (none when it was the last page), otherwise stays. False for a page not here.
  bool RemovePage(TPageTab* page);

  int TabCount() const { return static_cast<int>(pages_.size()); }
  TPageTab* Page(int index) const;
  int IndexOf(const TPageTab* page) const;
  int TabIndex() const { return active_; }
  // Shows the page at `index` on top and hides the one shown before; an index outside the pages
  // or of the active page changes nothing.
  void SetTabIndex(int index);
  TPageTab* ActivePage() const { return Page(active_); }
  void SetActivePage(TPageTab* page) { SetTabIndex(IndexOf(page)); }
  // Moves a control of this window onto the active page (a page given is selected instead);
  // false when it is not a child of this window or there is no page.
  bool ShowChild(HWND control);

  // The colour behind the pages, 0xBBGGRR; the system's face colour at first.
  COLORREF Color() const { return color_; }
  void SetColor(COLORREF color);

 protected:
  void OnDestroy() override;
  void OnSize(int width, int height) override;
  bool OnPaint(HDC dc, const RECT& area) override;
  bool PaintsWholeClient() const override { return true; }

 private:
  friend class TPageTab;
  // A page whose window went: it leaves the pages (its object lives on until this control goes).
  void PageGone(TPageTab* page);
  void Fit(TPageTab& page) const;

  std::vector<std::unique_ptr<TPageTab>> pages_;
  std::vector<std::unique_ptr<TPageTab>> gone_;
  int active_ = -1;
  bool closing_ = false;
  COLORREF color_ = GetSysColor(COLOR_BTNFACE);
};

}  // namespace tavik
