/*
 * Builds the auto-adaptation window in code and keeps it bound to a TAVirtualVexo model. The
 * constructor lays out the frame, fills its panels with rows through RowMaker and last hands the
 * controls to the one controller in GuiAutoAdaptacja(). SetVirtualVexo points the shared source
 * and the controller at a model, subscribes to the oscilloscope's playback notices and composes
 * the texts. Process refreshes the source and then the controller. While a recording plays,
 * played_back_ holds the window on the recorded model; the end of playback binds the current one
 * again.
 */
#include "ui/adaptation/FormAutoAdaptacja.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <exception>
#include <vector>

#include "app/KontrolerAplikacji.h"
#include "app/KontrolerAplikacjiMarki.h"
#include "core/foundation/DialogBox.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/foundation/TranslateKey.h"
#include "core/link/AVirtualVexo.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/gen4/Tables.h"
#include "core/vexo/gen4/Vexo_v4.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "ui/adaptation/AdaptationSounds.h"
#include "ui/adaptation/GuiAutoAdaptacja.h"
#include "ui/adaptation/LegendaWykresu.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoCheckBox.h"
#include "ui/components/QZVexoGroupBox.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/components/QZVexoLabelValue.h"
#include "ui/components/QZVexoPanel.h"
#include "ui/components/QZVexoRXSpinEdit.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/foundation/EngineText.h"
#include "ui/main/KontrolerAplikacjiMarkiOgolny.h"
#include "ui/obd/FormBledyOBD.h"
#include "ui/oscilloscope/GuiOscyloskop.h"
#include "ui/vcl/Bevel.h"
#include "ui/vcl/CheckBox.h"
#include "ui/vcl/Color.h"
#include "ui/vcl/GroupBox.h"
#include "ui/vcl/Image.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/Panel.h"
#include "ui/vcl/Shape.h"
#include "ui/vcl/SpeedButton.h"

TFormAutoAdaptacja* FormAutoAdaptacja = nullptr;

// The holder is created at the first call and stays empty until HandOverToController fills it, so
// callers test it before use. It is returned by reference because the window both replaces and
// resets what it holds.
boost::shared_ptr<TGuiAutoAdaptacja>& GuiAutoAdaptacja() {
  static boost::shared_ptr<TGuiAutoAdaptacja> controller;
  return controller;
}

namespace {

// The translation keys the window uses in more than one place.
constexpr const char* kKeyAutoAdaptation = "1800";
// In this file the keys ending in _H are used for hints, the same key without the ending for the
// caption beside them.
constexpr const char* kKeyDeviationHint = "1823_H";
constexpr const char* kKeyShowTroubleCodes = "1910_1";
constexpr const char* kKeyShortTermTrim = "1911";
constexpr const char* kKeyShortTermTrimHint = "1911_H";
constexpr const char* kKeyLongTermTrim = "1912";
constexpr const char* kKeyLongTermTrimHint = "1912_H";
constexpr const char* kKeyResultingCorrection = "1914";
constexpr const char* kKeyBank = "1915_2";
constexpr const char* kKeyClearAdaptation = "1921";
constexpr const char* kKeyTargetCorrection = "1923";
constexpr const char* kKeyAcceptedRange = "1924";

// The designed columns of a row, left to right: the label, the value, the
// chart check box's panel or the edit, the unit. The unit column takes the
// rest of the row, wide enough for its widest text, "[rpm]".
constexpr int kRowWidth = 446;
// The columns adjoin: the value covers 283 to 343, the chart panel or the edit 343 to 403, and the
// unit has the remaining 446 - 403 = 43 design pixels. Moving one edge means moving its neighbour
// too.
constexpr int kValueLeft = 283;
constexpr int kValueWidth = 60;
constexpr int kValueHeight = 20;
constexpr int kChartPanelLeft = 343;
constexpr int kChartPanelWidth = 60;
constexpr int kChartPanelHeight = 17;
constexpr int kEditLeft = 343;
constexpr int kEditWidth = 60;
constexpr int kEditHeight = 21;
// The bound check box stands in the unit column, so a row has either such a box or a unit text
// there, not both.
constexpr int kBoundBoxLeft = 408;
constexpr int kUnitLeft = 403;

// Rows' heights.
constexpr int kLineRow = 17;
// Each height is bound to what the row holds: 22 for an edit 21 high, 27 for a button 25 high
// placed at 1, 26 for the same button placed at 0, and 44 for sound buttons 40 high placed at 2.
constexpr int kEditRow = 22;
constexpr int kButtonRow = 27;
constexpr int kMapStateRow = 26;
constexpr int kSoundRow = 44;

// The lamps' colour before the controller paints them: red 254, green 223,
// blue 10.
constexpr vcl::TColor kLampColour = 712702;

// The label fonts, in pixels at the design's 96 pixels per inch.
constexpr int kWindowFontPixels = 11;
constexpr int kRowFontPixels = 13;
constexpr int kValueFontPixels = 17;
constexpr int kEditFontPixels = 11;
constexpr int kGroupFontPixels = 13;

// The points of a font size in design pixels (96 pixels per inch).
int PointsToDesignPixels(int points) {
  // A point is 1/72 inch, so the size is multiplied by 96/72; adding 36, half the divisor, rounds
  // to the nearest pixel instead of down. For 8 points: (768 + 36) / 72 = 11, where the exact
  // value is 10.67. For 10 points: (960 + 36) / 72 = 13, from 13.33.
  return (points * 96 + 36) / 72;
}

// A down or up arrow for the advanced button.
QPixmap ArrowPicture(int width, int height, bool down) {
  QPixmap picture(width, height);
  // A new QPixmap has undefined content, so it must be filled before painting; the transparent
  // fill lets the button show around the triangle.
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 128));
  QPolygonF arrow;
  if (down) {
    // Qt's y axis runs downwards, so the base at y 0 and the tip at the full height make an arrow
    // that points down. With 13 by 9 the corners are (0, 0), (13, 0) and (6.5, 9).
    arrow << QPointF(0, 0) << QPointF(width, 0) << QPointF(width / 2.0, height);
  } else {
    arrow << QPointF(0, height) << QPointF(width, height) << QPointF(width / 2.0, 0);
  }
  painter.drawPolygon(arrow);
  return picture;
}

// What each sound button's picture shows beside its loudspeaker.
enum class SoundMark { kCollected, kCollecting, kLower, kRaise };

// A loudspeaker with the sample's mark: a tick for a collected map, dots
// for a map being collected, an arrow down or up for the engine speed.
QPixmap SoundPicture(int size, SoundMark mark) {
  // Paints on a transparent square, first the loudspeaker in the left half, which is the same for
  // every mark, then the mark in the right half.
  QPixmap picture(size, size);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  // The whole picture is drawn on a grid of 32 by 32 units and u is the size of one unit in
  // pixels. At a size of 48, u is 1.5 and the point x = 20 lands on pixel 30. The divisor is
  // floating point on purpose of keeping such fractions; an integer division would give 1.
  const double u = size / 32.0;
  // The loudspeaker.
  painter.setPen(QPen(QColor(40, 40, 40), 1.0 * u));
  painter.setBrush(QColor(90, 90, 90));
  QPolygonF speaker;
  // The outline runs round the small box from x 3 to 8 and the cone that widens to x 14,
  // symmetrical about y 16, the middle of the grid.
  speaker << QPointF(3 * u, 11 * u) << QPointF(8 * u, 11 * u) << QPointF(14 * u, 5 * u) << QPointF(14 * u, 27 * u)
          << QPointF(8 * u, 21 * u) << QPointF(3 * u, 21 * u);
  painter.drawPolygon(speaker);
  painter.setBrush(Qt::NoBrush);
  // QPainter takes angles in sixteenths of a degree, counted anticlockwise from three o'clock.
  // Starting at -60 degrees and spanning 120 gives the sound wave that opens to the right, half
  // above and half below the middle.
  painter.drawArc(QRectF(12 * u, 10 * u, 8 * u, 12 * u), -60 * 16, 120 * 16);
  // The mark.
  const QColor green(0, 140, 0);
  const QColor red(200, 0, 0);
  switch (mark) {
    case SoundMark::kCollected: {
      painter.setPen(QPen(green, 3 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      QPolygonF tick;
      tick << QPointF(20 * u, 16 * u) << QPointF(24 * u, 21 * u) << QPointF(30 * u, 9 * u);
      painter.drawPolyline(tick);
      break;
    }
    case SoundMark::kCollecting:
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(0, 0, 160));
      // The centres fall at x 21.5, 25 and 28.5, so with a radius of 1.5 the dots reach from x 20
      // to x 30 and half a unit stays free between neighbours.
      for (int i = 0; i < 3; ++i) painter.drawEllipse(QPointF((21.5 + 3.5 * i) * u, 16 * u), 1.5 * u, 1.5 * u);
      break;
    case SoundMark::kLower:
    case SoundMark::kRaise: {
      // The two engine speed marks share this branch; the flag picks both the colour and the
      // direction, red and down for lower, green and up for raise.
      const bool down = mark == SoundMark::kLower;
      painter.setPen(Qt::NoPen);
      painter.setBrush(down ? red : green);
      QPolygonF arrow;
      const double top = 7 * u;
      const double bottom = 25 * u;
      if (down) {
        // Seven points, starting at the shaft's end: the shaft lies between x 24 and 27, the head
        // spreads from 20 to 31, and the tip at 25.5 is the middle of both. The other branch is
        // this shape mirrored about y 16, so 17 becomes 15 and top and bottom change places.
        arrow << QPointF(24 * u, top) << QPointF(27 * u, top) << QPointF(27 * u, 17 * u) << QPointF(31 * u, 17 * u)
              << QPointF(25.5 * u, bottom) << QPointF(20 * u, 17 * u) << QPointF(24 * u, 17 * u);
      } else {
        arrow << QPointF(24 * u, bottom) << QPointF(27 * u, bottom) << QPointF(27 * u, 15 * u)
              << QPointF(31 * u, 15 * u) << QPointF(25.5 * u, top) << QPointF(20 * u, 15 * u)
              << QPointF(24 * u, 15 * u);
      }
      painter.drawPolygon(arrow);
      break;
    }
  }
  return picture;
}

}  // namespace

// Only the name is put in upper case; the folder and the extension stay in lower case, and Qt
// resource paths are case sensitive, so the files must be registered in that form. A name "abc"
// gives ":/sounds/ABC.wav", to which the default player adds "qrc" to make a URL.
QString TFormAutoAdaptacja::SoundResourcePath(const QString& resource_name) {
  return QStringLiteral(":/sounds/") + resource_name.toUpper() + QStringLiteral(".wav");
}

