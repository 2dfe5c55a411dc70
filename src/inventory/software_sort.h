// How the main window's program list sorts by each of its three columns: the name (the row's
// caption), the size text (sub-item 1) and the install-date text (sub-item 2). Each rule gives a
// sort key per row, computed once per sort, so that a sort of thousands of rows reads and parses
// each text once.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "sys/date_time.h"

namespace tavik {

enum class SoftwareSortColumn { Name = 0, Size = 1, InstallDate = 2 };

// Names compare as text with ASCII letters folded.
int CompareNames(std::wstring_view a, std::wstring_view b);

// Size texts ("512 Byte", "9.50 MB", "1.20 GB"): ranked 10 when the text holds "K", else 100 when
// it holds "M", else 1000 when it holds "G", else 1 (letters as shown, case kept); a higher rank
// is larger; with equal ranks the longer text is larger; with equal lengths the texts compare
// with ASCII letters folded.
int SizeRank(std::wstring_view text);
int CompareSizeTexts(std::wstring_view a, std::wstring_view b);

// The sort key of an install-date text: empty (after trimming) sorts below every date; a text
// that does not parse counts as day 0.
struct InstallDateKey {
  bool empty = true;
  double days = 0;
};
// `parse` reads a date in the user's short date format; `unreadable` hears of a text it could not
// read (the debugger line "except date1 : " and the text).
InstallDateKey InstallDateKeyOf(std::wstring_view text,
                                const std::function<std::optional<TDateTime>(std::wstring_view)>& parse,
                                const std::function<void(const std::wstring&)>& unreadable);
// Empty keys are equal to each other and below every date; dates compare by day number.
int CompareInstallDates(const InstallDateKey& a, const InstallDateKey& b);

}  // namespace tavik
