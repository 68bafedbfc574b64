#pragma once

#include <QPointer>
#include <string>

#include "ui/components/QZVirtualVexoSource.h"
#include "ui/vcl/Button.h"
#include "ui/vcl/Color.h"

namespace vcl {
class Memo;
}

// The parameter inspector: a diagnostic button that lists every parameter of
// the source's model (number, registration state, name and, for a scalar,
// its first value) into a text view, the parameters that nothing has looked
// up in TakenParamColor. A right click switches the order between number and
// name.
class TQZVirtualVexoInfo : public vcl::BitButton {
 public:
  enum class ESortType { sortNumber, sortName };

  explicit TQZVirtualVexoInfo(QWidget* parent = nullptr);

  vcl::Memo* GetOutput() const { return output_; }
  void SetOutput(vcl::Memo* output) { output_ = output; }
  // The source, or null once it no longer exists.
  TQZVirtualVexoSource* GetVirtualVexoSource() const { return source_; }
  void SetVirtualVexoSource(TQZVirtualVexoSource* source) { source_ = source; }
  bool GetClearMemoAtStart() const { return clear_at_start_; }
  void SetClearMemoAtStart(bool clear) { clear_at_start_ = clear; }
  ESortType GetSortType() const { return sort_type_; }
  void SetSortType(ESortType type) { sort_type_ = type; }
  vcl::TColor GetTakenParamColor() const { return taken_color_; }
  void SetTakenParamColor(vcl::TColor color) { taken_color_ = color; }

  // The handlers hooked to the button's own click and mouse press.
  void OnClickEvent(QObject* sender);
  void OnMouseDownEvent(QObject* sender, vcl::MouseButton button, vcl::ShiftState shift, int x, int y);

  // A number in the general format with 4 significant digits and at least 3
  // exponent digits ("0.6", "1800", "1.235E+005").
  static std::string FormatGeneral(double value);

 private:
  QPointer<vcl::Memo> output_;
  QPointer<TQZVirtualVexoSource> source_;
  bool clear_at_start_ = false;
  ESortType sort_type_ = ESortType::sortNumber;
  vcl::TColor taken_color_ = vcl::clRed;
};