// The order of the steps at the end matters: the source exists before any row that is bound to it,
// the frame before the rows that take its panels as parents, and the controller comes last because
// it is given pointers to the finished controls. No model is bound yet; that is left to
// SetVirtualVexo.
TFormAutoAdaptacja::TFormAutoAdaptacja(QWidget* owner, vexo::params::DesignScale scale) : vcl::Form(owner), S(scale) {
  setObjectName("FormAutoAdaptacja");
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  SetPosition(vcl::FormPosition::ScreenCenter);
  SetStayOnTop(true);
  SetClientWidth(S(kClientWidth));
  SetClientHeight(S(kClientHeight));
  // The window is as wide as its constrained panel allows: a stored or
  // default width beyond that does not stretch the rows.
  SetConstraints({.min_width = S(kMinClientWidth), .max_width = S(kClientWidth)});
  SetFont(vcl::BoldFont(S(kWindowFontPixels)));

  QZVirtualVexoSource1 = new TQZVirtualVexoSource(this);
  // Creates the two adaptation panels and the OBD data group, which the three row builders below
  // use as parents.
  BuildFrame();
  BuildObdRows();
  BuildNdr4Rows();
  BuildObdDataRows();
  HandOverToController();
}

// The body runs before the base class deletes the child controls, so everything that reaches into
// the window is cut off here first: the oscilloscope's handlers, then the controller, then the
// model.
TFormAutoAdaptacja::~TFormAutoAdaptacja() {
  Unsubscribe();
  // The controller goes while the controls it holds still exist.
  GuiAutoAdaptacja().reset();
  model_.reset();
  // A plain pointer into the object model_ held, so it is cleared together with it.
  model2_ = nullptr;
}

// Places the fixed parts: the mode selection on top, and below it a client-aligned panel that
// holds the adaptation group, the OBD data group and the status bar. The heights given here are
// starting values; the controller is handed these parts and its UpdateHeight is called later.
void TFormAutoAdaptacja::BuildFrame() {
  GroupBoxWybor = new vcl::GroupBox(this);
  GroupBoxWybor->setObjectName("GroupBoxWybor");
  GroupBoxWybor->SetAlign(vcl::Align::Top);
  GroupBoxWybor->SetHeight(S(46));

  CheckBoxAdaptacjaWlaczona = new vcl::CheckBox(GroupBoxWybor);
  CheckBoxAdaptacjaWlaczona->setObjectName("CheckBoxAdaptacjaWlaczona");
  CheckBoxAdaptacjaWlaczona->SetBounds(S(15), S(20), S(136), S(17));
  Bevel1 = new vcl::Bevel(GroupBoxWybor);
  Bevel1->setObjectName("Bevel1");
  Bevel1->SetShape(vcl::BevelShape::LeftLine);
  Bevel1->SetBounds(S(155), S(15), S(5), S(25));
  RadioButtonAdaptacjaOBD = new vcl::RadioButton(GroupBoxWybor);
  RadioButtonAdaptacjaOBD->setObjectName("RadioButtonAdaptacjaOBD");
  RadioButtonAdaptacjaOBD->SetBounds(S(175), S(20), S(120), S(17));
  // The starting choice agrees with the panels below: the OBD panel is left visible and the NDR4
  // panel is hidden. Changing one start state requires changing the other.
  RadioButtonAdaptacjaOBD->SetChecked(true);
  RadioButtonAdaptacjaNDR4 = new vcl::RadioButton(GroupBoxWybor);
  RadioButtonAdaptacjaNDR4->setObjectName("RadioButtonAdaptacjaNDR4");
  RadioButtonAdaptacjaNDR4->SetBounds(S(300), S(20), S(120), S(17));

  PanelWithConstraints = new vcl::Panel(this);
  PanelWithConstraints->setObjectName("PanelWithConstraints");
  PanelWithConstraints->SetBevelOuter(vcl::BevelCut::None);
  PanelWithConstraints->SetCaption(QString());
  PanelWithConstraints->SetAlign(vcl::Align::Client);
  // The width limits repeat the ones set on the window itself, so the panel and the window stop at
  // the same widths; a change to one pair belongs in the other too.
  PanelWithConstraints->SetConstraints(
      {.min_width = S(kMinClientWidth), .min_height = S(310), .max_width = S(kClientWidth)});

  // Makes a group box in the constrained panel, tied to the window's source and translator. The
  // caption is left to the caller, since one group has it composed and the other has it looked up
  // by key.
  const auto group = [this](const char* name, vcl::Align align, int height, vcl::TColor colour) {
    auto* box = new TQZVexoGroupBox(PanelWithConstraints);
    box->setObjectName(name);
    box->SetAlign(align);
    box->SetHeight(S(height));
    box->SetFont(vcl::BoldFont(S(kGroupFontPixels), colour));
    box->SetFontColor(colour);
    box->SetVirtualVexoSource(QZVirtualVexoSource1);
    box->SetLang(&LangTranslator);
    return box;
  };
  GroupBoxAdaptacja = group("GroupBoxAdaptacja", vcl::Align::Top, 471, vcl::clGreen);
  // Only a placeholder: ComposeTexts replaces it with the translated title followed by the model's
  // name.
  GroupBoxAdaptacja->SetCaption("$GroupBoxAdaptacja");

  PanelAdaptacjaOBD = new vcl::Panel(GroupBoxAdaptacja);
  PanelAdaptacjaOBD->setObjectName("PanelAdaptacjaOBD");
  PanelAdaptacjaOBD->SetBevelOuter(vcl::BevelCut::None);
  PanelAdaptacjaOBD->SetCaption(QString());
  PanelAdaptacjaOBD->SetAlign(vcl::Align::Top);
  PanelAdaptacjaOBD->SetHeight(S(270));
  PanelAdaptacjaNDR4 = new vcl::Panel(GroupBoxAdaptacja);
  PanelAdaptacjaNDR4->setObjectName("PanelAdaptacjaNDR4");
  PanelAdaptacjaNDR4->SetBevelOuter(vcl::BevelCut::None);
  PanelAdaptacjaNDR4->SetCaption(QString());
  PanelAdaptacjaNDR4->SetAlign(vcl::Align::Top);
  PanelAdaptacjaNDR4->SetHeight(S(180));
  PanelAdaptacjaNDR4->SetVisible(false);

  // The status bar sits at the very bottom, the OBD data above it.
  PanelStatus = new vcl::Panel(PanelWithConstraints);
  PanelStatus->setObjectName("PanelStatus");
  PanelStatus->SetCaption(QString());
  PanelStatus->SetAlign(vcl::Align::Bottom);
  PanelStatus->SetHeight(S(22));
  ShapeOBDNowaRamka = new vcl::Shape(PanelStatus);
  ShapeOBDNowaRamka->setObjectName("ShapeOBDNowaRamka");
  ShapeOBDNowaRamka->SetShape(vcl::ShapeType::Circle);
  ShapeOBDNowaRamka->SetBounds(S(5), S(1), S(20), S(20));
  LabelStatus = new vcl::Label(PanelStatus);
  LabelStatus->setObjectName("LabelStatus");
  LabelStatus->SetAutoSize(false);
  LabelStatus->SetBounds(S(30), S(4), S(413), S(15));
  // Anchored on both sides, so the status text gains or loses width with the bar instead of
  // moving.
  LabelStatus->SetAnchors({.left = true, .top = true, .right = true, .bottom = false});
  LabelStatus->SetCaption(QString());

  GroupBoxDaneOBD = group("GroupBoxDaneOBD", vcl::Align::Bottom, 203, vcl::clBlue);
  GroupBoxDaneOBD->SetCaption("OBD II / EOBD");
  GroupBoxDaneOBD->SetCaptionTranslate("1901");
}

namespace {

// What one row needs of the window to make its controls.
struct RowMaker {
  // The members are filled by position in the builders' braces, so their order here is part of the
  // interface. The pointers are borrowed: RowMaker deletes nothing, and each control it makes
  // belongs to its Qt parent.
  QWidget* parent;
  TQZVirtualVexoSource* source;
  TQZVexoLangTranslator* lang;
  // A reference to the window's own member, so a RowMaker must not outlive the window; the
  // builders keep theirs as locals.
  const vexo::params::DesignScale& S;

  // Makes an empty top-aligned row. With hide_by_param left at -1 the row depends on no parameter;
  // a number of 0 or more makes the row hide itself when the model has no such parameter. The rows
  // given a number mostly start hidden as well, through shown.
  TQZVexoPanel* Row(const char* name, int height, int hide_by_param = -1, bool shown = true,
                    const char* hint_key = nullptr) const {
    auto* row = new TQZVexoPanel(parent);
    row->setObjectName(name);
    row->SetBevelOuter(vcl::BevelCut::None);
    row->SetCaption(QString());
    row->SetAlign(vcl::Align::Top);
    row->SetHeight(S(height));
    row->SetVirtualVexoSource(source);
    row->SetLang(lang);
    if (hint_key) {
      row->SetShowHint(true);
      row->SetHintTranslate(hint_key);
    }
    if (hide_by_param >= 0) {
      row->SetHideIfParamNotAvaible(true);
      row->SetParameterNumber(hide_by_param);
    }
    // Set last, after the parameter, so that the caller's choice is the state the row starts in.
    row->SetVisible(shown);
    return row;
  }

  // A row without source, translator or parameter, for content that needs no hiding by parameter:
  // the clear button and the sound buttons. Whether it shows is up to the controller, which is
  // handed both rows.
  vcl::Panel* PlainRow(const char* name, int height) const {
    auto* row = new vcl::Panel(parent);
    row->setObjectName(name);
    row->SetBevelOuter(vcl::BevelCut::None);
    row->SetCaption(QString());
    row->SetAlign(vcl::Align::Top);
    row->SetHeight(S(height));
    return row;
  }

  // A right-justified row label in the label column.
  TQZVexoLabel* Label(QWidget* row, const char* name, const char* key, const char* hint_key = nullptr, int left = 0,
                      int width = TFormAutoAdaptacja::kLabelColumnWidth) const {
    // The defaults put the label over the whole label column; callers that share the column with
    // another control pass their own left and width. Rows whose text has a bank digit may pass a
    // null key and have ComposeTexts write the caption.
    auto* label = new TQZVexoLabel(row);
    label->setObjectName(name);
    label->SetAutoSize(false);
    label->SetAlignment(vcl::TextAlign::Right);
    label->SetBounds(S(left), 0, S(width), S(TFormAutoAdaptacja::kLabelHeight));
    label->SetAnchors({.left = false, .top = true, .right = true, .bottom = false});
    label->SetFont(vcl::BoldFont(S(kRowFontPixels), vcl::clBlack));
    label->SetFontColor(vcl::clBlack);
    // The caption is "$" and the control's name until a translation or ComposeTexts replaces it,
    // so a label nobody gave a text to can be recognised on the screen by its name.
    label->SetCaption(QString("$") + name);
    label->SetVirtualVexoSource(source);
    label->SetLang(lang);
    if (key) label->SetCaptionTranslate(key);
    if (hint_key) {
      // The label must stop following its row's setting first, since the row itself may show no
      // hint or a different one.
      label->SetParentShowHint(false);
      label->SetShowHint(true);
      label->SetHintTranslate(hint_key);
    }
    return label;
  }

