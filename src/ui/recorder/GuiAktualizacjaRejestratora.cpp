#include "ui/recorder/GuiAktualizacjaRejestratora.h"

#include <QDir>
#include <algorithm>
#include <filesystem>

#include "core/firmware/CzytnikAktualizacjiRejestratora.h"
#include "core/foundation/DateTime.h"
#include "core/foundation/DialogBox.h"
#include "core/foundation/TranslateKey.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/foundation/EngineText.h"
#include "ui/recorder/FrameRejestrator.h"
#include "ui/vcl/Application.h"
#include "ui/vcl/Color.h"
#include "ui/vcl/FileDialog.h"
#include "ui/vcl/Gauge.h"

namespace {

// Columns 0 and 1 each take this share of the design width.
constexpr double kColumnShare = 0.3;
constexpr int kLastColumnSlack = 7;

int Show(std::uint8_t type, const char* key, int buttons) {
  if (!DialogBox) return vexo::message_box::kIdCancel;
  return DialogBox->Show(type, TranslateKey(key), buttons);
}

}  // namespace

TGuiAktualizacjaRejestratora::TGuiAktualizacjaRejestratora(TFrameRejestrator& frame, std::string firmware_folder)
    : frame_(frame),
      firmware_folder_(std::move(firmware_folder)),
      reader_(new TCzytnikAktualizacjiRejestratora),
      open_dialog_(std::make_unique<vcl::OpenDialog>()) {
  step_timer_.SetEnabled(false);
  step_timer_.SetInterval(kStepIntervalMs);
  step_timer_.OnTimer = TNotifyEvent(this, &TGuiAktualizacjaRejestratora::OnStepTimer);
  step_timer_.Poll();
}

TGuiAktualizacjaRejestratora::~TGuiAktualizacjaRejestratora() {
  frame_.RecorderFoundEvents.RemoveSimpleEvent(TSimpleEvent(this, &TGuiAktualizacjaRejestratora::ListUpdates));
  frame_.RecorderLostEvents.RemoveSimpleEvent(TSimpleEvent(this, &TGuiAktualizacjaRejestratora::OnRecorderLost));
}

void TGuiAktualizacjaRejestratora::SetForm(vcl::Form* form) {
  form_ = form;
  form_->SetOnShow(vcl::NotifyEvent(this, &TGuiAktualizacjaRejestratora::FormShow));
  form_->SetOnClose(vcl::CloseEvent(this, &TGuiAktualizacjaRejestratora::FormClose));
}

void TGuiAktualizacjaRejestratora::SetGrids(vcl::DrawGrid* info, vcl::DrawGrid* packages) {
  info_grid_ = info;
  package_grid_ = packages;
  info_grid_->SetOnDrawCell(vcl::DrawCellEvent(this, &TGuiAktualizacjaRejestratora::DrawInfoCell));
  package_grid_->SetOnDrawCell(vcl::DrawCellEvent(this, &TGuiAktualizacjaRejestratora::DrawPackageCell));
  info_design_width_ = info_grid_->GetWidth();
  info_design_row_height_ = info_grid_->GetDefaultRowHeight();
}

void TGuiAktualizacjaRejestratora::SetButtons(TQZVexoBitBtn* update, TQZVexoBitBtn* load) {
  update_button_ = update;
  load_button_ = load;
  update_button_->SetOnClick(vcl::NotifyEvent(this, &TGuiAktualizacjaRejestratora::ButtonUpdateClick));
  load_button_->SetOnClick(vcl::NotifyEvent(this, &TGuiAktualizacjaRejestratora::ButtonLoadClick));
}

void TGuiAktualizacjaRejestratora::SetGauge(vcl::Gauge* gauge) {
  gauge_ = gauge;
}

void TGuiAktualizacjaRejestratora::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  model_ = std::move(model);
  LayOutGrids();
  frame_.RecorderFoundEvents.AddSimpleEvent(TSimpleEvent(this, &TGuiAktualizacjaRejestratora::ListUpdates));
  frame_.RecorderLostEvents.AddSimpleEvent(TSimpleEvent(this, &TGuiAktualizacjaRejestratora::OnRecorderLost));
}

void TGuiAktualizacjaRejestratora::LayOutGrids() {
  if (!info_grid_ || !package_grid_ || info_design_width_ <= 0) return;
  const double k = static_cast<double>(info_grid_->GetWidth()) / info_design_width_;
  const double w = info_design_width_;
  for (vcl::DrawGrid* grid : {info_grid_, package_grid_}) {
    grid->SetColCount(kGridCols);
    grid->SetDefaultRowHeight(static_cast<int>(info_design_row_height_ * k));
    const int width = static_cast<int>(k * kColumnShare * w - 2);
    grid->SetColWidth(0, width);
    grid->SetColWidth(1, width);
    grid->SetColWidth(2, grid->GetWidth() - 2 * width - kLastColumnSlack);
  }
  const char* headers[kGridCols] = {"1010_1", "1010_3", "1010_4"};
  for (int col = 0; col < kGridCols; ++col) {
    info_[col][0] = vexo::ToQString(TranslateKey(headers[col]));
    packages_[col][0] = info_[col][0];
  }
}

