/*
 * Declares a multi-line text control whose lines are read by index and replaced or appended as
 * whole lines.
 */
#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

#include "ui/vcl/Control.h"

namespace vcl {

enum class ScrollBars { None, Horizontal, Vertical, Both };

// A multi-line text of lines.
class Memo : public ControlOf<QPlainTextEdit> {
 public:
  explicit Memo(QWidget* parent = nullptr);

  int GetLineCount() const;
  QString GetLine(int index) const;
  QStringList GetLines() const;
  void SetLines(const QStringList& lines);
  void AddLine(const QString& line);
  void ClearLines() { clear(); }
  bool GetReadOnly() const { return isReadOnly(); }
  void SetReadOnly(bool read_only) { setReadOnly(read_only); }
  // Bars named by the value appear when the text needs them; the others stay off, even if the text
  // overflows.
  void SetScrollBars(ScrollBars bars);
  void SetWordWrap(bool wrap) { setLineWrapMode(wrap ? WidgetWidth : NoWrap); }
};

}  // namespace vcl
