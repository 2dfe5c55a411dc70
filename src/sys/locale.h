// The user's formats and the local clock.
#pragma once

#include <cstdint>
#include <string>

#include "sys/date_time.h"

namespace tavik {

wchar_t UserDecimalSeparator();
// The date in the user's short date format; empty when the system cannot format it.
std::wstring FormatShortDate(TDateTime date);
TDateTime LocalNow();
// Size text with the user's decimal separator.
std::wstring FormatSize(int64_t bytes);

}  // namespace tavik
