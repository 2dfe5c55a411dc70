// The skin pictures: PNG and GIF files embedded in the programs as RCDATA resources named by
// their file names ("check_checked.png", "busy.gif"). assets/skin/pictures.txt lists them with
// their sizes and roles; assets/skin/draw_skin.py draws them at build time.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>

#include "controls/dib_section.h"
#include "controls/gif_animation.h"

namespace tavik {

// The resource's bytes in `module` (the program itself when nullptr); empty when it has none of
// that name. The bytes live as long as the module.
std::span<const std::uint8_t> SkinResource(const wchar_t* name, HMODULE module = nullptr);

// A PNG skin picture, decoded; empty when the resource is missing or not a PNG.
DibSection LoadSkinPicture(const wchar_t* name, HMODULE module = nullptr);

// A GIF skin animation, decoded; empty when the resource is missing or not a GIF.
GifAnimation LoadSkinAnimation(const wchar_t* name, HMODULE module = nullptr);

}  // namespace tavik
