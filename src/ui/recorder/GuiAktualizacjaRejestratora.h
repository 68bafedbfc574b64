#pragma once

#include <QRect>
#include <QString>
#include <array>
#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>

#include "core/foundation/ImprovedVCLTimer.h"
#include "ui/vcl/DrawGrid.h"
#include "ui/vcl/Form.h"

class TAVirtualVexo;
class TCzytnikAktualizacjiRejestratora;
class TFrameRejestrator;
class TQZVexoBitBtn;

namespace vcl {
class Canvas;
class Gauge;
class OpenDialog;
}  // namespace vcl

// What the recorder firmware update window does: it shows the firmware of
// the recorder the recorder tab found, lists the recorder images of the
// firmware packages, and hands the chosen image to the recorder tab, which
// writes it to the recorder and starts the recorder's own update; the gauge
// then follows the tab's time estimate until the window closes by itself.
class TGuiAktualizacjaRejestratora {
 public:
  static constexpr int kGridCols = 3;
  static constexpr int kPackageRows = 100;
  static constexpr int kStepIntervalMs = 50;

  // `frame`: the recorder tab, which must outlive the window.
  TGuiAktualizacjaRejestratora(TFrameRejestrator& frame, std::string firmware_folder);
  virtual ~TGuiAktualizacjaRejestratora();

  void SetForm(vcl::Form* form);
  void SetGrids(vcl::DrawGrid* info, vcl::DrawGrid* packages);
  void SetButtons(TQZVexoBitBtn* update, TQZVexoBitBtn* load);
  void SetGauge(vcl::Gauge* gauge);
  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process();
  void ShowForm();

  void ListUpdates();
  void OnRecorderLost();
  void DrawInfoCell(QObject* sender, vcl::Canvas& canvas, int col, int row, const QRect& rect,
                    vcl::GridDrawState state);
  void DrawPackageCell(QObject* sender, vcl::Canvas& canvas, int col, int row, const QRect& rect,
                       vcl::GridDrawState state);
  void ButtonUpdateClick(QObject* sender);
  void ButtonLoadClick(QObject* sender);
  void OnStepTimer(void* sender);
  void FormShow(QObject* sender);
  void FormClose(QObject* sender, vcl::CloseAction& action);

  TCzytnikAktualizacjiRejestratora& GetReader() const { return *reader_; }
  vcl::OpenDialog& GetOpenDialog() const { return *open_dialog_; }
  bool IsStepTimerOn() const { return step_timer_.GetEnabled(); }
  QString PackageText(int col, int row) const { return packages_[col][row]; }
  QString InfoText(int col, int row) const { return info_[col][row]; }

 private:
  void LayOutGrids();
  void SetControlsEnabled(bool enabled);
  void DrawCell(const std::array<std::array<QString, kPackageRows>, kGridCols>& texts, int rows, vcl::DrawGrid* grid,
                vcl::Canvas& canvas, int col, int row, const QRect& rect, vcl::GridDrawState state);

  TFrameRejestrator& frame_;
  std::string firmware_folder_;
  boost::shared_ptr<TAVirtualVexo> model_;
  boost::shared_ptr<TCzytnikAktualizacjiRejestratora> reader_;
  std::array<std::array<QString, kPackageRows>, kGridCols> info_;
  std::array<std::array<QString, kPackageRows>, kGridCols> packages_;
  vcl::DrawGrid* info_grid_ = nullptr;
  vcl::DrawGrid* package_grid_ = nullptr;
  TQZVexoBitBtn* update_button_ = nullptr;
  TQZVexoBitBtn* load_button_ = nullptr;
  vcl::Form* form_ = nullptr;
  vcl::Gauge* gauge_ = nullptr;
  int info_design_width_ = 0;
  int info_design_row_height_ = 0;
  std::unique_ptr<vcl::OpenDialog> open_dialog_;
  TImprovedVCLTimer step_timer_;
};
