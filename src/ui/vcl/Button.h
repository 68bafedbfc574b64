#pragma once

#include <QPixmap>
#include <QPushButton>
#include <QString>

#include "ui/vcl/Control.h"
#include "ui/vcl/Form.h"

namespace vcl {

// A push button. A click sets the form's ModalResult to the button's own
// (ending a modal form when it is not None), then raises OnClick. The
// default button takes Enter on its form, the cancel button Escape.
class Button : public ControlOf<QPushButton> {
 public:
  explicit Button(QWidget* parent = nullptr);

  QString GetCaption() const { return text(); }
  void SetCaption(const QString& caption) { setText(caption); }
  ModalResult GetModalResult() const { return modal_result_; }
  void SetModalResult(ModalResult result) { modal_result_ = result; }
  bool GetDefault() const { return isDefault(); }
  void SetDefault(bool is_default) { setDefault(is_default); }
  bool GetCancel() const { return cancel_; }
  void SetCancel(bool cancel) { cancel_ = cancel; }

  void Click() override;

 private:
  ModalResult modal_result_ = ModalResult::None;
  bool cancel_ = false;
};

// A button with a picture beside its caption.
class BitButton : public Button {
 public:
  explicit BitButton(QWidget* parent = nullptr) : Button(parent) {}

  const QPixmap& GetGlyph() const { return glyph_; }
  void SetGlyph(const QPixmap& glyph);

 private:
  QPixmap glyph_;
};

}  // namespace vcl
