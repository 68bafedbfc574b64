#pragma once

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QString>

namespace bound_test {

// A picture made by the test: a coloured square with a word on it.
inline QPixmap Picture(const QColor& color, const QString& word, int size = 32) {
  QPixmap picture(size, size);
  picture.fill(color);
  QPainter painter(&picture);
  painter.setPen(Qt::white);
  painter.drawRect(0, 0, size - 1, size - 1);
  painter.drawText(picture.rect(), Qt::AlignCenter, word);
  return picture;
}

inline bool SamePicture(const QPixmap& a, const QPixmap& b) {
  return a.toImage() == b.toImage();
}

}  // namespace bound_test
