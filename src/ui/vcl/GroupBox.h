#pragma once

#include <QString>
#include <QWidget>

#include "ui/vcl/Control.h"

namespace vcl {

// A framed container with a caption on its top edge; docked children share
// the area inside the frame, below the caption.
class GroupBox : public ControlOf<QWidget> {
 public:
  explicit GroupBox(QWidget* parent = nullptr);

  const QString& GetCaption() const { return caption_; }
  void SetCaption(const QString& caption);

  QRect AdjustAlignRect(const QRect& client) const override;
  void SetFont(const Font& font) override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
};

}  // namespace vcl
