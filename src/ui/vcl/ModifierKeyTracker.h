#pragma once

#include <QObject>
#include <array>

class QEvent;

namespace vcl {

// Which of the left and right Shift, Ctrl and Alt keys are held now, as the
// key events of the program's windows tell: what the designs ask of the
// system's asynchronous key state. Watches the whole application once
// installed; a key pressed or released while no window of the program has
// the keyboard is not seen, so the state is dropped when the program loses
// the keyboard and whenever an event says the modifier is not held.
class ModifierKeyTracker final : public QObject {
 public:
  // Starts watching the application's key events; later calls do nothing.
  // GUI thread, after the application object exists.
  static void Install();
  // Whether a sided key (160 to 165) is held; false before Install and for
  // any other code.
  static bool IsDown(int sided_virtual_key);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ModifierKeyTracker() = default;

  std::array<bool, 6> down_{};  // by code - 160
};

// Whether a key code a key handler received is the stored key: a plain code
// matches its key on either side; a sided one (160 to 165) matches its plain
// key (16, 17, 18) while that side is held.
bool IsStoredKey(int key, int stored_key);

}  // namespace vcl
