#pragma once

#include <QString>

class QCPItemText;

namespace charts {

class Chart;

// A box of text at a fixed place on the chart (widget pixels of its top
// left corner), drawn over the series.
class Annotation {
 public:
  explicit Annotation(Chart& chart);
  ~Annotation();
  Annotation(const Annotation&) = delete;
  Annotation& operator=(const Annotation&) = delete;

  QString GetText() const;
  void SetText(const QString& text);
  int GetLeft() const { return left_; }
  int GetTop() const { return top_; }
  void SetPosition(int left, int top);
  bool GetVisible() const;
  void SetVisible(bool visible);
  // The box's size in pixels, padding and frame included.
  int GetWidth() const;
  int GetHeight() const;

 private:
  Chart& chart_;
  QCPItemText* item_;
  int left_ = 0;
  int top_ = 0;
};

}  // namespace charts
