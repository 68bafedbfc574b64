#pragma once

// A chart legend item: the colour sample of one oscilloscope series beside its check box in the auto-adaptation
// window, which picks the series colour, switches the series on and off and keeps both in the settings file.

#include <QRect>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "core/foundation/NotifyEventList.h"
#include "ui/vcl/Control.h"

class QPaintEvent;

namespace charts {
class Series;
}

namespace vcl {
class CheckBox;
}

namespace vexo {
class IniFile;
}

// A small painted control that stands to the left of one chart check box.
// It governs one chart series (not owned) through that check box (not owned
// either): the check box switches the series, a click on the sample opens
// the colour dialog. It is made without a parent; attaching it to its check
// box puts it into the check box's panel, which then owns the widget.
class TLegendaWykresu : public vcl::ControlOf<QWidget> {
 public:
  static constexpr int kWidth = 30;

  TLegendaWykresu();
  ~TLegendaWykresu() override;

  void SetSeries(charts::Series* series) { series_ = series; }
  charts::Series* GetSeries() const { return series_; }
  void SetShortDashes() { short_dashes_ = true; }
  bool GetShortDashes() const { return short_dashes_; }
  // Only the first call has an effect (colour set, change events fired).
  void SetDefaultColor(vcl::TColor color);
  vcl::TColor GetColor() const { return color_; }

  void SetName(const QString& name) { name_ = name; }
  const QString& GetName() const { return name_; }
  // 0 OBD data, 1 the controller's trims of the OBD adaptation, 2 NDR4.
  void SetGroup(std::uint8_t group) { group_ = group; }
  std::uint8_t GetGroup() const { return group_; }

  // Finds among the descendants of `owner` the check box named "CheckBox"
  // followed by this item's name and attaches to it; false when there is none.
  bool BindToForm(QWidget* owner);
  void AttachCheckBox(vcl::CheckBox* check_box);
  vcl::CheckBox* GetCheckBox() const { return check_box_; }
  // The check box's click: the state follows a check box sender.
  void OnCheckBoxClick(QObject* sender);
  void SetState(bool shown);
  bool GetState() const { return state_; }
  // The item, its check box and the check box's parent panel, in that order.
  void SetEnabled(bool enabled) override;
  // The colour dialog; OK recolours the item and the series.
  void OnLegendClick(QObject* sender);

  void LoadSettings(const QString& section, vexo::IniFile& ini);
  void SaveSettings(const QString& section, vexo::IniFile& ini);

  // The boxes painted for an item of the given size and style (right and
  // bottom edges exclusive).
  static std::vector<QRect> SampleBoxes(int width, int height, bool short_dashes);

  // Fired after the colour was set or loaded.
  TNotifyEventList ChangeEvents;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  charts::Series* series_ = nullptr;
  vcl::CheckBox* check_box_ = nullptr;
  vcl::TColor color_ = vcl::clBlack;
  bool default_color_applied_ = false;
  bool state_ = false;
  bool short_dashes_ = false;
  std::uint8_t group_ = 0;
  QString name_;
};