  // A value label in the larger font. A number of -1 leaves it without a parameter, which is how
  // the NDR4 deviation is made: there the controller writes the text. The hint is normally the one
  // of the row's label, so both show the same.
  TQZVexoLabelValue* Value(QWidget* row, const char* name, int number, const char* format, int left = kValueLeft,
                           int width = kValueWidth, vcl::TColor colour = vcl::clNavy,
                           const char* hint_key = nullptr) const {
    auto* value = new TQZVexoLabelValue(row);
    value->setObjectName(name);
    value->SetAutoSize(false);
    value->SetAlignment(vcl::TextAlign::Center);
    // The label is 20 high and a line row only 17, so it starts at -2 and ends at 18; that centres
    // the larger digits on the row's text with little more than a pixel over on either side.
    value->SetBounds(S(left), S(-2), S(width), S(kValueHeight));
    value->SetAnchors({.left = false, .top = true, .right = true, .bottom = false});
    value->SetFont(vcl::BoldFont(S(kValueFontPixels), colour));
    value->SetFontColor(colour);
    value->SetFloatFormat(format);
    value->SetVirtualVexoSource(source);
    value->SetLang(lang);
    if (hint_key) {
      value->SetParentShowHint(false);
      value->SetShowHint(true);
      value->SetHintTranslate(hint_key);
    }
    if (number >= 0) value->SetParameterNumber(number);
    return value;
  }

  // An edit tied to one parameter, shown in the place where other rows have the chart panel. The
  // caller picks the decimals and the step together: 0 and 1 for percentages, 0 and 100 for the
  // engine speed, 1 and 0.1 for the voltage.
  TQZVexoRXSpinEdit* Edit(QWidget* row, const char* name, int number, int decimals, double step = 1) const {
    auto* edit = new TQZVexoRXSpinEdit(row);
    edit->setObjectName(name);
    edit->SetBounds(S(kEditLeft), 0, S(kEditWidth), S(kEditHeight));
    edit->SetAnchors({.left = false, .top = true, .right = true, .bottom = false});
    edit->SetFont(vcl::BoldFont(S(kEditFontPixels), vcl::clNavy));
    edit->SetFontColor(vcl::clNavy);
    edit->SetValueType(vcl::SpinValueType::Float);
    // The value type is Float even for whole numbers; it is the decimals that decide what is
    // shown, so 0 here gives an edit of integers.
    edit->SetDecimal(decimals);
    edit->SetIncrement(step);
    edit->SetPageUpDownIncrement(10);
    edit->SetVirtualVexoSource(source);
    edit->SetLang(lang);
    edit->SetParameterNumber(number);
    return edit;
  }

  // A check box that switches a parameter of the model, counted as on at the value 1. Unlike
  // ChartBox it is given a parameter number.
  TQZVexoCheckBox* BoundBox(QWidget* row, const char* name, int number) const {
    auto* box = new TQZVexoCheckBox(row);
    box->setObjectName(name);
    box->SetBounds(S(kBoundBoxLeft), 0, S(15), S(17));
    box->SetAnchors({.left = false, .top = true, .right = true, .bottom = false});
    box->SetOnValue(1);
    box->SetVirtualVexoSource(source);
    box->SetLang(lang);
    box->SetParameterNumber(number);
    return box;
  }

  // The chart check box in its own small framed panel; its name is
  // "CheckBox" + the series it switches.
  TQZVexoCheckBox* ChartBox(QWidget* row, const char* series) const {
    // The check box is a child of this panel and not of the row. The function returns only the
    // box, so a caller that has to move the pair goes through the box's parentWidget(), as the
    // trouble code row does.
    auto* panel = new vcl::Panel(row);
    panel->setObjectName(QString("PanelCheckBox") + series);
    panel->SetBevelInner(vcl::BevelCut::Raised);
    panel->SetBevelOuter(vcl::BevelCut::Lowered);
    panel->SetCaption(QString());
    panel->SetBounds(S(kChartPanelLeft), 0, S(kChartPanelWidth), S(kChartPanelHeight));
    panel->SetAnchors({.left = false, .top = true, .right = true, .bottom = true});
    auto* box = new TQZVexoCheckBox(panel);
    box->setObjectName(QString("CheckBox") + series);
    box->SetBounds(S(43), S(2), S(13), S(13));
    // Left out of the tab order, so the Tab key goes past the chart boxes.
    box->SetTabStop(false);
    box->SetOnValue(1);
    box->SetVirtualVexoSource(source);
    box->SetLang(lang);
    box->SetShowHint(true);
    box->SetHintTranslate("1910_H");
    return box;
  }

  vcl::Label* Unit(QWidget* row, const char* name, const char* text, int left = kUnitLeft) const {
    auto* unit = new vcl::Label(row);
    unit->setObjectName(name);
    unit->SetAutoSize(false);
    // Both ends are scaled before the subtraction, so the right edge falls exactly on the scaled
    // row width, with no rounding difference. For the default column the width is that of 43
    // design pixels, for a left of 315 that of 131.
    unit->SetBounds(S(left), S(1), S(kRowWidth) - S(left), S(kRowFontPixels + 3));
    unit->SetAnchors({.left = false, .top = true, .right = true, .bottom = false});
    unit->SetFontColor(vcl::clBlack);
    unit->SetCaption(text);
    return unit;
  }

  // A lamp with its short text centred over it.
  vcl::Shape* Lamp(QWidget* row, const char* name, const char* text_name, vcl::Label*& text, int left) const {
    // Two controls come out of this: the shape is the return value, the label goes into the
    // caller's text member. They have the same bounds, and the label is made second so that it
    // lies on top; it is transparent, which lets the lamp's colour show behind the letters.
    auto* lamp = new vcl::Shape(row);
    lamp->setObjectName(name);
    lamp->SetShape(vcl::ShapeType::RoundRect);
    lamp->SetBrushColor(kLampColour);
    lamp->SetBounds(S(left), 0, S(28), S(17));
    lamp->SetAnchors({.left = false, .top = true, .right = true, .bottom = false});
    text = new vcl::Label(row);
    text->setObjectName(text_name);
    text->SetAutoSize(false);
    text->SetTransparent(true);
    text->SetAlignment(vcl::TextAlign::Center);
    text->SetLayout(vcl::TextLayout::Center);
    text->SetBounds(S(left), 0, S(28), S(17));
    text->SetAnchors({.left = false, .top = true, .right = true, .bottom = false});
    text->SetCaption("CL");
    return lamp;
  }

  TQZVexoBitBtn* Button(QWidget* row, const char* name, const char* key, int left, int top, int width,
                        int height) const {
    auto* button = new TQZVexoBitBtn(row);
    button->setObjectName(name);
    button->SetBounds(S(left), S(top), S(width), S(height));
    button->SetAnchors({.left = false, .top = true, .right = true, .bottom = false});
    button->SetFont(vcl::BoldFont(S(kRowFontPixels), vcl::clBlack));
    button->SetFontColor(vcl::clBlack);
    button->SetTabStop(false);
    // The button does not send a command by itself; the click goes to a handler. The clear button
    // depends on this, as its handler asks for confirmation before anything is sent.
    button->SetSendCommandOnClick(false);
    button->SetVirtualVexoSource(source);
    button->SetLang(lang);
    button->SetCaption(QString("$") + name);
    button->SetCaptionTranslate(key);
    return button;
  }
};

}  // namespace

