/*
 * Builds the text of the uninstall log as wide strings: zero-padded dates and times for file names
 * and time stamps, the header of a new file, and the blocks for uninstalled programs and for
 * deleted leftovers. Every function that returns lines ends them with an empty line, which keeps
 * one block apart from the next when a writer appends them. DeletedItemLine renders the items of a
 * leftover block, and node and group texts are cut at their first parenthesis so the item counts
 * stay out of the log.
 */
#include "logs/log_blocks.h"

#include <cstdio>
#include <string_view>

namespace tavik {

namespace {

constexpr std::wstring_view kRule = L"====================================";

// "%0*d" takes the width from the arguments and pads with zeros, so Padded(7, 2) gives "07" and
// Padded(2011, 4) gives "2011"; a wider value is not cut. Only ASCII digits and a sign come out,
// so widening char by char is exact.
std::wstring Padded(int value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", width, value);
  return std::wstring(text, text + std::char_traits<char>::length(text));
}

// Node texts carry their item count in parentheses: "Name (12)".
std::wstring UpToParenthesis(const std::wstring& text) { return text.substr(0, text.find(L'(')); }

}  // namespace

std::wstring LogFileName(const CivilDateTime& date) {
  return Padded(date.year, 4) + L"-" + Padded(date.month, 2) + L"-" + Padded(date.day, 2) +
         L".log";
}

std::wstring LogTimeText(const CivilDateTime& time) {
  return Padded(time.year, 4) + L"-" + Padded(time.month, 2) + L"-" + Padded(time.day, 2) + L" " +
         Padded(time.hour, 2) + L":" + Padded(time.minute, 2) + L":" + Padded(time.second, 2);
}

std::vector<std::wstring> LogHeaderLines(const std::wstring& version,
                                         const std::wstring& windowsName,
                                         const CivilDateTime& time) {
  return {std::wstring(kRule),
          L"Tavik Uninstaller Log",
          L"Application Version:" + version,
          windowsName,
          L"Time:" + LogTimeText(time),
          std::wstring(kRule),
          L""};
}

std::vector<std::wstring> UninstallBlockLines(const TUninstallLogEntry& entry) {
  std::vector<std::wstring> lines = {L"[" + entry.Name + L"]",
                                     entry.OperationLabel + L":" + entry.Operation,
                                     entry.DateLabel + L":" + entry.DateText};
  if (!entry.Result.empty()) lines.push_back(entry.ResultLabel + L":" + entry.Result);
  lines.push_back(L"");
  return lines;
}

std::wstring DeletedItemLine(const TDeletedItem& item) {
  // A deleted item never shows a reason; only a refused or failed one gets " (" reason ")".
  auto outcome = [](bool deleted, const std::wstring& reason, std::wstring line) {
    if (deleted) return L"Deleted " + line;
    line = L"Not Deleted " + line;
    if (!reason.empty()) line += L" (" + reason + L")";
    return line;
  };
  if (const auto* key = std::get_if<TDeletedRegistryItem>(&item)) {
    bool isValue = !key->ValueName.empty() || !key->Data.empty();
    return outcome(key->Deleted, key->Reason,
                   (isValue ? L"Registry Value " : L"Registry Key ") +
                       RegPathText(key->Root, key->KeyPath, key->ValueName, key->Data));
  }
  // std::get cannot throw here, because the registry alternative has already returned above.
  const auto& file = std::get<TDeletedFileItem>(item);
  const std::wstring line = (file.IsFolder ? L"Folder " : L"File ") + file.Path;
  // This is checked before outcome, so an item flagged AtNextStart but not deleted still reads
  // "Not Deleted".
  if (file.Deleted && file.AtNextStart) return L"Deleted at next start " + line;
  return outcome(file.Deleted, file.Reason, line);
}

std::vector<std::wstring> LeftoverBlockLines(const TLeftoverLogEntry& entry) {
  std::vector<std::wstring> lines = {L"[" + UpToParenthesis(entry.NodeText) + L"]",
                                     entry.OptionLabel + L":" + entry.Option,
                                     entry.DateLabel + L":" + entry.DateText};
  // The three undo lines come as a set when a run id is present, even if the backup or quarantine
  // text is empty.
  if (!entry.UndoRun.empty()) {
    lines.push_back(L"Undo:" + entry.UndoRun);
    lines.push_back(L"Backup:" + entry.BackupFile);
    lines.push_back(L"Quarantine:" + entry.QuarantineFolder);
  }
  // A node text without "(" is kept whole by UpToParenthesis; each group opens with an empty line.
  for (const TDeletedGroup& group : entry.Groups) {
    lines.push_back(L"");
    lines.push_back(L"------" + UpToParenthesis(group.Text) + L"------");
    for (const TDeletedItem& item : group.Items) lines.push_back(DeletedItemLine(item));
  }
  lines.push_back(L"");
  return lines;
}

}  // namespace tavik
