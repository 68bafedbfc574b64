#pragma once

#include <QPixmap>
#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>

#include "ui/main/KontrolerAplikacjiMarkiOgolny.h"
#include "ui/vcl/Form.h"

class TAVirtualVexo;
class TQZVexoLabel;
class TQZVexoLangTranslator;
class TQZVirtualVexoSource;

namespace vcl {
class Bevel;
class Image;
class Label;
class Panel;
}  // namespace vcl

// The about window: the product code, the program's file version and a
// picture; shown modally from the main window's help menu.
class TFormAboutBox : public vcl::Form, public vexo::IBrandForm {
 public:
  static constexpr int kClientWidth = 420;
  static constexpr int kClientHeight = 170;
  static constexpr const char* kProductCode = "ZORVA-517264";

  // `file_version`: the program's FileVersion text (empty leaves the label
  // empty).
  explicit TFormAboutBox(const std::string& file_version, QWidget* owner = nullptr);
  ~TFormAboutBox() override;

  QWidget* GetWidget() override { return this; }
  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) override;
  void Process() override {}
  void SetLanguageFileName(const std::string& file_name) override;

  // The picture on the right: a gas cylinder beside a controller box.
  static QPixmap Picture(int width, int height);

  vcl::Panel* Panel1;
  vcl::Label* Label1;
  vcl::Label* Label2;
  vcl::Label* LabelExeVersion;
  vcl::Bevel* Bevel1;
  vcl::Panel* Panel2;
  vcl::Image* Image1;
  TQZVexoLabel* QZVexoLabel1;
  std::unique_ptr<TQZVexoLangTranslator> LangTranslator;
  TQZVirtualVexoSource* QZVirtualVexoSource1;

 private:
  boost::shared_ptr<TAVirtualVexo> model_;
};
