/*
 * Draws a small picture of the switch panel in the car: five level LEDs, a round fuel lamp and a
 * push button with a printed label. The LEDs follow one parameter through QZVirtualVexoSource1,
 * each with its own switch value, while the lamp, button and label are lent to gui_ along with the
 * LEDs. SetVirtualVexo binds both sides to a model, and Process then runs the source before gui_.
 */
#include "ui/controller/FrameCentralka.h"

#include <QPainter>
#include <QPixmap>

#include "core/link/AVirtualVexo.h"
#include "ui/components/QZVexoImage.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/controller/GuiCentralka.h"
#include "ui/vcl/Panel.h"
#include "ui/vcl/Screen.h"
#include "ui/vcl/Shape.h"

// Held by the first frame built until that frame is destroyed.
TFrameCentralka* FrameCentralka = nullptr;

namespace {

// All five LEDs are bound to this one parameter and differ only in switch value and colour.
constexpr int kParLevelLeds = 1100;  // "Par_Centralka_PrzedzialLEDPoziomuPaliwa"

constexpr int kPanelWidth = 94;
constexpr int kLedWidth = 14;
constexpr int kLedHeight = 9;
constexpr int kLedLeft = 10;
// Top of each level LED, the reserve at the bottom.
constexpr int kLedTop[TGuiCentralka::kLedCount] = {64, 49, 34, 19, 4};

// A rectangular LED, lit or dark, in its own colour, `width` x `height`.
QPixmap LedPicture(QColor lit, bool on, int width, int height) {
  QPixmap picture(width, height);
  picture.fill(Qt::black);
  QPainter painter(&picture);
  painter.setPen(QColor(90, 90, 90));
  // A dark LED keeps its hue at a quarter of the brightness.
  painter.setBrush(on ? lit : lit.darker(400));
  // Qt's one-pixel outline falls one pixel beyond the given size, so 1 is taken off to keep the
  // right and bottom edges in the picture.
  painter.drawRect(0, 0, width - 1, height - 1);
  // A lighter line near the top gives the lit LED a shine.
  if (on) {
    painter.setPen(lit.lighter(160));
    painter.drawLine(2, 2, width - 4, 2);
  }
  return picture;
}

}  // namespace

