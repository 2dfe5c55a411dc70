#include "controls/skin.h"

#include "controls/png_image.h"

namespace tavik {

std::span<const std::uint8_t> SkinResource(const wchar_t* name, HMODULE module) {
  if (name == nullptr || *name == L'\0') return {};
  if (module == nullptr) module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, name, RT_RCDATA);
  if (found == nullptr) return {};
  const DWORD size = SizeofResource(module, found);
  HGLOBAL loaded = LoadResource(module, found);  // a module's resources need no freeing
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr || size == 0) return {};
  return {static_cast<const std::uint8_t*>(bytes), size};
}

DibSection LoadSkinPicture(const wchar_t* name, HMODULE module) {
  const auto bytes = SkinResource(name, module);
  return DecodePng(bytes.data(), bytes.size());
}

GifAnimation LoadSkinAnimation(const wchar_t* name, HMODULE module) {
  const auto bytes = SkinResource(name, module);
  return DecodeGif(bytes.data(), bytes.size());
}

}  // namespace tavik
