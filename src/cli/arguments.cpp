/*
 * Matches the words after a command against its declared flags and valued options, and parses
 * decimal indexes.
 */
#include "cli/arguments.h"

namespace tavik::cli {

std::optional<std::wstring> ParsedArguments::Option(const std::wstring& name) const {
  auto it = options.find(name);
  if (it == options.end()) return std::nullopt;
  return it->second;
}

std::optional<ParsedArguments> ParseArguments(const std::vector<std::wstring>& args,
                                              const CommandSyntax& syntax, std::wstring& error) {
  ParsedArguments parsed;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::wstring& arg = args[i];
    std::wstring name = arg, value;
    bool inlineValue = false;
    size_t equals = arg.find(L'=');
    // Only an argument starting with "--" splits at its first '='. For example, "--index=3" gives
    // the name "--index" and the value "3", while "-x=1" stays whole.
    if (arg.rfind(L"--", 0) == 0 && equals != std::wstring::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      inlineValue = true;
    }
    if (syntax.flags.count(name)) {
      if (inlineValue) {
        error = L"option " + name + L" takes no value";
        return std::nullopt;
      }
      parsed.flags.insert(name);
    } else if (syntax.options.count(name)) {
      if (!inlineValue) {
        if (i + 1 >= args.size()) {
          error = L"option " + name + L" needs a value";
          return std::nullopt;
        }
        // The next word is taken as the value even when it starts with '-', so "--index --json"
        // gives the value "--json".
        value = args[++i];
      }
      // A repeated option is an error, but a repeated flag is simply kept once in the set.
      if (parsed.options.count(name)) {
        error = L"option " + name + L" given twice";
        return std::nullopt;
      }
      parsed.options[name] = value;
    } else if (arg.rfind(L"-", 0) == 0) {
      error = L"unknown option " + name;
      return std::nullopt;
    } else {
      error = L"unexpected argument \"" + arg + L"\"";
      return std::nullopt;
    }
  }
  return parsed;
}

std::optional<long long> ParseIndex(const std::wstring& text, long long maximum) {
  // A limit of 18 digits keeps the value below 10^18, within long long, so the loop cannot
  // overflow.
  if (text.empty() || text.size() > 18) return std::nullopt;
  long long value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return std::nullopt;
    value = value * 10 + (c - L'0');
  }
  if (value > maximum) return std::nullopt;
  return value;
}

}  // namespace tavik::cli
