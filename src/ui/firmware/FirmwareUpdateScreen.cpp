/*
 * Keeps the shared state and steps of a firmware update window, on top of which a derived
 * controller puts its own checks and transfer. The setters hand over the form, grids, buttons and
 * gauge and route their events to member functions; the other methods work through the pointers
 * kept then. Cell texts sit in two arrays that the draw handlers read at paint time, so changing a
 * text shows only after a repaint. An update runs between HoldApplication and ReleaseApplication,
 * and GiveUpUpdate is the common way out when it ends on an error.
 */
#include "ui/firmware/FirmwareUpdateScreen.h"

#include <QDir>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/firmware/CzytnikAktualizacjiZDysku.h"
#include "core/foundation/DialogBox.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/foundation/TranslateKey.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/firmware/FirmwareUpdateKeys.h"
#include "ui/foundation/EngineText.h"
#include "ui/vcl/Application.h"
#include "ui/vcl/Canvas.h"
#include "ui/vcl/Color.h"
#include "ui/vcl/FileDialog.h"
#include "ui/vcl/Gauge.h"

namespace vexo {

namespace {

// Room left right of the last column so that it never needs a scroll bar.
constexpr int kUpdateGridLastColumnSlack = 7;

}  // namespace

// The clamp keeps the column count between 1 and kMaxGridCols, the first dimension of both text
// arrays, so a column below grid_cols_ is a valid index.
FirmwareUpdateScreen::FirmwareUpdateScreen(std::string firmware_folder, int grid_cols)
    : firmware_folder_(std::move(firmware_folder)),
      grid_cols_(std::clamp(grid_cols, 1, kMaxGridCols)),
      open_dialog_(std::make_unique<vcl::OpenDialog>()) {}

// Defined here because the header only forward-declares vcl::OpenDialog, and unique_ptr needs the
// complete type to delete it.
FirmwareUpdateScreen::~FirmwareUpdateScreen() = default;

void FirmwareUpdateScreen::SetForm(vcl::Form* form) {
  form_ = form;
  // The handlers are virtual, so the events reach the derived window's FormShow and FormClose.
  form_->SetOnShow(vcl::NotifyEvent(this, &FirmwareUpdateScreen::FormShow));
  form_->SetOnClose(vcl::CloseEvent(this, &FirmwareUpdateScreen::FormClose));
}

void FirmwareUpdateScreen::SetGrids(vcl::DrawGrid* info, vcl::DrawGrid* packages) {
  info_grid_ = info;
  package_grid_ = packages;
  info_grid_->SetOnDrawCell(vcl::DrawCellEvent(this, &FirmwareUpdateScreen::DrawInfoCell));
  package_grid_->SetOnDrawCell(vcl::DrawCellEvent(this, &FirmwareUpdateScreen::DrawPackageCell));
  // LayOutGrids measures growth against these two values, so the grids must still have their
  // design size when they are handed over.
  info_design_width_ = info_grid_->GetWidth();
  info_design_row_height_ = info_grid_->GetDefaultRowHeight();
}

void FirmwareUpdateScreen::SetButtons(TQZVexoBitBtn* update, TQZVexoBitBtn* load) {
  update_button_ = update;
  load_button_ = load;
  update_button_->SetOnClick(vcl::NotifyEvent(this, &FirmwareUpdateScreen::ButtonUpdateClick));
  load_button_->SetOnClick(vcl::NotifyEvent(this, &FirmwareUpdateScreen::ButtonLoadClick));
}

void FirmwareUpdateScreen::SetGauge(vcl::Gauge* gauge) {
  gauge_ = gauge;
}

int FirmwareUpdateScreen::ShowBox(std::uint8_t type, const char* key, int buttons) {
  // A question asked without a box counts as cancelled, so a caller that goes on only after Yes
  // stops.
  if (!DialogBox) return message_box::kIdCancel;
  return DialogBox->Show(type, TranslateKey(key), buttons);
}

bool FirmwareUpdateScreen::ShowsAnyBox() {
  return DialogBox && DialogBox->IsShowing();
}

void FirmwareUpdateScreen::LayOutGrids(std::initializer_list<double> shares) {
  // The design width is a divisor below; zero means SetGrids has not recorded a usable one.
  if (!info_grid_ || !package_grid_ || info_design_width_ <= 0) return;
  const double k = static_cast<double>(info_grid_->GetWidth()) / info_design_width_;
  const double w = info_design_width_;
  for (vcl::DrawGrid* grid : {info_grid_, package_grid_}) {
    grid->SetColCount(grid_cols_);
    // The grids grow with the window; the design density is already in the
    // window's size, so the row height follows the same scale.
    grid->SetDefaultRowHeight(static_cast<int>(info_design_row_height_ * k));
    int used = 0;
    int col = 0;
    for (const double share : shares) {
      // The last column is reserved for the remainder, so surplus shares are ignored.
      if (col >= grid_cols_ - 1) break;
      // With a design width of 600 and a present width of 900, k is 1.5, and a share of 0.25 gives
      // 225 - 2 = 223 pixels.
      const int width = static_cast<int>(k * share * w - 2);
      grid->SetColWidth(col++, width);
      used += width;
    }
    // The remainder comes from each grid's own width, while the other columns are scaled by the
    // data grid's growth in both.
    grid->SetColWidth(grid_cols_ - 1, grid->GetWidth() - used - kUpdateGridLastColumnSlack);
  }
}

void FirmwareUpdateScreen::ScanFirmwareFolder(TCzytnikAktualizacjiZDysku& reader, TAVirtualVexo* model) const {
  reader.SetFileMask("*.fpg");
  reader.AddFolder(firmware_folder_);
  reader.LoadImages(model);
}

int FirmwareUpdateScreen::ResetPackageRows(int count) {
  const int shown = std::clamp(count, 0, kPackageRows - 1);
  // The header counts as a row: 150 images are cut to 99 and give 100 rows. No images still give
  // 2, the header and one blank row.
  if (package_grid_) package_grid_->SetRowCount(shown >= 1 ? shown + 1 : 2);
  // Clears up to the array's end, not just the shown rows, so a shorter list leaves no texts of a
  // longer one behind.
  for (int row = 1; row < kPackageRows; ++row) {
    for (auto& column : packages_) column[row].clear();
  }
  if (update_button_) update_button_->SetEnabled(count > 0);
  return shown;
}

void FirmwareUpdateScreen::LoadChosenPackage(TCzytnikAktualizacjiZDysku& reader, const char* filter_key,
                                             const char* error_key, const std::function<void()>& loaded) {
  const QString folder = QString::fromStdString(firmware_folder_);
  if (QDir(folder).exists()) open_dialog_->SetInitialDir(folder);
  open_dialog_->SetDefaultExt("*.fpg");
  open_dialog_->SetFilter(ToQString(TranslateKey(filter_key)));
  if (!open_dialog_->Execute(form_)) return;
  const std::string file = open_dialog_->GetFileName().toStdString();
  std::error_code error;
  // The error_code overload reports failure without throwing. A name that is no regular file ends
  // the choice silently; only a file the reader refuses brings up the error box.
  if (!std::filesystem::is_regular_file(file, error)) return;
  if (reader.OpenPackage(file)) {
    loaded();
  } else {
    ShowBox(TDialogBox::kError, error_key, message_box::kOk);
  }
}

void FirmwareUpdateScreen::SetControlsEnabled(bool enabled) {
  if (package_grid_) package_grid_->SetEnabled(enabled);
  if (update_button_) update_button_->SetEnabled(enabled);
  if (load_button_) load_button_->SetEnabled(enabled);
}

void FirmwareUpdateScreen::EnableControls(int image_count) {
  SetControlsEnabled(true);
  // Must follow the call above, which switches Update on regardless of the list.
  if (update_button_) update_button_->SetEnabled(image_count > 0);
}

void FirmwareUpdateScreen::HoldApplication(IApplicationPause& application) {
  // Pausing comes first: if it throws, held_ stays unset and no resume is owed.
  application.Pause();
  held_ = &application;
}

// A second call finds held_ empty and does nothing, so error handling may call it even after the
// normal end has released the application.
void FirmwareUpdateScreen::ReleaseApplication() {
  IApplicationPause* application = held_;
  if (!application) return;
  // Let go first: a resume that fails is not tried again.
  held_ = nullptr;
  application->Resume();
}

void FirmwareUpdateScreen::GiveUpUpdate(std::exception_ptr error, bool reported, int image_count,
                                        const std::function<void()>& give_up) {
  try {
    give_up();
  } catch (...) {
    // The update is given up either way.
  }
  // Has its own try block so that an exception from give_up cannot keep the application paused.
  try {
    ReleaseApplication();
  } catch (...) {
    // The error below says what went wrong.
  }
  // The controls come back before anything is shown, so they are usable again even if showing the
  // error fails.
  EnableControls(image_count);
  if (vcl::Application* app = vcl::Application::Instance()) app->HandleException(error);
  if (!reported) ShowBox(TDialogBox::kError, firmware_update_keys::kKeyUpdateFailed, message_box::kOk);
}

void FirmwareUpdateScreen::ShowProgress(int percent) {
  if (gauge_) gauge_->SetProgress(percent);
}

void FirmwareUpdateScreen::KeepInFront() {
  // An upload can go on after its window was closed; a hidden window is left alone.
  if (form_ && form_->isVisible()) form_->BringToFront();
}

void FirmwareUpdateScreen::DrawCell(bool packages, vcl::Canvas& canvas, int col, int row, const QRect& rect,
                                    vcl::GridDrawState state) const {
  // Selection wins over the fixed colour. A cell that is neither keeps the brush the canvas
  // arrived with.
  if (state.selected || state.focused) {
    canvas.SetBrushColor(vcl::clHighlight);
    canvas.SetFontColor(vcl::clHighlightText);
  } else if (state.fixed) {
    canvas.SetBrushColor((packages ? package_grid_ : info_grid_)->GetFixedColor());
  }
  canvas.FillRect(rect);
  QString text;
  // A cell outside the text arrays is still filled, but with empty text, so a grid with more rows
  // than the array is never read past its end.
  if (col >= 0 && col < grid_cols_ && row >= 0) {
    if (packages && row < kPackageRows) text = packages_[col][row];
    if (!packages && row < kInfoRows) text = info_[col][row];
  }
  // One line, centred both ways.
  const int x = rect.left() + (rect.width() - canvas.TextWidth(text)) / 2;
  // A text 14 high in a cell 20 high starts 3 below the top; one larger than the cell gets a
  // negative offset and overhangs both sides about equally.
  const int y = rect.top() + (rect.height() - canvas.TextHeight(text)) / 2;
  canvas.TextRect(rect, x, y, text);
}

void FirmwareUpdateScreen::DrawInfoCell(QObject*, vcl::Canvas& canvas, int col, int row, const QRect& rect,
                                        vcl::GridDrawState state) {
  DrawCell(false, canvas, col, row, rect, state);
}

void FirmwareUpdateScreen::DrawPackageCell(QObject*, vcl::Canvas& canvas, int col, int row, const QRect& rect,
                                           vcl::GridDrawState state) {
  DrawCell(true, canvas, col, row, rect, state);
}

}  // namespace vexo
