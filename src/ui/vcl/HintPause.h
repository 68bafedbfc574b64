#pragma once

namespace vcl {

// The application's hint pause: how long the pointer rests on a control
// before its hint shows, for every control of the program. Qt takes that
// pause from the style, so the application's style is wrapped once in one
// that answers it; every other answer stays the wrapped style's.
// Needs the QApplication.
void SetHintPause(int milliseconds);
int GetHintPause();

}  // namespace vcl
