#pragma once

#include <QString>
#include <string>

namespace vexo {

// The engine keeps texts as 8-bit strings; they become Unicode only here, at
// the Qt boundary. The language files are read as UTF-8.
inline QString ToQString(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace vexo
