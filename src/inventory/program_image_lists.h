// The image lists that hold the programs' icons: small (16x16) for the list's rows and the
// leftover tree, large (32x32), and 48x48. Each starts with the system's default program icon at
// index 0, the image of every program whose own icon is not (yet) extracted.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>

#include "sys/handles.h"

namespace tavik {

// A 32-bit image list with mask of that icon size, holding the default program icon at index 0;
// empty when the system cannot make one.
UniqueImageList CreateProgramImageList(int iconSize);

// Adds a program's icon to the small and the large image list and returns its image index, the
// same in both; 0 (the default icon) when it was not added. The icon goes into both lists or into
// neither: when either add fails, or the lists do not hold the same number of images beforehand
// (no new index could then name the icon in both), or they lack the default icon, both lists are
// left as they were.
int32_t AddProgramIcons(HIMAGELIST smallImages, HIMAGELIST largeImages, HICON smallIcon,
                        HICON largeIcon);

struct ProgramImageLists {
  ProgramImageLists();
  UniqueImageList Small, Large, Huge;
};

}  // namespace tavik
