// Reading a date back from its text in the user's short date format, as the software cache keeps
// install dates.
#pragma once

#include <optional>
#include <string_view>

#include "sys/date_time.h"

namespace tavik {

// The date of `text` written in the short date `pattern` of the user's locale (the system's
// picture: "d", "dd", "M", "MM", "y", "yy", "yyyy" and literal text, with quoted literals). Blanks
// are ignored on both sides. Day and month are required; a pattern without a year takes
// `currentYear`. A year of one or two digits is the year of that ending nearest to `currentYear`
// (50 years apart: the earlier). Nothing for text that does not follow the pattern, a date that
// does not exist, and for patterns with names of months, weekdays or eras, which are not read.
std::optional<TDateTime> ParseShortDate(std::wstring_view text, std::wstring_view pattern,
                                        int currentYear);

}  // namespace tavik
