// TGifPlayer under Wine: it moves through its frames on their delays (waited for by pumping
// messages), paints the frame over its parent's painting, stops and plays again, and switches
// to another animation. The animations are made here, frame by frame, in known colours.
#include "controls/gif_player.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "test_support/message_pump.h"
#include "test_support/print_client.h"

namespace tavik {
namespace {

constexpr std::uint32_t kParentColour = 0x2040C0;  // 0xRRGGBB, as the print gives it
constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

// A window that paints itself in one colour, as the uninstall window paints beneath its busy
// pictures.
class TPaintedOwner : public TWindowBase {
 public:
  static constexpr const wchar_t* kClass = L"TavikGifPlayerOwnerTest";
  bool Create() {
    if (!RegisterWindowClass(kClass, 0, nullptr)) return false;
    return CreateWindowFor(kClass, L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 0, 300, 200, nullptr,
                           0) != nullptr;
  }

 protected:
  bool OnPaint(HDC dc, const RECT& area) override {
    const HBRUSH brush = static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
    SetDCBrushColor(dc, RGB((kParentColour >> 16) & 0xFF, (kParentColour >> 8) & 0xFF,
                            kParentColour & 0xFF));
    FillRect(dc, &area, brush);
    return true;
  }
  bool PaintsWholeClient() const override { return true; }
};

// A frame `size` square: opaque `colour` in a square of `inner` pixels in its middle, transparent
// around it (inner == size: all opaque).
GifFrame Frame(int size, int inner, std::uint32_t colour, unsigned delayMs) {
  GifFrame frame;
  frame.picture = DibSection::Create(size, size);
  const int from = (size - inner) / 2;
  for (int y = from; y < from + inner; ++y)
    for (int x = from; x < from + inner; ++x)
      frame.picture.Pixels()[y * size + x] = 0xFF000000u | colour;
  frame.delayMs = delayMs;
  return frame;
}

GifAnimation Animation(int size, std::vector<GifFrame> frames) {
  GifAnimation animation;
  animation.width = animation.height = size;
  animation.frames = std::move(frames);
  return animation;
}

// Pumps messages until the player shows frame `frame`; false after `limitMs`.
bool WaitForFrame(const TGifPlayer& player, int frame, DWORD limitMs = 3000) {
  const DWORD start = GetTickCount();
  while (player.Frame() != frame) {
    if (GetTickCount() - start > limitMs) return false;
    test::PumpMessagesFor(5);
  }
  return true;
}

std::uint32_t PixelAt(const std::vector<std::uint32_t>& pixels, int size, int x, int y) {
  return pixels.at(static_cast<std::size_t>(y * size + x));
}

TEST(GifPlayer, PlaysItsFramesOverTheParentsPainting) {
  TPaintedOwner owner;
  ASSERT_TRUE(owner.Create());
  TGifPlayer player;
  std::vector<GifFrame> frames;
  frames.push_back(Frame(16, 16, kRed, 40));
  frames.push_back(Frame(16, 4, kGreen, 40));
  frames.push_back(Frame(16, 8, kBlue, 40));
  ASSERT_TRUE(player.Create(owner.Handle(), 5, 5, Animation(16, std::move(frames))));
  RECT client = {};
  GetClientRect(player.Handle(), &client);
  EXPECT_EQ(client.right, 16);
  EXPECT_EQ(client.bottom, 16);
  EXPECT_TRUE(player.Playing());
  ASSERT_EQ(player.FrameCount(), 3);

  struct Case { int frame; std::uint32_t middle, corner; } cases[] = {
      {0, kRed, kRed},              // opaque all over
      {1, kGreen, kParentColour},   // the parent shows around the green middle
      {2, kBlue, kParentColour},
      {0, kRed, kRed},              // and round again
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WaitForFrame(player, c.frame)) << "frame " << c.frame << " never came";
    const auto pixels = test::PrintClientRgb(player.Handle());
    ASSERT_EQ(pixels.size(), 256u);
    EXPECT_EQ(PixelAt(pixels, 16, 8, 8), c.middle) << "frame " << c.frame;
    EXPECT_EQ(PixelAt(pixels, 16, 0, 0), c.corner) << "frame " << c.frame;
  }
}

TEST(GifPlayer, StopHoldsTheFrameAndPlayGoesOnFromIt) {
  TPaintedOwner owner;
  ASSERT_TRUE(owner.Create());
  TGifPlayer player;
  std::vector<GifFrame> frames;
  for (std::uint32_t colour : {kRed, kGreen, kBlue}) frames.push_back(Frame(8, 8, colour, 20));
  ASSERT_TRUE(player.Create(owner.Handle(), 0, 0, Animation(8, std::move(frames))));
  ASSERT_TRUE(WaitForFrame(player, 1));
  player.Stop();
  EXPECT_FALSE(player.Playing());
  // A frame's timer message that was already on its way moves nothing either.
  SendMessageW(player.Handle(), WM_TIMER, 1, 0);
  test::PumpMessagesFor(200);  // ten frames' time
  EXPECT_EQ(player.Frame(), 1) << "a stopped player moved on";
  EXPECT_EQ(PixelAt(test::PrintClientRgb(player.Handle()), 8, 4, 4), kGreen);
  player.Play();
  EXPECT_TRUE(player.Playing());
  EXPECT_TRUE(WaitForFrame(player, 2)) << "playing again did not go on from the held frame";
}

TEST(GifPlayer, SpeedScalesTheRecordedTiming) {
  TPaintedOwner owner;
  ASSERT_TRUE(owner.Create());
  TGifPlayer player;
  std::vector<GifFrame> frames;
  // Recorded at five times the shown time, as the busy pictures are.
  for (std::uint32_t colour : {kRed, kGreen, kBlue}) frames.push_back(Frame(8, 8, colour, 2000));
  ASSERT_TRUE(player.Create(owner.Handle(), 0, 0, Animation(8, std::move(frames))));
  player.SetSpeed(0);
  test::PumpMessagesFor(600);
  EXPECT_EQ(player.Frame(), 0) << "speed 0 moved on";
  player.SetSpeed(5000);  // clamped to 1000: 200 ms a frame
  EXPECT_EQ(player.Speed(), 1000);
  EXPECT_TRUE(WaitForFrame(player, 2)) << "at ten times the speed two frames never came";
  player.SetSpeed(-3);
  EXPECT_EQ(player.Speed(), 0);
}

TEST(GifPlayer, SwitchesToAnotherAnimation) {
  TPaintedOwner owner;
  ASSERT_TRUE(owner.Create());
  struct Case { const char* what; bool playing; } cases[] = {{"playing", true}, {"stopped", false}};
  for (const Case& c : cases) {
    TGifPlayer player;
    std::vector<GifFrame> first;
    first.push_back(Frame(8, 8, kRed, 20));
    first.push_back(Frame(8, 8, kGreen, 20));
    ASSERT_TRUE(player.Create(owner.Handle(), 0, 0, Animation(8, std::move(first)))) << c.what;
    ASSERT_TRUE(WaitForFrame(player, 1)) << c.what;
    if (!c.playing) player.Stop();

    std::vector<GifFrame> second;
    second.push_back(Frame(24, 24, kBlue, 20));
    second.push_back(Frame(24, 12, kRed, 20));
    second.push_back(Frame(24, 24, kGreen, 20));
    player.SetAnimation(Animation(24, std::move(second)));
    EXPECT_EQ(player.Frame(), 0) << c.what;
    EXPECT_EQ(player.FrameCount(), 3) << c.what;
    EXPECT_EQ(player.Playing(), c.playing) << c.what;
    RECT client = {};
    GetClientRect(player.Handle(), &client);
    EXPECT_EQ(client.right, 24) << c.what;
    EXPECT_EQ(client.bottom, 24) << c.what;
    const auto pixels = test::PrintClientRgb(player.Handle());
    EXPECT_EQ(PixelAt(pixels, 24, 0, 0), kBlue) << c.what << ": the new first frame";
    EXPECT_EQ(PixelAt(pixels, 24, 23, 23), kBlue) << c.what;
    if (c.playing)
      EXPECT_TRUE(WaitForFrame(player, 2)) << c.what << ": the new animation does not play";
    else
      EXPECT_FALSE(WaitForFrame(player, 1, 200)) << c.what << ": a stopped player moved on";
  }
}

TEST(GifPlayer, StillPictureAndEmptyAnimation) {
  TPaintedOwner owner;
  ASSERT_TRUE(owner.Create());
  TGifPlayer still;
  std::vector<GifFrame> one;
  one.push_back(Frame(8, 4, kGreen, 20));
  ASSERT_TRUE(still.Create(owner.Handle(), 0, 0, Animation(8, std::move(one))));
  EXPECT_FALSE(WaitForFrame(still, 1, 200));
  EXPECT_EQ(PixelAt(test::PrintClientRgb(still.Handle()), 8, 4, 4), kGreen);
  EXPECT_EQ(PixelAt(test::PrintClientRgb(still.Handle()), 8, 0, 0), kParentColour);

  // Switched to nothing: the player shows only what lies beneath it.
  still.SetAnimation(GifAnimation());
  EXPECT_EQ(still.FrameCount(), 0);
  const auto nothing = test::PrintClientRgb(still.Handle());
  ASSERT_EQ(nothing.size(), 64u);
  for (std::uint32_t p : nothing) EXPECT_EQ(p, kParentColour);

  TGifPlayer empty;
  EXPECT_FALSE(empty.Create(owner.Handle(), 0, 0, GifAnimation()));
  EXPECT_EQ(empty.Handle(), nullptr);
}

}  // namespace
}  // namespace tavik
