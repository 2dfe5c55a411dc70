#include "inventory/record_reconcile.h"

#include <gtest/gtest.h>

#include "sys/text.h"

namespace tavik {
namespace {

std::unique_ptr<TSoftInfo> Program(const wchar_t* name, const wchar_t* command,
                                   const wchar_t* version = L"1.0") {
  auto record = std::make_unique<TSoftInfo>();
  record->DisplayName = name;
  record->UninstallString = command;
  record->DisplayVersion = version;
  return record;
}

// "name:version" of every record, hidden ones in brackets, in record order.
std::wstring Listing(const TSoftInfoList& records) {
  std::wstring text;
  for (const auto& r : records) {
    std::wstring item = r->DisplayName + L":" + r->DisplayVersion;
    text += (text.empty() ? L"" : L" ") + (r->Hidden ? L"[" + item + L"]" : item);
  }
  return text;
}

TEST(ReconcileRecords, RecordsKeepTheirIndexes) {
  TSoftInfoList records;
  records.push_back(Program(L"Alpha", L"a.exe"));
  records.push_back(Program(L"Beta", L"b.exe"));
  records.push_back(Program(L"Gamma", L"g.exe"));
  records.push_back(Program(L"Old", L"o.exe"));
  records.back()->Hidden = true;  // gone at an earlier refresh
  records[0]->Size = 1234;
  records[0]->ImageIndex = 5;

  TSoftInfoList fresh;
  fresh.push_back(Program(L"ALPHA", L"A.EXE", L"2.0"));  // updated in place, other letter case
  fresh.push_back(Program(L"Gamma", L"g2.exe"));          // reinstalled with another command
  fresh.push_back(Program(L"Delta", L"d.exe"));           // new
  fresh.push_back(Program(L"Old", L"o.exe"));             // back again
  fresh.push_back(Program(L"Delta", L"d.exe", L"dup"));   // hidden by the duplicate filter
  fresh.back()->Hidden = true;
  ReconcileRecords(records, std::move(fresh));

  EXPECT_EQ(Listing(records),
            L"Alpha:1.0 [Beta:1.0] [Gamma:1.0] Old:1.0 Gamma:1.0 Delta:1.0");
  // What the analysis found stays with the record.
  EXPECT_EQ(records[0]->Size, 1234);
  EXPECT_EQ(records[0]->ImageIndex, 5);
  EXPECT_EQ(records[4]->UninstallString, L"g2.exe");
}

TEST(ReconcileRecords, FirstOfTwinsShowsAgainAndAppendedRecordsCount) {
  TSoftInfoList records;
  records.push_back(Program(L"Twin", L"t.exe", L"first"));
  records.push_back(Program(L"Twin", L"t.exe", L"second"));
  TSoftInfoList fresh;
  fresh.push_back(Program(L"Twin", L"t.exe"));
  fresh.push_back(Program(L"New", L"n.exe", L"a"));
  fresh.push_back(Program(L"new", L"N.exe", L"b"));  // finds the record appended just before
  ReconcileRecords(records, std::move(fresh));
  EXPECT_EQ(Listing(records), L"Twin:first [Twin:second] New:a");

  ReconcileRecords(records, TSoftInfoList());
  EXPECT_EQ(Listing(records), L"[Twin:first] [Twin:second] [New:a]");
}

}  // namespace
}  // namespace tavik
