/*
 * Builds the about window in code and paints its picture with QPainter, so no image file is
 * loaded. The constructor creates the controls and ties the translated label to the window's own
 * model source and translator. SetLanguageFileName and SetVirtualVexo then supply the texts; the
 * language file has to come first, because the window caption is translated only while a model is
 * being bound.
 */
#include "ui/main/FormAboutBox.h"

#include <QPainter>
#include <QPainterPath>

#include "core/lang/QZVexoLangTranslator.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/foundation/EngineText.h"
#include "ui/vcl/Bevel.h"
#include "ui/vcl/Image.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/Panel.h"

namespace {

// The picture panel takes 120 of the 420 client pixels. The other 300 hold the texts, whose labels
// end at 16 + 270 = 286.
constexpr int kPictureWidth = 120;

}  // namespace

TFormAboutBox::TFormAboutBox(const std::string& file_version, QWidget* owner)
    : vcl::Form(owner), LangTranslator(std::make_unique<TQZVexoLangTranslator>()) {
  setObjectName("FormAboutBox");
  setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
  SetPosition(vcl::FormPosition::ScreenCenter);
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);
  QZVirtualVexoSource1 = new TQZVirtualVexoSource(this);

  Panel2 = new vcl::Panel(this);
  Panel2->setObjectName("Panel2");
  Panel2->SetWidth(kPictureWidth);
  Panel2->SetAlign(vcl::Align::Right);
  Panel2->SetColor(vcl::clWhite);
  Panel2->SetBevelOuter(vcl::BevelCut::Lowered);
  Image1 = new vcl::Image(Panel2);
  Image1->setObjectName("Image1");
  Image1->SetAlign(vcl::Align::Client);
  Image1->SetStretch(true);
  Image1->SetTransparent(true);
  // Painted at 116 by 166 pixels, 4 less each way than the panel; stretching fits it to the room
  // the image gets.
  Image1->SetPicture(Picture(kPictureWidth - 4, kClientHeight - 4));

  Panel1 = new vcl::Panel(this);
  Panel1->setObjectName("Panel1");
  Panel1->SetAlign(vcl::Align::Client);
  Panel1->SetBevelOuter(vcl::BevelCut::None);

  Label1 = new vcl::Label(Panel1);
  Label1->setObjectName("Label1");
  Label1->SetBounds(16, 16, 270, 36);
  vcl::Font code_font;
  code_font.SetName("Tahoma");
  code_font.SetHeight(27);
  code_font.SetBold(true);
  Label1->SetFont(code_font);
  Label1->SetFontColor(vcl::clGreen);
  Label1->SetCaption(kProductCode);

  Label2 = new vcl::Label(Panel1);
  Label2->setObjectName("Label2");
  Label2->SetBounds(16, 60, 270, 18);

  LabelExeVersion = new vcl::Label(Panel1);
  LabelExeVersion->setObjectName("LabelExeVersion");
  LabelExeVersion->SetBounds(16, 84, 270, 20);
  vcl::Font version_font;
  version_font.SetStyle({.bold = true, .italic = false, .underline = true, .strike_out = false});
  LabelExeVersion->SetFont(version_font);
  LabelExeVersion->SetCaption(vexo::ToQString(file_version));

  Bevel1 = new vcl::Bevel(Panel1);
  Bevel1->setObjectName("Bevel1");
  Bevel1->SetShape(vcl::BevelShape::TopLine);
  Bevel1->SetBounds(16, 116, 270, 4);

  QZVexoLabel1 = new TQZVexoLabel(this);
  QZVexoLabel1->setObjectName("QZVexoLabel1");
  // With autosizing off, the empty bounds below stay empty, so the label takes no room even once
  // its caption is translated.
  QZVexoLabel1->SetAutoSize(false);
  QZVexoLabel1->SetBounds(0, 0, 0, 0);
  QZVexoLabel1->SetVirtualVexoSource(QZVirtualVexoSource1);
  QZVexoLabel1->SetLang(LangTranslator.get());
  QZVexoLabel1->SetCaptionTranslate("901");
}

// Defined here because the header only forward-declares the translator, and unique_ptr needs the
// complete type to delete it.
TFormAboutBox::~TFormAboutBox() = default;

void TFormAboutBox::SetLanguageFileName(const std::string& file_name) {
  LangTranslator->SetLanguageFileName(file_name);
}

void TFormAboutBox::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  model_ = std::move(model);
  // The source gets a raw pointer, so model_ is stored first and keeps the model alive for it.
  QZVirtualVexoSource1->SetVirtualVexo(model_.get());
  QZVirtualVexoSource1->Initialize();
  SetCaption(vexo::ToQString(LangTranslator->Translate("900")));
}

QPixmap TFormAboutBox::Picture(int width, int height) {
  QPixmap picture(width, height);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  // The drawing is designed on 110 by 160 units, and the smaller ratio keeps its shape. For 116 by
  // 166 pixels the ratios are 1.0545 and 1.0375, so a unit is 1.0375 pixels.
  const double unit = std::min(width / 110.0, height / 160.0);
  // Moved before scaling, so the centring offset counts in pixels: here about 0.94 to the right
  // and none down.
  painter.translate((width - 110 * unit) / 2, (height - 160 * unit) / 2);
  painter.scale(unit, unit);
  // The gas cylinder: a rounded body with a valve on top.
  painter.setPen(QPen(QColor(30, 70, 40), 2));
  painter.setBrush(QColor(70, 160, 90));
  painter.drawRoundedRect(QRectF(10, 40, 45, 110), 18, 18);
  painter.setBrush(QColor(150, 150, 150));
  painter.drawRect(QRectF(26, 26, 13, 16));
  painter.drawRect(QRectF(20, 20, 25, 7));
  painter.setPen(QPen(Qt::white, 3));
  painter.drawLine(QPointF(18, 70), QPointF(47, 70));
  // The controller box with its connector and a status light.
  painter.setPen(QPen(QColor(30, 30, 30), 2));
  painter.setBrush(QColor(50, 50, 60));
  painter.drawRoundedRect(QRectF(62, 80, 40, 55), 4, 4);
  painter.setBrush(QColor(200, 200, 200));
  painter.drawRect(QRectF(70, 72, 24, 8));
  painter.setBrush(QColor(60, 220, 80));
  painter.drawEllipse(QPointF(82, 100), 5, 5);
  // The wire from the cylinder's valve to the box.
  painter.setPen(QPen(QColor(200, 120, 0), 3));
  // Without this the open curve would be filled with the green of the status light.
  painter.setBrush(Qt::NoBrush);
  QPainterPath wire;
  wire.moveTo(45, 24);
  wire.cubicTo(80, 10, 90, 40, 82, 72);
  painter.drawPath(wire);
  return picture;
}
