#pragma once

#include <QString>
#include <boost/shared_ptr.hpp>

#include "core/lang/QZVexoLangTranslator.h"
#include "ui/params/DesignScale.h"
#include "ui/vcl/Form.h"

class QObject;
class TAVirtualVexo;
class TAVirtualVexoScalarParam;
class TKontrolerAplikacji;
class TQZVexoBitBtn;
class TQZVexoLabel;
class TQZVirtualVexoSource;
class TVXPar_template3DMap;

namespace vcl {
class Panel;
class RichEdit;
}  // namespace vcl

// Tells the installer that the petrol 3-D map (parameter 1220) is not yet
// collected or not complete, which the adaptation assistant waits for. It
// opens by itself at most once per connection, when the map's live data
// show it incomplete while 3-D adaptation (1232) and the assistant (813) are
// both on; the auto-adaptation screen opens it with ShowStanMapy or
// ShowText. Its link brings the map chart's map-collection view forward.
// While it is shown the main window is disabled.
class TFormMsgBoxMapaNieZebrana : public vcl::Form {
 public:
  static constexpr int kClientWidth = 592;
  static constexpr int kClientHeight = 173;

  explicit TFormMsgBoxMapaNieZebrana(QWidget* owner = nullptr,
                                     vexo::params::DesignScale scale = vexo::params::DesignScale());
  ~TFormMsgBoxMapaNieZebrana() override;

  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process();
  // The petrol map's live data have shown its state: the automatic opening.
  void OnPetrolMapEvent();
  // Shows what the petrol map still lacks; nothing when it is collected
  // whole (or there is no petrol map).
  void ShowStanMapy();
  // Shows one text, in blue.
  void ShowText(const QString& text);
  // A new connection: the box may open by itself once more.
  void OnConnected();
  void LabelLinkClick(QObject* sender);
  void ButtonOKClick(QObject* sender);
  void FormShow(QObject* sender);
  void FormClose(QObject* sender, vcl::CloseAction& action);

  // The text last shown, as loaded into the rich edit.
  const QString& GetShownText() const { return text_; }
  bool IsShownThisConnection() const { return shown_this_connection_; }

  vcl::Panel* Panel1;
  vcl::RichEdit* RichEdit1;
  TQZVexoLabel* LabelLink;
  TQZVexoBitBtn* ButtonOK;
  TQZVirtualVexoSource* QZVirtualVexoSource1;
  TQZVexoLangTranslator LangTranslator;

 private:
  void LoadText(const QString& text);
  void SubscribeApplication();
  void UnsubscribeApplication();
  void UnsubscribePetrolMap();

  vexo::params::DesignScale S;
  TVXPar_template3DMap* petrol_map_ = nullptr;
  TVXPar_template3DMap* gas_map_ = nullptr;
  boost::shared_ptr<TAVirtualVexo> model_;
  TAVirtualVexoScalarParam* auto_adaptation_ = nullptr;
  TAVirtualVexoScalarParam* assistant_ = nullptr;
  bool shown_this_connection_ = false;
  QString text_;
  // The application controller whose connections reset the flag.
  TKontrolerAplikacji* application_ = nullptr;
};