// Fills the OBD panel group by group: trims, switches, thresholds, the two banks' targets and
// ranges, the clear button and the advanced bar. The local lambdas each make one kind of row and
// store the controls in the members passed by reference, so later code can reach them by name.
void TFormAutoAdaptacja::BuildObdRows() {
  const RowMaker m{PanelAdaptacjaOBD, QZVirtualVexoSource1, &LangTranslator, S};

  // The captions of bank 1 and bank 2 start out equal, since both use the same key; ComposeTexts
  // adds the bank digit. The series name must match the chart series, because the check box's name
  // is built from it.
  const auto trim = [&](const char* row_name, const char* label_name, const char* key, const char* hint,
                        const char* value_name, int number, const char* series, const char* unit_name,
                        TQZVexoLabel*& label, TQZVexoLabelValue*& value, vcl::Label*& unit, TQZVexoCheckBox*& chart) {
    TQZVexoPanel* row = m.Row(row_name, kLineRow);
    label = m.Label(row, label_name, key, hint);
    value = m.Value(row, value_name, number, "0.0;-0.0;0.0", kValueLeft, kValueWidth, vcl::clNavy, hint);
    chart = m.ChartBox(row, series);
    unit = m.Unit(row, unit_name, "[%]");
    return row;
  };
  PanelSTFT_B1 = trim("PanelSTFT_B1", "LabelSTFT_B1", kKeyShortTermTrim, kKeyShortTermTrimHint, "QZVexoLabelValue1",
                      800, "STFT_B1", "Label1", LabelSTFT_B1, QZVexoLabelValue1, Label1, CheckBoxSTFT_B1);
  PanelLTFT_B1 = trim("PanelLTFT_B1", "LabelLTFT_B1", kKeyLongTermTrim, kKeyLongTermTrimHint, "QZVexoLabelValue2", 801,
                      "LTFT_B1", "Label2", LabelLTFT_B1, QZVexoLabelValue2, Label2, CheckBoxLTFT_B1);
  PanelSTFT_B2 = trim("PanelSTFT_B2", "LabelSTFT_B2", kKeyShortTermTrim, kKeyShortTermTrimHint, "QZVexoLabelValue3",
                      803, "STFT_B2", "Label3", LabelSTFT_B2, QZVexoLabelValue3, Label3, CheckBoxSTFT_B2);
  PanelLTFT_B2 = trim("PanelLTFT_B2", "LabelLTFT_B2", kKeyLongTermTrim, kKeyLongTermTrimHint, "QZVexoLabelValue4", 804,
                      "LTFT_B2", "Label4", LabelLTFT_B2, QZVexoLabelValue4, Label4, CheckBoxLTFT_B2);

  // The one number serves twice: the row hides by it when the model lacks the parameter, and the
  // box switches it. The row starts hidden. A hint, where given, is attached to the row and not to
  // the label.
  const auto switch_row = [&](const char* row_name, int number, const char* label_name, const char* key,
                              const char* box_name, TQZVexoLabel*& label, TQZVexoCheckBox*& box,
                              const char* row_hint = nullptr) {
    TQZVexoPanel* row = m.Row(row_name, kLineRow, number, false, row_hint);
    label = m.Label(row, label_name, key);
    box = m.BoundBox(row, box_name, number);
    return row;
  };
  PanelOdwrotnaKorekcjaOBD =
      switch_row("PanelOdwrotnaKorekcjaOBD", 1336, "QZVexoLabel1", "1940", "QZVexoCheckBoxOdwrotnaKorekcjaOBD",
                 QZVexoLabel1, QZVexoCheckBoxOdwrotnaKorekcjaOBD);
  PanelAdaptacjaPrzyPetliOtwartej = switch_row("PanelAdaptacjaPrzyPetliOtwartej", 1357, "QZVexoLabel9", "1942",
                                               "QZVexoCheckBox1", QZVexoLabel9, QZVexoCheckBox1);
  PanelRedukcjaKorekcjiOBD = switch_row("PanelRedukcjaKorekcjiOBD", 2120, "QZVexoLabel13", "1943", "QZVexoCheckBox2",
                                        QZVexoLabel13, QZVexoCheckBox2, "1943_H");

  // The number again ties both the row and the edit to one parameter. The label and the unit move
  // down by 3 to stand level with the text in the taller edit; the unit, 16 high, then ends at 19
  // of the row's 22.
  const auto edit_row = [&](const char* row_name, int number, bool shown, const char* label_name, const char* key,
                            const char* edit_name, double step, const char* unit_name, const char* unit_text,
                            TQZVexoLabel*& label, TQZVexoRXSpinEdit*& edit, vcl::Label*& unit) {
    TQZVexoPanel* row = m.Row(row_name, kEditRow, number, shown);
    label = m.Label(row, label_name, key);
    label->SetTop(S(3));
    edit = m.Edit(row, edit_name, number, 0, step);
    unit = m.Unit(row, unit_name, unit_text);
    unit->SetTop(S(3));
    return row;
  };
  PanelProgWlaczeniaAdaptacjiOBD = edit_row("PanelProgWlaczeniaAdaptacjiOBD", 730, true, "QZVexoLabelS2_0", "1922",
                                            "RxSpinEditProgWlaczeniaAdaptacjiOBD", 1, "LabelS2_1", "[%]",
                                            QZVexoLabelS2_0, RxSpinEditProgWlaczeniaAdaptacjiOBD, LabelS2_1);
  PanelProgRPMWlaczeniaAdaptacjiOBD = edit_row("PanelProgRPMWlaczeniaAdaptacjiOBD", 1324, false, "QZVexoLabel5", "1941",
                                               "RXSpinEditProgRPMWlaczeniaAdaptacji", 100, "LabelRPM", "[rpm]",
                                               QZVexoLabel5, RXSpinEditProgRPMWlaczeniaAdaptacji, LabelRPM);

  // The bank rows' captions are composed at binding.
  const auto bank_edit_row = [&](const char* row_name, const char* label_name, const char* edit_name, int number,
                                 const char* unit_name, TQZVexoLabel*& label, TQZVexoRXSpinEdit*& edit,
                                 vcl::Label*& unit) {
    // No parameter number is passed for hiding, so these rows do not hide themselves; the
    // controller is handed them instead. The null key keeps the caption free for the text with its
    // bank.
    TQZVexoPanel* row = m.Row(row_name, kEditRow);
    label = m.Label(row, label_name, nullptr);
    label->SetTop(S(3));
    edit = m.Edit(row, edit_name, number, 0);
    unit = m.Unit(row, unit_name, "[%]");
    unit->SetTop(S(3));
    return row;
  };
  PanelZadanaKorekcjaB1 =
      bank_edit_row("PanelZadanaKorekcjaB1", "QZVexoLabelS3_0", "RXSpinEditZadanaKorekcjaWypadkowa1", 910, "LabelS3_1",
                    QZVexoLabelS3_0, RXSpinEditZadanaKorekcjaWypadkowa1, LabelS3_1);
  PanelZadanaKorekcjaB2 =
      bank_edit_row("PanelZadanaKorekcjaB2", "QZVexoLabelS4_0", "RXSpinEditZadanaKorekcjaWypadkowa2", 911, "LabelS4_1",
                    QZVexoLabelS4_0, RXSpinEditZadanaKorekcjaWypadkowa2, LabelS4_1);

  // Lays out a range as low value, sign and high value without gaps: 295 to 335, 335 to 350 and
  // 350 to 390. Each end is its own parameter, 914 and 915 for bank 1, 916 and 917 for bank 2.
  const auto range_row = [&](const char* row_name, const char* label_name, const char* low_name, int low,
                             const char* sign_name, const char* high_name, int high, const char* unit_name,
                             TQZVexoLabel*& label, TQZVexoLabelValue*& low_value, vcl::Label*& sign,
                             TQZVexoLabelValue*& high_value, vcl::Label*& unit) {
    TQZVexoPanel* row = m.Row(row_name, kLineRow);
    label = m.Label(row, label_name, nullptr);
    low_value = m.Value(row, low_name, low, "0;-0;0", 295, 40);
    sign = new vcl::Label(row);
    sign->setObjectName(sign_name);
    sign->SetAutoSize(false);
    sign->SetAlignment(vcl::TextAlign::Center);
    sign->SetBounds(S(335), 0, S(15), S(kLineRow));
    sign->SetAnchors({.left = false, .top = true, .right = true, .bottom = false});
    sign->SetFont(vcl::BoldFont(S(kRowFontPixels), vcl::clNavy));
    // The division sign stands for "to" between the ends, as in -10 ÷ 10. SetLanguage sets it
    // again and uses a hyphen for some languages, so the labels must stay reachable as LabelS5_2
    // and LabelS6_2.
    sign->SetCaption(QString(QChar(0x00F7)));
    high_value = m.Value(row, high_name, high, "0;-0;0", 350, 40);
    unit = m.Unit(row, unit_name, "[%]");
    return row;
  };
  PanelAkceptowanyZakresB1 = range_row("PanelAkceptowanyZakresB1", "QZVexoLabelS5_0", "QZVexoLabelValueS5_1", 914,
                                       "LabelS5_2", "QZVexoLabelValueS5_3", 915, "LabelS5_4", QZVexoLabelS5_0,
                                       QZVexoLabelValueS5_1, LabelS5_2, QZVexoLabelValueS5_3, LabelS5_4);
  PanelAkceptowanyZakresB2 = range_row("PanelAkceptowanyZakresB2", "QZVexoLabelS6_0", "QZVexoLabelValueS6_1", 916,
                                       "LabelS6_2", "QZVexoLabelValueS6_3", 917, "LabelS6_4", QZVexoLabelS6_0,
                                       QZVexoLabelValueS6_1, LabelS6_2, QZVexoLabelValueS6_3, LabelS6_4);

  PanelButtonKasujAdaptacje = m.PlainRow("PanelButtonKasujAdaptacje", kButtonRow);
  BitBtnKasujAdaptacje =
      m.Button(PanelButtonKasujAdaptacje, "BitBtnKasujAdaptacje", kKeyClearAdaptation, 250, 1, 186, 25);
  BitBtnKasujAdaptacje->SetOnClick(vcl::NotifyEvent(this, &TFormAutoAdaptacja::BitBtnKasujAdaptacjeClick));

  // The advanced bar at the panel's foot, over the rows.
  PanelButtonZaawansowane = new vcl::Panel(PanelAdaptacjaOBD);
  PanelButtonZaawansowane->setObjectName("PanelButtonZaawansowane");
  PanelButtonZaawansowane->SetBevelOuter(vcl::BevelCut::None);
  PanelButtonZaawansowane->SetCaption(QString());
  // The bar is 16 high, so it starts at 270 - 16 = 254, where 270 is the panel height set in
  // BuildFrame; the two must change together. It is placed by bounds and not by alignment, and the
  // bottom anchor keeps it at the foot when the panel's height changes.
  PanelButtonZaawansowane->SetBounds(0, S(270 - 16), S(kRowWidth), S(16));
  PanelButtonZaawansowane->SetAnchors({.left = true, .top = false, .right = true, .bottom = true});
  // Opaque, so that it hides the row it lies over when the group is folded.
  PanelButtonZaawansowane->SetColor(vcl::clBtnFace);
  ButtonZaawansowane = new vcl::SpeedButton(PanelButtonZaawansowane);
  ButtonZaawansowane->setObjectName("ButtonZaawansowane");
  ButtonZaawansowane->SetBounds(0, 0, S(kRowWidth), S(15));
  ButtonZaawansowane->SetFlat(true);
  ButtonZaawansowane->setToolButtonStyle(Qt::ToolButtonIconOnly);
  // This image and the next stay hidden and serve as stores for the two arrow pictures. The button
  // shows a copy of one as its glyph, and the controller is given the button and both images.
  ImageStrzalkaDoDolu = new vcl::Image(PanelButtonZaawansowane);
  ImageStrzalkaDoDolu->setObjectName("ImageStrzalkaDoDolu");
  ImageStrzalkaDoDolu->SetBounds(0, 0, S(13), S(9));
  ImageStrzalkaDoDolu->SetPicture(ArrowPicture(S(13), S(9), true));
  ImageStrzalkaDoDolu->SetVisible(false);
  ImageStrzalkaDoGory = new vcl::Image(PanelButtonZaawansowane);
  ImageStrzalkaDoGory->setObjectName("ImageStrzalkaDoGory");
  ImageStrzalkaDoGory->SetBounds(S(15), 0, S(13), S(9));
  ImageStrzalkaDoGory->SetPicture(ArrowPicture(S(13), S(9), false));
  ImageStrzalkaDoGory->SetVisible(false);
  ButtonZaawansowane->SetGlyph(ImageStrzalkaDoDolu->GetPicture());
  // The rows are siblings of the bar, so it has to be on top of them to cover the one it overlaps.
  PanelButtonZaawansowane->raise();
}

