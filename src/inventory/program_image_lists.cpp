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

int32_t AddProgramIcons(HIMAGELIST smallImages, HIMAGELIST largeImages, HICON smallIcon,
                        HICON largeIcon) {
  if (!smallImages || !largeImages || !smallIcon || !largeIcon) return 0;
  // Index 0 is the default icon's, so a list without it has no index to give.
  const int count = ImageList_GetImageCount(smallImages);
  if (count < 1 || count != ImageList_GetImageCount(largeImages)) return 0;
  const int small = ImageList_AddIcon(smallImages, smallIcon);
  const int large = small >= 0 ? ImageList_AddIcon(largeImages, largeIcon) : -1;
  if (small == count && large == count) return count;
  // Taken back by count, not by index: an add that fails may still have grown its list.
  for (HIMAGELIST list : {smallImages, largeImages})
    if (ImageList_GetImageCount(list) > count) ImageList_SetImageCount(list, UINT(count));
  return 0;
}

ProgramImageLists::ProgramImageLists()
    : Small(CreateProgramImageList(16)),
      Large(CreateProgramImageList(32)),
      Huge(CreateProgramImageList(48)) {}

}  // namespace tavik
