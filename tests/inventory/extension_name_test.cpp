#include "inventory/extension_name.h"

#include <gtest/gtest.h>

#include <string>

#include "sys/text.h"

namespace tavik {
namespace {

TEST(ExtensionName, FromManifestText) {
  struct Case { const wchar_t* text; const wchar_t* name; } cases[] = {
      // The two forms of a manifest give the same name; the attribute form keeps the blanks
      // before the next attribute (the caller trims).
      {L"<RDF:Description about=\"urn:mozilla:install-manifest\" em:id=\"bar@tavik.test\"\n"
       L"  em:name=\"Tavik Bar Toolbar\" em:version=\"1.0\"/>",
       L"Tavik Bar Toolbar "},
      {L"<Description about=\"urn:mozilla:install-manifest\">\n"
       L"  <em:id>bar@tavik.test</em:id>\n  <em:name>Tavik Bar Toolbar</em:name>\n"
       L"  <em:version>1.0</em:version>\n</Description>",
       L"Tavik Bar Toolbar"},
      {L"<EM:NAME>Tavik Bar Toolbar</EM:NAME>", L"Tavik Bar Toolbar"},
      {L"<Em:Name>Tavik</em:Name>", L"Tavik"},
      // Up to the next "em:" only blanks, digits and ASCII letters are kept.
      {L"em:name=\"Tavik's Bar-Toolbar (v2.0)!\" em:id=\"x\"", L"Taviks BarToolbar v20 "},
      {L"<em:name>T\u00e4vik\tToolbar\u00a0X\uFFFD</em:name>", L"TvikToolbarX"},
      {L"<em:name>Only the first</em:name><em:name>Second</em:name>", L"Only the first"},
      {L"<em:nameem:>", L""},
      // With no "em:" after the name, characters are collected until another character meets a
      // result of two or more; earlier ones are skipped.
      {L"em:name=\"Tavik Toolbar\"/></Description>", L"Tavik Toolbar"},
      {L"em:name=\"A-Z Toolbar\"/>", L"AZ Toolbar"},
      {L"em:name=\"AB-Z Toolbar\"/>", L"AB"},
      {L"em:name=\" A-Z\"", L" A"},
      {L"em:name=\"\"", L""},
      {L"em:name", L""},
      {L"em:name=\"X\"", L"X"},
      {L"em:name=\"Tavik Toolbar", L"Tavik Toolbar"},
      // Without "em:name" there is no name.
      {L"<em:id>bar@tavik.test</em:id><name>Tavik Toolbar</name>", L""},
      {L"em: name=\"Tavik\"", L""},
      {L"", L""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExtensionNameFromText(c.text), c.name) << "text: " << ToUtf8(c.text);
}

TEST(ExtensionName, ManifestBytesAsText) {
  struct Case { std::string bytes; const wchar_t* text; const char* what; } cases[] = {
      {"em:name=\"T\xC3\xA4vik\"", L"em:name=\"T\u00e4vik\"", "UTF-8 without a mark"},
      {"\xEF\xBB\xBF<em:name>", L"<em:name>", "UTF-8 with its mark"},
      {std::string("\xFF\xFE<\0e\0m\0:\0\xE4\0", 12), L"<em:\u00e4", "UTF-16 LE with its mark"},
      {std::string("\xFE\xFF\0<\0e\0m\0:\0\xE4", 12), L"<em:\u00e4", "UTF-16 BE with its mark"},
      {"a\xFFz", L"a\uFFFDz", "a byte that is no UTF-8"},
      {"", L"", "nothing"},
  };
  for (const auto& c : cases) EXPECT_EQ(InstallRdfText(c.bytes), c.text) << c.what;
}

TEST(ExtensionName, EveryFormOfTheSameManifestGivesTheSameName) {
  const std::string manifest =
      "<?xml version=\"1.0\"?>\n<RDF xmlns=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"\n"
      "     xmlns:em=\"http://www.mozilla.org/2004/em-rdf#\">\n"
      "  <Description about=\"urn:mozilla:install-manifest\">\n"
      "    <em:name>Tavik Bar Toolbar</em:name>\n    <em:version>1.0</em:version>\n"
      "  </Description>\n</RDF>\n";
  std::string utf16le = "\xFF\xFE";
  for (char c : manifest) utf16le += std::string{c, '\0'};
  for (const auto& [bytes, what] : {std::pair{manifest, "UTF-8"},
                                    std::pair{"\xEF\xBB\xBF" + manifest, "UTF-8 with a mark"},
                                    std::pair{utf16le, "UTF-16 LE"}})
    EXPECT_EQ(ExtensionNameFromText(InstallRdfText(bytes)), L"Tavik Bar Toolbar") << what;
}

}  // namespace
}  // namespace tavik