// Fills the NDR4 panel. Rows that depend on the model start hidden and carry the number of the
// parameter that decides about them; the first two and the sounds have none.
void TFormAutoAdaptacja::BuildNdr4Rows() {
  const RowMaker m{PanelAdaptacjaNDR4, QZVirtualVexoSource1, &LangTranslator, S};

  PanelNDR4_STFT = m.Row("PanelNDR4_STFT", kLineRow);
  // Built by hand and not with RowMaker::Label, because it differs in nearly everything: centred,
  // red, in the smaller window font, and hidden at the start. It shares the row with the trim
  // label, in the space to its left.
  LabelRozgrzewanieSilnika = new TQZVexoLabel(PanelNDR4_STFT);
  {
    TQZVexoLabel* warm_up = LabelRozgrzewanieSilnika;
    warm_up->setObjectName("LabelRozgrzewanieSilnika");
    warm_up->SetAutoSize(false);
    warm_up->SetAlignment(vcl::TextAlign::Center);
    warm_up->SetBounds(0, 0, S(186), S(kLabelHeight));
    warm_up->SetFont(vcl::BoldFont(S(kWindowFontPixels), vcl::clRed));
    warm_up->SetFontColor(vcl::clRed);
    warm_up->SetVirtualVexoSource(QZVirtualVexoSource1);
    warm_up->SetLang(&LangTranslator);
    warm_up->SetCaptionTranslate("1916");
    warm_up->SetParentShowHint(false);
    warm_up->SetShowHint(true);
    warm_up->SetHintTranslate("1916_H");
    warm_up->SetVisible(false);
  }
  // The row is packed from left to right: the warm-up text from 0 to 186, this label from 207 to
  // 246, the lamp from 252 to 280 and the value from 283. The label gets only 39 design pixels, so
  // a longer caption would not fit.
  LabelSTFT_NDR4 = m.Label(PanelNDR4_STFT, "LabelSTFT_NDR4", kKeyShortTermTrim, kKeyShortTermTrimHint, 207, 39);
  LabelSTFT_NDR4->SetTransparent(true);
  ShapeNDR4PetlaOtwarta = m.Lamp(PanelNDR4_STFT, "ShapeNDR4PetlaOtwarta", "LabelOfShapeNDR4PetlaOtwarta",
                                 LabelOfShapeNDR4PetlaOtwarta, 252);
  QZVexoLabelValue14 = m.Value(PanelNDR4_STFT, "QZVexoLabelValue14", 806, "0.0;-0.0;0.0", kValueLeft, kValueWidth,
                               vcl::clNavy, kKeyShortTermTrimHint);
  CheckBoxNDR4_STFT = m.ChartBox(PanelNDR4_STFT, "NDR4_STFT");
  LabelNDR4_STFTUnit = m.Unit(PanelNDR4_STFT, "LabelNDR4_STFTUnit", "[%]");

  PanelChwilowaOdchylkaNDR4 = m.Row("PanelChwilowaOdchylkaNDR4", kLineRow);
  QZVexoLabel7 = m.Label(PanelChwilowaOdchylkaNDR4, "QZVexoLabel7", "1823", kKeyDeviationHint);
  // The controller writes the deviation itself: no parameter.
  LabelValueIOdchylkaNDR4 = m.Value(PanelChwilowaOdchylkaNDR4, "LabelValueIOdchylkaNDR4", -1, "0.0;-0.0;0.0",
                                    kValueLeft, kValueWidth, vcl::clNavy, kKeyDeviationHint);
  CheckBoxNDR4_Odchylka = m.ChartBox(PanelChwilowaOdchylkaNDR4, "NDR4_Odchylka");
  LabelOdchylkaUnit = m.Unit(PanelChwilowaOdchylkaNDR4, "LabelOdchylkaUnit", "[%]");

  PanelOdchylkaAktywujacaAdaptacjeNDR4 = m.Row("PanelOdchylkaAktywujacaAdaptacjeNDR4", kEditRow, 1328, false, "1820_H");
  QZVexoLabel8 = m.Label(PanelOdchylkaAktywujacaAdaptacjeNDR4, "QZVexoLabel8", "1820");
  QZVexoLabel8->SetTop(S(3));
  LabelPlusMinus = m.Unit(PanelOdchylkaAktywujacaAdaptacjeNDR4, "LabelPlusMinus", "+/-", 315);
  LabelPlusMinus->SetAlignment(vcl::TextAlign::Center);
  // This replaces the bounds Unit gave, including the 315 passed above: the sign now covers 285 up
  // to the edit at 343, 58 wide, and is centred there, directly in front of the number it belongs
  // to.
  LabelPlusMinus->SetBounds(S(285), S(3), S(kEditLeft - 285), S(kRowFontPixels + 3));
  QZVexoRXSpinEdit1 = m.Edit(PanelOdchylkaAktywujacaAdaptacjeNDR4, "QZVexoRXSpinEdit1", 1328, 0);
  LabelOdchylkaAktywujacaUnit = m.Unit(PanelOdchylkaAktywujacaAdaptacjeNDR4, "LabelOdchylkaAktywujacaUnit", "[%]");
  LabelOdchylkaAktywujacaUnit->SetTop(S(3));

  PanelProgMieszankiSondyLambda = m.Row("PanelProgMieszankiSondyLambda", kEditRow, 823, false, "1825_H");
  QZVexoLabel4 = m.Label(PanelProgMieszankiSondyLambda, "QZVexoLabel4", "1825");
  QZVexoLabel4->SetTop(S(3));
  // One decimal and a step of 0.1, since the threshold is in volts and whole steps would be too
  // coarse.
  EditProgMieszankiSondyLambda = m.Edit(PanelProgMieszankiSondyLambda, "EditProgMieszankiSondyLambda", 823, 1, 0.1);
  LabelVolt = m.Unit(PanelProgMieszankiSondyLambda, "LabelVolt", "[V]");
  LabelVolt->SetTop(S(3));

  // The same number, 813, decides whether the row is available and is switched by its box; the row
  // for 825 below works the same way.
  PanelAsystentAdaptacjiNDR4 = m.Row("PanelAsystentAdaptacjiNDR4", kLineRow, 813, false, "1824_H");
  QZVexoLabel12 = m.Label(PanelAsystentAdaptacjiNDR4, "QZVexoLabel12", "1824");
  CheckBoxAsystentAdaptacji = m.BoundBox(PanelAsystentAdaptacjiNDR4, "CheckBoxAsystentAdaptacji", 813);

  PanelAutoStop = m.Row("PanelAutoStop", kLineRow, 825, false, "1827_H");
  QZVexoLabel11 = m.Label(PanelAutoStop, "QZVexoLabel11", "1827");
  CheckBoxAutoStop = m.BoundBox(PanelAutoStop, "CheckBoxAutoStop", 825);

  // Shown with the deviation row: both need the NDR4 adaptation's deviation.
  PanelStanZebraniaMapyBenzynowej = m.Row("PanelStanZebraniaMapyBenzynowej", kMapStateRow, 1328, false, "1821_H");
  QZVexoLabel6 = m.Label(PanelStanZebraniaMapyBenzynowej, "QZVexoLabel6", "1821");
  QZVexoLabel6->SetTop(S(5));
  ShapeStanZebraniaMapy = new vcl::Shape(PanelStanZebraniaMapyBenzynowej);
  ShapeStanZebraniaMapy->setObjectName("ShapeStanZebraniaMapy");
  ShapeStanZebraniaMapy->SetShape(vcl::ShapeType::Circle);
  ShapeStanZebraniaMapy->SetBrushColor(vcl::clBtnFace);
  // The circle runs from 302 to 324, so its centre at 313 is also the centre of the value column,
  // which reaches from 283 to 343.
  ShapeStanZebraniaMapy->SetBounds(S(302), S(2), S(22), S(22));
  ShapeStanZebraniaMapy->SetAnchors({.left = false, .top = true, .right = true, .bottom = false});
  // No click handler is attached here; the button is handed to the controller, along with the
  // circle.
  ButtonPokazStanZebraniaMapyBenz =
      m.Button(PanelStanZebraniaMapyBenzynowej, "ButtonPokazStanZebraniaMapyBenz", "1822", 347, 0, 80, 25);

  PanelDzwiekiNDR4 = m.PlainRow("PanelDzwiekiNDR4", kSoundRow);
  QZVexoLabel10 = m.Label(PanelDzwiekiNDR4, "QZVexoLabel10", "1830");
  QZVexoLabel10->SetTop(S(14));
  // Makes one sound button. The four lefts are 40 apart, equal to the width, so the buttons touch
  // and the last ends at 444, inside the row's 446. Only the hint's display is switched on here;
  // its text comes from ComposeTexts.
  const auto sound = [&](const char* name, int left, SoundMark mark) {
    auto* button = new vcl::SpeedButton(PanelDzwiekiNDR4);
    button->setObjectName(name);
    button->SetBounds(S(left), S(2), S(40), S(40));
    button->SetAnchors({.left = false, .top = true, .right = true, .bottom = false});
    button->SetGlyph(SoundPicture(S(32), mark));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->SetShowHint(true);
    return button;
  };
  // The mark drawn on a button must agree with the sample its click handler plays and with its
  // hint; these are set in three separate places and matched only by the button's number.
  ButtonAudio1 = sound("ButtonAudio1", 284, SoundMark::kCollected);
  ButtonAudio2 = sound("ButtonAudio2", 324, SoundMark::kCollecting);
  ButtonAudio3 = sound("ButtonAudio3", 364, SoundMark::kLower);
  ButtonAudio4 = sound("ButtonAudio4", 404, SoundMark::kRaise);
  ButtonAudio1->SetOnClick(vcl::NotifyEvent(this, &TFormAutoAdaptacja::ButtonAudio1Click));
  ButtonAudio2->SetOnClick(vcl::NotifyEvent(this, &TFormAutoAdaptacja::ButtonAudio2Click));
  ButtonAudio3->SetOnClick(vcl::NotifyEvent(this, &TFormAutoAdaptacja::ButtonAudio3Click));
  ButtonAudio4->SetOnClick(vcl::NotifyEvent(this, &TFormAutoAdaptacja::ButtonAudio4Click));
}

