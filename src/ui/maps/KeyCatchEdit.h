#pragma once

#include <functional>

#include "ui/vcl/Edit.h"

class QFocusEvent;

namespace maps {

// A one-character edit that only carries the keyboard focus for a chart and
// routes the keys to its key handler; it tells its owner when it gains and
// loses the focus.
class KeyCatchEdit : public vcl::Edit {
 public:
  explicit KeyCatchEdit(QWidget* parent = nullptr);

  void SetOnEnter(std::function<void()> handler) { on_enter_ = std::move(handler); }
  void SetOnExit(std::function<void()> handler) { on_exit_ = std::move(handler); }
  // Enabled, visible in a shown window and not refusing the focus.
  bool CanFocus() const;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  std::function<void()> on_enter_;
  std::function<void()> on_exit_;
};

}  // namespace maps
