// The image lists that hold the programs' icons: small (16x16) for the list's rows and the
// leftover tree, large (32x32), and 48x48. Each starts with the system's default program icon at
// index 0, the image of every program whose own icon is not (yet) extracted.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "sys/handles.h"

namespace tavik {

// A 32-bit image list with mask of that icon size, holding the default program icon at index 0;
// empty when the system cannot make one.
UniqueImageList CreateProgramImageList(int iconSize);

struct ProgramImageLists {
  ProgramImageLists();
  UniqueImageList Small, Large, Huge;
};

}  // namespace tavik
