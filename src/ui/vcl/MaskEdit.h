#pragma once

#include <QString>
#include <vector>

#include "ui/vcl/Edit.h"

namespace vcl {

// An edit with an input mask written the designs' way: "mask;save;blank",
// e.g. "!9,99;1;0" (digits 0 required, 9 optional, L/l letters, A/a letters
// or digits, C/c any character, # digit or sign; > and < change case, a
// backslash escapes; the rest are literals shown as they are). Text returns the
// entry with every unfilled place as a space, and with the literals only
// when the mask saves them; EditText is what the field shows.
class MaskEdit : public Edit {
 public:
  explicit MaskEdit(QWidget* parent = nullptr) : Edit(parent) {}

  const QString& GetEditMask() const { return edit_mask_; }
  void SetEditMask(const QString& mask);
  QString GetText() const override;
  QString GetEditText() const { return displayText(); }

  // The Qt input mask of a mask written the designs' way.
  static QString ToQtInputMask(const QString& mask);

 private:
  QString edit_mask_;
  std::vector<bool> literal_;  // per shown character: a literal of the mask
  bool save_literals_ = true;
  QChar blank_ = '_';
};

}  // namespace vcl
