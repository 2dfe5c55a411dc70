// NSIS's first header behind a program's image: where the image ends, and the header's marks.
#include "inventory/nsis_mark.h"

#include <gtest/gtest.h>

#include <string>

namespace tavik {
namespace {

void PutWord(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

void PutHalf(std::string& bytes, size_t at, uint16_t value) {
  bytes[at] = char(value & 0xFF);
  bytes[at + 1] = char(value >> 8);
}

// The headers of a program as makensis's stub has them: the PE header at 0x80, an optional
// header of 0xE0 bytes and the sections given as {raw size, raw offset}.
std::string ProgramHeaders(std::initializer_list<std::pair<uint32_t, uint32_t>> sections) {
  std::string bytes(0x400, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  PutWord(bytes, 0x3C, 0x80);
  bytes.replace(0x80, 4, std::string("PE\0\0", 4));
  PutHalf(bytes, 0x80 + 6, uint16_t(sections.size()));
  PutHalf(bytes, 0x80 + 20, 0xE0);
  size_t at = 0x80 + 24 + 0xE0;
  for (const auto& [size, offset] : sections) {
    PutWord(bytes, at + 16, size);
    PutWord(bytes, at + 20, offset);
    at += 40;
  }
  return bytes;
}

std::string FirstHeader(uint32_t flags) {
  std::string header(28, '\0');
  PutWord(header, 0, flags);
  PutWord(header, 4, 0xDEADBEEF);
  header.replace(8, 12, "NullsoftInst");
  PutWord(header, 20, 0x0D5E);
  PutWord(header, 24, 0x056C);
  return header;
}

TEST(NsisMark, ImageEndFromTheSectionTable) {
  // The sections of a stub that makensis 3 wrote here; .bss has no raw data.
  EXPECT_EQ(PeOverlayOffset(ProgramHeaders({{0x9200, 0x400}, {0x200, 0x9600}, {0xAA00, 0x9800},
                                            {0, 0}, {0x1400, 0x14200}, {0x200, 0x15600},
                                            {0xC00, 0x15800}})),
            std::optional<uint32_t>(0x16400));
  // Sections need not be in file order.
  EXPECT_EQ(PeOverlayOffset(ProgramHeaders({{0x200, 0x9000}, {0x8C00, 0x400}})),
            std::optional<uint32_t>(0x9200));
}

TEST(NsisMark, NoImageEndFromOtherBytes) {
  std::string notMz = ProgramHeaders({{0x200, 0x400}});
  notMz[0] = 'Z';
  std::string notPe = ProgramHeaders({{0x200, 0x400}});
  notPe[0x81] = 'X';
  std::string peBeyond = ProgramHeaders({{0x200, 0x400}});
  PutWord(peBeyond, 0x3C, 0xFFFFFFF0);
  std::string tableBeyond = ProgramHeaders({{0x200, 0x400}});
  PutHalf(tableBeyond, 0x80 + 6, 60);  // 60 sections do not fit into the bytes read
  std::string noSections = ProgramHeaders({});
  std::string wraps = ProgramHeaders({{0xFFFFFFFF, 0xFFFFFFFF}});
  for (const std::string& bytes : {notMz, notPe, peBeyond, tableBeyond, noSections, wraps,
                                   std::string("MZ"), std::string()})
    EXPECT_FALSE(PeOverlayOffset(bytes).has_value());
}

TEST(NsisMark, HeaderAtTheNextBoundary) {
  EXPECT_EQ(NsisHeaderOffset(0x16400), 0x16400u);
  EXPECT_EQ(NsisHeaderOffset(0x16401), 0x16600u);
  EXPECT_EQ(NsisHeaderOffset(0xFFFFFFFFu), 0xFFFFFFFFu);
}

TEST(NsisMark, OnlyAnUninstallersHeader) {
  EXPECT_TRUE(IsNsisUninstallerHeader(FirstHeader(1)));
  EXPECT_TRUE(IsNsisUninstallerHeader(FirstHeader(1 | 2)));  // silent uninstaller
  EXPECT_FALSE(IsNsisUninstallerHeader(FirstHeader(0)));     // an installer: never run with /S
  std::string badSignature = FirstHeader(1);
  badSignature[4] = 0;
  std::string badText = FirstHeader(1);
  badText[8] = 'n';
  EXPECT_FALSE(IsNsisUninstallerHeader(badSignature));
  EXPECT_FALSE(IsNsisUninstallerHeader(badText));
  EXPECT_FALSE(IsNsisUninstallerHeader(FirstHeader(1).substr(0, 27)));
}

}  // namespace
}  // namespace tavik
