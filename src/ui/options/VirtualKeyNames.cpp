#include "ui/options/VirtualKeyNames.h"

#include <array>
#include <string_view>

namespace options {

namespace {

// A run of keys with consecutive codes named by a prefix and a number
// (F1 … F24, Num 0 … Num 9), or one key by its name.
struct KeyName {
  int first_code;
  int last_code;
  std::string_view name;  // the whole name, or the prefix of a run
  int first_number = -1;  // the number of the run's first key; -1: one key
};

constexpr KeyName One(int code, std::string_view name) {
  return {code, code, name};
}

constexpr std::array kKeyNames{
    One(8, "Backspace"),     One(9, "Tab"),
    One(12, "Num 5"),        One(13, "Enter"),
    One(16, "Shift"),        One(17, "Ctrl"),
    One(18, "Alt"),          One(19, "Pause"),
    One(20, "Caps Lock"),    One(27, "Esc"),
    One(32, "Space"),        One(33, "Page Up"),
    One(34, "Page Down"),    One(35, "End"),
    One(36, "Home"),         One(37, "Left"),
    One(38, "Up"),           One(39, "Right"),
    One(40, "Down"),         One(44, "Prnt Scrn"),
    One(45, "Insert"),       One(46, "Delete"),
    One(47, "Help"),         KeyName{'0', '9', "", 0},
    One(91, "Left Windows"), One(92, "Right Windows"),
    One(93, "Application"),  KeyName{96, 105, "Num ", 0},
    One(106, "Num *"),       One(107, "Num +"),
    One(109, "Num -"),       One(110, "Num Del"),
    One(111, "Num /"),       KeyName{112, 135, "F", 1},
    One(144, "Num Lock"),    One(145, "Scroll Lock"),
    One(160, "Shift"),       One(161, "Right Shift"),
    One(162, "Ctrl"),        One(163, "Right Ctrl"),
    One(164, "Alt"),         One(165, "Right Alt"),
    One(186, ";"),           One(187, "="),
    One(188, ","),           One(189, "-"),
    One(190, "."),           One(191, "/"),
    One(192, "`"),           One(219, "["),
    One(220, "\\"),          One(221, "]"),
    One(222, "'"),
};

// Windows shows at most this many characters of a key's name.
constexpr int kMaxNameLength = 100;

}  // namespace

QString VirtualKeyName(int virtual_key) {
  // Letters are named by their capital.
  if (virtual_key >= 'A' && virtual_key <= 'Z') return QString(QChar(virtual_key));
  for (const KeyName& key : kKeyNames) {
    if (virtual_key < key.first_code || virtual_key > key.last_code) continue;
    const QString name = QString::fromLatin1(key.name.data(), static_cast<qsizetype>(key.name.size()));
    if (key.first_number < 0) return name.left(kMaxNameLength);
    return (name + QString::number(key.first_number + virtual_key - key.first_code)).left(kMaxNameLength);
  }
  return QString();
}

QString VirtualKeyText(int virtual_key) {
  return VirtualKeyName(virtual_key) + QStringLiteral(" (") + QString::number(virtual_key) + QStringLiteral(")");
}

}  // namespace options
