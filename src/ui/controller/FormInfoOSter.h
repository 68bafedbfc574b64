#pragma once

#include <boost/shared_ptr.hpp>
#include <memory>

#include "core/lang/QZVexoLangTranslator.h"
#include "ui/vcl/Form.h"

class TAVirtualVexo;
class TAVirtualVexoScalarParam;
class TGuiInfoOSter;
class TNotifyEventList;
class TQZVexoBitBtn;
class TQZVexoLabel;
class TQZVexoLabelValue;
class TQZVirtualVexoSource;

namespace vcl {
class GroupBox;
class Label;
class StringGrid;
}  // namespace vcl

// The controller information window: what the connected controller records
// about itself and the PCs that served it, beside this PC's own code.
class TFormInfoOSter : public vcl::Form {
 public:
  static constexpr int kClientWidth = 600;
  static constexpr int kClientHeight = 470;

  // `connected`: the application controller's connection list (by default
  // the program's application controller's, when there is one).
  explicit TFormInfoOSter(QWidget* owner = nullptr);
  TFormInfoOSter(QWidget* owner, TNotifyEventList* connected);
  ~TFormInfoOSter() override;

  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process();

  TGuiInfoOSter& GetGui() const { return *gui_; }
  void ButtonUstawClick(QObject* sender);

  vcl::GroupBox* GroupBoxCzasPracy;
  TQZVexoLabelValue* LabelCzasBenzCalkH;
  TQZVexoLabelValue* LabelCzasBenzCalkM;
  TQZVexoLabelValue* LabelCzasBenzCalkS;
  vcl::Label* LabelPercentTimeBenz;
  vcl::Label* LabelCzasBenzH;
  vcl::Label* LabelCzasBenzM;
  vcl::Label* LabelCzasBenzS;
  TQZVexoLabelValue* LabelCzasGazCalkH;
  TQZVexoLabelValue* LabelCzasGazCalkM;
  TQZVexoLabelValue* LabelCzasGazCalkS;
  vcl::Label* LabelPercentTimeGaz;
  vcl::Label* LabelCzasGazH;
  vcl::Label* LabelCzasGazM;
  vcl::Label* LabelCzasGazS;
  vcl::Label* LabelCzasPrzegladuH;
  vcl::Label* LabelCzasPrzegladuM;
  vcl::Label* LabelCzasPrzegladuS;
  TQZVexoBitBtn* ButtonUstaw;
  vcl::StringGrid* StringGrid1;
  TQZVexoLabel* LabelNumerSeryjny;
  vcl::Label* LabelNumerSeryjnySter;
  TQZVexoLabel* LabelKod;
  vcl::Label* LabelKodKomputera;
  TQZVirtualVexoSource* QZVirtualVexoSource1;
  TQZVexoLangTranslator LangTranslator;

 private:
  void ShowPercentSplit();

  std::unique_ptr<TGuiInfoOSter> gui_;
  TAVirtualVexoScalarParam* petrol_time_ = nullptr;
  TAVirtualVexoScalarParam* gas_time_ = nullptr;
};

// The program-wide window, set while one exists.
extern TFormInfoOSter* FormInfoOSter;
