// The label that the restore point and registry backup waits animate, and the dot rule of that
// animation.
//
// A wait that is given a label remembers the label's text when it starts. While its worker runs
// it shows that text followed by one to five dots, one more dot every few polls, cycling; when
// the worker has ended it shows a final text. An empty text is not animated (the label keeps
// what it shows until the final text). A wait given no label (a null `const TStepLabel*`) only
// runs its worker.
#pragma once

#include <functional>
#include <string>

namespace tavik {

struct TStepLabel {
  std::wstring text;                                 // the label's text when the wait starts
  std::function<void(const std::wstring&)> setText;  // shows a text on the label
};

// How a wait counts its polls: the counter runs from 0 to `period` - 1 and starts over, and the
// label shows counter / `pollsPerDot` + 1 dots.
struct TDotCycle {
  int period;
  int pollsPerDot;
};

// The restore point wait polls every 100 ms: one more dot every half second, five dots at most.
inline constexpr TDotCycle kRestorePointDots{25, 5};
// The registry backup wait polls every 10 ms: the same half second per dot.
inline constexpr TDotCycle kRegistryBackupDots{250, 50};

// The counter after `counter`: (counter + 1) mod period.
int NextDotCounter(int counter, TDotCycle cycle);

// How many dots the label shows at `counter`: counter div pollsPerDot + 1.
int DotCount(int counter, TDotCycle cycle);

// `text` followed by DotCount dots; empty for an empty text (such a label is not animated).
std::wstring DottedText(const std::wstring& text, int counter, TDotCycle cycle);

}  // namespace tavik
