/*
 * Checks how Qt's key events become Windows virtual key codes, and how the left and right modifier
 * keys are told apart. A table covers the plain translation; the sided tests add a scan code,
 * which they hand in through a provider that their fixture installs and removes. The tracker tests
 * send events through the application and then ask which sided codes count as held. That state
 * outlives a single test, so their fixture begins by clearing it. The last test follows one key
 * through a form with key preview to its handler and on to the focused edit.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>
#include <memory>
#include <string>
#include <vector>

#include "ui/vcl/Edit.h"
#include "ui/vcl/Events.h"
#include "ui/vcl/Form.h"
#include "ui/vcl/ModifierKeyTracker.h"
#include "ui/vcl/VirtualKeyCodes.h"

namespace {

struct KeyCase {
  // Becomes the end of the test's name, so it may hold only letters, digits and underscores and
  // must not occur twice in the table.
  const char* name;
  int qt_key;
  Qt::KeyboardModifiers modifiers;
  int virtual_key;  // Windows' code of the key
};

class VirtualKeyTest : public ::testing::TestWithParam<KeyCase> {};

// The event carries no text and no scan code, so the result rests on the key and its modifiers
// alone.
TEST_P(VirtualKeyTest, QtKeyGivesTheWindowsCode) {
  const QKeyEvent event(QEvent::KeyPress, GetParam().qt_key, GetParam().modifiers);
  EXPECT_EQ(vcl::VirtualKeyFromQt(event), GetParam().virtual_key);
}

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
// Separates keys that share a Qt key: Key_0 is 0x30 without it and 0x60 with it, Key_Plus 0xBB and
// 0x6B. Home stays 0x24 either way.
constexpr Qt::KeyboardModifiers kKeypad = Qt::KeypadModifier;

// Several Qt keys may give one code, as Tab and Backtab both give 0x09. Function keys count up
// from 0x70, so F24 is 0x70 + 23 = 0x87. A key without a Windows code gives 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, VirtualKeyTest,
    ::testing::Values(
        KeyCase{"KeyLeftOfOne", Qt::Key_QuoteLeft, kNone, 192}, KeyCase{"Tilde", Qt::Key_AsciiTilde, kNone, 192},
        KeyCase{"A", Qt::Key_A, kNone, 0x41}, KeyCase{"Z", Qt::Key_Z, kNone, 0x5A},
        KeyCase{"ShiftedLetterStaysTheKey", Qt::Key_Q, Qt::ShiftModifier, 0x51},
        KeyCase{"Digit0", Qt::Key_0, kNone, 0x30}, KeyCase{"Digit9", Qt::Key_9, kNone, 0x39},
        KeyCase{"F1", Qt::Key_F1, kNone, 0x70}, KeyCase{"F12", Qt::Key_F12, kNone, 0x7B},
        KeyCase{"F24", Qt::Key_F24, kNone, 0x87}, KeyCase{"Backspace", Qt::Key_Backspace, kNone, 0x08},
        KeyCase{"Tab", Qt::Key_Tab, kNone, 0x09}, KeyCase{"BackTab", Qt::Key_Backtab, Qt::ShiftModifier, 0x09},
        KeyCase{"Return", Qt::Key_Return, kNone, 0x0D}, KeyCase{"KeypadEnter", Qt::Key_Enter, kKeypad, 0x0D},
        KeyCase{"Shift", Qt::Key_Shift, Qt::ShiftModifier, 0x10}, KeyCase{"Ctrl", Qt::Key_Control, kNone, 0x11},
        KeyCase{"Alt", Qt::Key_Alt, kNone, 0x12}, KeyCase{"AltGr", Qt::Key_AltGr, kNone, 0x12},
        KeyCase{"Pause", Qt::Key_Pause, kNone, 0x13}, KeyCase{"CapsLock", Qt::Key_CapsLock, kNone, 0x14},
        KeyCase{"Escape", Qt::Key_Escape, kNone, 0x1B}, KeyCase{"Space", Qt::Key_Space, kNone, 0x20},
        KeyCase{"PageUp", Qt::Key_PageUp, kNone, 0x21}, KeyCase{"PageDown", Qt::Key_PageDown, kNone, 0x22},
        KeyCase{"End", Qt::Key_End, kNone, 0x23}, KeyCase{"Home", Qt::Key_Home, kNone, 0x24},
        KeyCase{"Left", Qt::Key_Left, kNone, 0x25}, KeyCase{"Up", Qt::Key_Up, kNone, 0x26},
        KeyCase{"Right", Qt::Key_Right, kNone, 0x27}, KeyCase{"Down", Qt::Key_Down, kNone, 0x28},
        KeyCase{"KeypadHomeIsHome", Qt::Key_Home, kKeypad, 0x24}, KeyCase{"PrintScreen", Qt::Key_Print, kNone, 0x2C},
        KeyCase{"Insert", Qt::Key_Insert, kNone, 0x2D}, KeyCase{"Delete", Qt::Key_Delete, kNone, 0x2E},
        KeyCase{"LeftWindowsKey", Qt::Key_Super_L, kNone, 0x5B},
        KeyCase{"RightWindowsKey", Qt::Key_Super_R, kNone, 0x5C}, KeyCase{"MenuKey", Qt::Key_Menu, kNone, 0x5D},
        KeyCase{"Keypad0", Qt::Key_0, kKeypad, 0x60}, KeyCase{"Keypad9", Qt::Key_9, kKeypad, 0x69},
        KeyCase{"KeypadMultiply", Qt::Key_Asterisk, kKeypad, 0x6A}, KeyCase{"KeypadAdd", Qt::Key_Plus, kKeypad, 0x6B},
        KeyCase{"KeypadSubtract", Qt::Key_Minus, kKeypad, 0x6D},
        KeyCase{"KeypadDecimal", Qt::Key_Period, kKeypad, 0x6E},
        KeyCase{"KeypadDecimalComma", Qt::Key_Comma, kKeypad, 0x6E},
        KeyCase{"KeypadDivide", Qt::Key_Slash, kKeypad, 0x6F}, KeyCase{"NumLock", Qt::Key_NumLock, kNone, 0x90},
        KeyCase{"ScrollLock", Qt::Key_ScrollLock, kNone, 0x91}, KeyCase{"Semicolon", Qt::Key_Semicolon, kNone, 0xBA},
        KeyCase{"Equal", Qt::Key_Equal, kNone, 0xBB}, KeyCase{"MainPlus", Qt::Key_Plus, kNone, 0xBB},
        KeyCase{"Comma", Qt::Key_Comma, kNone, 0xBC}, KeyCase{"MainMinus", Qt::Key_Minus, kNone, 0xBD},
        KeyCase{"MainPeriod", Qt::Key_Period, kNone, 0xBE}, KeyCase{"MainSlash", Qt::Key_Slash, kNone, 0xBF},
        KeyCase{"BracketLeft", Qt::Key_BracketLeft, kNone, 0xDB}, KeyCase{"Backslash", Qt::Key_Backslash, kNone, 0xDC},
        KeyCase{"BracketRight", Qt::Key_BracketRight, kNone, 0xDD},
        KeyCase{"Apostrophe", Qt::Key_Apostrophe, kNone, 0xDE}, KeyCase{"KeyWithoutCode", Qt::Key_VolumeUp, kNone, 0},
        KeyCase{"Unknown", Qt::Key_unknown, kNone, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Scan codes the test decides, as a platform with a keyboard would report them.
class FixedScanCodes : public vcl::INativeScanCodeProvider {
 public:
  quint32 NativeScanCode(const QKeyEvent&) const override { return scan_code; }
  // Zero stands for a platform that reports no scan code.
  quint32 scan_code = 0;
};

// Installs the test's scan codes for the length of one test. The provider is a member of the
// fixture, so the destructor has to take its pointer away before the member is destroyed.
class SidedKeyTest : public ::testing::Test {
 protected:
  SidedKeyTest() { vcl::SetNativeScanCodeProvider(&scan_codes); }
  ~SidedKeyTest() override { vcl::SetNativeScanCodeProvider(nullptr); }
  int Sided(int qt_key, quint32 scan_code) {
    // Set before the call, because the provider is asked while the key is being translated.
    scan_codes.scan_code = scan_code;
    return vcl::SidedVirtualKeyFromQt(QKeyEvent(QEvent::KeyPress, qt_key, Qt::NoModifier));
  }
  FixedScanCodes scan_codes;
};

// Each modifier is tried left, then right: 50 and 62 for Shift give 160 and 161, 37 and 105 for
// Ctrl give 162 and 163, 64 and 108 for Alt give 164 and 165.
TEST_F(SidedKeyTest, ModifiersTellTheirSideByTheScanCode) {
  // The X keyboard's key codes: the Linux input code + 8.
  EXPECT_EQ(Sided(Qt::Key_Shift, 42 + 8), 160);
  EXPECT_EQ(Sided(Qt::Key_Shift, 54 + 8), 161);
  EXPECT_EQ(Sided(Qt::Key_Control, 29 + 8), 162);
  EXPECT_EQ(Sided(Qt::Key_Control, 97 + 8), 163);
  EXPECT_EQ(Sided(Qt::Key_Alt, 56 + 8), 164);
  EXPECT_EQ(Sided(Qt::Key_Alt, 100 + 8), 165);
  EXPECT_EQ(Sided(Qt::Key_AltGr, 0), 165);  // AltGr is the right Alt whatever the code
}

// A scan code counts only if it belongs to the modifier the event names. Otherwise the result is
// the plain code 16, 17 or 18, and not a guess at a side.
TEST_F(SidedKeyTest, WithoutAScanCodeOrWithAnotherKeysCodeTheCodeStaysPlain) {
  EXPECT_EQ(Sided(Qt::Key_Shift, 0), 16);
  EXPECT_EQ(Sided(Qt::Key_Control, 0), 17);
  EXPECT_EQ(Sided(Qt::Key_Alt, 0), 18);
  EXPECT_EQ(Sided(Qt::Key_Shift, 29 + 8), 16);  // the left Ctrl's code on a Shift event
  EXPECT_EQ(Sided(Qt::Key_A, 42 + 8), 65);      // only modifiers have sides
  EXPECT_EQ(Sided(Qt::Key_QuoteLeft, 49), 192);
}

// Two neighbouring codes share one plain key from 160 to 165. Codes outside that range, such as
// 166 just above it, come back unchanged.
TEST(PlainVirtualKeyTest, SidedCodesStandForTheirPlainKey) {
  EXPECT_EQ(vcl::PlainVirtualKey(160), 16);
  EXPECT_EQ(vcl::PlainVirtualKey(161), 16);
  EXPECT_EQ(vcl::PlainVirtualKey(162), 17);
  EXPECT_EQ(vcl::PlainVirtualKey(163), 17);
  EXPECT_EQ(vcl::PlainVirtualKey(164), 18);
  EXPECT_EQ(vcl::PlainVirtualKey(165), 18);
  EXPECT_EQ(vcl::PlainVirtualKey(192), 192);
  EXPECT_EQ(vcl::PlainVirtualKey(166), 166);
}

// Key events as the platform delivers them to a window of the program.
class ModifierKeyTrackerTest : public SidedKeyTest {
 protected:
  ModifierKeyTrackerTest() {
    vcl::ModifierKeyTracker::Install();
    widget.resize(100, 50);
    // An event whose modifiers are empty makes the tracker drop every modifier it still holds, so
    // Escape serves as a reset.
    Send(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, 0);  // nothing held from an earlier test
  }
  // The scan code is set first because sendEvent delivers at once, and the tracker sees the event
  // before the call returns.
  void Send(QEvent::Type type, int qt_key, Qt::KeyboardModifiers modifiers, quint32 scan_code) {
    scan_codes.scan_code = scan_code;
    QKeyEvent event(type, qt_key, modifiers);
    QApplication::sendEvent(&widget, &event);
  }
  // Collects in the order of the codes, not of the presses: the right Ctrl followed by the left
  // Shift gives {160, 163}.
  std::vector<int> Held() const {
    std::vector<int> held;
    for (int code = 160; code <= 165; ++code) {
      if (vcl::ModifierKeyTracker::IsDown(code)) held.push_back(code);
    }
    return held;
  }
  QWidget widget;
};

// A press carries its own modifier and a release no longer does. While Shift is released the event
// still names Ctrl, so the right Ctrl stays held. The A in between changes nothing.
TEST_F(ModifierKeyTrackerTest, PressAndReleaseOfEachSide) {
  Send(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, 97 + 8);
  EXPECT_EQ(Held(), std::vector<int>{163});
  Send(QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier, 42 + 8);
  EXPECT_EQ(Held(), (std::vector<int>{160, 163}));
  Send(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, 38 + 8);
  EXPECT_EQ(Held(), (std::vector<int>{160, 163}));
  Send(QEvent::KeyRelease, Qt::Key_Shift, Qt::ControlModifier, 42 + 8);
  EXPECT_EQ(Held(), std::vector<int>{163});
  Send(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier, 97 + 8);
  EXPECT_EQ(Held(), std::vector<int>{});
}

// Two ways to lose a held key without its release: a later key event that lacks the modifier, and
// the application losing its active state.
TEST_F(ModifierKeyTrackerTest, AReleaseNotSeenIsDroppedByTheNextEventWithoutTheModifier) {
  Send(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier, 56 + 8);
  EXPECT_EQ(Held(), std::vector<int>{164});
  // The Alt was let go while another program had the keyboard.
  Send(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, 56);
  EXPECT_EQ(Held(), std::vector<int>{});
  Send(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, 54 + 8);
  QEvent deactivate(QEvent::ApplicationDeactivate);
  QApplication::sendEvent(qApp, &deactivate);
  EXPECT_EQ(Held(), std::vector<int>{});
}

// AltGr comes with the group switch modifier and not with the Alt one. The tracker has to accept
// it for 165, or the Q typed with AltGr would drop the key.
TEST_F(ModifierKeyTrackerTest, AltGrIsHeldWhileItSwitchesTheKeyGroup) {
  Send(QEvent::KeyPress, Qt::Key_AltGr, Qt::GroupSwitchModifier, 100 + 8);
  Send(QEvent::KeyPress, Qt::Key_Q, Qt::GroupSwitchModifier, 24 + 8);
  EXPECT_EQ(Held(), std::vector<int>{165});
  Send(QEvent::KeyRelease, Qt::Key_AltGr, Qt::NoModifier, 100 + 8);
  EXPECT_EQ(Held(), std::vector<int>{});
}

// The first argument is the code of the key event, the second the stored one. An event gives just
// 17 for Ctrl, so a stored 162 or 163 is settled by what the tracker holds at that moment; a
// stored 17 needs no side.
TEST_F(ModifierKeyTrackerTest, StoredKeyMatchesByItsSide) {
  EXPECT_TRUE(vcl::IsStoredKey(192, 192));
  EXPECT_FALSE(vcl::IsStoredKey(65, 192));
  EXPECT_FALSE(vcl::IsStoredKey(0, 0));  // a swallowed key is no key
  EXPECT_TRUE(vcl::IsStoredKey(17, 17));
  Send(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, 97 + 8);  // right Ctrl
  EXPECT_TRUE(vcl::IsStoredKey(17, 163));
  EXPECT_FALSE(vcl::IsStoredKey(17, 162));
  EXPECT_TRUE(vcl::IsStoredKey(17, 17));  // a plain code takes either side
  Send(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier, 97 + 8);
  EXPECT_FALSE(vcl::IsStoredKey(17, 163));
  // A platform without scan codes: the side stays unknown and never matches.
  Send(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, 0);
  EXPECT_FALSE(vcl::IsStoredKey(17, 163));
  EXPECT_FALSE(vcl::IsStoredKey(17, 162));
  Send(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier, 0);
}

// No provider is installed here, so the scan code inside the event decides: 62 is the right Shift.
// The shorter constructor leaves that code at zero, and the result stays plain.
TEST(SidedKeyEventTest, TheEventsOwnScanCodeServesWithoutAProvider) {
  const QKeyEvent right_shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, 54 + 8, 0, 0);
  EXPECT_EQ(vcl::SidedVirtualKeyFromQt(right_shift), 161);
  const QKeyEvent offscreen(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_EQ(vcl::SidedVirtualKeyFromQt(offscreen), 16);
}

// The gas/petrol key on a window with key preview: the window's handler
// sees 192 whichever control has the focus, and the control still gets it.
TEST(GasPetrolKeyTest, TheWindowSeesTheKeyAndTheFocusedEditStillTypesIt) {
  auto form = std::make_unique<vcl::Form>();
  form->SetBounds(0, 0, 300, 200);
  auto* edit = new vcl::Edit(form.get());
  edit->SetBounds(10, 10, 150, 24);
  std::vector<int> keys;
  struct Handler {
    std::vector<int>* keys;
    // Leaves the key as it is, so the key goes on to the edit after the form has seen it.
    void KeyDown(QObject*, int& key, vcl::ShiftState) { keys->push_back(key); }
  } handler{&keys};
  form->SetKeyPreview(true);
  form->SetOnKeyDown(MakeClosure(&handler, &Handler::KeyDown));
  form->Show();
  edit->setFocus();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_QuoteLeft, Qt::NoModifier, "`");
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_QuoteLeft, Qt::NoModifier, "`");
  // Sent to the form's window and not to the edit, so the event has to find the focused control by
  // itself, as a real key does. The window handle is there because the form was shown before.
  QApplication::sendEvent(form->windowHandle(), &press);
  QApplication::sendEvent(form->windowHandle(), &release);
  // One entry means that the release does not call the handler and that the press reaches it once,
  // even though the edit has the focus.
  EXPECT_EQ(keys, std::vector<int>{192});
  EXPECT_EQ(edit->GetText(), "`");
}

}  // namespace
