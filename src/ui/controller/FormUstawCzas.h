#pragma once

#include <boost/shared_ptr.hpp>
#include <memory>

#include "core/lang/QZVexoLangTranslator.h"
#include "ui/vcl/Form.h"

class TAVirtualVexo;
class TGuiUstawCzas;
class TQZVexoBitBtn;
class TQZVexoLabel;
class TQZVirtualVexoSource;

namespace vcl {
class ComboBox;
class Edit;
class Label;
}  // namespace vcl

// The service-interval dialog: the installer gives a distance and the car's
// kilometres per hour, and the controller's service time is set to the gas
// working time at which that distance will have been driven.
class TFormUstawCzas : public vcl::Form {
 public:
  static constexpr int kClientWidth = 330;
  static constexpr int kClientHeight = 150;

  explicit TFormUstawCzas(QWidget* owner = nullptr);
  ~TFormUstawCzas() override;

  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process();

  TGuiUstawCzas& GetGui() const { return *gui_; }

  TQZVexoLabel* LabelSerwisZa;
  vcl::ComboBox* ComboBox1;
  vcl::Label* LabelKm1;
  vcl::Label* LabelJednaGodzina;
  vcl::Edit* EditKilometry;
  vcl::Label* LabelKm2;
  TQZVexoLabel* LabelCzasSerwisu;
  vcl::Label* LabelH;
  vcl::Label* LabelM;
  vcl::Label* LabelS;
  TQZVexoBitBtn* UstawButton;
  TQZVirtualVexoSource* QZVirtualVexoSource1;
  TQZVexoLangTranslator LangTranslator;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Widens the distance list to its longest entry (the no-interval text of
  // the language) in its present font, the "km" after it following, and the
  // window with them when they would reach past its edge.
  void FitDistanceList();

  std::unique_ptr<TGuiUstawCzas> gui_;
};

// The program-wide dialog, set while one exists.
extern TFormUstawCzas* FormUstawCzas;
