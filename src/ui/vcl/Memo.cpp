/*
 * Presents the blocks of a plain text document as numbered lines. Lines are paragraphs, so word
 * wrapping does not change their count or their indexes.
 */
#include "ui/vcl/Memo.h"

#include <QTextBlock>

namespace vcl {

Memo::Memo(QWidget* parent) : ControlOf<QPlainTextEdit>(parent) {}

// Qt keeps one block even in an empty document; that case is reported as 0 lines, which also makes
// GetLine(0) return an empty string there.
int Memo::GetLineCount() const {
  return document()->isEmpty() ? 0 : document()->blockCount();
}

QString Memo::GetLine(int index) const {
  if (index < 0 || index >= GetLineCount()) return QString();
  return document()->findBlockByNumber(index).text();
}

QStringList Memo::GetLines() const {
  QStringList lines;
  for (int i = 0; i < GetLineCount(); ++i) lines << GetLine(i);
  return lines;
}

void Memo::SetLines(const QStringList& lines) {
  setPlainText(lines.join('\n'));
}

void Memo::AddLine(const QString& line) {
  appendPlainText(line);
}

void Memo::SetScrollBars(ScrollBars bars) {
  const bool horizontal = bars == ScrollBars::Horizontal || bars == ScrollBars::Both;
  const bool vertical = bars == ScrollBars::Vertical || bars == ScrollBars::Both;
  setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

}  // namespace vcl
