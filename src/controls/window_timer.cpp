/*
 * Keeps a window's timers in a list where a timer's position plus kFirstTimerId is its system
 * timer id, so Fire finds the timer for a WM_TIMER id by subtraction. Enabling calls SetTimer and
 * disabling calls KillTimer. Attach gives a window to timers added without one, and Release stops
 * them all and forgets the window.
 */
#include "controls/window_timer.h"

#include "sys/text.h"

namespace tavik {

void TWindowTimer::SetInterval(UINT milliseconds) {
  interval_ = milliseconds;
  // A disabled timer only stores the interval for its next Start.
  if (enabled_) Start();
}

bool TWindowTimer::SetEnabled(bool enabled) {
  if (!enabled) {
    Stop();
    return true;
  }
  // An already enabled timer gives true without restarting its count.
  return enabled_ || Start();
}

bool TWindowTimer::Start() {
  // SetTimer with the id of a running timer replaces it, restarting the count.
  enabled_ = window_ != nullptr && SetTimer(window_, id_, interval_, nullptr) != 0;
  return enabled_;
}

void TWindowTimer::Stop() {
  if (enabled_ && window_ != nullptr) KillTimer(window_, id_);
  enabled_ = false;
}

TWindowTimer& TWindowTimers::Add(HWND window, std::wstring name, UINT interval,
                                 TTimerMode mode) {
  if (TWindowTimer* known = Find(name)) return *known;
  // The set has no removal, so ids stay unique: the third timer added gets 0xE002.
  const UINT_PTR id = TWindowTimer::kFirstTimerId + timers_.size();
  timers_.push_back(std::unique_ptr<TWindowTimer>(
      new TWindowTimer(window, id, std::move(name), interval, mode)));
  return *timers_.back();
}

TWindowTimer* TWindowTimers::Find(std::wstring_view name) {
  for (const auto& timer : timers_)
    if (EqualsIgnoreCase(timer->Name(), name)) return timer.get();
  return nullptr;
}

TWindowTimer* TWindowTimers::Fire(UINT_PTR id) {
  // Testing the lower bound first keeps the subtraction from wrapping below zero.
  if (id < TWindowTimer::kFirstTimerId || id - TWindowTimer::kFirstTimerId >= timers_.size())
    return nullptr;
  TWindowTimer* timer = timers_[id - TWindowTimer::kFirstTimerId].get();
  if (!timer->Enabled()) return nullptr;
  // It is stopped before the handler runs, so the handler can enable it again.
  if (timer->Mode() == TTimerMode::OneShot) timer->Stop();
  return timer;
}

void TWindowTimers::Attach(HWND window) {
  for (const auto& timer : timers_)
    if (timer->window_ == nullptr) timer->window_ = window;
}

void TWindowTimers::Release() {
  for (const auto& timer : timers_) {
    timer->Stop();
    timer->window_ = nullptr;
  }
}

}  // namespace tavik
