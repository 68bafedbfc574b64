#pragma once

#include <QLabel>
#include <QString>

#include "ui/vcl/Control.h"
#include "ui/vcl/TextAlign.h"

namespace vcl {

enum class TextLayout { Top, Center, Bottom };

// A caption. It sizes itself to its text unless AutoSize is off (keeping its
// right edge when right-aligned), paints its Color unless Transparent, and
// clicks.
class Label : public ControlOf<QLabel> {
 public:
  explicit Label(QWidget* parent = nullptr);

  QString GetCaption() const { return text(); }
  void SetCaption(const QString& caption);
  TextAlign GetAlignment() const { return alignment_; }
  void SetAlignment(TextAlign alignment);
  TextLayout GetLayout() const { return layout_; }
  void SetLayout(TextLayout layout);
  bool GetWordWrap() const { return wordWrap(); }
  void SetWordWrap(bool wrap);
  bool GetAutoSize() const { return auto_size_; }
  void SetAutoSize(bool auto_size);
  bool GetTransparent() const { return transparent_; }
  void SetTransparent(bool transparent);

  void SetFont(const Font& font) override;

 protected:
  void ApplyColor() override;

 private:
  void ApplyAlignment();
  void AdjustBounds();

  TextAlign alignment_ = TextAlign::Left;
  TextLayout layout_ = TextLayout::Top;
  bool auto_size_ = true;
  bool transparent_ = false;
};

}  // namespace vcl
