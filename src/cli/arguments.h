// Command-line parsing of tavik-cli: a command word, then options. What each command accepts is
// declared by the command; anything else is an error with a one-line message.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tavik::cli {

struct CommandSyntax {
  std::set<std::wstring> flags;    // "--json"
  std::set<std::wstring> options;  // "--index" (takes the next argument as its value)
};

struct ParsedArguments {
  std::set<std::wstring> flags;
  std::map<std::wstring, std::wstring> options;
  bool Has(const std::wstring& flag) const { return flags.count(flag) != 0; }
  std::optional<std::wstring> Option(const std::wstring& name) const;
};

// Parses `args` (the arguments after the command word). On error returns nothing and sets
// `error` to the message (without program name or line end).
std::optional<ParsedArguments> ParseArguments(const std::vector<std::wstring>& args,
                                              const CommandSyntax& syntax, std::wstring& error);

// A whole decimal number without sign or blanks, within 0..maximum.
std::optional<long long> ParseIndex(const std::wstring& text, long long maximum);

}  // namespace tavik::cli
