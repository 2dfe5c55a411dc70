#include "controls/glow_label.h"

#include <windowsx.h>

#include <utility>
#include <vector>

#include "controls/note_rules.h"
#include "sys/handles.h"

namespace tavik {

namespace {

int SystemDrawText(HDC dc, std::wstring& text, RECT& rect, UINT format) {
  std::vector<wchar_t> buffer(text.begin(), text.end());
  buffer.push_back(L'\0');
  return DrawTextW(dc, buffer.data(), static_cast<int>(text.size()), &rect, format);
}

}  // namespace

TGlowLabel::TGlowLabel()
    : TCommandControl(GetSysColor(COLOR_BTNFACE)),
      fontColor_(GetSysColor(COLOR_WINDOWTEXT)),
      drawText_(&SystemDrawText) {}

bool TGlowLabel::Create(HWND parent, int x, int y, const wchar_t* caption, UINT id, int width,
                        int height, DWORD style) {
  if (!RegisterWindowClass(kClassName, 0, nullptr)) return false;
  if (CreateWindowFor(kClassName, caption != nullptr ? caption : L"", style | WS_CHILD, 0, x, y,
                      width, height, parent, id) == nullptr)
    return false;
  AdjustBounds();
  return true;
}

void TGlowLabel::SetAlignment(LabelAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  Redraw();
}

void TGlowLabel::SetLayout(LabelLayout layout) {
  if (layout == layout_) return;
  layout_ = layout;
  Redraw();
}

void TGlowLabel::SetWordWrap(bool wordWrap) {
  if (wordWrap == wordWrap_) return;
  wordWrap_ = wordWrap;
  AdjustBounds();
  Redraw();
}

void TGlowLabel::SetAutoSize(bool autoSize) {
  if (autoSize) ellipsis_ = LabelEllipsis::None;
  if (autoSize == autoSize_) return;
  autoSize_ = autoSize;
  AdjustBounds();
  Redraw();
}

void TGlowLabel::SetShowAccelChar(bool show) {
  if (show == showAccelChar_) return;
  showAccelChar_ = show;
  AdjustBounds();
  Redraw();
}

void TGlowLabel::SetEllipsisPosition(LabelEllipsis ellipsis) {
  if (ellipsis != LabelEllipsis::None) autoSize_ = false;
  if (ellipsis == ellipsis_) return;
  ellipsis_ = ellipsis;
  Redraw();
}

void TGlowLabel::SetGlowSize(int size) {
  if (size == glowSize_) return;
  glowSize_ = size;
  Redraw();
}

void TGlowLabel::SetFontColor(COLORREF color) {
  if (color == fontColor_) return;
  fontColor_ = color;
  Redraw();
}

HWND TGlowLabel::FocusControl() const {
  return focusControl_ != nullptr && IsWindow(focusControl_) ? focusControl_ : nullptr;
}

bool TGlowLabel::Accelerate(wchar_t key) {
  const HWND target = FocusControl();
  if (!showAccelChar_ || target == nullptr || key == 0) return false;
  if (key >= L'a' && key <= L'z') key = static_cast<wchar_t>(key - L'a' + L'A');
  if (AcceleratorOf(Caption()) != key) return false;
  SetFocus(target);
  return true;
}

void TGlowLabel::SetDrawTextProcedure(DrawTextProcedure procedure) {
  drawText_ = procedure ? std::move(procedure) : DrawTextProcedure(&SystemDrawText);
  Redraw();
}

void TGlowLabel::OnMouseLeave() {
  if (!holding_) SetHover(false);  // the captured mouse still reports where it is
}

void TGlowLabel::OnMouseDown() {
  holding_ = true;
  SetCapture(Handle());
}

void TGlowLabel::OnMouseUp(int x, int y) {
  const bool click = holding_ && Inside(x, y);
  holding_ = false;  // before the capture goes, so that losing it ends nothing twice
  if (GetCapture() == Handle()) ReleaseCapture();
  SetHover(Inside(x, y));
  if (click) RaiseClick();  // last: the handler may destroy this label
}

void TGlowLabel::OnCaptionChanged() {
  AdjustBounds();
  Redraw();
}

LRESULT TGlowLabel::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE:
      TrackMouseLeave();
      SetHover(Inside(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnMouseDown();
      return 0;
    case WM_LBUTTONUP:
      OnMouseUp(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_CAPTURECHANGED:
      holding_ = false;
      return 0;
  }
  return TCommandControl::OnMessage(message, wParam, lParam);
}

UINT TGlowLabel::TextFormat() const {
  UINT format = DT_EXPANDTABS;
  if (alignment_ == LabelAlignment::Right) format |= DT_RIGHT;
  if (alignment_ == LabelAlignment::Center) format |= DT_CENTER;
  if (wordWrap_) format |= DT_WORDBREAK;
  if (!showAccelChar_) format |= DT_NOPREFIX;
  return format;
}

void TGlowLabel::AdjustBounds() {
  if (Handle() == nullptr || !autoSize_) return;
  const WindowDc screen(nullptr);
  if (!screen) return;
  RECT bounds = {};
  GetWindowRect(Handle(), &bounds);
  MapWindowPoints(HWND_DESKTOP, GetParent(Handle()), reinterpret_cast<POINT*>(&bounds), 2);
  RECT measured = {0, 0, bounds.right - bounds.left, 0};
  std::wstring text = MeasuredCaption(Caption(), showAccelChar_);
  {
    const SelectGuard font(screen.get(), Font());
    drawText_(screen.get(), text, measured, TextFormat() | DT_CALCRECT);
  }
  const int width = measured.right - measured.left, height = measured.bottom - measured.top;
  const int x = alignment_ == LabelAlignment::Right ? bounds.right - width : bounds.left;
  SetWindowPos(Handle(), nullptr, x, bounds.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

std::wstring TGlowLabel::ShownText(HDC dc, const RECT& client, UINT format) {
  std::wstring base = Caption();
  if (ellipsis_ == LabelEllipsis::None || autoSize_ || !wordWrap_ ||
      ellipsis_ == LabelEllipsis::Path)
    return base;
  std::wstring dots = L"...";
  RECT dotsSize = {};
  drawText_(dc, dots, dotsSize, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  RECT narrowed = client;
  narrowed.right -= dotsSize.right - dotsSize.left;
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc, &metrics);
  const int clientHeight = client.bottom - client.top;
  std::wstring shown = base;
  for (;;) {
    RECT measured = narrowed;
    std::wstring measuring = shown;
    drawText_(dc, measuring, measured, format | DT_CALCRECT);
    const int height = measured.bottom - measured.top;
    if (height <= clientHeight || height <= metrics.tmHeight || base.empty()) break;
    base = CutAtLastBlank(base);
    shown = base + L"...";
  }
  return shown;
}

void TGlowLabel::Draw(HDC dc, int width, int height) {
  const RECT client = {0, 0, width, height};
  PaintBackground(dc, width, height);
  const SelectGuard font(dc, Font());
  SetBkMode(dc, TRANSPARENT);
  UINT format = TextFormat();
  std::wstring text = ShownText(dc, client, format);
  if (ellipsis_ != LabelEllipsis::None && !autoSize_) {
    if (ellipsis_ == LabelEllipsis::Path) format |= DT_PATH_ELLIPSIS;
    if (ellipsis_ == LabelEllipsis::End) format |= DT_END_ELLIPSIS;
    if (ellipsis_ == LabelEllipsis::Word) format |= DT_WORD_ELLIPSIS;
  }
  RECT place = client;
  if (layout_ != LabelLayout::Top) {
    RECT measured = client;
    std::wstring measuring = text;
    drawText_(dc, measuring, measured, format | DT_CALCRECT);
    const int textHeight = measured.bottom - measured.top;
    place.top = layout_ == LabelLayout::Center ? (height - textHeight) / 2 : height - textHeight;
  }
  if (IsWindowEnabled(Handle())) {
    SetTextColor(dc, fontColor_);
    drawText_(dc, text, place, format);
    if (ShowsFocusMark()) DrawFocusMark(dc, width, height);
    return;
  }
  RECT raised = place;
  OffsetRect(&raised, 1, 1);
  std::wstring again = text;
  SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
  drawText_(dc, again, raised, format);
  SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
  drawText_(dc, text, place, format);
}

}  // namespace tavik
