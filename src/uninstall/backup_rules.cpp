#include "uninstall/backup_rules.h"

#include <algorithm>
#include <limits>
#include <tuple>

#include "sys/size_text.h"

namespace tavik {

namespace {

void AppendNumber(std::wstring& text, int value, int width) {
  std::wstring digits = std::to_wstring(value);
  if (digits.size() < size_t(width)) text.append(size_t(width) - digits.size(), L'0');
  text += digits;
}

// Reads exactly `width` ASCII digits at `pos`.
bool ReadFixed(std::wstring_view text, size_t pos, size_t width, int& value) {
  if (pos + width > text.size()) return false;
  value = 0;
  for (size_t i = pos; i < pos + width; ++i) {
    if (text[i] < L'0' || text[i] > L'9') return false;
    value = value * 10 + (text[i] - L'0');
  }
  return true;
}

// Reads a whole number without leading zeros and without sign, at most `maximum`.
std::optional<uint64_t> ReadNumber(std::wstring_view text, uint64_t maximum) {
  if (text.empty() || text.size() > 10 || text[0] == L'0') return std::nullopt;
  uint64_t value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return std::nullopt;
    value = value * 10 + uint64_t(c - L'0');
  }
  if (value > maximum) return std::nullopt;
  return value;
}

constexpr size_t kStampLength = 19;  // "yyyy-mm-dd hh-mm-ss"

// The start time in the first 19 characters: "yyyy-mm-dd hh-mm-ss", a date that exists.
std::optional<CivilDateTime> ParseStamp(std::wstring_view name) {
  if (name.size() < kStampLength) return std::nullopt;
  CivilDateTime t;
  const bool digits = ReadFixed(name, 0, 4, t.year) && ReadFixed(name, 5, 2, t.month) &&
                      ReadFixed(name, 8, 2, t.day) && ReadFixed(name, 11, 2, t.hour) &&
                      ReadFixed(name, 14, 2, t.minute) && ReadFixed(name, 17, 2, t.second);
  if (!digits || name[4] != L'-' || name[7] != L'-' || name[10] != L' ' || name[13] != L'-' ||
      name[16] != L'-')
    return std::nullopt;
  if (!IsValidDate(t.year, t.month, t.day) || t.hour > 23 || t.minute > 59 || t.second > 59)
    return std::nullopt;
  return t;
}

std::wstring StampText(const CivilDateTime& t) {
  std::wstring text;
  AppendNumber(text, t.year, 4);
  text += L'-';
  AppendNumber(text, t.month, 2);
  text += L'-';
  AppendNumber(text, t.day, 2);
  text += L' ';
  AppendNumber(text, t.hour, 2);
  text += L'-';
  AppendNumber(text, t.minute, 2);
  text += L'-';
  AppendNumber(text, t.second, 2);
  return text;
}

auto OrderKey(const TBackupFolderName& n) {
  const CivilDateTime& t = n.started;
  return std::make_tuple(t.year, t.month, t.day, t.hour, t.minute, t.second, n.sequence);
}

struct TNamedBackup {
  std::wstring name;
  TBackupFolderName parts;
};

// The backup folders among the names, newest first.
std::vector<TNamedBackup> BackupsNewestFirst(const std::vector<std::wstring>& names) {
  std::vector<TNamedBackup> backups;
  for (const auto& name : names)
    if (auto parts = ParseBackupFolderName(name)) backups.push_back({name, *parts});
  std::stable_sort(backups.begin(), backups.end(), [](const auto& a, const auto& b) {
    return OrderKey(a.parts) > OrderKey(b.parts);
  });
  return backups;
}

}  // namespace

std::wstring BackupFolderName(const CivilDateTime& started, int sequence) {
  std::wstring name = StampText(started);
  if (sequence > 1) name += L" (" + std::to_wstring(sequence) + L")";
  return name;
}

std::optional<TBackupFolderName> ParseBackupFolderName(std::wstring_view name) {
  auto stamp = ParseStamp(name);
  if (!stamp) return std::nullopt;
  TBackupFolderName parts;
  parts.started = *stamp;
  const std::wstring_view rest = name.substr(kStampLength);
  if (rest.empty()) return parts;
  if (rest.size() < 4 || rest.substr(0, 2) != L" (" || rest.back() != L')') return std::nullopt;
  auto sequence = ReadNumber(rest.substr(2, rest.size() - 3), 1000000);
  if (!sequence || *sequence < 2) return std::nullopt;
  parts.sequence = int(*sequence);
  return parts;
}

std::wstring PartialFolderName(const CivilDateTime& started, uint32_t processId) {
  return StampText(started) + L".partial-" + std::to_wstring(processId);
}

std::optional<uint32_t> ParsePartialFolderName(std::wstring_view name) {
  constexpr std::wstring_view kMark = L".partial-";
  if (!ParseStamp(name) || name.substr(kStampLength, kMark.size()) != kMark) return std::nullopt;
  auto id =
      ReadNumber(name.substr(kStampLength + kMark.size()), std::numeric_limits<uint32_t>::max());
  if (!id) return std::nullopt;
  return uint32_t(*id);
}

std::vector<std::wstring> BackupFoldersToDelete(const std::vector<std::wstring>& names, size_t keep,
                                                std::wstring_view made) {
  std::vector<std::wstring> others;
  for (const auto& name : names)
    if (name != made) others.push_back(name);
  const size_t othersKept = std::max<size_t>(keep, 1) - 1;
  const std::vector<TNamedBackup> backups = BackupsNewestFirst(others);
  std::vector<std::wstring> doomed;
  for (size_t i = othersKept; i < backups.size(); ++i) doomed.push_back(backups[i].name);
  return doomed;
}

std::optional<std::wstring> NewestBackupFolder(const std::vector<std::wstring>& names) {
  const std::vector<TNamedBackup> backups = BackupsNewestFirst(names);
  if (backups.empty()) return std::nullopt;
  return backups.front().name;
}

uint64_t EstimatedBackupBytes(uint64_t lastBackupBytes) {
  if (lastBackupBytes == 0) return kFirstBackupEstimate;
  const uint64_t half = lastBackupBytes / 2 + lastBackupBytes % 2;
  const uint64_t grown = lastBackupBytes > std::numeric_limits<uint64_t>::max() - half
                             ? std::numeric_limits<uint64_t>::max()
                             : lastBackupBytes + half;
  return std::max(grown, kLeastBackupEstimate);
}

std::wstring NoRoomReason(uint64_t neededBytes, uint64_t freeBytes) {
  const auto size = [](uint64_t bytes) {
    const uint64_t most = uint64_t(std::numeric_limits<int64_t>::max());
    return FormatSize(int64_t(std::min(bytes, most)), L'.');
  };
  return L"Not enough free space for a registry backup: " + size(neededBytes) + L" needed, " +
         size(freeBytes) + L" free.";
}

}  // namespace tavik
