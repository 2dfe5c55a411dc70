// Which addresses from outside (an entry's HelpLink or URLInfoAbout, a settings host) the program
// may hand to the shell: only web and mail addresses. Anything else (a path to a program, a
// "file:" or "javascript:" address, another registered scheme) is shown, never opened: the
// program runs elevated, and an entry's text is written by whoever installed it.
#pragma once

#include <string_view>

namespace tavik {

// True for "http://...", "https://..." (something after the "//") and "mailto:..." (something
// after the colon), the scheme in any letter case, with no blank, control character or quote
// anywhere.
bool IsOpenableAddress(std::wstring_view address);

}  // namespace tavik
