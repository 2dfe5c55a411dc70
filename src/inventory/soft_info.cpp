/*
 * Merges duplicate program records. MergeSoftInfo copies a source's values into the target's empty
 * fields. FilterDuplicates walks the list in order, hiding all but one visible record per
 * uppercased name and merging the hidden ones' data into the survivor.
 */
#include "inventory/soft_info.h"

#include <unordered_map>

#include "sys/text.h"

namespace tavik {

namespace {

void FillIfEmpty(std::wstring& target, const std::wstring& source) {
  if (target.empty() && !source.empty()) target = source;
}

}  // namespace

void MergeSoftInfo(TSoftInfo& target, const TSoftInfo& source) {
  FillIfEmpty(target.HelpLink, source.HelpLink);
  FillIfEmpty(target.Publisher, source.Publisher);
  FillIfEmpty(target.DisplayVersion, source.DisplayVersion);
  FillIfEmpty(target.URLInfoAbout, source.URLInfoAbout);
  FillIfEmpty(target.URLUpdateInfo, source.URLUpdateInfo);
  FillIfEmpty(target.InstallDate, source.InstallDate);
  if (target.InstallDateT.IsZero() && !source.InstallDateT.IsZero())
    target.InstallDateT = source.InstallDateT;
  // Size and UseSize move together so both come from one record; otherwise UseSize is filled only
  // if empty.
  if (target.Size == 0 && source.Size != 0) {
    target.Size = source.Size;
    target.UseSize = source.UseSize;
  }
  FillIfEmpty(target.UseSize, source.UseSize);
  FillIfEmpty(target.DisplayIcon, source.DisplayIcon);
  FillIfEmpty(target.InstallLocation, source.InstallLocation);
  if (target.IconIndex == 0 && source.IconIndex != 0) target.IconIndex = source.IconIndex;
  FillIfEmpty(target.Readme, source.Readme);
}

void FilterDuplicates(TSoftInfoList& list) {
  // Only records of equal name meet, so each name's records are visited in list order; this is
  // the same walk as comparing every record with every later one, without the square cost.
  std::unordered_map<std::wstring, std::vector<size_t>> byName;
  byName.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) byName[AsciiUpper(list[i]->DisplayName)].push_back(i);

  for (size_t i = 0; i < list.size(); ++i) {
    TSoftInfo& record = *list[i];
    if (record.Hidden) continue;
    // A system component uninstalled with "msiexec /x" is hidden outright, before any merging.
    if (record.IsSystemComponent &&
        AsciiUpper(record.UninstallString).find(L"MSIEXEC.EXE /X") != std::wstring::npos) {
      record.Hidden = true;
      continue;
    }
    const auto& same = byName[AsciiUpper(record.DisplayName)];
    for (size_t j : same) {
      // Only later, still-visible records of the same name are compared.
      if (j <= i || list[j]->Hidden) continue;
      // A system component yields: it is hidden, merged into the later record, and its walk ends.
      // Otherwise every later duplicate is hidden into this one. Example: non-system A, B, C of
      // one name leave A visible, holding B's and C's data.
      if (record.IsSystemComponent) {
        record.Hidden = true;
        MergeSoftInfo(*list[j], record);
        break;
      }
      list[j]->Hidden = true;
      MergeSoftInfo(record, *list[j]);
    }
  }
}

}  // namespace tavik
