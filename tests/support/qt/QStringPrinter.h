#pragma once

#include <QString>
#include <ostream>

// Texts in test messages, in double quotes. One definition for every
// fixture header, so that a folder's tests may use several of them.
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}
