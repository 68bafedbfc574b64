#pragma once

#include <boost/shared_ptr.hpp>

#include "core/lang/QZVexoLangTranslator.h"
#include "ui/vcl/Color.h"
#include "ui/vcl/Form.h"

class QWidget;
class TAVirtualVexo;
class TQZVexoBitBtn;
class TQZVexoGroupBox;
class TQZVirtualVexoSource;

namespace vcl {
class DrawGrid;
class Gauge;
}  // namespace vcl

namespace vexo {

class FirmwareUpdateScreen;

// The controls the firmware update windows (the controller's, the OBD
// adapter's and the recorder's) share, as designed: the device's data in a
// group above, the images available in a group below with the progress gauge
// and the buttons that load a package and start the update. Each window
// names its groups, captions them and sizes itself; its GUI controller does
// what the controls do.
class FirmwareUpdateForm : public vcl::Form {
 public:
  vcl::DrawGrid* DrawGrid1 = nullptr;
  vcl::DrawGrid* DrawGrid2 = nullptr;
  vcl::Gauge* CGauge1 = nullptr;
  TQZVexoBitBtn* ButtonWczytajAkt = nullptr;
  TQZVexoBitBtn* ButtonAktualizuj = nullptr;
  TQZVirtualVexoSource* QZVirtualVexoSource1;
  TQZVexoLangTranslator LangTranslator;

  // Binds the source and the window's GUI controller to `model` and captions
  // the window.
  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  // One step of the source, then of the GUI controller.
  void Process();

 protected:
  // The design's margins and the groups' inner layout.
  static constexpr int kMargin = 8;
  static constexpr int kGridLeft = 10;
  static constexpr int kGridTop = 22;
  static constexpr int kDesignRowHeight = 18;
  static constexpr int kInfoGridHeight = 2 * (kDesignRowHeight + 1) + 3;
  static constexpr int kInfoGroupHeight = kGridTop + kInfoGridHeight + 10;
  static constexpr int kPackageGroupTop = kMargin + kInfoGroupHeight + 6;
  static constexpr int kGaugeHeight = 22;
  static constexpr int kButtonWidth = 140;
  static constexpr int kButtonHeight = 30;
  // Below the package grid, counted up from the package group's bottom: a
  // gap, the buttons, a gap, the gauge and the gap under the grid.
  static constexpr int kButtonsAboveBottom = 10 + kButtonHeight;
  static constexpr int kGaugeAboveBottom = kButtonsAboveBottom + 10 + kGaugeHeight;
  static constexpr int kBelowPackageGrid = kGaugeAboveBottom + 8;

  // The package group's height that shows `rows` rows of the package grid.
  static constexpr int PackageGroupHeightForRows(int rows) {
    return kGridTop + rows * (kDesignRowHeight + 1) + 3 + kBelowPackageGrid;
  }
  // The package group's height that reaches down to the bottom margin.
  static constexpr int PackageGroupHeightToBottom(int client_height) {
    return client_height - kMargin - kPackageGroupTop;
  }

  explicit FirmwareUpdateForm(QWidget* owner);

  // Centred on the screen with the given client size, which the groups span.
  void SetDesignSize(int client_width, int client_height);
  int GroupWidth() const { return design_width_ - 2 * kMargin; }
  // The data group with DrawGrid1; `bold_cells`: the grid's texts are bold
  // like the group's caption.
  TQZVexoGroupBox* BuildInfoGroup(const char* name, const char* caption_key, bool bold_cells);
  // The package group of `height` with DrawGrid2, CGauge1 and the two
  // buttons (the update button off until there is an image).
  TQZVexoGroupBox* BuildPackageGroup(const char* name, int height, bool bold_cells);
  // Hands the window's controls to its GUI controller, which the window then
  // binds and steps; `caption_key`: the window's caption once it has a model.
  void AttachScreen(FirmwareUpdateScreen& screen, const char* caption_key);

 private:
  TQZVexoGroupBox* NewGroup(const char* name, const char* caption_key, int top, int height, vcl::TColor colour);
  vcl::DrawGrid* NewGrid(QWidget* parent, const char* name, int height, bool bold_cells);

  int design_width_ = 0;
  FirmwareUpdateScreen* screen_ = nullptr;
  const char* caption_key_ = nullptr;
};

}  // namespace vexo