// Design measures pass through S, so the whole panel scales together.
TFrameCentralka::TFrameCentralka(QWidget* owner, vexo::params::DesignScale S)
    : vcl::Frame(owner), gui_(std::make_unique<TGuiCentralka>()) {
  setObjectName("FrameCentralka");
  SetBounds(0, 0, S(kDesignWidth), S(kDesignHeight));
  SetAlign(vcl::Align::Client);

  Panel1 = new vcl::Panel(this);
  Panel1->setObjectName("Panel1");
  Panel1->SetBounds(0, 0, S(kDesignWidth), S(kDesignHeight));
  Panel1->SetAlign(vcl::Align::Client);
  Panel1->SetBevelOuter(vcl::BevelCut::None);

  PanelCentralki = new vcl::Panel(Panel1);
  PanelCentralki->setObjectName("PanelCentralki");
  PanelCentralki->SetBounds(0, 0, S(kPanelWidth), S(kDesignHeight));
  PanelCentralki->SetColor(vcl::clBlack);
  PanelCentralki->SetBevelOuter(vcl::BevelCut::None);
  PanelCentralki->SetBevelInner(vcl::BevelCut::Lowered);
  // Tied to the left and bottom edges only, the panel keeps its size and stays in the lower left
  // corner when the frame grows.
  PanelCentralki->SetAnchors({.left = true, .top = false, .right = false, .bottom = true});

  QZVirtualVexoSource1 = new TQZVirtualVexoSource(this);

  // Index 0 is the reserve, in red; the order matches kLedTop, kNames and the switch values, so
  // these arrays must change together.
  const QColor colours[TGuiCentralka::kLedCount] = {QColor(230, 30, 30), QColor(255, 190, 0), QColor(255, 190, 0),
                                                    QColor(60, 220, 60), QColor(60, 220, 60)};
  static constexpr const char* kNames[TGuiCentralka::kLedCount] = {"LED0Rezerwa", "LED1", "LED2", "LED3", "LED4"};
  TQZVexoImage* leds[TGuiCentralka::kLedCount];
  for (int n = 0; n < TGuiCentralka::kLedCount; ++n) {
    auto* led = new TQZVexoImage(PanelCentralki);
    led->setObjectName(kNames[n]);
    led->SetBounds(S(kLedLeft), S(kLedTop[n]), S(kLedWidth), S(kLedHeight));
    led->SetCursor(vcl::Cursor::HandPoint);
    led->SetStretch(true);
    led->SetVirtualVexoSource(QZVirtualVexoSource1);
    led->SetLang(&LangTranslator);
    led->SetParameterNumber(kParLevelLeds);
    // Both pictures are drawn at the LED's scaled size, so stretching has nothing to enlarge at
    // first.
    led->SetAbovePicture(LedPicture(colours[n], true, S(kLedWidth), S(kLedHeight)));
    led->SetBelowPicture(LedPicture(colours[n], false, S(kLedWidth), S(kLedHeight)));
    leds[n] = led;
  }
  LED0Rezerwa = leds[0];
  LED1 = leds[1];
  LED2 = leds[2];
  LED3 = leds[3];
  LED4 = leds[4];
  // The thresholds lie between whole numbers, so a whole level never falls on one: level 2 lights
  // LED0Rezerwa, LED1 and LED2 and leaves LED3 and LED4 dark. The first two share 0.5 and switch
  // together.
  static constexpr double kDesignSwitchValues[TGuiCentralka::kLedCount] = {0.5, 0.5, 1.5, 2.5, 3.5};
  for (int n = 0; n < TGuiCentralka::kLedCount; ++n) leds[n]->SetSwitchValue(kDesignSwitchValues[n]);

  LedRodzajPaliwa = new vcl::Shape(PanelCentralki);
  LedRodzajPaliwa->setObjectName("LedRodzajPaliwa");
  LedRodzajPaliwa->SetBounds(S(52), S(4), S(16), S(16));
  LedRodzajPaliwa->SetShape(vcl::ShapeType::Circle);
  LedRodzajPaliwa->SetPenColor(vcl::clWhite);
  LedRodzajPaliwa->SetBrushColor(vcl::clGreen);

  // Before scaling, the button is centred on 60, 48, as is its label; the fuel lamp above is
  // centred on 60 too.
  PrzyciskShape = new vcl::Shape(PanelCentralki);
  PrzyciskShape->setObjectName("PrzyciskShape");
  PrzyciskShape->SetBounds(S(38), S(26), S(44), S(44));
  PrzyciskShape->SetShape(vcl::ShapeType::Circle);
  PrzyciskShape->SetPenColor(vcl::clWhite);
  PrzyciskShape->SetBrushColor(vcl::clBlack);
  PrzyciskShape->SetCursor(vcl::Cursor::HandPoint);

  // Created after the shape, so it lies on top and the mouse meets the label over the text. That
  // is why it has the hand cursor as well and is also given to gui_.
  PrzyciskNadrukLabel = new TQZVexoLabel(PanelCentralki);
  PrzyciskNadrukLabel->setObjectName("PrzyciskNadrukLabel");
  PrzyciskNadrukLabel->SetAutoSize(false);
  PrzyciskNadrukLabel->SetBounds(S(40), S(40), S(40), S(16));
  PrzyciskNadrukLabel->SetAlignment(vcl::TextAlign::Center);
  PrzyciskNadrukLabel->SetLayout(vcl::TextLayout::Center);
  PrzyciskNadrukLabel->SetTransparent(true);
  PrzyciskNadrukLabel->SetFontColor(vcl::clWhite);
  PrzyciskNadrukLabel->SetCursor(vcl::Cursor::HandPoint);
  PrzyciskNadrukLabel->SetVirtualVexoSource(QZVirtualVexoSource1);
  PrzyciskNadrukLabel->SetLang(&LangTranslator);
  PrzyciskNadrukLabel->SetCaptionTranslate("1600");
  PrzyciskNadrukLabel->SetHintTranslate("1600_H");

  // gui_ borrows the controls through its public fields; they must be set before a model is passed
  // on.
  TGuiCentralka& gui = *gui_;
  for (int n = 0; n < TGuiCentralka::kLedCount; ++n) gui.leds[n] = leds[n];
  gui.fuel_led = LedRodzajPaliwa;
  gui.button = PrzyciskShape;
  gui.button_label = PrzyciskNadrukLabel;
  if (!FrameCentralka) FrameCentralka = this;
}

TFrameCentralka::~TFrameCentralka() {
  if (FrameCentralka == this) FrameCentralka = nullptr;
}

// The source is bound first from the raw pointer, because the move into gui_ empties `model`.
void TFrameCentralka::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  QZVirtualVexoSource1->SetVirtualVexo(model.get());
  QZVirtualVexoSource1->Initialize();
  gui_->SetVirtualVexo(std::move(model));
}

void TFrameCentralka::Process() {
  QZVirtualVexoSource1->Process();
  gui_->Process();
}
