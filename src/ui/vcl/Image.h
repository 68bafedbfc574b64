#pragma once

#include <QPixmap>
#include <QWidget>

#include "ui/vcl/Control.h"

namespace vcl {

// A picture: at the top-left corner, centred, or stretched over the bounds.
// Transparent makes the colour of the bottom-left pixel see-through in a
// picture without an alpha channel. It clicks.
class Image : public ControlOf<QWidget> {
 public:
  explicit Image(QWidget* parent = nullptr);

  const QPixmap& GetPicture() const { return picture_; }
  void SetPicture(const QPixmap& picture);
  bool GetStretch() const { return stretch_; }
  void SetStretch(bool stretch);
  bool GetCenter() const { return center_; }
  void SetCenter(bool center);
  bool GetTransparent() const { return transparent_; }
  void SetTransparent(bool transparent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Prepare();

  QPixmap picture_;
  QPixmap shown_;
  bool stretch_ = false;
  bool center_ = false;
  bool transparent_ = false;
};

}  // namespace vcl
