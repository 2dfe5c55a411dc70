// The skin under Wine: every picture that the build drew is embedded, decodes from the
// program's resources at the size the drawing script lists, and is properly premultiplied.
#include "controls/skin.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "controls/frame_timing.h"
#include "controls/pixel_rules.h"

namespace tavik {
namespace {

struct CatalogEntry {
  const wchar_t* name;
  int width, height, frames;
};

// Written by assets/skin/draw_skin.py from assets/skin/pictures.txt.
const CatalogEntry kCatalog[] = {
#include "skin_catalog.inc"
};

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

std::wstring Upper(std::wstring text) {
  for (auto& c : text)
    if (c >= L'a' && c <= L'z') c = wchar_t(c - L'a' + L'A');
  return text;
}

bool EndsWith(const std::wstring& text, const wchar_t* tail) {
  const std::wstring t = tail;
  return text.size() >= t.size() && text.compare(text.size() - t.size(), t.size(), t) == 0;
}

// Every channel at most the alpha (a premultiplied pixel); counts the pixels that show.
void CheckPixels(const DibSection& picture, const std::string& what, int& visible) {
  int wrong = 0;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const std::uint32_t p = picture.Pixel(x, y);
      const int a = AlphaOf(p);
      if (a > 0) ++visible;
      if ((RedOf(p) > a || GreenOf(p) > a || BlueOf(p) > a) && wrong++ < 3)
        ADD_FAILURE() << what << " at (" << x << ", " << y << ") is not premultiplied";
    }
  }
}

TEST(Skin, EveryPictureLoadsAtItsListedSize) {
  ASSERT_GT(std::size(kCatalog), 100u);
  for (const auto& entry : kCatalog) {
    const std::wstring name = entry.name;
    const std::string what = Narrow(name);
    EXPECT_FALSE(SkinResource(entry.name).empty()) << what;
    if (EndsWith(name, L".png")) {
      const DibSection picture = LoadSkinPicture(entry.name);
      ASSERT_TRUE(picture) << what;
      EXPECT_EQ(picture.Width(), entry.width) << what;
      EXPECT_EQ(picture.Height(), entry.height) << what;
      EXPECT_EQ(entry.frames, 1) << what;
      int visible = 0;
      CheckPixels(picture, what, visible);
      EXPECT_GT(visible, 0) << what << " shows nothing";
    } else {
      ASSERT_TRUE(EndsWith(name, L".gif")) << what << ": neither PNG nor GIF";
      const GifAnimation animation = LoadSkinAnimation(entry.name);
      ASSERT_EQ(int(animation.frames.size()), entry.frames) << what;
      EXPECT_EQ(animation.width, entry.width) << what;
      EXPECT_EQ(animation.height, entry.height) << what;
      for (std::size_t i = 0; i < animation.frames.size(); ++i) {
        const std::string frame = what + " frame " + std::to_string(i);
        EXPECT_EQ(animation.frames[i].picture.Width(), entry.width) << frame;
        EXPECT_EQ(animation.frames[i].picture.Height(), entry.height) << frame;
        int visible = 0;
        CheckPixels(animation.frames[i].picture, frame, visible);
        EXPECT_GT(visible, 0) << frame << " shows nothing";
      }
    }
  }
}

BOOL CALLBACK CollectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR names) {
  if (!IS_INTRESOURCE(name)) reinterpret_cast<std::set<std::wstring>*>(names)->insert(name);
  return TRUE;
}

TEST(Skin, EveryEmbeddedPictureIsListed) {
  std::set<std::wstring> embedded;
  EnumResourceNamesW(GetModuleHandleW(nullptr), RT_RCDATA, CollectName,
                     reinterpret_cast<LONG_PTR>(&embedded));
  std::set<std::wstring> listed;
  for (const auto& entry : kCatalog) listed.insert(Upper(entry.name));
  for (const auto& name : embedded)
    if (EndsWith(name, L".PNG") || EndsWith(name, L".GIF"))
      EXPECT_TRUE(listed.count(name)) << Narrow(name) << " is embedded but not listed";
  for (const auto& name : listed)
    EXPECT_TRUE(embedded.count(name)) << Narrow(name) << " is listed but not embedded";
}

TEST(Skin, NamesAreFoundWhateverTheirCase) {
  const DibSection lower = LoadSkinPicture(L"check_checked.png");
  const DibSection upper = LoadSkinPicture(L"CHECK_CHECKED.PNG");
  ASSERT_TRUE(lower);
  ASSERT_TRUE(upper);
  EXPECT_EQ(lower.Pixel(8, 8), upper.Pixel(8, 8));
}

TEST(Skin, MissingOrWrongKindLoadsNothing) {
  const struct Case { const wchar_t* name; } cases[] = {
      {L""}, {L"no_such_picture.png"}, {L"busy.gif"} /* a GIF asked for as a PNG */,
  };
  for (const auto& c : cases) EXPECT_FALSE(LoadSkinPicture(c.name)) << Narrow(c.name);
  EXPECT_FALSE(LoadSkinPicture(nullptr));
  EXPECT_TRUE(SkinResource(L"no_such_picture.png").empty());
  EXPECT_TRUE(LoadSkinAnimation(L"check_checked.png").empty());  // a PNG asked for as a GIF
  EXPECT_TRUE(LoadSkinAnimation(L"no_such_picture.gif").empty());
}

// The search box's pictures meet an edit control whose background the window sets to these
// colours (COLORREF 0xBBGGRR); the pictures' insides must match them exactly.
TEST(Skin, SearchBoxMatchesTheEditColours) {
  const struct Case { const wchar_t* name; int x, y; COLORREF colour; } cases[] = {
      {L"search_middle_idle.png", 2, 12, 0x6F6E65},
      {L"search_left_idle.png", 24, 3, 0x6F6E65},
      {L"search_right_idle.png", 1, 12, 0x6F6E65},
      {L"search_middle_focus.png", 2, 12, 0xBCBBAF},
      {L"search_left_focus.png", 24, 3, 0xBCBBAF},
      {L"search_right_focus.png", 1, 12, 0xBCBBAF},
  };
  for (const auto& c : cases) {
    const DibSection picture = LoadSkinPicture(c.name);
    ASSERT_TRUE(picture) << Narrow(c.name);
    EXPECT_EQ(picture.Pixel(c.x, c.y),
              PackBgra(GetBValue(c.colour), GetGValue(c.colour), GetRValue(c.colour), 255))
        << Narrow(c.name) << " at (" << c.x << ", " << c.y << ")";
  }
}

// The busy pictures are recorded slowly and played at 500 %: 80 ms a frame in the windows.
TEST(Skin, BusyAnimationsPlayAtTheirSpeed) {
  for (const wchar_t* name : {L"busy.gif", L"busy_large.gif"}) {
    const GifAnimation animation = LoadSkinAnimation(name);
    ASSERT_FALSE(animation.empty()) << Narrow(name);
    for (const auto& frame : animation.frames) EXPECT_EQ(DelayAtSpeed(frame.delayMs, 500), 80u);
    // The arc turns: no two frames alike.
    for (std::size_t i = 1; i < animation.frames.size(); ++i) {
      const auto& a = animation.frames[i - 1].picture;
      const auto& b = animation.frames[i].picture;
      bool differ = false;
      for (int y = 0; y < a.Height() && !differ; ++y)
        for (int x = 0; x < a.Width() && !differ; ++x) differ = a.Pixel(x, y) != b.Pixel(x, y);
      EXPECT_TRUE(differ) << Narrow(name) << " frames " << i - 1 << " and " << i;
    }
  }
}

}  // namespace
}  // namespace tavik
