#pragma once

#include <memory>
#include <string>

#include "ui/firmware/FirmwareUpdateForm.h"

class TGuiAktualizacjaAdapteraOBD;
class TQZVexoGroupBox;
class TQZVexoLabel;
class TQZVexoPanel;

namespace vexo {
class IAdapterUpdateHost;
}

// The OBD-adapter firmware update window: the adapter's data, the adapter
// images available with the progress of an update, the buttons that load a
// package and start the update, and the wait panel shown while the adapter
// is looked for. What they do is its GUI controller's.
class TFormAktualizacjaAdapteraOBD : public vexo::FirmwareUpdateForm {
 public:
  static constexpr int kClientWidth = 622;
  static constexpr int kClientHeight = 409;

  // `firmware_folder`: where the program's firmware packages are.
  TFormAktualizacjaAdapteraOBD(QWidget* owner, vexo::IAdapterUpdateHost& host, std::string firmware_folder);
  ~TFormAktualizacjaAdapteraOBD() override;

  TGuiAktualizacjaAdapteraOBD& GetGui() const { return *gui_; }

  TQZVexoGroupBox* GroupBox1;
  TQZVexoGroupBox* GroupBox2;
  TQZVexoPanel* PanelProszeCzekac;
  TQZVexoLabel* LabelProszeCzekac;

 private:
  std::unique_ptr<TGuiAktualizacjaAdapteraOBD> gui_;
};
