#include "controls/window_base.h"

namespace tavik {

namespace {
const wchar_t kReflectProperty[] = L"TavikReflectNotify";
}  // namespace

std::wstring WindowText(HWND window) {
  if (window == nullptr) return std::wstring();
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
  return text;
}

// The owner of a control is the window base of its root window.
bool RaiseEvent(HWND sender, TControlEvent& event) {
  if (sender == nullptr) return false;
  event.sender = sender;
  TWindowBase* owner = TWindowBase::FromHandle(GetAncestor(sender, GA_ROOT));
  return owner != nullptr && owner->HandleEvent(event);
}

void TWindowBase::SetReflectNotify(HWND control, bool reflect) {
  if (control == nullptr) return;
  if (reflect)
    SetPropW(control, kReflectProperty, reinterpret_cast<HANDLE>(1));
  else
    RemovePropW(control, kReflectProperty);
}

bool TWindowBase::HandleEvent(TControlEvent& event) {
  std::wstring name(event.name);
  if (name.empty()) {
    const Component* component = components_.FindByWindow(event.sender);
    if (component == nullptr) return false;
    name = component->name;
  }
  event.name = name;
  const bool ran = events_.Dispatch(event);
  event.name = {};  // `name` goes with this frame
  return ran;
}

bool TWindowBase::RaiseFromControl(TEvent kind, HWND control) {
  const Component* component = components_.FindByWindow(control);
  if (component == nullptr) return false;
  TControlEvent event;
  event.kind = kind;
  event.sender = control;
  event.name = component->name;
  return HandleEvent(event);
}

bool TWindowBase::RaiseButtonCommand(WPARAM wParam, LPARAM lParam, std::wstring_view cancel) {
  const HWND control = reinterpret_cast<HWND>(lParam);
  if (LOWORD(wParam) == IDCANCEL && (control == nullptr || HIWORD(wParam) == BN_CLICKED)) {
    RaiseFromControl(TEvent::Click, components_.Control(cancel));
    return true;
  }
  if (control == nullptr || HIWORD(wParam) != BN_CLICKED) return false;
  RaiseFromControl(TEvent::Click, control);
  return true;
}

LRESULT TWindowBase::ReflectCommand(WPARAM wParam, LPARAM lParam) {
  const HWND control = reinterpret_cast<HWND>(lParam);
  if (control != nullptr && GetParent(control) == window_ && GetPropW(control, kReflectProperty))
    return SendMessageW(control, kReflectedCommand, wParam, lParam);
  return DefaultMessage(WM_COMMAND, wParam, lParam);
}

LRESULT TWindowBase::ReflectNotify(WPARAM wParam, LPARAM lParam) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header != nullptr && header->hwndFrom != nullptr &&
      GetParent(header->hwndFrom) == window_ && GetPropW(header->hwndFrom, kReflectProperty))
    return SendMessageW(header->hwndFrom, kReflectedNotify, wParam, lParam);
  return DefaultMessage(WM_NOTIFY, wParam, lParam);
}

TWindowBase::~TWindowBase() {
  if (window_ == nullptr) return;
  const HWND window = window_;
  SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  window_ = nullptr;
  timers_.Release();  // the window's last messages no longer reach this object
  DestroyWindow(window);
}

bool TWindowBase::Destroy() { return window_ != nullptr && DestroyWindow(window_) != FALSE; }

TWindowBase* TWindowBase::FromHandle(HWND window) {
  if (window == nullptr) return nullptr;
  if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)) != &WindowProcedure)
    return nullptr;
  return reinterpret_cast<TWindowBase*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

bool TWindowBase::RegisterWindowClass(const wchar_t* className, UINT classStyle, HCURSOR cursor) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW known = {};
  known.cbSize = sizeof(known);
  if (GetClassInfoExW(instance, className, &known) != FALSE)
    return known.lpfnWndProc == &WindowProcedure;
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.style = classStyle;
  wc.lpfnWndProc = &WindowProcedure;
  wc.hInstance = instance;
  wc.hCursor = cursor != nullptr ? cursor : LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  wc.lpszClassName = className;
  return RegisterClassExW(&wc) != 0;
}

HWND TWindowBase::CreateWindowFor(const wchar_t* className, const wchar_t* title, DWORD style,
                                  DWORD exStyle, int x, int y, int width, int height, HWND parent,
                                  UINT_PTR id) {
  if (window_ != nullptr) return nullptr;
  const HMENU menu = (style & WS_CHILD) != 0 ? reinterpret_cast<HMENU>(id) : nullptr;
  CreateWindowExW(exStyle, className, title, style, x, y, width, height, parent, menu,
                  GetModuleHandleW(nullptr), this);
  return window_;  // set at WM_NCCREATE, cleared again when creation failed
}

HWND TWindowBase::CreateForClientSize(const wchar_t* className, const wchar_t* title, DWORD style,
                                      DWORD exStyle, int clientWidth, int clientHeight,
                                      HWND owner, TPlacement placement) {
  RECT frame = {0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
  if (placement == TPlacement::ScreenCentre) {
    x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  }
  return CreateWindowFor(className, title, style, exStyle, x, y, width, height, owner, 0);
}

LRESULT CALLBACK TWindowBase::WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  auto* self = reinterpret_cast<TWindowBase*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    self = create != nullptr ? static_cast<TWindowBase*>(create->lpCreateParams) : nullptr;
    if (self != nullptr) {
      self->window_ = window;
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
      self->components_.SetWindow(std::wstring(self->components_.Name()), window);
      self->timers_.Attach(window);
    }
  }
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  LRESULT result = 0;
  try {
    result = self->OnMessage(message, wParam, lParam);
  } catch (...) {
    result = 0;
  }
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    self->timers_.Release();
    if (self->components_.Window() == window)
      self->components_.SetWindow(std::wstring(self->components_.Name()), nullptr);
  }
  return result;
}

LRESULT TWindowBase::DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT TWindowBase::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return OnCreate(*reinterpret_cast<const CREATESTRUCTW*>(lParam)) ? 0 : -1;
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED) FollowAnchors(LOWORD(lParam), HIWORD(lParam));
      OnSize(LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_TIMER:
      if (wParam >= TWindowTimer::kFirstTimerId) {
        OnTimer(wParam);
        return 0;
      }
      break;
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_CAPTURECHANGED:
      OnDecorationMouse(message, wParam, lParam);
      break;
    case WM_COMMAND:
      if (lParam != 0) return ReflectCommand(wParam, lParam);
      break;
    case WM_ERASEBKGND:
      if (PaintsWholeClient()) return TRUE;
      break;
    case WM_PAINT:
      return Paint();
    case WM_PRINTCLIENT:
      return PrintClient(reinterpret_cast<HDC>(wParam));
    case WM_NOTIFY:
      return ReflectNotify(wParam, lParam);
  }
  return DefaultMessage(message, wParam, lParam);
}

LRESULT TWindowBase::Paint() {
  PAINTSTRUCT ps = {};
  const HDC dc = BeginPaint(window_, &ps);
  if (dc == nullptr) return 0;
  if (!OnPaint(dc, ps.rcPaint) && ps.fErase)
    FillRect(dc, &ps.rcPaint, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  EndPaint(window_, &ps);
  return 0;
}

LRESULT TWindowBase::PrintClient(HDC dc) {
  RECT client = {};
  GetClientRect(window_, &client);
  if (dc != nullptr && OnPaint(dc, client)) return 0;
  return DefaultMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
}

}  // namespace tavik
