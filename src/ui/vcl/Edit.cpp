/*
 * Maps the caret and selection properties onto QLineEdit.
 */
#include "ui/vcl/Edit.h"

namespace vcl {

Edit::Edit(QWidget* parent) : ControlOf<QLineEdit>(parent) {}

int Edit::GetSelStart() const {
  return hasSelectedText() ? selectionStart() : cursorPosition();
}

void Edit::SetSelStart(int start) {
  setCursorPosition(start);
}

int Edit::GetSelLength() const {
  return hasSelectedText() ? selectionLength() : 0;
}

void Edit::SetSelLength(int length) {
  // With a selection this is its start, not the caret, so a new length keeps the left edge.
  const int start = GetSelStart();
  if (length <= 0) {
    setCursorPosition(start);
  } else {
    setSelection(start, length);
  }
}

void Edit::SetMaxLength(int length) {
  max_length_ = length;
  // Zero or less restores QLineEdit's default limit of 32767, while max_length_ keeps the number
  // given.
  setMaxLength(length > 0 ? length : 32767);
}

void Edit::SetAlignment(TextAlign alignment) {
  alignment_ = alignment;
  setAlignment(ToQtAlignment(alignment) | Qt::AlignVCenter);
}

}  // namespace vcl
