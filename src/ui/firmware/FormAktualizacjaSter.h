#pragma once

#include <memory>
#include <string>

#include "ui/firmware/FirmwareUpdateForm.h"

class TGuiAktualizacjaSter;
class TQZVexoGroupBox;

namespace vexo {
class IControllerUpdateHost;
}

// The controller firmware update window: the controller's data, the
// images available for it with the progress of an update, and the buttons
// that load a package and start the update. What they do is its GUI
// controller's.
class TFormAktualizacjaSter : public vexo::FirmwareUpdateForm {
 public:
  static constexpr int kClientWidth = 640;
  static constexpr int kClientHeight = 332;

  // `firmware_folder`: where the program's firmware packages are.
  TFormAktualizacjaSter(QWidget* owner, vexo::IControllerUpdateHost& host, std::string firmware_folder);
  ~TFormAktualizacjaSter() override;

  TGuiAktualizacjaSter& GetGui() const { return *gui_; }

  TQZVexoGroupBox* GroupBoxDaneSterownika;
  TQZVexoGroupBox* GroupBoxDostepneAktualizacje;

 private:
  std::unique_ptr<TGuiAktualizacjaSter> gui_;
};
