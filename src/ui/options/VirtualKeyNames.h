#pragma once

#include <QString>

namespace options {

// The name a key is shown by, as Windows names the keys of an English
// keyboard ("A", "F1", "`", "Right Ctrl", "Num 4" ...); empty for a code
// without a key.
QString VirtualKeyName(int virtual_key);

// What the options show for a key: its name, a space and its code in
// parentheses, "` (192)" for the key left of "1".
QString VirtualKeyText(int virtual_key);

}  // namespace options
