#include "ui/adaptation/LegendaWykresu.h"

#include <QPainter>
#include <QPen>
#include <cmath>

#include "app/IniFile.h"
#include "ui/charts/Series.h"
#include "ui/vcl/CheckBox.h"
#include "ui/vcl/ColorDialog.h"

namespace {

// The sample's proportions: gap and box width as parts of the width, box
// height as a part of the height.
constexpr double kGapPart = 0.066;
constexpr double kLongBoxPart = 0.264;
constexpr double kShortBoxPart = 0.132;
constexpr double kBoxHeightPart = 0.31;
constexpr int kLongBoxes = 3;
constexpr int kShortBoxes = 5;

// Nearest integer, ties to even.
int RoundEven(double value) {
  return static_cast<int>(std::nearbyint(value));
}

}  // namespace

TLegendaWykresu::TLegendaWykresu() : vcl::ControlOf<QWidget>(nullptr) {
  SetWidth(kWidth);
  SetOnClick(vcl::NotifyEvent(this, &TLegendaWykresu::OnLegendClick));
  SetClickOnMouseRelease(true);
}

TLegendaWykresu::~TLegendaWykresu() = default;

void TLegendaWykresu::SetDefaultColor(vcl::TColor color) {
  if (default_color_applied_) return;
  color_ = color;
  default_color_applied_ = true;
  ChangeEvents.Fire(this);
}

bool TLegendaWykresu::BindToForm(QWidget* owner) {
  if (!owner) return false;
  const QString wanted = QStringLiteral("CheckBox") + name_;
  // Exact, case-sensitive: the first of the owner's check boxes of that name.
  for (vcl::CheckBox* box : owner->findChildren<vcl::CheckBox*>()) {
    if (box->objectName() == wanted) {
      AttachCheckBox(box);
      return true;
    }
  }
  return false;
}

void TLegendaWykresu::AttachCheckBox(vcl::CheckBox* check_box) {
  if (!check_box) return;
  SetParent(check_box->parentWidget());
  SetVisible(true);
  SetAlign(vcl::Align::Left);
  SetWidth(kWidth);
  check_box->SetOnClick(vcl::NotifyEvent(this, &TLegendaWykresu::OnCheckBoxClick));
  check_box_ = check_box;
}

void TLegendaWykresu::OnCheckBoxClick(QObject* sender) {
  if (auto* box = dynamic_cast<vcl::CheckBox*>(sender)) SetState(box->GetChecked());
}

void TLegendaWykresu::SetState(bool shown) {
  state_ = shown;
  if (series_) series_->SetActive(shown);
  if (check_box_) check_box_->SetChecked(shown);
}

void TLegendaWykresu::SetEnabled(bool enabled) {
  vcl::ControlOf<QWidget>::SetEnabled(enabled);
  if (!check_box_) return;
  check_box_->SetEnabled(enabled);
  if (vcl::Control* panel = vcl::AsControl(check_box_->parentWidget())) panel->SetEnabled(enabled);
}

void TLegendaWykresu::OnLegendClick(QObject*) {
  // A fresh dialog each time, not preset with the item's colour.
  vcl::ColorDialog dialog;
  if (!dialog.Execute(window())) return;
  color_ = dialog.GetColor();
  if (series_) series_->SetColor(color_);
  Invalidate();
  ChangeEvents.Fire(this);
}

void TLegendaWykresu::LoadSettings(const QString& section, vexo::IniFile& ini) {
  color_ = ini.ReadInteger(section, name_ + QStringLiteral("Color"), color_);
  const bool shown = ini.ReadBool(section, name_ + QStringLiteral("State"), false);
  if (check_box_) check_box_->SetChecked(shown);
  if (series_) series_->SetColor(color_);
  // The series follows the check box also when Checked did not change.
  if (check_box_) {
    OnCheckBoxClick(check_box_);
  } else {
    SetState(shown);
  }
  Invalidate();
  ChangeEvents.Fire(this);
}

void TLegendaWykresu::SaveSettings(const QString& section, vexo::IniFile& ini) {
  ini.WriteInteger(section, name_ + QStringLiteral("Color"), color_);
  ini.WriteBool(section, name_ + QStringLiteral("State"), check_box_ ? check_box_->GetChecked() : state_);
}

std::vector<QRect> TLegendaWykresu::SampleBoxes(int width, int height, bool short_dashes) {
  const int gap = RoundEven(width * kGapPart);
  const int box_width = RoundEven(width * (short_dashes ? kShortBoxPart : kLongBoxPart));
  const int box_height = RoundEven(height * kBoxHeightPart);
  const int top = height / 2 - box_height / 2;
  const int count = short_dashes ? kShortBoxes : kLongBoxes;
  std::vector<QRect> boxes;
  boxes.reserve(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    const int left = gap + k * (gap + box_width);
    boxes.emplace_back(left, top, box_width, box_height);
  }
  return boxes;
}

void TLegendaWykresu::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setBrush(vcl::ToQColor(color_));
  painter.setPen(QPen(Qt::black, 0));
  for (const QRect& box : SampleBoxes(width(), height(), short_dashes_)) {
    // The outline lies on the box's edge pixels, as the canvas rectangle
    // draws it: a box w wide covers exactly w pixels.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
  }
}
