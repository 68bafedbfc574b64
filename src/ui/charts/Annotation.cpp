/*
 * Shows a text box through a QCustomPlot text item placed in widget pixels. Setters change the
 * item and then ask the chart for a redraw, which the chart may hold back while its automatic
 * repaint is off. The size is measured from the text and font on request, so it needs no redraw
 * first.
 */
#include "ui/charts/Annotation.h"

#include <qcustomplot.h>

#include <QFontMetrics>

#include "ui/charts/Chart.h"

namespace charts {

Annotation::Annotation(Chart& chart) : chart_(chart), item_(new QCPItemText(&chart)) {
  // Over the cursor line, on its buffer.
  item_->setLayer(QStringLiteral("cursor"));
  item_->setClipToAxisRect(false);
  // Absolute pixels keep the box in place when the axes zoom or scroll.
  item_->position->setType(QCPItemPosition::ptAbsolute);
  item_->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
  item_->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
  item_->setPadding(QMargins(chart.Scaled(4), chart.Scaled(2), chart.Scaled(4), chart.Scaled(2)));
  item_->setPen(QPen(Qt::black, chart.Scaled(1)));
  item_->setBrush(QBrush(Qt::white));
  QFont font = chart.font();
  font.setPixelSize(chart.Scaled(11));
  item_->setFont(font);
  item_->position->setCoords(0, 0);
}

Annotation::~Annotation() {
  // The plot owns the item and deletes it here, so the annotation must go before its chart does.
  chart_.removeItem(item_);
}

QString Annotation::GetText() const {
  return item_->text();
}

void Annotation::SetText(const QString& text) {
  item_->setText(text);
  chart_.RequestReplot();
}

void Annotation::SetPosition(int left, int top) {
  left_ = left;
  top_ = top;
  item_->position->setCoords(left, top);
  chart_.RequestReplot();
}

bool Annotation::GetVisible() const {
  return item_->visible();
}

void Annotation::SetVisible(bool visible) {
  item_->setVisible(visible);
  chart_.RequestReplot();
}

int Annotation::GetWidth() const {
  // The empty rectangle with TextDontClip lets the text take its natural size, line breaks
  // included. Text 50 pixels wide with paddings of 4 gives 58.
  const QRect text =
      QFontMetrics(item_->font()).boundingRect(0, 0, 0, 0, Qt::TextDontClip | item_->textAlignment(), item_->text());
  return text.width() + item_->padding().left() + item_->padding().right();
}

int Annotation::GetHeight() const {
  const QRect text =
      QFontMetrics(item_->font()).boundingRect(0, 0, 0, 0, Qt::TextDontClip | item_->textAlignment(), item_->text());
  return text.height() + item_->padding().top() + item_->padding().bottom();
}

}  // namespace charts
