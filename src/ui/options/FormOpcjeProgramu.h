#pragma once

#include <boost/shared_ptr.hpp>

#include "ui/params/DesignScale.h"
#include "ui/vcl/Form.h"

class TAVirtualVexo;
class TGuiOpcjeProgramu;

namespace vcl {
class BitButton;
class CheckBox;
class Edit;
class GroupBox;
class Label;
class ListBox;
}  // namespace vcl

// The program options window: the gas/petrol switch key and the look of
// the map chart. Shown without waiting from the main window's menu, on top
// of the program's other windows; its controller is TGuiOpcjeProgramu.
class TFormOpcjeProgramu : public vcl::Form {
 public:
  static constexpr int kClientWidth = 390;
  static constexpr int kClientHeight = 346;

  explicit TFormOpcjeProgramu(QWidget* owner = nullptr, vexo::params::DesignScale scale = vexo::params::DesignScale());
  ~TFormOpcjeProgramu() override;

  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process();

  vcl::GroupBox* GroupBoxSkroty;
  vcl::Label* LabelKlawiszPrzelaczeniaGazBenzyna;
  vcl::Edit* EditKlawiszPrzelaczeniaGazBenzyna;
  vcl::GroupBox* GroupBox3D;
  vcl::CheckBox* CheckBoxPozycjaNadKursoremMapy;
  vcl::CheckBox* CheckBoxPozycjaPodKursoremMyszki;
  vcl::CheckBox* CheckBoxPokarzLegende;
  vcl::GroupBox* GroupBoxWyglad;
  vcl::ListBox* ListaSkorek;
  vcl::BitButton* BitBtnOK;

 private:
  vexo::params::DesignScale S;
  // The controller this window made (the shared pointer may hold another's).
  TGuiOpcjeProgramu* gui_ = nullptr;
};
