#pragma once

#include <QString>
#include <QTextEdit>

#include "ui/vcl/Control.h"
#include "ui/vcl/TextAlign.h"

namespace vcl {

// A formatted text: lines of paragraphs with an alignment, and runs of
// characters coloured by selection. Its Color fills the background whether
// the control is enabled or not, and coloured runs keep their colours when
// it is disabled (a disabled rich edit still shows its message).
class RichEdit : public ControlOf<QTextEdit> {
 public:
  explicit RichEdit(QWidget* parent = nullptr);

  void ClearLines() { clear(); }
  // The alignment of the paragraphs loaded from now on.
  void SetParagraphAlignment(TextAlign alignment);
  TextAlign GetParagraphAlignment() const { return paragraph_alignment_; }
  // Replaces the text; a line feed starts a new paragraph.
  void LoadText(const QString& text);
  // The plain text, paragraphs joined by line feeds.
  QString GetText() const { return toPlainText(); }
  int GetTextLength() const;

  // Colours `length` characters from `start` (positions in GetText).
  void SetSelectionColor(int start, int length, TColor color);
  // The colour of the character at `position`; clWindowText when it has no
  // colour of its own.
  TColor GetCharColor(int position) const;

  bool GetReadOnly() const { return isReadOnly(); }
  void SetReadOnly(bool read_only) { setReadOnly(read_only); }
  void SetBorderless(bool borderless) { setFrameShape(borderless ? QFrame::NoFrame : QFrame::StyledPanel); }

 protected:
  void ApplyColor() override;

 private:
  TextAlign paragraph_alignment_ = TextAlign::Left;
};

}  // namespace vcl