// Fills the group with the data read over OBD. The first two rows are made one by one because they
// hold a button and a lamp; the others come from value_row.
void TFormAutoAdaptacja::BuildObdDataRows() {
  const RowMaker m{GroupBoxDaneOBD, QZVirtualVexoSource1, &LangTranslator, S};

  QZVexoPanel1 = m.Row("QZVexoPanel1", kMapStateRow);
  // Narrower than the label column, 210 wide, to leave room for the button from 215 to 280, just
  // before the value at 283.
  LabelOBDLiczbaBledow = m.Label(QZVexoPanel1, "LabelOBDLiczbaBledow", "1910", nullptr, 0, 210);
  LabelOBDLiczbaBledow->SetTop(S(5));
  ButtonPokarzBledyOBD = m.Button(QZVexoPanel1, "ButtonPokarzBledyOBD", kKeyShowTroubleCodes, 215, 0, 65, 25);
  ButtonPokarzBledyOBD->SetOnClick(vcl::NotifyEvent(this, &TFormAutoAdaptacja::ButtonPokarzBledyOBDClick));
  QZVexoLabelValue7 = m.Value(QZVexoPanel1, "QZVexoLabelValue7", 651, "0;-0;0");
  QZVexoLabelValue7->SetTop(S(3));
  CheckBoxOBDLiczbaBledow = m.ChartBox(QZVexoPanel1, "OBDLiczbaBledow");
  // Moves the panel around the check box, not the box itself, 4 down so that its 17 pixels stand
  // near the middle of the 26 high row.
  CheckBoxOBDLiczbaBledow->parentWidget()->setGeometry(S(kChartPanelLeft), S(4), S(kChartPanelWidth),
                                                       S(kChartPanelHeight));

  QZVexoPanel14 = m.Row("QZVexoPanel14", kLineRow);
  LabelOBDPetlaOtwarta = new vcl::Label(QZVexoPanel14);
  LabelOBDPetlaOtwarta->setObjectName("LabelOBDPetlaOtwarta");
  LabelOBDPetlaOtwarta->SetAutoSize(false);
  LabelOBDPetlaOtwarta->SetAlignment(vcl::TextAlign::Right);
  LabelOBDPetlaOtwarta->SetBounds(0, 0, S(kLabelColumnWidth), S(kLabelHeight));
  LabelOBDPetlaOtwarta->SetAnchors({.left = false, .top = true, .right = true, .bottom = false});
  LabelOBDPetlaOtwarta->SetFont(vcl::BoldFont(S(kRowFontPixels), vcl::clBlack));
  // Starts empty and has no translation key: the text depends on the state of the loop, and the
  // controller is given this label along with the lamp.
  LabelOBDPetlaOtwarta->SetCaption(QString());
  ShapeOBDPetlaOtwarta =
      m.Lamp(QZVexoPanel14, "ShapeOBDPetlaOtwarta", "LabelOfShapeOBDPetlaOtwarta", LabelOfShapeOBDPetlaOtwarta, 299);
  CheckBoxOBDPetlaZamknieta = m.ChartBox(QZVexoPanel14, "OBDPetlaZamknieta");

  // The unit and the chart box are optional and passed as pointers to members; null means the row
  // has none, and then the matching name may be null too. The label and the value are required and
  // so are references.
  const auto value_row = [&](const char* row_name, const char* label_name, const char* key, const char* hint,
                             const char* value_name, int number, const char* format, vcl::TColor colour,
                             const char* series, const char* unit_name, TQZVexoLabel*& label, TQZVexoLabelValue*& value,
                             vcl::Label** unit, TQZVexoCheckBox** chart) {
    TQZVexoPanel* row = m.Row(row_name, kLineRow);
    label = m.Label(row, label_name, key, hint);
    value = m.Value(row, value_name, number, format, kValueLeft, kValueWidth, colour, hint);
    // The test also protects the null series name of the rows without a chart, which must not
    // reach the name built in ChartBox.
    if (chart) *chart = m.ChartBox(row, series);
    if (unit) *unit = m.Unit(row, unit_name, "[%]");
    return row;
  };
  const char* trim = "0.0;-0.0;0.0";
  QZVexoPanel2 = value_row("QZVexoPanel2", "LabelOBD_STFT_B1", kKeyShortTermTrim, kKeyShortTermTrimHint,
                           "QZVexoLabelValue8", 653, trim, vcl::clNavy, "OBD_STFT_B1", "Label5", LabelOBD_STFT_B1,
                           QZVexoLabelValue8, &Label5, &CheckBoxOBD_STFT_B1);
  QZVexoPanel3 = value_row("QZVexoPanel3", "LabelOBD_LTFT_B1", kKeyLongTermTrim, kKeyLongTermTrimHint,
                           "QZVexoLabelValue9", 654, trim, vcl::clNavy, "OBD_LTFT_B1", "Label6", LabelOBD_LTFT_B1,
                           QZVexoLabelValue9, &Label6, &CheckBoxOBD_LTFT_B1);
  // A resulting correction row, in another colour and without a chart box. It has no key because
  // its caption includes the bank, so ComposeTexts writes it; the row for bank 2 below is alike.
  QZVexoPanel11 = value_row("QZVexoPanel11", "QZVexoLabel2", nullptr, nullptr, "QZVexoLabelValue5", 665, trim,
                            vcl::clFuchsia, nullptr, "Label10", QZVexoLabel2, QZVexoLabelValue5, &Label10, nullptr);
  QZVexoPanel9 = value_row("QZVexoPanel9", "LabelOBD_STFT_B2", kKeyShortTermTrim, kKeyShortTermTrimHint,
                           "QZVexoLabelValue11", 660, trim, vcl::clNavy, "OBD_STFT_B2", "Label7", LabelOBD_STFT_B2,
                           QZVexoLabelValue11, &Label7, &CheckBoxOBD_STFT_B2);
  QZVexoPanel10 = value_row("QZVexoPanel10", "LabelOBD_LTFT_B2", kKeyLongTermTrim, kKeyLongTermTrimHint,
                            "QZVexoLabelValue6", 661, trim, vcl::clNavy, "OBD_LTFT_B2", "Label8", LabelOBD_LTFT_B2,
                            QZVexoLabelValue6, &Label8, &CheckBoxOBD_LTFT_B2);
  QZVexoPanel13 = value_row("QZVexoPanel13", "QZVexoLabel3", nullptr, nullptr, "QZVexoLabelValue12", 666, trim,
                            vcl::clFuchsia, nullptr, "Label12", QZVexoLabel3, QZVexoLabelValue12, &Label12, nullptr);
  QZVexoPanel4 =
      value_row("QZVexoPanel4", "LabelOBDObroty", "1913", nullptr, "QZVexoLabelValue10", 655, "0;-0;0", vcl::clNavy,
                "OBDObroty", nullptr, LabelOBDObroty, QZVexoLabelValue10, nullptr, &CheckBoxOBDObroty);
}

// Creates the controller and passes it the controls by raw pointer; the window goes on owning
// them. It has to run after all the builders, since a member not yet built would be handed over
// uninitialised or null. A control added to the window that the controller must drive needs a line
// here.
void TFormAutoAdaptacja::HandOverToController() {
  // The one controller: a new one replaces any held before.
  GuiAutoAdaptacja().reset(new TGuiAutoAdaptacja());
  TGuiAutoAdaptacja& gui = *GuiAutoAdaptacja();
  // The scale, the window and the parts that make up its height are set first, because
  // UpdateHeight is called in the middle of this sequence.
  gui.SetDesignScale(S);
  gui.SetForm(this);
  gui.SetShapeOBDNowaRamka(ShapeOBDNowaRamka);
  gui.SetLabelStatus(LabelStatus);
  gui.SetLabelOBDPetlaOtwarta(LabelOBDPetlaOtwarta);
  gui.SetShapeOBDPetlaOtwarta(ShapeOBDPetlaOtwarta);
  gui.SetLabelOfShapeOBDPetlaOtwarta(LabelOfShapeOBDPetlaOtwarta);
  gui.SetLabelSTFT_NDR4(LabelSTFT_NDR4);
  gui.SetLabelRozgrzewanieSilnika(LabelRozgrzewanieSilnika);
  gui.SetShapeNDR4PetlaOtwarta(ShapeNDR4PetlaOtwarta);
  gui.SetLabelOfShapeNDR4PetlaOtwarta(LabelOfShapeNDR4PetlaOtwarta);
  gui.SetPanelWithConstraints(PanelWithConstraints);
  gui.SetGroupBoxWybor(GroupBoxWybor);
  gui.SetGroupBoxAdaptacja(GroupBoxAdaptacja);
  gui.SetGroupBoxDaneOBD(GroupBoxDaneOBD);
  gui.SetPanelStatus(PanelStatus);
  // The window's height fits the groups before the rest is handed over.
  gui.UpdateHeight();
  gui.SetCheckBoxAdaptacjaWlaczona(CheckBoxAdaptacjaWlaczona);
  gui.SetRadioButtonAdaptacjaOBD(RadioButtonAdaptacjaOBD);
  gui.SetRadioButtonAdaptacjaNDR4(RadioButtonAdaptacjaNDR4);
  gui.SetButtonZaawansowane(ButtonZaawansowane);
  gui.SetImageStrzalkaDoDolu(ImageStrzalkaDoDolu);
  gui.SetImageStrzalkaDoGory(ImageStrzalkaDoGory);
  gui.SetCheckBoxAsystentAdaptacji(CheckBoxAsystentAdaptacji);
  gui.SetButtonPokazStanZebraniaMapyBenz(ButtonPokazStanZebraniaMapyBenz);
  gui.SetShapeStanZebraniaMapy(ShapeStanZebraniaMapy);
  gui.SetRxSpinEditProgWlaczeniaAdaptacjiOBD(RxSpinEditProgWlaczeniaAdaptacjiOBD);
  gui.SetLabelValueIOdchylkaNDR4(LabelValueIOdchylkaNDR4);
  gui.SetPanelAdaptacjaOBD(PanelAdaptacjaOBD);
  gui.SetPanelAdaptacjaNDR4(PanelAdaptacjaNDR4);
  gui.SetPanelZadanaKorekcjaB1(PanelZadanaKorekcjaB1);
  gui.SetPanelZadanaKorekcjaB2(PanelZadanaKorekcjaB2);
  gui.SetPanelAkceptowanyZakresB1(PanelAkceptowanyZakresB1);
  gui.SetPanelAkceptowanyZakresB2(PanelAkceptowanyZakresB2);
  gui.SetPanelAdaptacjaPrzyPetliOtwartej(PanelAdaptacjaPrzyPetliOtwartej);
  gui.SetPanelRedukcjaKorekcjiOBD(PanelRedukcjaKorekcjiOBD);
  gui.SetPanelProgWlaczeniaAdaptacjiOBD(PanelProgWlaczeniaAdaptacjiOBD);
  gui.SetPanelOdwrotnaKorekcjaOBD(PanelOdwrotnaKorekcjaOBD);
  gui.SetPanelProgRPMWlaczeniaAdaptacjiOBD(PanelProgRPMWlaczeniaAdaptacjiOBD);
  gui.SetPanelButtonKasujAdaptacje(PanelButtonKasujAdaptacje);
  gui.SetPanelButtonZaawansowane(PanelButtonZaawansowane);
  gui.SetPanelSTFT_B1(PanelSTFT_B1);
  gui.SetPanelLTFT_B1(PanelLTFT_B1);
  gui.SetPanelSTFT_B2(PanelSTFT_B2);
  gui.SetPanelLTFT_B2(PanelLTFT_B2);
  gui.SetPanelOdchylkaAktywujacaAdaptacjeNDR4(PanelOdchylkaAktywujacaAdaptacjeNDR4);
  gui.SetPanelAsystentAdaptacjiNDR4(PanelAsystentAdaptacjiNDR4);
  gui.SetPanelAutoStop(PanelAutoStop);
  gui.SetPanelNDR4_STFT(PanelNDR4_STFT);
  gui.SetPanelChwilowaOdchylkaNDR4(PanelChwilowaOdchylkaNDR4);
  gui.SetPanelStanZebraniaMapyBenzynowej(PanelStanZebraniaMapyBenzynowej);
  gui.SetPanelDzwiekiNDR4(PanelDzwiekiNDR4);
  gui.SetPanelProgMieszankiSondyLambda(PanelProgMieszankiSondyLambda);
  gui.SetEditProgMieszankiSondyLambda(EditProgMieszankiSondyLambda);

  // The controls enabled and disabled with the OBD link, then those of the
  // adaptation's settings, each list in its order.
  std::vector<vcl::Component*> controls = {LabelOBDLiczbaBledow,
                                           ButtonPokarzBledyOBD,
                                           LabelOBDPetlaOtwarta,
                                           LabelOfShapeOBDPetlaOtwarta,
                                           QZVexoLabelValue7,
                                           LabelOBD_STFT_B1,
                                           QZVexoLabelValue8,
                                           LabelOBD_LTFT_B1,
                                           QZVexoLabelValue9,
                                           LabelOBD_STFT_B2,
                                           QZVexoLabelValue11,
                                           LabelOBD_LTFT_B2,
                                           QZVexoLabelValue6,
                                           LabelOBDObroty,
                                           QZVexoLabelValue10,
                                           LabelSTFT_B1,
                                           QZVexoLabelValue1,
                                           LabelLTFT_B1,
                                           QZVexoLabelValue2,
                                           LabelSTFT_B2,
                                           QZVexoLabelValue3,
                                           LabelLTFT_B2,
                                           QZVexoLabelValue4,
                                           Label1,
                                           Label2,
                                           Label3,
                                           Label4,
                                           Label5,
                                           Label6,
                                           Label7,
                                           Label8,
                                           QZVexoLabel2,
                                           QZVexoLabelValue5,
                                           Label10,
                                           QZVexoLabel3,
                                           QZVexoLabelValue12,
                                           Label12};
  gui.SetObdDataControls(controls);
  controls.clear();
  // The lists overlap on purpose: the loop label with its lamp text and the four trim rows appear
  // in both, as they show OBD data and belong to the adaptation as well. A control added to a trim
  // row therefore belongs in both lists.
  controls = {LabelOBDPetlaOtwarta,
              LabelOfShapeOBDPetlaOtwarta,
              QZVexoLabelS2_0,
              RxSpinEditProgWlaczeniaAdaptacjiOBD,
              LabelS2_1,
              QZVexoLabelS3_0,
              RXSpinEditZadanaKorekcjaWypadkowa1,
              LabelS3_1,
              QZVexoLabelS4_0,
              RXSpinEditZadanaKorekcjaWypadkowa2,
              LabelS4_1,
              QZVexoLabelS5_0,
              QZVexoLabelValueS5_1,
              LabelS5_2,
              QZVexoLabelValueS5_3,
              LabelS5_4,
              QZVexoLabelS6_0,
              QZVexoLabelValueS6_1,
              LabelS6_2,
              QZVexoLabelValueS6_3,
              LabelS6_4,
              LabelSTFT_B1,
              QZVexoLabelValue1,
              LabelLTFT_B1,
              QZVexoLabelValue2,
              LabelSTFT_B2,
              QZVexoLabelValue3,
              LabelLTFT_B2,
              QZVexoLabelValue4,
              Label1,
              Label2,
              Label3,
              Label4,
              BitBtnKasujAdaptacje};
  gui.SetAdaptationControls(controls);
}

