#pragma once

#include <QLineEdit>
#include <QString>

#include "ui/vcl/Control.h"
#include "ui/vcl/TextAlign.h"

namespace vcl {

// A one-line text field. SelStart is the caret (or the start of the
// selection), SelLength the length of the selection; MaxLength 0 means no
// limit. The key handlers see each key first and may swallow it.
class Edit : public ControlOf<QLineEdit> {
 public:
  explicit Edit(QWidget* parent = nullptr);

  virtual QString GetText() const { return text(); }
  void SetText(const QString& text) { setText(text); }
  int GetSelStart() const;
  void SetSelStart(int start);
  int GetSelLength() const;
  void SetSelLength(int length);
  int GetMaxLength() const { return max_length_; }
  void SetMaxLength(int length);
  bool GetReadOnly() const { return isReadOnly(); }
  void SetReadOnly(bool read_only) { setReadOnly(read_only); }
  TextAlign GetAlignment() const { return alignment_; }
  void SetAlignment(TextAlign alignment);
  // Without a border the field shows only its text.
  bool GetBorder() const { return hasFrame(); }
  void SetBorder(bool border) { setFrame(border); }

 private:
  int max_length_ = 0;
  TextAlign alignment_ = TextAlign::Left;
};

}  // namespace vcl
