// The skin's pictures on a TkvListView: header, rows, check boxes, cell buttons, stars, progress,
// groups and both scroll bars, from the pictures the program embeds (skin.h). Every list of the
// program wears them; each window then sets its own fonts, colours and image lists.
#pragma once

#include <windows.h>

#include "controls/list_view.h"

namespace tavik {

// Sets every picture property of `list` from the skin of `module` (the program itself when
// nullptr). False when a picture is missing; the others are set all the same.
bool ApplyListViewPictures(TkvListView& list, HMODULE module = nullptr);

}  // namespace tavik
