#pragma once

#include <QtGlobal>

class QKeyEvent;

namespace vcl {

// Qt key events in the code space of the designs and the INI: Windows
// virtual-key codes (65 'A', 112 F1, 192 the key left of "1" on a US
// keyboard ...). Keys carry the code of the key their character is on in a
// US layout, as Windows gives them.

// The virtual-key code of a Qt key; keypad digits and operators have their
// own codes only when the key comes from the keypad. 0 for a key without one.
int VirtualKeyOfQtKey(int qt_key, bool keypad);

// Windows' codes of the left and right modifier keys.
namespace key {
constexpr int kLShift = 160;
constexpr int kRShift = 161;
constexpr int kLControl = 162;
constexpr int kRControl = 163;
constexpr int kLMenu = 164;  // left Alt
constexpr int kRMenu = 165;  // right Alt
}  // namespace key

// The plain code of a sided one (16 for 160 and 161 ...), any other code as
// it is.
int PlainVirtualKey(int virtual_key);

// The native scan code of a key event: which physical key it was. Shift,
// Ctrl and Alt tell their left key from their right one only by it.
class INativeScanCodeProvider {
 public:
  virtual ~INativeScanCodeProvider() = default;
  virtual quint32 NativeScanCode(const QKeyEvent& event) const = 0;
};

// Replaces where scan codes come from (tests); nullptr goes back to the
// event's own, which a platform without a keyboard (offscreen) leaves 0.
// GUI thread only.
void SetNativeScanCodeProvider(const INativeScanCodeProvider* provider);

// The code of a key event with the side of a modifier key: 160 to 165 for
// the left or right Shift, Ctrl or Alt when the scan code tells (AltGr is
// always the right Alt), the plain code (16, 17, 18) when it does not, and
// every other key's plain code.
int SidedVirtualKeyFromQt(const QKeyEvent& event);

}  // namespace vcl
