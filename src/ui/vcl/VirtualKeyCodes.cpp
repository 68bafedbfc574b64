/*
 * Translates Qt keys into Windows virtual-key codes by walking a table of key runs, first match
 * wins, and gives Shift, Ctrl and Alt their left or right code by scan code. A sided lookup starts
 * from the plain code and falls back to it when the scan code settles nothing. Scan codes come
 * from the event or from a replaceable provider, a file-wide pointer without locking.
 */
#include "ui/vcl/VirtualKeyCodes.h"

#include <QKeyEvent>
#include <array>

#include "ui/vcl/Events.h"

namespace vcl {

namespace {

// A run of Qt keys with consecutive virtual-key codes (most runs are one key).
struct KeyRun {
  int first_qt_key;
  // Inclusive, so a single key has the same value at both ends.
  int last_qt_key;
  int first_virtual_key;
  // Set, the run is skipped for keys off the keypad; clear, it matches keys from anywhere.
  bool keypad_only;
};

constexpr KeyRun One(int qt_key, int virtual_key, bool keypad_only = false) {
  return {qt_key, qt_key, virtual_key, keypad_only};
}

// Walked in order: the keypad's own codes come before the main keys that
// carry the same characters.
constexpr std::array kKeyRuns{
    // Keypad: digits (NumLock on) and operators.
    KeyRun{Qt::Key_0, Qt::Key_9, 96, true},
    One(Qt::Key_Asterisk, 106, true),
    One(Qt::Key_Plus, 107, true),
    One(Qt::Key_Minus, 109, true),
    One(Qt::Key_Period, 110, true),
    One(Qt::Key_Comma, 110, true),
    One(Qt::Key_Slash, 111, true),
    // Letters, digits, function keys.
    KeyRun{Qt::Key_A, Qt::Key_Z, 'A', false},
    KeyRun{Qt::Key_0, Qt::Key_9, '0', false},
    KeyRun{Qt::Key_F1, Qt::Key_F24, 112, false},
    // Control and navigation keys.
    One(Qt::Key_Backspace, 8),
    One(Qt::Key_Tab, 9),
    One(Qt::Key_Backtab, 9),
    One(Qt::Key_Clear, 12),
    One(Qt::Key_Return, 13),
    One(Qt::Key_Enter, 13),
    One(Qt::Key_Shift, 16),
    One(Qt::Key_Control, 17),
    One(Qt::Key_Alt, 18),
    One(Qt::Key_AltGr, 18),
    One(Qt::Key_Pause, 19),
    One(Qt::Key_CapsLock, 20),
    One(Qt::Key_Escape, 27),
    One(Qt::Key_Space, 32),
    One(Qt::Key_PageUp, 33),
    One(Qt::Key_PageDown, 34),
    One(Qt::Key_End, 35),
    One(Qt::Key_Home, 36),
    One(Qt::Key_Left, 37),
    One(Qt::Key_Up, 38),
    One(Qt::Key_Right, 39),
    One(Qt::Key_Down, 40),
    One(Qt::Key_Print, 44),
    One(Qt::Key_Insert, 45),
    One(Qt::Key_Delete, 46),
    One(Qt::Key_Help, 47),
    One(Qt::Key_Super_L, 91),
    One(Qt::Key_Meta, 91),
    One(Qt::Key_Super_R, 92),
    One(Qt::Key_Menu, 93),
    One(Qt::Key_NumLock, 144),
    One(Qt::Key_ScrollLock, 145),
    // Punctuation, by the US key that carries the character.
    One(Qt::Key_Semicolon, 186),
    One(Qt::Key_Colon, 186),
    One(Qt::Key_Equal, 187),
    One(Qt::Key_Plus, 187),
    One(Qt::Key_Comma, 188),
    One(Qt::Key_Less, 188),
    One(Qt::Key_Minus, 189),
    One(Qt::Key_Underscore, 189),
    One(Qt::Key_Period, 190),
    One(Qt::Key_Greater, 190),
    One(Qt::Key_Slash, 191),
    One(Qt::Key_Question, 191),
    One(Qt::Key_QuoteLeft, 192),
    One(Qt::Key_AsciiTilde, 192),
    One(Qt::Key_BracketLeft, 219),
    One(Qt::Key_BraceLeft, 219),
    One(Qt::Key_Backslash, 220),
    One(Qt::Key_Bar, 220),
    One(Qt::Key_BracketRight, 221),
    One(Qt::Key_BraceRight, 221),
    One(Qt::Key_Apostrophe, 222),
    One(Qt::Key_QuoteDbl, 222),
};

struct SidedModifier {
  quint32 scan_code;  // XKB keycode: the evdev code + 8
  int virtual_key;
};

// The plain code is recovered through PlainVirtualKey, so an entry needs no more than the sided
// one. Example: left Shift is evdev 42, plus 8 gives 50.
constexpr std::array kSidedModifiers{
    SidedModifier{50, key::kLShift},    SidedModifier{62, key::kRShift}, SidedModifier{37, key::kLControl},
    SidedModifier{105, key::kRControl}, SidedModifier{64, key::kLMenu},  SidedModifier{108, key::kRMenu},
};

// Not owned: a provider must outlive its use here or be replaced first. Null means the event's own
// scan code.
const INativeScanCodeProvider* g_provider = nullptr;

quint32 ScanCodeOf(const QKeyEvent& event) {
  return g_provider ? g_provider->NativeScanCode(event) : event.nativeScanCode();
}

}  // namespace

int VirtualKeyOfQtKey(int qt_key, bool keypad) {
  for (const KeyRun& run : kKeyRuns) {
    if (run.keypad_only && !keypad) continue;
    if (qt_key >= run.first_qt_key && qt_key <= run.last_qt_key) {
      // The offset into the run carries over: F5 is 4 past F1, giving 112 + 4 = 116. The digit 5
      // gives 96 + 5 = 101 from the keypad, else 48 + 5 = 53.
      return run.first_virtual_key + (qt_key - run.first_qt_key);
    }
  }
  return 0;
}

int PlainVirtualKey(int virtual_key) {
  switch (virtual_key) {
    case key::kLShift:
    case key::kRShift:
      return key::kShift;
    case key::kLControl:
    case key::kRControl:
      return key::kControl;
    case key::kLMenu:
    case key::kRMenu:
      return key::kMenu;
    default:
      return virtual_key;
  }
}

void SetNativeScanCodeProvider(const INativeScanCodeProvider* provider) {
  g_provider = provider;
}

int SidedVirtualKeyFromQt(const QKeyEvent& event) {
  const int plain = VirtualKeyFromQt(event);
  // Decided by the Qt key before any scan code is read, so AltGr keeps its side even when the scan
  // code is 0.
  if (event.key() == Qt::Key_AltGr) return key::kRMenu;
  if (plain != key::kShift && plain != key::kControl && plain != key::kMenu) return plain;
  const quint32 scan_code = ScanCodeOf(event);
  for (const SidedModifier& modifier : kSidedModifiers) {
    // Both must agree: if a layout makes the physical left Ctrl (37) act as Shift, the entry's
    // plain code is Control, not Shift, and the key stays a plain Shift.
    if (modifier.scan_code == scan_code && PlainVirtualKey(modifier.virtual_key) == plain) return modifier.virtual_key;
  }
  return plain;
}

}  // namespace vcl
