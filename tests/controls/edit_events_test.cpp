// The events of a standard edit under Wine, with real focus changes and key messages: Enter and
// Exit with the focus, KeyDown and KeyUp with the virtual key, Change for every change of the
// text, all under the edit's component name.
#include "controls/edit_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sys/text.h"
#include "test_support/surface_window.h"

namespace tavik {
namespace {

using test::TSurfaceWindow;
using Events = std::vector<std::string>;

std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

class EditEventsTest : public ::testing::Test {
 protected:
  // One window for the suite: focus changes activate it, and on the virtual display (no window
  // manager) Wine waits two seconds when an activated window goes.
  static void SetUpTestSuite() {
    window_ = new TSurfaceWindow;
    if (!window_->Create(50, 50, 300, 100)) {
      delete window_;
      window_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete window_;
    window_ = nullptr;
  }

  void SetUp() override {
    ASSERT_NE(window_, nullptr);
    edit_ = CreateWindowExW(0, L"EDIT", L"Search Software",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 10, 10, 200, 22,
                            window_->Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    button_ = CreateWindowExW(0, L"BUTTON", L"Go", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 220, 10,
                              60, 22, window_->Handle(), nullptr, GetModuleHandleW(nullptr),
                              nullptr);
    ASSERT_TRUE(edit_ && button_);
    window_->Components().Clear();
    window_->Components().Add(L"Edit_SearchSoftware", ComponentKind::Edit, edit_);
    window_->Components().Add(L"Button_Go", ComponentKind::Button, button_);
    for (TEvent kind :
         {TEvent::Enter, TEvent::Exit, TEvent::KeyDown, TEvent::KeyUp, TEvent::Change})
      window_->Bind(L"Edit_SearchSoftware", kind, [this](TControlEvent& e) {
        std::string line = ToUtf8(EventName(e.kind)) + " " + ToUtf8(e.name);
        if (e.kind == TEvent::KeyDown || e.kind == TEvent::KeyUp)
          line += " " + std::to_string(e.key) + " \"" + ToUtf8(TextOf(edit_)) + "\"";
        if (e.kind == TEvent::Enter || e.kind == TEvent::Exit)
          line += GetFocus() == edit_ ? " (focused)" : " (not focused)";
        events_.push_back(line);
      });
    SetFocus(button_);
    ASSERT_TRUE(events_.empty());
  }
  void TearDown() override {
    holder_.Detach();
    window_->Events() = TEventTable();
    if (IsWindow(edit_)) DestroyWindow(edit_);
    DestroyWindow(button_);
  }
  Events Take() { return std::exchange(events_, {}); }

  static TSurfaceWindow* window_;
  HWND edit_ = nullptr, button_ = nullptr;
  TEditEvents holder_;
  Events events_;
};

TSurfaceWindow* EditEventsTest::window_ = nullptr;

TEST_F(EditEventsTest, FocusChangesRaiseEnterAndExit) {
  ASSERT_TRUE(holder_.Attach(edit_));
  EXPECT_EQ(holder_.Edit(), edit_);
  SetFocus(edit_);
  EXPECT_EQ(Take(), Events({"Enter Edit_SearchSoftware (focused)"}));
  SetFocus(edit_);  // no change of focus, no event
  EXPECT_TRUE(Take().empty());
  SetFocus(button_);
  EXPECT_EQ(Take(), Events({"Exit Edit_SearchSoftware (not focused)"}));
}

TEST_F(EditEventsTest, KeysRaiseKeyDownAndKeyUpAroundTheChange) {
  ASSERT_TRUE(holder_.Attach(edit_));
  SetFocus(edit_);
  SetWindowTextW(edit_, L"ab");
  SendMessageW(edit_, EM_SETSEL, 2, 2);
  Take();
  // A typed "c": key down, the character, key up, as TranslateMessage makes them.
  SendMessageW(edit_, WM_KEYDOWN, 'C', 0x002E0001);
  SendMessageW(edit_, WM_CHAR, 'c', 0x002E0001);
  SendMessageW(edit_, WM_KEYUP, 'C', 0xC02E0001);
  // Escape, which a search box takes to empty itself.
  SendMessageW(edit_, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  SendMessageW(edit_, WM_KEYUP, VK_ESCAPE, 0xC0010001);
  EXPECT_EQ(Take(), Events({"KeyDown Edit_SearchSoftware 67 \"ab\"", "Change Edit_SearchSoftware",
                            "KeyUp Edit_SearchSoftware 67 \"abc\"",
                            "KeyDown Edit_SearchSoftware 27 \"abc\"",
                            "KeyUp Edit_SearchSoftware 27 \"abc\""}));
}

TEST_F(EditEventsTest, EveryChangeOfTheTextRaisesChange) {
  ASSERT_TRUE(holder_.Attach(edit_));
  struct Case { const char* what; void (*change)(HWND); int changes; } cases[] = {
      {"set text", [](HWND e) { SetWindowTextW(e, L"firefox"); }, 1},
      {"replace the selection",
       [](HWND e) {
         SendMessageW(e, EM_SETSEL, 0, -1);
         SendMessageW(e, EM_REPLACESEL, TRUE, LPARAM(L"thunder"));
       },
       1},
      {"delete a character with Backspace", [](HWND e) { SendMessageW(e, WM_CHAR, VK_BACK, 0); },
       1},
      {"select only", [](HWND e) { SendMessageW(e, EM_SETSEL, 0, 3); }, 0},
      {"clear", [](HWND e) { SendMessageW(e, WM_CLEAR, 0, 0); }, 1},
  };
  for (const auto& c : cases) {
    c.change(edit_);
    const Events seen = Take();
    EXPECT_EQ(int(seen.size()), c.changes) << c.what;
    for (const std::string& line : seen) EXPECT_EQ(line, "Change Edit_SearchSoftware") << c.what;
  }
  EXPECT_EQ(TextOf(edit_), L"nde");
}

TEST_F(EditEventsTest, NothingIsRaisedOnceDetached) {
  ASSERT_TRUE(holder_.Attach(edit_));
  EXPECT_FALSE(holder_.Attach(edit_));  // one edit per holder
  holder_.Detach();
  EXPECT_EQ(holder_.Edit(), nullptr);
  SetFocus(edit_);
  SendMessageW(edit_, EM_SETSEL, 15, 15);
  SendMessageW(edit_, WM_KEYDOWN, 'A', 0);
  SendMessageW(edit_, WM_CHAR, 'a', 0);
  SendMessageW(edit_, WM_KEYUP, 'A', 0xC0000001);
  SetFocus(button_);
  EXPECT_TRUE(Take().empty());
  // The edit still works, and may be held again.
  EXPECT_EQ(TextOf(edit_), L"Search Softwarea");
  ASSERT_TRUE(holder_.Attach(edit_));
  SetWindowTextW(edit_, L"x");
  EXPECT_EQ(Take(), Events({"Change Edit_SearchSoftware"}));
}

TEST_F(EditEventsTest, TheHolderLetsGoWhenTheEditIsDestroyed) {
  ASSERT_TRUE(holder_.Attach(edit_));
  DestroyWindow(edit_);
  EXPECT_EQ(holder_.Edit(), nullptr);
  holder_.Detach();  // nothing left to let go of
}

}  // namespace
}  // namespace tavik
