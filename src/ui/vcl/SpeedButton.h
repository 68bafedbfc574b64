#pragma once

#include <QPixmap>
#include <QString>
#include <QToolButton>

#include "ui/vcl/Control.h"

namespace vcl {

// A flat tool button. Buttons of one parent with the same GroupIndex (above
// 0) act together: a click puts the button down and the others of the group
// up; a down button stays down when clicked unless AllowAllUp.
class SpeedButton : public ControlOf<QToolButton> {
 public:
  explicit SpeedButton(QWidget* parent = nullptr);

  QString GetCaption() const { return text(); }
  void SetCaption(const QString& caption) { setText(caption); }
  const QPixmap& GetGlyph() const { return glyph_; }
  void SetGlyph(const QPixmap& glyph);
  int GetGroupIndex() const { return group_index_; }
  void SetGroupIndex(int index);
  bool GetAllowAllUp() const { return allow_all_up_; }
  void SetAllowAllUp(bool allow) { allow_all_up_ = allow; }
  bool GetDown() const { return isChecked(); }
  // From code: no click. A down button of a group without AllowAllUp
  // cannot be put up this way, only by putting another one down.
  void SetDown(bool down);
  bool GetFlat() const { return autoRaise(); }
  void SetFlat(bool flat) { setAutoRaise(flat); }

 private:
  void PutOthersUp();
  void UserClicked();

  QPixmap glyph_;
  int group_index_ = 0;
  bool allow_all_up_ = false;
};

}  // namespace vcl
