/*
 * Shows a pixmap, keeping the picture as given apart from the copy that is painted. Changes to
 * picture or transparency rebuild that copy, while placement is worked out at each paint.
 */
#include "ui/vcl/Image.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>

namespace vcl {

Image::Image(QWidget* parent) : ControlOf<QWidget>(parent) {
  SetClickOnMouseRelease(true);
}

void Image::SetPicture(const QPixmap& picture) {
  picture_ = picture;
  Prepare();
}

void Image::SetStretch(bool stretch) {
  stretch_ = stretch;
  update();
}

void Image::SetCenter(bool center) {
  center_ = center;
  update();
}

void Image::SetTransparent(bool transparent) {
  transparent_ = transparent;
  Prepare();
}

// Starts again from the untouched picture, so turning transparency off brings the masked pixels
// back.
void Image::Prepare() {
  shown_ = picture_;
  if (transparent_ && !picture_.isNull() && !picture_.hasAlphaChannel()) {
    const QImage image = picture_.toImage();
    const QColor key = image.pixelColor(0, image.height() - 1);
    shown_.setMask(picture_.createMaskFromColor(key, Qt::MaskInColor));
  }
  update();
}

void Image::paintEvent(QPaintEvent*) {
  if (shown_.isNull()) return;
  QPainter painter(this);
  if (stretch_) {
    painter.drawPixmap(rect(), shown_);
  } else if (center_) {
    // A picture larger than the control gets a negative offset and is cropped on both sides: 140
    // in 100 starts at -20.
    painter.drawPixmap((width() - shown_.width()) / 2, (height() - shown_.height()) / 2, shown_);
  } else {
    painter.drawPixmap(0, 0, shown_);
  }
}

}  // namespace vcl
