#pragma once

#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>

#include "core/lang/QZVexoLangTranslator.h"
#include "ui/vcl/Form.h"

class TAVirtualVexo;
class TGuiAktualizacjaAdapteraOBD;
class TQZVexoBitBtn;
class TQZVexoGroupBox;
class TQZVexoLabel;
class TQZVexoPanel;
class TQZVirtualVexoSource;

namespace vcl {
class DrawGrid;
class Gauge;
}  // namespace vcl
namespace vexo {
class IAdapterUpdateHost;
}

// The OBD-adapter firmware update window: the adapter's data, the adapter
// images available with the progress of an update, the buttons that load a
// package and start the update, and the wait panel shown while the adapter
// is looked for. What they do is its GUI controller's.
class TFormAktualizacjaAdapteraOBD : public vcl::Form {
 public:
  static constexpr int kClientWidth = 622;
  static constexpr int kClientHeight = 409;

  // `firmware_folder`: where the program's firmware packages are.
  TFormAktualizacjaAdapteraOBD(QWidget* owner, vexo::IAdapterUpdateHost& host, std::string firmware_folder);
  ~TFormAktualizacjaAdapteraOBD() override;

  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process();

  TGuiAktualizacjaAdapteraOBD& GetGui() const { return *gui_; }

  TQZVexoGroupBox* GroupBox1;
  vcl::DrawGrid* DrawGrid1;
  TQZVexoGroupBox* GroupBox2;
  vcl::DrawGrid* DrawGrid2;
  vcl::Gauge* CGauge1;
  TQZVexoBitBtn* ButtonWczytajAkt;
  TQZVexoBitBtn* ButtonAktualizuj;
  TQZVexoPanel* PanelProszeCzekac;
  TQZVexoLabel* LabelProszeCzekac;
  TQZVirtualVexoSource* QZVirtualVexoSource1;
  TQZVexoLangTranslator LangTranslator;

 private:
  std::unique_ptr<TGuiAktualizacjaAdapteraOBD> gui_;
};
