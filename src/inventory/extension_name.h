// The name of a Firefox extension, read from the text of its install.rdf. The manifest gives the
// name either as an attribute (em:name="...") or as an element (<em:name>...</em:name>); both
// readings keep only blanks, digits and ASCII letters, which is all the inventory needs to show
// the name and to tell a toolbar by it.
#pragma once

#include <string>
#include <string_view>

namespace tavik {

// The text of an install.rdf file's bytes. A byte-order mark selects UTF-8, UTF-16 LE or UTF-16 BE;
// without one the bytes are UTF-8, as Firefox writes them (and as XML assumes without a
// declaration). Malformed sequences become U+FFFD, which no name keeps.
std::wstring InstallRdfText(std::string_view bytes);

// The extension's name as the text gives it, not trimmed; empty when the text has no "em:name"
// (ASCII case ignored).
//
// After the first "em:name", either the part up to the next "em:" is taken, keeping only blanks,
// digits and ASCII letters; or, where no "em:" follows, those characters are collected from the
// start until another character meets a result of two or more characters (earlier ones are
// skipped).
std::wstring ExtensionNameFromText(std::wstring_view text);

}  // namespace tavik
