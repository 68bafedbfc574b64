#pragma once

#include <boost/shared_ptr.hpp>
#include <memory>

#include "core/lang/QZVexoLangTranslator.h"
#include "ui/vcl/Form.h"

class TAVirtualVexo;
class TGuiOstrzezenieNieuprawnienia;
class TQZVexoBitBtn;
class TQZVexoLabel;
class TQZVirtualVexoSource;

// The warranty notice: warns that the controller records every connection
// and that a change of its settings by unauthorised persons may void the
// warranty, and asks whether to go on.
class TFormOstrzezenieNieuprawnienia : public vcl::Form {
 public:
  static constexpr int kClientWidth = 460;
  static constexpr int kClientHeight = 190;

  explicit TFormOstrzezenieNieuprawnienia(QWidget* owner = nullptr);
  ~TFormOstrzezenieNieuprawnienia() override;

  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process();

  TGuiOstrzezenieNieuprawnienia& GetGui() const { return *gui_; }

  TQZVexoLabel* LabelOstrzezenie;
  TQZVexoLabel* LabelPytanie;
  TQZVexoBitBtn* ButtonOK;
  TQZVexoBitBtn* ButtonCancel;
  TQZVirtualVexoSource* QZVirtualVexoSource1;
  TQZVexoLangTranslator LangTranslator;

 private:
  std::unique_ptr<TGuiOstrzezenieNieuprawnienia> gui_;
};

// The program-wide notice, set while one exists.
extern TFormOstrzezenieNieuprawnienia* FormOstrzezenieNieuprawnienia;