// Fetched anew at each use and null when there is no oscilloscope, so every caller checks it. The
// window does not own it.
TGuiOscyloskop* TFormAutoAdaptacja::Oscyloskop() const {
  return GuiOscyloskop().get();
}

// A function stored in current_model_ takes precedence over the application's controller. The
// result may be null, and OnPlaybackEnded passes it on to SetVirtualVexo as it is.
boost::shared_ptr<TAVirtualVexo> TFormAutoAdaptacja::CurrentModel() const {
  if (current_model_) return current_model_();
  if (TKontrolerAplikacji* application = GetKontrolerAplikacji()) return application->GetVirtualVexo();
  return nullptr;
}

// Binds the window, the controller and the texts to a model, which may be null. While played_back_
// is set the argument is ignored, yet the rest still runs, with the recorded model in model_.
// Callers that want another model bound must therefore clear the flag first, as OnPlaybackEnded
// does.
void TFormAutoAdaptacja::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  // While a recording plays the window stays on its model.
  if (!played_back_) {
    // The source receives a plain pointer, so it is switched to the new model before the
    // assignment to model_ below lets go of the old one; the other way round it could briefly
    // point at a deleted object.
    QZVirtualVexoSource1->SetVirtualVexo(model.get());
    QZVirtualVexoSource1->Initialize();
    model_ = std::move(model);
    // Taken from model_, because model has just been moved from. It is null when the model is of
    // another kind or there is none, and ComposeTexts then leaves the model's name out.
    model2_ = dynamic_cast<TVexo_v2*>(model_.get());
  }
  // The controller subscribes to the oscilloscope first, so its handlers
  // run before the window's on every playback notice.
  if (GuiAutoAdaptacja()) GuiAutoAdaptacja()->SetVirtualVexo(model_);
  if (TGuiOscyloskop* oscilloscope = Oscyloskop()) {
    // When the oscilloscope has been replaced, Unsubscribe finds that the current one differs from
    // the stored one and only forgets the stored pointer, without touching an object that may be
    // gone.
    if (subscribed_to_ && subscribed_to_ != oscilloscope) Unsubscribe();
    oscilloscope->EventsStartOdtwarzania.AddSimpleEvent(TSimpleEvent(this, &TFormAutoAdaptacja::OnPlaybackStarted));
    oscilloscope->EventsStopOdtwarzania.AddSimpleEvent(TSimpleEvent(this, &TFormAutoAdaptacja::OnPlaybackEnded));
    subscribed_to_ = oscilloscope;
  }
  ComposeTexts();
}

// Takes the window's handlers off the oscilloscope; with no subscription it does nothing, so it
// may be called repeatedly. The stored pointer is compared by address first and used only when it
// is the current oscilloscope.
void TFormAutoAdaptacja::Unsubscribe() {
  if (!subscribed_to_) return;
  // Only while the oscilloscope the window subscribed to still exists.
  if (Oscyloskop() == subscribed_to_) {
    subscribed_to_->EventsStartOdtwarzania.RemoveSimpleEvent(
        TSimpleEvent(this, &TFormAutoAdaptacja::OnPlaybackStarted));
    subscribed_to_->EventsStopOdtwarzania.RemoveSimpleEvent(TSimpleEvent(this, &TFormAutoAdaptacja::OnPlaybackEnded));
    // This handler is added only when playback starts, so removing it here matters when the window
    // is destroyed in the middle of a recording.
    subscribed_to_->EventsZmianaPozycji.RemoveSimpleEvent(TSimpleEvent(this, &TFormAutoAdaptacja::Process));
  }
  subscribed_to_ = nullptr;
}

namespace {

QString T(const char* key) {
  return vexo::ToQString(TranslateKey(key));
}

// A caption or hint with its bank: the text, a blank, the word for bank and
// the bank's digit.
QString WithBank(const QString& text, char bank) {
  // With the text "Trim" and the bank word "B" the result for bank 1 is "Trim B1". Nothing is put
  // between the word and the digit, so a blank wanted there must come with the translation.
  return text + " " + T(kKeyBank) + QChar::fromLatin1(bank);
}

}  // namespace

// Runs at the end of every binding and writes each text from its key, never by adding to what a
// control already shows, so repeating it is harmless. It covers the texts that need a bank digit
// or the model's name and those of the plain controls that have no translator.
void TFormAutoAdaptacja::ComposeTexts() {
  ButtonPokarzBledyOBD->SetCaption(T(kKeyShowTroubleCodes));
  BitBtnKasujAdaptacje->SetCaption(T(kKeyClearAdaptation));
  // A caption that cannot be set leaves the rest of them as they were; the
  // binding goes on with the hints.
  try {
    const struct {
      vcl::Label* label;
      const char* key;
      char bank;
    } captions[] = {
        {LabelOBD_STFT_B1, kKeyShortTermTrim, '1'},   {LabelOBD_LTFT_B1, kKeyLongTermTrim, '1'},
        {LabelOBD_STFT_B2, kKeyShortTermTrim, '2'},   {LabelOBD_LTFT_B2, kKeyLongTermTrim, '2'},
        {LabelSTFT_B1, kKeyShortTermTrim, '1'},       {LabelLTFT_B1, kKeyLongTermTrim, '1'},
        {LabelSTFT_B2, kKeyShortTermTrim, '2'},       {LabelLTFT_B2, kKeyLongTermTrim, '2'},
        {QZVexoLabel2, kKeyResultingCorrection, '1'}, {QZVexoLabel3, kKeyResultingCorrection, '2'},
        {QZVexoLabelS3_0, kKeyTargetCorrection, '1'}, {QZVexoLabelS4_0, kKeyTargetCorrection, '2'},
        {QZVexoLabelS5_0, kKeyAcceptedRange, '1'},    {QZVexoLabelS6_0, kKeyAcceptedRange, '2'},
    };
    // The rows are handled in the order of the table, so if one throws, those before it already
    // have their new captions.
    for (const auto& caption : captions) caption.label->SetCaption(WithBank(T(caption.key), caption.bank));
  } catch (const std::exception&) {
  }

  // The hints are composed from their keys every time, so the bank is
  // added once however often the window is bound.
  const struct {
    vcl::Label* label;
    vcl::Label* value;
    const char* key;
    char bank;
  } hints[] = {
      {LabelOBD_STFT_B1, QZVexoLabelValue8, kKeyShortTermTrimHint, '1'},
      {LabelOBD_LTFT_B1, QZVexoLabelValue9, kKeyLongTermTrimHint, '1'},
      {LabelOBD_STFT_B2, QZVexoLabelValue11, kKeyShortTermTrimHint, '2'},
      {LabelOBD_LTFT_B2, QZVexoLabelValue6, kKeyLongTermTrimHint, '2'},
      {LabelSTFT_B1, QZVexoLabelValue1, kKeyShortTermTrimHint, '1'},
      {LabelLTFT_B1, QZVexoLabelValue2, kKeyLongTermTrimHint, '1'},
      {LabelSTFT_B2, QZVexoLabelValue3, kKeyShortTermTrimHint, '2'},
      {LabelLTFT_B2, QZVexoLabelValue4, kKeyLongTermTrimHint, '2'},
  };
  for (const auto& hint : hints) hint.label->SetHint(WithBank(T(hint.key), hint.bank));
  // A second pass copies the finished hint from each label to its value, so the pair cannot differ
  // and each text is composed once.
  for (const auto& hint : hints) hint.value->SetHint(hint.label->GetHint());

  QString model_name;
  // Both the second generation model and its own controller can be missing; the name is then empty
  // and the title consists of the translated text and a trailing blank.
  if (model2_ && model2_->GetKontroler()) model_name = vexo::ToQString(model2_->GetKontroler()->GetModelName());
  GroupBoxAdaptacja->SetCaption(T("1815") + " " + model_name);
  SetCaption(T(kKeyAutoAdaptation));
  GroupBoxWybor->SetCaption(T(kKeyAutoAdaptation));
  CheckBoxAdaptacjaWlaczona->SetCaption(T("1810"));
  RadioButtonAdaptacjaOBD->SetCaption(T("1811"));
  RadioButtonAdaptacjaNDR4->SetCaption(T("1812"));
  // Has to come after the check box's caption is set, since it measures that text.
  FitSelectionRow();
  // The keys run against the buttons: the first button has 1834 and the fourth 1831, following the
  // samples and not the positions.
  ButtonAudio1->SetHint(T("1834"));
  ButtonAudio2->SetHint(T("1833"));
  ButtonAudio3->SetHint(T("1832"));
  ButtonAudio4->SetHint(T("1831"));

  // These labels have translations that may be wider than the label column. They are measured here
  // on every binding, when the captions may have changed.
  for (TQZVexoLabel* label : {QZVexoLabelS2_0, QZVexoLabel6, QZVexoLabel5, QZVexoLabel4}) {
    DopasujCaptionDoRozmiaru(label);
  }
}

