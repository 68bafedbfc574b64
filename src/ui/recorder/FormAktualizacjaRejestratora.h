#pragma once

#include <memory>
#include <string>

#include "ui/firmware/FirmwareUpdateForm.h"

class TFrameRejestrator;
class TGuiAktualizacjaRejestratora;
class TQZVexoGroupBox;

// The recorder firmware update window: the recorder's firmware above, the
// recorder images of the firmware packages with the gauge, Load and Update
// below. Its logic is TGuiAktualizacjaRejestratora.
class TFormAktualizacjaRejestratora : public vexo::FirmwareUpdateForm {
 public:
  static constexpr int kClientWidth = 622;
  static constexpr int kClientHeight = 409;

  // `frame`: the recorder tab; `firmware_folder`: the "Firmware" folder
  // next to the program.
  TFormAktualizacjaRejestratora(QWidget* owner, TFrameRejestrator& frame, std::string firmware_folder);
  ~TFormAktualizacjaRejestratora() override;

  TGuiAktualizacjaRejestratora& GetGui() const { return *gui_; }

  TQZVexoGroupBox* QZVexoGroupBox1;
  TQZVexoGroupBox* QZVexoGroupBox2;

 private:
  std::unique_ptr<TGuiAktualizacjaRejestratora> gui_;
};