void TGuiAktualizacjaRejestratora::ListUpdates() {
  info_[0][1] = vexo::ToQString(TranslateKey("550"));
  info_[1][1] = "-";
  info_[2][1] = vexo::ToQString(frame_.GetFirmwareText());
  reader_->SetFileMask("*.fpg");
  reader_->AddFolder(firmware_folder_);
  reader_->LoadImages(model_.get());
  const int count = reader_->GetCount();
  // The grid holds 99 images; the oldest beyond them are not offered.
  const int shown = std::min(count, kPackageRows - 1);
  if (package_grid_) package_grid_->SetRowCount(shown >= 1 ? shown + 1 : 2);
  for (int row = 1; row < kPackageRows; ++row) {
    for (int col = 0; col < kGridCols; ++col) packages_[col][row].clear();
  }
  for (int i = 0; i < shown; ++i) {
    const auto index = static_cast<unsigned>(i);
    packages_[0][i + 1] = vexo::ToQString(TranslateKey("550"));
    const double date = reader_->GetDate(index);
    packages_[1][i + 1] = date == 0 ? QString() : vexo::ToQString(vexo::DateTimeToStr(date));
    packages_[2][i + 1] = vexo::ToQString(reader_->GetVersionText(index));
  }
  if (update_button_) update_button_->SetEnabled(count > 0);
  if (info_grid_) info_grid_->Invalidate();
  if (package_grid_) package_grid_->Invalidate();
}

void TGuiAktualizacjaRejestratora::OnRecorderLost() {
  if (update_button_) update_button_->SetEnabled(false);
}

void TGuiAktualizacjaRejestratora::DrawCell(const std::array<std::array<QString, kPackageRows>, kGridCols>& texts,
                                            int rows, vcl::DrawGrid* grid, vcl::Canvas& canvas, int col, int row,
                                            const QRect& rect, vcl::GridDrawState state) {
  if (state.selected || state.focused) {
    canvas.SetBrushColor(vcl::clHighlight);
    canvas.SetFontColor(vcl::clHighlightText);
  } else if (state.fixed) {
    canvas.SetBrushColor(grid->GetFixedColor());
  }
  canvas.FillRect(rect);
  QString text;
  if (col >= 0 && col < kGridCols && row >= 0 && row < rows) text = texts[col][row];
  const int x = rect.left() + (rect.width() - canvas.TextWidth(text)) / 2;
  const int y = rect.top() + (rect.height() - canvas.TextHeight(text)) / 2;
  canvas.TextRect(rect, x, y, text);
}

void TGuiAktualizacjaRejestratora::DrawInfoCell(QObject*, vcl::Canvas& canvas, int col, int row, const QRect& rect,
                                                vcl::GridDrawState state) {
  DrawCell(info_, 2, info_grid_, canvas, col, row, rect, state);
}

void TGuiAktualizacjaRejestratora::DrawPackageCell(QObject*, vcl::Canvas& canvas, int col, int row, const QRect& rect,
                                                   vcl::GridDrawState state) {
  DrawCell(packages_, kPackageRows, package_grid_, canvas, col, row, rect, state);
}

void TGuiAktualizacjaRejestratora::ShowForm() {
  if (form_ && !form_->isVisible()) form_->ShowModal();
}

void TGuiAktualizacjaRejestratora::SetControlsEnabled(bool enabled) {
  if (package_grid_) package_grid_->SetEnabled(enabled);
  if (update_button_) update_button_->SetEnabled(enabled);
  if (load_button_) load_button_->SetEnabled(enabled);
}

void TGuiAktualizacjaRejestratora::ButtonUpdateClick(QObject*) {
  if (!package_grid_) return;
  const int index = package_grid_->GetRow() - 1;
  if (frame_.IsFirmwareUpdateRunning()) return;
  if (index < 0 || index >= reader_->GetCount()) return;
  const auto image = static_cast<unsigned>(index);
  if (DialogBox) DialogBox->AddTextArgument("%s", reader_->GetVersionText(image));
  if (Show(TDialogBox::kQuestion, "555_4", vexo::message_box::kYesNo) != vexo::message_box::kIdYes) return;
  SetControlsEnabled(false);
  if (gauge_) {
    gauge_->SetProgress(1);
    gauge_->repaint();
  }
  if (!frame_.StartFirmwareUpdate(reader_->GetImageStream(image))) {
    // The image could not be put on the recorder whole (the drive full,
    // read-only or pulled): no update was started.
    if (gauge_) gauge_->SetProgress(0);
    SetControlsEnabled(true);
    Show(TDialogBox::kError, "1031_4", vexo::message_box::kOk);
    return;
  }
  step_timer_.SetEnabled(true);
}

void TGuiAktualizacjaRejestratora::OnStepTimer(void*) {
  if (frame_.IsFirmwareUpdateRunning()) {
    if (gauge_) gauge_->SetProgress(frame_.GetFirmwareUpdateProgress());
    return;
  }
  step_timer_.SetEnabled(false);
  if (gauge_) gauge_->SetProgress(100);
  const bool visible = form_ && form_->isVisible();
  if (visible) Show(TDialogBox::kInformation, "555_5", vexo::message_box::kOk);
  SetControlsEnabled(true);
  if (form_ && form_->isVisible()) form_->Close();
}

void TGuiAktualizacjaRejestratora::ButtonLoadClick(QObject*) {
  const QString folder = QString::fromStdString(firmware_folder_);
  if (QDir(folder).exists()) open_dialog_->SetInitialDir(folder);
  open_dialog_->SetDefaultExt("*.fpg");
  open_dialog_->SetFilter(vexo::ToQString(TranslateKey("555_1")));
  if (!open_dialog_->Execute(form_)) return;
  const std::string file = open_dialog_->GetFileName().toStdString();
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return;
  if (reader_->OpenPackage(file)) {
    ListUpdates();
  } else {
    Show(TDialogBox::kError, "555_2", vexo::message_box::kOk);
  }
}

void TGuiAktualizacjaRejestratora::FormShow(QObject*) {
  if (gauge_) gauge_->SetProgress(0);
}

void TGuiAktualizacjaRejestratora::FormClose(QObject*, vcl::CloseAction&) {
  // An update that runs goes on; the recorder finishes it by itself.
}

void TGuiAktualizacjaRejestratora::Process() {
  step_timer_.Poll();
}
