// TImageNote from the keyboard under Wine: how it answers the dialog manager (WM_GETDLGCODE),
// what Space, Enter and BM_CLICK raise to its owner, the pressed look of Space, and its focus
// mark. Keys are sent as the dialog manager dispatches them to the focused control.
#include "controls/image_note.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "test_support/event_owner.h"
#include "test_support/print_client.h"

namespace tavik {
namespace {

using test::TEventOwner;

// Style of a control the tests expect to behave as a push button. kPicture has no WS_TABSTOP, and
// the cases below expect such a control to take no keys and to answer WM_GETDLGCODE with 0.
constexpr DWORD kCommand = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr DWORD kPicture = WS_CHILD | WS_VISIBLE;
// Key-message lParam values: the low word is the repeat count, bit 30 the previous key state and
// bit 31 the transition state.
constexpr LPARAM kFirstPress = 1;                        // repeat count 1
// Bit 30 set with bit 31 clear is an auto-repeat, which must not start a second press.
constexpr LPARAM kRepeat = 1 | (LPARAM(1) << 30);        // the key was down already
// Bits 30 and 31 both set is the flag pattern of a real WM_KEYUP.
constexpr LPARAM kRelease = 1 | (LPARAM(3) << 30);       // WM_KEYUP

// Only Enter's WM_KEYDOWN should add DLGC_WANTMESSAGE; Enter's WM_CHAR, Space and Tab keep the
// plain push-button code.
TEST(ImageNoteKeys, AnswersTheDialogManagerAsAPushButtonThatWantsEnter) {
  TEventOwner owner;
  ASSERT_TRUE(owner.Create());
  struct Case {
    const char* what;
    DWORD style;
    UINT message;
    WPARAM key;
    LRESULT code;
  } cases[] = {
      {"command, no message", kCommand, 0, 0, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
      {"command, Enter down", kCommand, WM_KEYDOWN, VK_RETURN,
       DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_WANTMESSAGE},
      {"command, Enter's character", kCommand, WM_CHAR, L'\r', DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
      {"command, Space down", kCommand, WM_KEYDOWN, VK_SPACE, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
      {"command, Tab down", kCommand, WM_KEYDOWN, VK_TAB, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
      {"picture, no message", kPicture, 0, 0, 0},
      {"picture, Enter down", kPicture, WM_KEYDOWN, VK_RETURN, 0},
  };
  // Each case gets a fresh control with the case's style, so no answer depends on an earlier case.
  for (const Case& c : cases) {
    TImageNote note;
    ASSERT_TRUE(note.Create(owner.Handle(), 0, 0, 20, 20, 0, c.style)) << c.what;
    // MSG fields in order: hwnd, message, wParam, lParam, time, pt. The key goes in wParam and the
    // first-press flags in lParam.
    MSG message = {note.Handle(), c.message, c.key, kFirstPress, 0, {0, 0}};
    // The dialog manager passes a MSG pointer in lParam only when it asks about a specific
    // message; the "no message" cases send 0.
    const LPARAM asked = c.message != 0 ? reinterpret_cast<LPARAM>(&message) : 0;
    EXPECT_EQ(SendMessageW(note.Handle(), WM_GETDLGCODE, c.key, asked), c.code) << c.what;
  }
}

// One message sent straight to the control: the message, its wParam (the key) and its lParam (the
// flags above).
struct Key {
  UINT message;
  WPARAM key;
  LPARAM flags;
};

// What a sequence of keys (and focus changes, as WM_KILLFOCUS) raises, and the look it leaves.
TEST(ImageNoteKeys, SpaceAndEnterClickAsOnAPushButton) {
  // The Space cases check that the click comes on release, and only after a press made on this
  // control that was not cancelled by WM_KILLFOCUS.
  const Key spaceDown = {WM_KEYDOWN, VK_SPACE, kFirstPress};
  const Key spaceRepeat = {WM_KEYDOWN, VK_SPACE, kRepeat};
  const Key spaceUp = {WM_KEYUP, VK_SPACE, kRelease};
  // Enter clicks once per first press, and its repeats add none: "Enter held" expects one click
  // and "Enter twice" expects two.
  const Key enterDown = {WM_KEYDOWN, VK_RETURN, kFirstPress};
  const Key enterRepeat = {WM_KEYDOWN, VK_RETURN, kRepeat};
  const Key enterUp = {WM_KEYUP, VK_RETURN, kRelease};
  const Key focusLost = {WM_KILLFOCUS, 0, 0};
  const Key click = {BM_CLICK, 0, 0};
  const Key letter = {WM_KEYDOWN, 'U', kFirstPress};
  struct Case {
    const char* what;
    std::vector<Key> keys;
    int clicks;
    bool pressed;  // afterwards
  } cases[] = {
      {"Space pressed", {spaceDown}, 0, true},
      {"Space held", {spaceDown, spaceRepeat, spaceRepeat}, 0, true},
      {"Space pressed and released", {spaceDown, spaceRepeat, spaceUp}, 1, false},
      {"Space released without a press here", {spaceUp}, 0, false},
      {"Space pressed, focus lost, released", {spaceDown, focusLost, spaceUp}, 0, false},
      {"Enter", {enterDown, enterUp}, 1, false},
      {"Enter held", {enterDown, enterRepeat, enterRepeat, enterUp}, 1, false},
      {"Enter twice", {enterDown, enterUp, enterDown, enterUp}, 2, false},
      {"Enter while Space is held", {spaceDown, enterDown, spaceUp}, 1, false},
      {"BM_CLICK", {click}, 1, false},
      {"another key", {letter}, 0, false},
  };
  // Fresh owner and control for each case, so the pressed state and the event list start empty.
  for (const Case& c : cases) {
    TEventOwner owner;
    ASSERT_TRUE(owner.Create()) << c.what;
    TImageNote note;
    ASSERT_TRUE(note.Create(owner.Handle(), 10, 10, 14, 14, 0, kCommand)) << c.what;
    // AddSkinPicture returns the index of the picture it added. The asserts pin the indices that
    // SetButtonImages and ImageIndex refer to.
    ASSERT_EQ(note.AddSkinPicture(L"caption_close_normal.png"), 0);
    ASSERT_EQ(note.AddSkinPicture(L"caption_close_pressed.png"), 1);
    ASSERT_EQ(note.AddSkinPicture(L"caption_close_hover.png"), 2);
    // Normal, hover and pressed pictures, in that order. The pressed look is therefore index 1,
    // which the last check expects while Space is held.
    note.SetButtonImages({0, 2, 1});
    // Mouse events are watched as well, so the size check below proves that keys raise Click and
    // nothing else.
    owner.Watch(L"ImageNote_Close", note.Handle(),
                {TEvent::Click, TEvent::MouseDown, TEvent::MouseUp, TEvent::MouseEnter});
    // Sent directly, as the dialog manager delivers keys to the focused control, bypassing the
    // message queue.
    for (const Key& k : c.keys) SendMessageW(note.Handle(), k.message, k.key, k.flags);
    EXPECT_EQ(owner.Count(TEvent::Click), c.clicks) << c.what;
    EXPECT_EQ(static_cast<int>(owner.seen.size()), c.clicks) << c.what << ": " << owner.Kinds();
    // After a held Space the control is still pressed; a release, a lost focus or another key
    // leaves it unpressed and showing the normal picture.
    EXPECT_EQ(note.Pressed(), c.pressed) << c.what;
    EXPECT_EQ(note.ImageIndex(), c.pressed ? 1 : 0) << c.what << ": the look";
  }
}

// A disabled control raises nothing; a picture-only one takes no keys, but BM_CLICK clicks it as
// the mouse does.
TEST(ImageNoteKeys, DisabledAndPictureOnlyControls) {
  // Only the first case's style has WS_DISABLED; the second shows that the same control style
  // clicks once it is enabled.
  struct Case {
    const char* what;
    DWORD style;
    UINT message;
    WPARAM key;
    int clicks;
  } cases[] = {
      {"disabled, BM_CLICK", kCommand | WS_DISABLED, BM_CLICK, 0, 0},
      {"enabled again, BM_CLICK", kCommand, BM_CLICK, 0, 1},
      {"picture, Enter", kPicture, WM_KEYDOWN, VK_RETURN, 0},
      {"picture, Space", kPicture, WM_KEYDOWN, VK_SPACE, 0},
      {"picture, BM_CLICK", kPicture, BM_CLICK, 0, 1},
  };
  for (const Case& c : cases) {
    TEventOwner owner;
    ASSERT_TRUE(owner.Create()) << c.what;
    TImageNote note;
    ASSERT_TRUE(note.Create(owner.Handle(), 0, 0, 20, 20, 0, c.style)) << c.what;
    // Only Click is recorded, so the count is the whole outcome.
    owner.Watch(L"ImageNote_Test", note.Handle(), {TEvent::Click});
    SendMessageW(note.Handle(), c.message, c.key, kFirstPress);
    // Key cases are followed by their release, so Space would have completed a click if the
    // control accepted it. BM_CLICK needs no second message.
    if (c.message == WM_KEYDOWN) SendMessageW(note.Handle(), WM_KEYUP, c.key, kRelease);
    EXPECT_EQ(owner.Count(TEvent::Click), c.clicks) << c.what;
    // No case leaves the control in its pressed state.
    EXPECT_FALSE(note.Pressed()) << c.what;
  }
}

// The focus mark: drawn while the control has the focus, unless the UI state hides focus marks.
TEST(ImageNoteKeys, FocusMarkFollowsTheFocusAndTheUiState) {
  constexpr int kWidth = 40, kHeight = 24;
  TEventOwner owner;
  ASSERT_TRUE(owner.Create());
  // The owner is shown without being activated, so the focus changes below land on a visible
  // window.
  ShowWindow(owner.Handle(), SW_SHOWNA);
  TImageNote note, other;
  ASSERT_TRUE(note.Create(owner.Handle(), 10, 10, kWidth, kHeight, 0, kCommand));
  ASSERT_TRUE(other.Create(owner.Handle(), 60, 10, kWidth, kHeight, 0, kCommand));
  // A solid fill, so a drawn mark changes pixels that would otherwise all be the same colour.
  note.SetColor(RGB(0x35, 0x3F, 0x4A));
  // Captured before any focus change: the look without a mark, compared with every unmarked case.
  const auto plain = test::PrintClientRgb(note.Handle());
  // One value per client pixel, row by row; the index arithmetic below relies on this layout.
  ASSERT_EQ(plain.size(), static_cast<std::size_t>(kWidth * kHeight));
  struct Case {
    const char* what;
    HWND focus;
    WPARAM uiState;  // 0: none sent
    bool marked;
  } cases[] = {
      {"no focus", nullptr, 0, false},
      {"focused", note.Handle(), 0, true},
      {"marks hidden", note.Handle(), MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), false},
      {"other marks shown", note.Handle(), MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL), false},
      {"marks shown again", note.Handle(), MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), true},
      {"focus elsewhere", other.Handle(), 0, false},
      {"focus back", note.Handle(), 0, true},
  };
  // The first marked capture, which every later marked capture must match exactly.
  std::vector<std::uint32_t> marked;
  // Cases run in order on the same control, and the UI state carries over. In "other marks shown",
  // UISF_HIDEFOCUS is still set from the case before, so no mark is expected.
  for (const Case& c : cases) {
    // A null focus moves the focus to the owner, taking it away from the control.
    SetFocus(c.focus != nullptr ? c.focus : owner.Handle());
    if (c.uiState != 0) SendMessageW(note.Handle(), WM_UPDATEUISTATE, c.uiState, 0);
    EXPECT_EQ(note.ShowsFocusMark(), c.marked) << c.what;
    const auto pixels = test::PrintClientRgb(note.Handle());
    if (!c.marked) {
      EXPECT_EQ(pixels, plain) << c.what << ": a mark is drawn";
      continue;
    }
    EXPECT_NE(pixels, plain) << c.what << ": no mark is drawn";
    // A dotted frame two pixels inside: every other pixel of its top row changes, the middle of
    // the control stays.
    const int top = 2 * kWidth + kWidth / 2;
    EXPECT_TRUE(pixels[top] != plain[top] || pixels[top + 1] != plain[top + 1]) << c.what;
    // Row 12, column 20: index 12*40+20 = 500, well inside the frame.
    const int middle = (kHeight / 2) * kWidth + kWidth / 2;
    EXPECT_EQ(pixels[middle], plain[middle]) << c.what;
    if (marked.empty()) marked = pixels;
    EXPECT_EQ(pixels, marked) << c.what << ": not the same mark";
  }
}

}  // namespace
}  // namespace tavik
