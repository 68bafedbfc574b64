#pragma once

#include <QRect>
#include <QString>
#include <array>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "ui/vcl/DrawGrid.h"
#include "ui/vcl/Form.h"

class QObject;
class TAVirtualVexo;
class TCzytnikAktualizacjiZDysku;
class TQZVexoBitBtn;

namespace vcl {
class Canvas;
class Gauge;
class OpenDialog;
}  // namespace vcl

namespace vexo {

// The application as an update holds it still.
class IApplicationPause {
 public:
  virtual ~IApplicationPause() = default;
  // Stops and restarts the application's 20 ms state machine and refresh.
  virtual void Pause() = 0;
  virtual void Resume() = 0;
};

// What the GUI controllers of the firmware update windows (the controller's,
// the OBD adapter's and the recorder's) have in common: the device-data grid
// and the package grid with the texts they show, one line centred per cell;
// the load and update buttons and the progress gauge; the package list read
// from the firmware folder or from a package the installer picks; the
// state of the window's controls while an update runs, the image the
// installer chose found again after a question, the application held still
// during an update, and the end of an update that failed on an error. What
// a window checks, asks and sends stays in its own controller. GUI thread
// only.
class FirmwareUpdateScreen {
 public:
  static constexpr int kInfoRows = 2;
  // The header and at most 99 images.
  static constexpr int kPackageRows = 100;
  static constexpr int kMaxGridCols = 4;

  virtual ~FirmwareUpdateScreen();
  FirmwareUpdateScreen(const FirmwareUpdateScreen&) = delete;
  FirmwareUpdateScreen& operator=(const FirmwareUpdateScreen&) = delete;

  // Takes over the window's OnShow and OnClose.
  virtual void SetForm(vcl::Form* form);
  // Installs the cells' drawing and remembers the data grid's design size.
  void SetGrids(vcl::DrawGrid* info, vcl::DrawGrid* packages);
  void SetButtons(TQZVexoBitBtn* update, TQZVexoBitBtn* load);
  void SetGauge(vcl::Gauge* gauge);

  // The device model the window follows, and one step of the window's work.
  virtual void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) = 0;
  virtual void Process() = 0;

  // Handlers.
  virtual void FormShow(QObject* sender) = 0;
  virtual void FormClose(QObject* sender, vcl::CloseAction& action) = 0;
  virtual void ButtonUpdateClick(QObject* sender) = 0;
  virtual void ButtonLoadClick(QObject* sender) = 0;
  void DrawInfoCell(QObject* sender, vcl::Canvas& canvas, int col, int row, const QRect& rect,
                    vcl::GridDrawState state);
  void DrawPackageCell(QObject* sender, vcl::Canvas& canvas, int col, int row, const QRect& rect,
                       vcl::GridDrawState state);

  // What tests and diagnostics read.
  const QString& GetInfoText(int col, int row) const { return info_[col][row]; }
  const QString& GetPackageText(int col, int row) const { return packages_[col][row]; }
  vcl::OpenDialog& GetOpenDialog() const { return *open_dialog_; }

 protected:
  // `firmware_folder`: where the program's packages are; `grid_cols`: the
  // columns both grids show (at most kMaxGridCols).
  FirmwareUpdateScreen(std::string firmware_folder, int grid_cols);

  // A message box with the text of `key`; Cancel when there is no box.
  static int ShowBox(std::uint8_t type, const char* key, int buttons);
  static bool ShowsAnyBox();

  // Sizes both grids to the window: the row height and the columns follow
  // the data grid's growth from its design width. `shares` are the shares of
  // the design width the columns but the last take; the last takes the rest.
  void LayOutGrids(std::initializer_list<double> shares);
  // Reads the images of every "*.fpg" package in the firmware folder (and
  // of the packages picked before) into `reader`.
  void ScanFirmwareFolder(TCzytnikAktualizacjiZDysku& reader, TAVirtualVexo* model) const;
  // Sizes the package grid for `count` images and clears the rows below its
  // header; the update button is enabled when there is an image. Returns
  // how many images the grid shows.
  int ResetPackageRows(int count);
  // Lets the installer pick a package: with the dialog's filter from
  // `filter_key`, starting in the firmware folder. `loaded` runs when the
  // reader took the package; when it did not, the text of `error_key` says so.
  void LoadChosenPackage(TCzytnikAktualizacjiZDysku& reader, const char* filter_key, const char* error_key,
                         const std::function<void()>& loaded);

  // An image of a list as the installer chose it, by what tells images
  // apart: the list may be built again while a question is open.
  struct ChosenImage {
    int model = 0;
    std::string hardware;
    double date = 0;
    int major = 0;
    int minor = 0;
    bool operator==(const ChosenImage&) const = default;
  };
  template <class Reader>
  static ChosenImage DescribeImage(Reader& reader, unsigned index) {
    return {reader.GetModel(index), reader.GetHardwareText(index), reader.GetDate(index), reader.GetMajor(index),
            reader.GetMinor(index)};
  }
  // The chosen image's index in the list as it is now; none when it is gone.
  template <class Reader>
  static std::optional<unsigned> FindImage(Reader& reader, const ChosenImage& chosen) {
    for (int i = 0; i < reader.GetCount(); ++i) {
      const auto index = static_cast<unsigned>(i);
      if (DescribeImage(reader, index) == chosen) return index;
    }
    return std::nullopt;
  }

  // An update holds the application still from its start to its end: paused
  // once, and resumed exactly once whichever way the update ends. A pause
  // that fails holds nothing.
  void HoldApplication(IApplicationPause& application);
  void ReleaseApplication();
  bool IsApplicationHeld() const { return held_ != nullptr; }
  // Ends an update that failed on an error, once: `give_up` stops the
  // window's steps and the device's transfer (what it throws is passed over:
  // the update is given up either way), the held application runs again,
  // the controls come back for another try, and the installer sees the
  // error and, unless the result was `reported` already, that the update
  // failed.
  void GiveUpUpdate(std::exception_ptr error, bool reported, int image_count, const std::function<void()>& give_up);

  // The update's screen: while it runs, the package grid and both buttons
  // are off, the gauge shows its progress and the window stays in front.
  void SetControlsEnabled(bool enabled);
  // The controls on after an update; Update only when there is an image.
  void EnableControls(int image_count);
  void ShowProgress(int percent);
  void KeepInFront();

  std::array<std::array<QString, kInfoRows>, kMaxGridCols> info_;
  std::array<std::array<QString, kPackageRows>, kMaxGridCols> packages_;
  vcl::Form* form_ = nullptr;
  vcl::DrawGrid* info_grid_ = nullptr;
  vcl::DrawGrid* package_grid_ = nullptr;
  TQZVexoBitBtn* update_button_ = nullptr;
  TQZVexoBitBtn* load_button_ = nullptr;
  vcl::Gauge* gauge_ = nullptr;

 private:
  // `packages`: a cell of the package grid, else of the data grid.
  void DrawCell(bool packages, vcl::Canvas& canvas, int col, int row, const QRect& rect,
                vcl::GridDrawState state) const;

  std::string firmware_folder_;
  int grid_cols_;
  int info_design_width_ = 0;
  int info_design_row_height_ = 0;
  std::unique_ptr<vcl::OpenDialog> open_dialog_;
  IApplicationPause* held_ = nullptr;
};

}  // namespace vexo
