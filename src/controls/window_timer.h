// A window's timers, by component name ("Timer_GetSoftware"). Each one runs a system timer on
// the window (SetTimer with an id of this window's own, from kFirstTimerId up) while it is
// enabled; the window's WM_TIMER for it raises TEvent::Timer with the timer's name through the
// window's event table (TWindowBase). A one-shot timer disables itself before its handler runs;
// a repeating one goes on until it is disabled. A timer is disabled at first.
//
// A WM_TIMER that was already posted when its timer was disabled is dropped, so a disabled timer
// never raises. Timers stop when their window is destroyed; enabling one afterwards does
// nothing.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

enum class TTimerMode { OneShot, Repeating };

class TWindowTimer {
 public:
  // Ids at and above this one are the timers'; a window's own SetTimer calls use lower ones.
  static constexpr UINT_PTR kFirstTimerId = 0xE000;

  TWindowTimer(const TWindowTimer&) = delete;
  TWindowTimer& operator=(const TWindowTimer&) = delete;
  ~TWindowTimer() { Stop(); }

  const std::wstring& Name() const { return name_; }
  TTimerMode Mode() const { return mode_; }
  UINT Interval() const { return interval_; }
  // In milliseconds; an enabled timer starts counting again. 0 gives the system's shortest.
  void SetInterval(UINT milliseconds);
  bool Enabled() const { return enabled_; }
  // False when the timer cannot run (its window is gone, or the system refuses).
  bool SetEnabled(bool enabled);

 private:
  friend class TWindowTimers;
  TWindowTimer(HWND window, UINT_PTR id, std::wstring name, UINT interval, TTimerMode mode)
      : window_(window), id_(id), name_(std::move(name)), interval_(interval), mode_(mode) {}
  bool Start();
  void Stop();

  HWND window_;
  UINT_PTR id_;
  std::wstring name_;
  UINT interval_;
  TTimerMode mode_;
  bool enabled_ = false;
};

// The timers of one window; their addresses stay valid for as long as the set lives.
class TWindowTimers {
 public:
  // A new timer of `window` (nullptr: of the window attached later), disabled; a name already
  // present gives that timer.
  TWindowTimer& Add(HWND window, std::wstring name, UINT interval, TTimerMode mode);
  TWindowTimer* Find(std::wstring_view name);
  // For the window's WM_TIMER: the enabled timer with that id (a one-shot one is disabled now);
  // nullptr for other ids and for timers disabled since the message was posted.
  TWindowTimer* Fire(UINT_PTR id);
  // The window is there: timers added before it run on it.
  void Attach(HWND window);
  // The window goes: every timer stops and lets go of it.
  void Release();

 private:
  std::vector<std::unique_ptr<TWindowTimer>> timers_;
};

}  // namespace tavik
