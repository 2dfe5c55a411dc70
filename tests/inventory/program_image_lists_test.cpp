// The program image lists under Wine: an icon goes into the small and the large list together or
// into neither, so that an image index always means the same program in both.
#include "inventory/program_image_lists.h"

#include <gtest/gtest.h>

#include "sys/handles.h"

namespace tavik {
namespace {

UniqueIcon OwnIcon() { return UniqueIcon(CopyIcon(LoadIconW(nullptr, IDI_APPLICATION))); }

// A handle that was an icon and is no more: the system refuses to add it.
HICON DestroyedIcon() {
  HICON icon = CopyIcon(LoadIconW(nullptr, IDI_APPLICATION));
  DestroyIcon(icon);
  return icon;
}

TEST(ProgramImageLists, StartWithTheDefaultIcon) {
  ProgramImageLists lists;
  for (HIMAGELIST list : {lists.Small.get(), lists.Large.get(), lists.Huge.get()}) {
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(list), 1);
  }
}

TEST(ProgramImageLists, AnIconGoesIntoBothListsOrIntoNeither) {
  UniqueIcon small = OwnIcon(), large = OwnIcon();
  ASSERT_TRUE(small && large);
  const HICON destroyed = DestroyedIcon();
  struct Case {
    const char* what;
    HICON smallIcon, largeIcon;
    int extraLarge;  // images added to the large list beforehand
    int index;       // the index given back; 0: not added
  } cases[] = {
      {"both icons", small.get(), large.get(), 0, 1},
      {"the large icon cannot be added", small.get(), destroyed, 0, 0},
      {"the small icon cannot be added", destroyed, large.get(), 0, 0},
      {"no large icon", small.get(), nullptr, 0, 0},
      {"no small icon", nullptr, large.get(), 0, 0},
      // An index could not name the same program in both lists.
      {"lists out of step", small.get(), large.get(), 1, 0},
  };
  for (const auto& c : cases) {
    ProgramImageLists lists;
    for (int i = 0; i < c.extraLarge; ++i) ImageList_AddIcon(lists.Large.get(), large.get());
    const int smallBefore = ImageList_GetImageCount(lists.Small.get());
    const int largeBefore = ImageList_GetImageCount(lists.Large.get());
    EXPECT_EQ(AddProgramIcons(lists.Small.get(), lists.Large.get(), c.smallIcon, c.largeIcon),
              c.index)
        << c.what;
    const int added = c.index ? 1 : 0;
    EXPECT_EQ(ImageList_GetImageCount(lists.Small.get()), smallBefore + added) << c.what;
    EXPECT_EQ(ImageList_GetImageCount(lists.Large.get()), largeBefore + added) << c.what;
  }
  // Lists without the default icon at 0 have no index that means "this program".
  UniqueImageList emptySmall(ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 4));
  UniqueImageList emptyLarge(ImageList_Create(32, 32, ILC_COLOR32 | ILC_MASK, 4, 4));
  EXPECT_EQ(AddProgramIcons(emptySmall.get(), emptyLarge.get(), small.get(), large.get()), 0);
  EXPECT_EQ(ImageList_GetImageCount(emptySmall.get()), 0);
  EXPECT_EQ(ImageList_GetImageCount(emptyLarge.get()), 0);

  ProgramImageLists lists;
  EXPECT_EQ(AddProgramIcons(nullptr, lists.Large.get(), small.get(), large.get()), 0);
  EXPECT_EQ(AddProgramIcons(lists.Small.get(), nullptr, small.get(), large.get()), 0);
  EXPECT_EQ(ImageList_GetImageCount(lists.Small.get()), 1);
  EXPECT_EQ(ImageList_GetImageCount(lists.Large.get()), 1);
}

}  // namespace
}  // namespace tavik
