#include "inventory/program_image_lists.h"

namespace tavik {

namespace {

// IDI_APPLICATION, the system's default program icon.
constexpr WORD kDefaultProgramIcon = 32512;

}  // namespace

UniqueImageList CreateProgramImageList(int iconSize) {
  UniqueImageList list(ImageList_Create(iconSize, iconSize, ILC_COLOR32 | ILC_MASK, 16, 16));
  if (!list) return list;
  // The shared system icon is not owned, so it is not destroyed here.
  HICON defaultIcon = static_cast<HICON>(LoadImageW(
      nullptr, MAKEINTRESOURCEW(kDefaultProgramIcon), IMAGE_ICON, iconSize, iconSize, LR_SHARED));
  if (!defaultIcon) defaultIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(kDefaultProgramIcon));
  if (!defaultIcon || ImageList_AddIcon(list.get(), defaultIcon) != 0) return UniqueImageList();
  return list;
}

ProgramImageLists::ProgramImageLists()
    : Small(CreateProgramImageList(16)),
      Large(CreateProgramImageList(32)),
      Huge(CreateProgramImageList(48)) {}

}  // namespace tavik
