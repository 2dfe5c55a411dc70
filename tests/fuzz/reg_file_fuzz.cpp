// Fuzz target: a registry backup file read back for a restore, and an undo manifest. A file
// that reads must write out as text that reads back to the same sections (names, types, bytes);
// a manifest that reads must write out and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "undo/reg_file_reader.h"
#include "undo/reg_file_writer.h"
#include "undo/undo_manifest.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavik;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<TRegSection> sections;
  std::wstring error;
  if (ReadRegFile(bytes, sections, error)) {
    std::u16string text = RegFileHeader();
    for (const TRegSection& section : sections) text += RegSectionText(section);
    std::vector<TRegSection> again;
    Check(ReadRegFile(Utf16LeBytes(text), again, error));
    Check(again.size() == sections.size());
    for (size_t i = 0; i < again.size(); ++i) {
      Check(again[i].values.size() == sections[i].values.size());
      for (size_t j = 0; j < again[i].values.size(); ++j) {
        Check(again[i].values[j].name == sections[i].values[j].name);
        Check(again[i].values[j].type == sections[i].values[j].type);
        Check(again[i].values[j].data == sections[i].values[j].data);
      }
    }
  }
  TUndoManifest manifest;
  if (ReadUndoManifest(bytes, manifest, error)) {
    TUndoManifest again;
    Check(ReadUndoManifest(UndoManifestText(manifest), again, error));
    Check(again.Items.size() == manifest.Items.size());
    Check(again.Made == manifest.Made);
  }
  return 0;
}
