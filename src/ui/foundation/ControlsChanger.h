#pragma once

#include <QPointer>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "core/foundation/NotifyEventList.h"

class QObject;

// The layout and font sizes of one control when the snapshot was taken.
struct TVCLObjectProperties {
  virtual ~TVCLObjectProperties() = default;
  std::int32_t left = 0, width = 0, top = 0, height = 0;
  // From the control's top edge to the parent's bottom edge, and from its
  // left edge to the parent's right edge; 0 without a parent.
  std::int32_t to_parent_bottom = 0, to_parent_right = 0;
  // Size limits; 0 where the control has none.
  std::int32_t max_height = 0, max_width = 0, min_height = 0, min_width = 0;
  // In points (pixels for a font sized in pixels); 0 for controls without text.
  int font_size = 0;
  int tab_height = 0;  // tab widgets
  int min_size = 0;    // splitters: the smallest extent of the parts they divide
  QObject* object = nullptr;
  std::string name;  // the object's name
};

// The application object stands for the screen: its fonts for hints, icon
// captions (item views) and menus.
struct TVCLScreenProperties : TVCLObjectProperties {
  int hint_font_size = 0, icon_font_size = 0, menu_font_size = 0;
};

// Applies one change to a list of controls: a form or panel with everything
// it contains, and objects that are not controls (the application object for
// the screen, chart items). The list does not own its objects and skips
// those that have been destroyed.
class TVCLControlsChanger {
 public:
  TVCLControlsChanger() = default;
  explicit TVCLControlsChanger(QObject* control) { AddControl(control); }
  TVCLControlsChanger(const TVCLControlsChanger&) = delete;
  TVCLControlsChanger& operator=(const TVCLControlsChanger&) = delete;

  // Adds the control and, for a container, every control it contains at any
  // depth (see CollectChildren).
  void AddControl(QObject* control);
  void AddControls(const std::vector<QObject*>& controls);
  // Removes every entry of this object; what it contains stays listed.
  void RemoveControl(QObject* control);
  void Clear() { list_.clear(); }
  // The listed objects that still exist, in list order, duplicates included.
  std::vector<QObject*> GetList() const;

  // Qt draws every text in Unicode, so there is no font character set to
  // switch; kept so the language change reads as it always did.
  void SetCharset(std::uint8_t charset);
  // Qt widgets are always double-buffered.
  void SetDoubleBuffered(bool value = true);

  // Takes a new snapshot of the listed widgets and of the screen fonts.
  void SaveProperties();
  const std::vector<boost::shared_ptr<TVCLObjectProperties>>& GetProperties() const { return properties_; }

  // Gives every listed control the click closure (through a control wrapper).
  void SetOnClick(const TNotifyEvent& on_click);
  // Enables or disables every widget of `list`, a control of the VCL layer
  // through its own SetEnabled; other objects are passed over.
  static void SetControlsEnabled(const std::vector<QObject*>& list, bool enabled);

  // The controls a container holds: each directly followed by the controls
  // it holds in turn, depth first in the order they were put there. Not the
  // working parts of a control (a spin edit's text field, a combo box's
  // list, a tab bar), not windows of their own, nothing for other objects.
  static std::vector<QObject*> CollectChildren(QObject* control);

 private:
  std::vector<QPointer<QObject>> list_;
  std::vector<boost::shared_ptr<TVCLObjectProperties>> properties_;
};
