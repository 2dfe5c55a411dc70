/*
 * Reads the user's locale settings and the local clock, and turns them into this program's date
 * and size text.
 */
#include "sys/locale.h"

#include <windows.h>

#include "sys/size_text.h"

namespace tavik {

wchar_t UserDecimalSeparator() {
  wchar_t separator[8] = {};
  // The returned count includes the terminating null, so less than 2 means no separator came back;
  // '.' then serves.
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) < 2) return L'.';
  return separator[0];
}

std::wstring FormatShortDate(TDateTime date) {
  CivilDateTime civil = date.ToCivil();
  // SYSTEMTIME holds only these years; a date outside them gives empty text.
  if (civil.year < 1601 || civil.year > 30827) return {};
  SYSTEMTIME st = {};
  st.wYear = WORD(civil.year);
  st.wMonth = WORD(civil.month);
  st.wDay = WORD(civil.day);
  wchar_t text[128];
  int length = GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, text, 128);
  // The returned length counts the null, which is left out.
  return length > 1 ? std::wstring(text, length - 1) : std::wstring();
}

TDateTime LocalNow() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  CivilDateTime civil{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond,
                      st.wMilliseconds};
  auto now = TDateTime::FromCivil(civil);
  return now ? *now : TDateTime();
}

std::wstring FormatSize(int64_t bytes) { return FormatSize(bytes, UserDecimalSeparator()); }

}  // namespace tavik
