#include "uninstall/step_label.h"

namespace tavik {

int NextDotCounter(int counter, TDotCycle cycle) {
  if (cycle.period <= 0) return 0;
  return (counter + 1) % cycle.period;
}

int DotCount(int counter, TDotCycle cycle) {
  if (cycle.pollsPerDot <= 0 || counter < 0) return 1;
  return counter / cycle.pollsPerDot + 1;
}

std::wstring DottedText(const std::wstring& text, int counter, TDotCycle cycle) {
  if (text.empty()) return {};
  return text + std::wstring(static_cast<size_t>(DotCount(counter, cycle)), L'.');
}

}  // namespace tavik
