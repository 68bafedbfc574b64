#pragma once

#include <QFrame>
#include <QString>

#include "ui/vcl/Control.h"
#include "ui/vcl/TextAlign.h"

namespace vcl {

enum class BevelCut { None, Lowered, Raised, Space };

// A container with an optional centred caption and raised or lowered
// bevels; docked children share the area inside the bevels. Defaults as the
// designs assume them: raised outer bevel of 1 pixel, button-face colour.
class Panel : public ControlOf<QFrame> {
 public:
  explicit Panel(QWidget* parent = nullptr);

  const QString& GetCaption() const { return caption_; }
  void SetCaption(const QString& caption);
  TextAlign GetAlignment() const { return alignment_; }
  void SetAlignment(TextAlign alignment);

  BevelCut GetBevelOuter() const { return bevel_outer_; }
  void SetBevelOuter(BevelCut bevel);
  BevelCut GetBevelInner() const { return bevel_inner_; }
  void SetBevelInner(BevelCut bevel);
  int GetBevelWidth() const { return bevel_width_; }
  void SetBevelWidth(int width);
  int GetBorderWidth() const { return border_width_; }
  void SetBorderWidth(int width);

  QRect AdjustAlignRect(const QRect& client) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void BevelsChanged();

  QString caption_;
  TextAlign alignment_ = TextAlign::Center;
  BevelCut bevel_outer_ = BevelCut::Raised;
  BevelCut bevel_inner_ = BevelCut::None;
  int bevel_width_ = 1;
  int border_width_ = 0;
};

}  // namespace vcl