// A translated on/off caption longer than the design's box (the Polish one
// in bold) would be cut: the box grows to its text and the line and the two
// mode buttons beside it move right by as much.
void TFormAutoAdaptacja::FitSelectionRow() {
  const int design_width = S(136);
  // The box never gets narrower than the design's 136, so the shift is 0 or more. At a scale of
  // one, a caption that needs 160 gives a shift of 24, and the line and the two buttons go to 179,
  // 199 and 324.
  const int width = std::max(design_width, CheckBoxAdaptacjaWlaczona->sizeHint().width());
  const int shift = width - design_width;
  CheckBoxAdaptacjaWlaczona->SetWidth(width);
  // The positions are counted from the design's values and not from where the controls stand now,
  // so repeated calls do not push them further to the right.
  Bevel1->SetLeft(S(155) + shift);
  RadioButtonAdaptacjaOBD->SetLeft(S(175) + shift);
  RadioButtonAdaptacjaNDR4->SetLeft(S(300) + shift);
}

// Makes a caption fit the label column by trying two font sizes and, if both are too wide, letting
// the label grow. A null label is ignored.
void TFormAutoAdaptacja::DopasujCaptionDoRozmiaru(TQZVexoLabel* label) {
  if (!label) return;
  // Sets the font and reports whether the text now fits the column. The font stays set even when
  // the answer is no, so after two failures the label keeps the small one.
  const auto fit = [this, label](int points) {
    vcl::Font font = label->GetFont();
    font.SetHeight(S(PointsToDesignPixels(points)));
    label->SetFont(font);
    label->SetLeft(0);
    return QFontMetrics(label->font()).horizontalAdvance(label->GetCaption()) <= S(kLabelColumnWidth);
  };
  // Undoes a growth left by an earlier call, so each fitting starts from the column's width and
  // not from the last result. The top is kept, as the rows place their labels differently.
  label->SetAutoSize(false);
  label->SetBounds(0, label->GetTop(), S(kLabelColumnWidth), S(kLabelHeight));
  if (fit(kFitPoints)) return;
  if (fit(kFitSmallPoints)) return;
  // Too long even then: the label grows to the right over the row.
  label->SetAutoSize(true);
  // Set again after the automatic sizing, so that the label begins at the row's left edge and any
  // extra width goes to the right.
  label->SetLeft(0);
}

// The source goes first, so the controller works after the controls bound to parameters have been
// refreshed. It also serves as the handler for the oscilloscope's change of position during
// playback.
void TFormAutoAdaptacja::Process() {
  QZVirtualVexoSource1->Process();
  if (GuiAutoAdaptacja()) GuiAutoAdaptacja()->Process();
}

void TFormAutoAdaptacja::ShowForm() {
  Show();
  // Clears only the minimised, maximised and full-screen bits, which brings the window back to its
  // normal size if it was shown in one of those states.
  setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

// Null when any step fails: the brand's controller is of another class, it has no such form, or
// the form's widget is of another type. Both callers then do nothing.
TFormBledyOBD* TFormAutoAdaptacja::TroubleCodeWindow() {
  auto* brand = dynamic_cast<TKontrolerAplikacjiMarkiOgolny*>(GetKontrolerAplikacjiMarki());
  vexo::IBrandForm* entry = brand ? brand->GetForm(vexo::BrandForm::kFormBledyOBD) : nullptr;
  return entry ? dynamic_cast<TFormBledyOBD*>(entry->GetWidget()) : nullptr;
}

void TFormAutoAdaptacja::SetLanguage(const std::string& file_name) {
  // The trouble-code window takes its language only from here.
  if (TFormBledyOBD* codes = TroubleCodeWindow()) codes->SetLanguageFileName(file_name);
  LangTranslator.SetLanguageFileName(file_name);
  // Languages whose code page lacks the division sign show a hyphen.
  bool hyphen = false;
  // The name is searched for within file_name, so a path in front of it does not matter, but
  // letter case does: "lang/Greek.lng" gives the hyphen, "greek.lng" the division sign.
  for (const char* language : {"Chinese.lng", "Greek.lng", "Russian.lng", "Thai.lng"}) {
    if (file_name.find(language) != std::string::npos) hyphen = true;
  }
  const QString sign = hyphen ? QStringLiteral("-") : QString(QChar(0x00F7));
  LabelS5_2->SetCaption(sign);
  LabelS6_2->SetCaption(sign);
}

// Binds the recorded model and follows the recording's position from then on. Without an
// oscilloscope there is nothing to follow, and the window stays as it is.
void TFormAutoAdaptacja::OnPlaybackStarted() {
  TGuiOscyloskop* oscilloscope = Oscyloskop();
  if (!oscilloscope) return;
  const boost::shared_ptr<TAVirtualVexo> recorded = oscilloscope->GetVirtualVexoOdtwarzania();
  // Must happen while played_back_ is still false, because SetVirtualVexo would otherwise ignore
  // the recorded model.
  SetVirtualVexo(recorded);
  Process();
  oscilloscope->EventsZmianaPozycji.AddSimpleEvent(TSimpleEvent(this, &TFormAutoAdaptacja::Process));
  if (GuiAutoAdaptacja()) GuiAutoAdaptacja()->UpdateMode();
  // Set last; from here on a model offered to SetVirtualVexo no longer replaces the recorded one.
  played_back_ = true;
}

void TFormAutoAdaptacja::OnPlaybackEnded() {
  // Cleared first, or the binding on the next line would leave the window on the recorded model.
  played_back_ = false;
  SetVirtualVexo(CurrentModel());
  if (TGuiOscyloskop* oscilloscope = Oscyloskop()) {
    oscilloscope->EventsZmianaPozycji.RemoveSimpleEvent(TSimpleEvent(this, &TFormAutoAdaptacja::Process));
  }
  // The controller is told once the current model is bound again; after that the parameters are
  // initialised and Process shows them, so the window does not go on displaying recorded values.
  if (GuiAutoAdaptacja()) GuiAutoAdaptacja()->OnPlaybackEnded();
  if (model_) model_->InitializeParams();
  Process();
}

void TFormAutoAdaptacja::ButtonPokarzBledyOBDClick(QObject*) {
  if (TFormBledyOBD* codes = TroubleCodeWindow()) codes->Show();
}

// Asks before resetting the adaptation and sends nothing unless every step succeeds: a dialog box
// exists, the answer is Yes, the model is of the fourth generation and it has the packet.
void TFormAutoAdaptacja::BitBtnKasujAdaptacjeClick(QObject*) {
  namespace mb = vexo::message_box;
  if (!DialogBox) return;
  // The second button is the default, so pressing Enter without reading answers No. Only an
  // explicit Yes goes on; any other result returns.
  if (DialogBox->Show(TDialogBox::kQuestion, TranslateKey("1921_1"), mb::kYesNo | mb::kDefaultButton2) != mb::kIdYes) {
    return;
  }
  // Generation 4 brought the adaptation and its reset.
  auto* model4 = dynamic_cast<TVexo_v4*>(model_.get());
  // The cast is made after the dialog closes, so it uses the model bound at that moment, which
  // need not be the one bound when the button was clicked. It is null for an older model or for
  // none.
  if (!model4) return;
  if (TVXTransmissionCombinedPacket_v2* reset = model4->GetPacket4(vexo::gen4::Packet::kClearAdaptation)) reset->Send();
}

// This handler and the three that follow differ only in the sample; each name goes through
// PlaySound, which turns it into a path where the default player needs one.
void TFormAutoAdaptacja::ButtonAudio1Click(QObject*) {
  PlaySound(kSoundMapCollected);
}

void TFormAutoAdaptacja::ButtonAudio2Click(QObject*) {
  PlaySound(kSoundMapCollecting);
}

void TFormAutoAdaptacja::ButtonAudio3Click(QObject*) {
  PlaySound(kSoundLowerSpeed);
}

void TFormAutoAdaptacja::ButtonAudio4Click(QObject*) {
  PlaySound(kSoundRaiseSpeed);
}

// The default player is made at the first sound, and only if none has been set. It is given this
// window as owner, so its effect object goes with the window.
void TFormAutoAdaptacja::PlaySound(const char* resource_name) {
  if (!sound_player_) {
    // The wrapper turns a resource name into a path, so whatever is stored in sound_player_ is
    // called with the bare name. The inner player is kept inside it between calls, which is how a
    // new sample can stop the one still playing.
    sound_player_ = [play = vexo::adaptation::DefaultSamplePlayer(this)](const QString& name) {
      play(SoundResourcePath(name));
    };
  }
  sound_player_(QString::fromLatin1(resource_name));
}
