// TGlowLabel under Wine: what it paints (WM_PRINTCLIENT into a DIB), the text it hands to its
// draw-text procedure, and the size it takes.
#include "controls/glow_label.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "controls/dib_section.h"
#include "test_support/print_client.h"

namespace tavik {
namespace {

class TOwner : public TWindowBase {
 public:
  static constexpr const wchar_t* kClass = L"TavikGlowLabelOwnerTest";
  bool Create() {
    if (!RegisterWindowClass(kClass, 0, nullptr)) return false;
    return CreateWindowFor(kClass, L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 0, 400, 300, nullptr,
                           0) != nullptr;
  }
};

std::vector<std::uint32_t> Capture(HWND window) { return test::PrintClientRgb(window); }

int CountOf(const std::vector<std::uint32_t>& pixels, std::uint32_t colour) {
  int n = 0;
  for (auto p : pixels) n += p == colour;
  return n;
}

constexpr std::uint32_t kWhite = 0xFFFFFF, kSentinel = 0xFF00FF;

TEST(GlowLabel, PaintsItsText) {
  TOwner owner;
  ASSERT_TRUE(owner.Create());
  struct Case { const wchar_t* caption; bool enabled; bool inked; } cases[] = {
      {L"Uninstall", true, true}, {L"", true, false}, {L"   ", true, false},
      {L"Uninstall", false, true},
  };
  for (const Case& c : cases) {
    TGlowLabel label;
    label.SetColor(RGB(255, 255, 255));
    label.SetFontColor(RGB(0, 0, 0));
    ASSERT_TRUE(label.Create(owner.Handle(), 10, 10, c.caption));
    label.SetAutoSize(false);
    MoveWindow(label.Handle(), 10, 10, 120, 20, FALSE);
    EnableWindow(label.Handle(), c.enabled);
    const auto pixels = Capture(label.Handle());
    ASSERT_EQ(pixels.size(), 120u * 20u);
    const int inked = static_cast<int>(pixels.size()) - CountOf(pixels, kWhite);
    EXPECT_EQ(CountOf(pixels, kSentinel), 0);
    EXPECT_EQ(inked > 0, c.inked) << "\"" << std::wstring(c.caption).size() << " characters"
                                  << ", enabled " << c.enabled << ": " << inked << " inked";
  }
}

TEST(GlowLabel, DisabledTextIsDrawnTwice) {
  TOwner owner;
  ASSERT_TRUE(owner.Create());
  TGlowLabel label;
  ASSERT_TRUE(label.Create(owner.Handle(), 0, 0, L"Remove"));
  struct Drawn { std::wstring text; RECT rect; };
  std::vector<Drawn> drawn;
  label.SetDrawTextProcedure([&](HDC dc, std::wstring& text, RECT& rect, UINT format) {
    if ((format & DT_CALCRECT) == 0) drawn.push_back({text, rect});
    return DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
  });
  struct Case { bool enabled; int draws; } cases[] = {{true, 1}, {false, 2}};
  for (const Case& c : cases) {
    drawn.clear();
    EnableWindow(label.Handle(), c.enabled);
    Capture(label.Handle());
    ASSERT_EQ(static_cast<int>(drawn.size()), c.draws) << "enabled " << c.enabled;
    if (c.draws == 2) {
      EXPECT_EQ(drawn[0].rect.left, drawn[1].rect.left + 1);
      EXPECT_EQ(drawn[0].rect.top, drawn[1].rect.top + 1);
    }
    for (const auto& d : drawn) EXPECT_EQ(d.text, L"Remove");
  }
}

TEST(GlowLabel, WrappedTextWithEndEllipsisIsShortenedByWords) {
  TOwner owner;
  ASSERT_TRUE(owner.Create());
  TGlowLabel label;
  ASSERT_TRUE(label.Create(owner.Handle(), 0, 0, L""));
  label.SetWordWrap(true);
  label.SetEllipsisPosition(LabelEllipsis::End);
  EXPECT_FALSE(label.AutoSize()) << "an ellipsis turns auto size off";
  MoveWindow(label.Handle(), 0, 0, 120, 15, FALSE);
  std::vector<std::wstring> drawn;
  label.SetDrawTextProcedure([&](HDC dc, std::wstring& text, RECT& rect, UINT format) {
    if ((format & DT_CALCRECT) == 0) drawn.push_back(text);
    return DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
  });
  struct Case { const wchar_t* caption; bool shortened; } cases[] = {
      {L"one two three four five six seven eight nine ten eleven twelve thirteen fourteen", true},
      {L"short", false},
  };
  for (const Case& c : cases) {
    label.SetCaption(c.caption);
    drawn.clear();
    Capture(label.Handle());
    ASSERT_EQ(drawn.size(), 1u);
    const std::wstring& text = drawn[0];
    const std::wstring caption = c.caption;
    if (!c.shortened) {
      EXPECT_EQ(text, caption);
      continue;
    }
    ASSERT_GT(text.size(), 3u);
    EXPECT_EQ(text.substr(text.size() - 3), L"...") << text.size();
    const std::wstring words = text.substr(0, text.size() - 3);
    EXPECT_EQ(caption.compare(0, words.size(), words), 0) << "not the first words";
    EXPECT_GT(words.size(), 2u) << "nothing left";
    EXPECT_LT(words.size(), caption.size());
    EXPECT_EQ(caption[words.size()], L' ') << "cut inside a word";
  }
}

TEST(GlowLabel, AutoSizeFitsTheTextAndKeepsARightEdge) {
  TOwner owner;
  ASSERT_TRUE(owner.Create());
  struct Case { const wchar_t* caption; LabelAlignment alignment; } cases[] = {
      {L"A rather long caption for a label", LabelAlignment::Left},
      {L"A rather long caption for a label", LabelAlignment::Right},
      {L"", LabelAlignment::Left},
      {L"&", LabelAlignment::Left},
  };
  for (const Case& c : cases) {
    TGlowLabel label;
    label.SetAlignment(c.alignment);
    ASSERT_TRUE(label.Create(owner.Handle(), 100, 40, c.caption));
    EXPECT_TRUE(label.AutoSize());
    RECT bounds = {};
    GetWindowRect(label.Handle(), &bounds);
    MapWindowPoints(HWND_DESKTOP, owner.Handle(), reinterpret_cast<POINT*>(&bounds), 2);
    const HDC screen = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(screen, label.Font());
    std::wstring measured = *c.caption != 0 ? c.caption : L" ";
    if (measured == L"&") measured = L" ";
    RECT text = {};
    DrawTextW(screen, measured.c_str(), -1, &text, DT_CALCRECT | DT_EXPANDTABS);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    const int width = bounds.right - bounds.left;
    EXPECT_EQ(width, text.right) << "caption of " << std::wstring(c.caption).size();
    EXPECT_EQ(bounds.bottom - bounds.top, text.bottom) << "caption of "
                                                       << std::wstring(c.caption).size();
    EXPECT_GT(bounds.bottom - bounds.top, 0);
    if (c.alignment == LabelAlignment::Right)
      EXPECT_EQ(bounds.right, 100 + TGlowLabel::kDefaultWidth) << "right edge moved";
    else
      EXPECT_EQ(bounds.left, 100) << "left edge moved";
  }
}

TEST(GlowLabel, AutoSizeAndEllipsisExcludeEachOther) {
  TGlowLabel label;
  struct Case { bool autoSize; LabelEllipsis ellipsis; bool expectAuto; LabelEllipsis expect; }
  cases[] = {
      {true, LabelEllipsis::Path, false, LabelEllipsis::Path},
      {true, LabelEllipsis::None, true, LabelEllipsis::None},
      {false, LabelEllipsis::Word, false, LabelEllipsis::Word},
  };
  for (const Case& c : cases) {
    label.SetAutoSize(c.autoSize);
    label.SetEllipsisPosition(c.ellipsis);
    EXPECT_EQ(label.AutoSize(), c.expectAuto) << static_cast<int>(c.ellipsis);
    EXPECT_EQ(label.EllipsisPosition(), c.expect) << static_cast<int>(c.ellipsis);
  }
  label.SetAutoSize(true);
  EXPECT_EQ(label.EllipsisPosition(), LabelEllipsis::None) << "auto size turned on";
}

TEST(GlowLabel, AcceleratorFocusesTheFocusControl) {
  TOwner owner;
  ASSERT_TRUE(owner.Create());
  TGlowLabel label;
  ASSERT_TRUE(label.Create(owner.Handle(), 0, 0, L"&Name:"));
  HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 30, 80, 20,
                              owner.Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(edit, nullptr);
  EXPECT_FALSE(label.Accelerate(L'n')) << "without a focus control";
  label.SetFocusControl(edit);
  EXPECT_FALSE(label.Accelerate(L'x'));
  EXPECT_TRUE(label.Accelerate(L'n'));
  DestroyWindow(edit);
  EXPECT_EQ(label.FocusControl(), nullptr) << "the focus control is gone";
  EXPECT_FALSE(label.Accelerate(L'n'));
}

TEST(GlowLabel, TellsItsOwnerWhenTheMouseComesAndGoes) {
  TOwner owner;
  ASSERT_TRUE(owner.Create());
  TGlowLabel label;
  ASSERT_TRUE(label.Create(owner.Handle(), 0, 0, L"Online help"));
  std::string events;
  label.SetMouseProcedures([&] { events += "enter "; }, [&] { events += "leave "; });
  struct Step { UINT message; const char* events; } steps[] = {
      {WM_MOUSEMOVE, "enter "},        {WM_MOUSEMOVE, "enter "},
      {WM_MOUSELEAVE, "enter leave "}, {WM_MOUSELEAVE, "enter leave "},
      {WM_MOUSEMOVE, "enter leave enter "},
  };
  int n = 0;
  for (const Step& step : steps) {
    SendMessageW(label.Handle(), step.message, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(events, step.events) << "after step " << n++ << " (message " << step.message << ")";
  }
  EXPECT_TRUE(label.MouseOver());
  label.SetMouseProcedures(nullptr, nullptr);
  SendMessageW(label.Handle(), WM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(label.MouseOver()) << "without procedures";
}

}  // namespace
}  // namespace tavik
