// Output of tavik-cli: text goes to a console as UTF-16, to a pipe or file as UTF-8.
#pragma once

#include <string_view>

namespace tavik::cli {

void WriteOut(std::wstring_view text);
void WriteOutUtf8(std::string_view bytes);
void WriteError(std::wstring_view text);

}  // namespace tavik::cli
