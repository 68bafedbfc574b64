/*
 * Builds the oscilloscope's page: a chart with one line series per channel, its cursor, a row of
 * picture buttons and a scroll bar, all sized through the design scale. The constructor makes the
 * controls first, hands them to a new TGuiOscyloskop and only then publishes that controller
 * through GuiOscyloskop(). SetVirtualVexo must follow, because the controller wires the events of
 * these controls when it gets its first model. Process then drives the model source and the
 * search, while the frame itself only lays the buttons out again when the chart is resized.
 */
#include "ui/oscilloscope/FrameOscyloskop.h"

#include <QMargins>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "core/link/AVirtualVexo.h"
#include "ui/charts/Axis.h"
#include "ui/charts/Chart.h"
#include "ui/charts/CursorTool.h"
#include "ui/charts/Series.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/oscilloscope/LiveChannels.h"
#include "ui/vcl/ScrollBar.h"

namespace osc = vexo::oscilloscope;

namespace {

constexpr int kButtonWidth = 24;
constexpr int kButtonHeight = 25;
constexpr int kScrollBarHeight = 17;
constexpr int kGlyphSize = 16;
constexpr int kButtonGap = 3;
// The plot's margins: the left axis' labels, a little air, the bottom
// axis' labels above the buttons.
constexpr int kPlotLeft = 36;
constexpr int kPlotTop = 12;
constexpr int kPlotRight = 14;
// Height kept for the bottom axis' labels. With a button's height and a gap above and below it,
// the plot's bottom margin comes to 20 + 25 + 2 * 3 = 51 design pixels.
constexpr int kAxisLabels = 20;

enum class Glyph { kPlay, kStop, kRec, kEject, kNarrower, kWider, kLupka, kBack, kForward };

// The buttons' pictures, drawn for the frame's pixels per inch.
QPixmap GlyphPicture(Glyph glyph, int size) {
  // The shapes are given on a grid of 16 by 16 units and pt() scales them to the wanted size: at
  // 24 pixels a unit is 1.5, so pt(4, 2) lands on (6, 3).
  QPixmap picture(size, size);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  const double u = size / 16.0;
  const auto pt = [u](double x, double y) { return QPointF(x * u, y * u); };
  const QColor dark(40, 40, 40);
  p.setPen(Qt::NoPen);
  switch (glyph) {
    case Glyph::kPlay:
      p.setBrush(QColor(0, 140, 0));
      p.drawPolygon(QPolygonF({pt(4, 2), pt(13, 8), pt(4, 14)}));
      break;
    case Glyph::kStop:
      p.setBrush(dark);
      p.drawRect(QRectF(pt(3.5, 3.5), pt(12.5, 12.5)));
      break;
    case Glyph::kRec:
      p.setBrush(QColor(210, 0, 0));
      p.drawEllipse(QRectF(pt(3, 3), pt(13, 13)));
      break;
    case Glyph::kEject:
      p.setBrush(dark);
      p.drawPolygon(QPolygonF({pt(8, 2.5), pt(14, 9), pt(2, 9)}));
      p.drawRect(QRectF(pt(2, 11), pt(14, 13.5)));
      break;
    case Glyph::kNarrower:
    case Glyph::kWider: {
      p.setBrush(dark);
      const bool wider = glyph == Glyph::kWider;
      // Two arrows pointing apart (wider) or together (narrower).
      const double in = wider ? 6.5 : 1.5;
      // The tip sits at out and the base at in, and 16 minus each mirrors them for the right
      // arrow: wider has its tips at 1.5 and 14.5, narrower at 6.5 and 9.5.
      const double out = wider ? 1.5 : 6.5;
      p.drawPolygon(QPolygonF({pt(out, 8), pt(in, 4), pt(in, 12)}));
      p.drawPolygon(QPolygonF({pt(16 - out, 8), pt(16 - in, 4), pt(16 - in, 12)}));
      p.drawRect(QRectF(pt(7.2, 3), pt(8.8, 13)));
      break;
    }
    case Glyph::kLupka:
      p.setPen(QPen(dark, 2 * u));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(pt(2, 2), pt(10, 10)));
      p.setPen(QPen(dark, 3 * u, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(pt(9.5, 9.5), pt(14, 14));
      break;
    case Glyph::kBack:
    case Glyph::kForward: {
      p.setBrush(QColor(0, 70, 160));
      const bool back = glyph == Glyph::kBack;
      // The shaft drawn below starts where the head's base ends, at 9 for back and at 7 for
      // forward, so the tip, base and shaft numbers must be changed together.
      const double tip = back ? 2 : 14;
      const double base = back ? 9 : 7;
      p.drawPolygon(QPolygonF({pt(tip, 8), pt(base, 2.5), pt(base, 13.5)}));
      p.drawRect(QRectF(pt(back ? 9 : 2, 6.5), pt(back ? 14 : 7, 9.5)));
      break;
    }
  }
  return picture;
}

// Dashed wins when a look asks for both dashes and dots.
Qt::PenStyle PenStyleOf(const osc::ChannelLook& look) {
  if (look.dashed) return Qt::DashLine;
  if (look.dotted) return Qt::DotLine;
  return Qt::SolidLine;
}

}  // namespace

TFrameOscyloskop::TFrameOscyloskop(QWidget* owner, osc::OscilloscopeServices services, vexo::params::DesignScale S)
    : vcl::Frame(owner), scale_(S), gui_(boost::shared_ptr<TGuiOscyloskop>(new TGuiOscyloskop(std::move(services)))) {
  setObjectName("FrameOscyloskop");
  SetBounds(0, 0, S(kDesignWidth), S(kDesignHeight));
  SetAlign(vcl::Align::Client);
  SetShowHint(true);
  QZVirtualVexoSource1 = new TQZVirtualVexoSource(this);

  ScrollBar = new vcl::ScrollBar(this);
  ScrollBar->setObjectName("ScrollBar");
  ScrollBar->SetKind(vcl::ScrollBarKind::Horizontal);
  ScrollBar->SetHeight(S(kScrollBarHeight));
  ScrollBar->SetAlign(vcl::Align::Bottom);
  // These steps hold until the controller's first model binding, where WireEvents sets the small
  // step to 5.
  ScrollBar->SetLargeChange(20);
  ScrollBar->SetSmallChange(10);
  ScrollBar->SetTabStop(false);
  ScrollBar->SetVisible(false);

  ChartOscyloskop = new charts::Chart(this, S.PixelsPerInch());
  ChartOscyloskop->setObjectName("ChartOscyloskop");
  ChartOscyloskop->SetAlign(vcl::Align::Client);
  ChartOscyloskop->SetColor(vcl::clWhite);
  ChartOscyloskop->SetTitleVisible(false);
  ChartOscyloskop->BottomAxis()->SetMinMax(0, TGuiOscyloskop::kDomyslnaSzerokoscOkna);
  ChartOscyloskop->LeftAxis()->SetMinMax(0, 5);
  // Room under the bottom axis' labels for the row of buttons.
  ChartOscyloskop->SetPlotMargins(
      QMargins(S(kPlotLeft), S(kPlotTop), S(kPlotRight), S(kAxisLabels + kButtonHeight + 2 * kButtonGap)));
  const auto& looks = osc::ChannelLooks();
  // The series are made in keeper order, because SetControls pairs them with the keepers by index
  // alone.
  for (int k = 0; k < osc::kKeeperCount; ++k) {
    const osc::ChannelLook& look = looks[k];
    charts::LineSeries* series = ChartOscyloskop->AddLineSeries();
    series->SetName(look.series);
    series->SetColor(look.color);
    series->SetPenWidth(look.width);
    series->SetPenStyle(PenStyleOf(look));
    if (look.flatEnds) series->SetPenCap(Qt::FlatCap);
    series->SetLineVisible(!look.lineHidden);
    series->SetActive(look.active);
    Wykresy.push_back(series);
  }
  KursorOscyloskopu = ChartOscyloskop->Cursor();
  KursorOscyloskopu->SetFollowMouse(true);
  KursorOscyloskopu->SetActive(false);

  // Each row points at the frame's member that receives the button. The rows' order is also the
  // order of the buttons array, which SetControls takes apart by position, so a row moved here
  // must move there too.
  struct ButtonDesign {
    TQZVexoBitBtn** button;
    const char* name;
    const char* hint;
    Glyph glyph;
    bool enabled;
  };
  const ButtonDesign designs[] = {
      {&ButtonPlay, "ButtonPlay", "1510_H", Glyph::kPlay, true},
      {&ButtonStop, "ButtonStop", "1515_H", Glyph::kStop, true},
      {&ButtonRec, "ButtonRec", "1520_H", Glyph::kRec, true},
      {&ButtonEject, "ButtonEject", "1525_H", Glyph::kEject, true},
      {&ButtonZmniejsz, "ButtonZmniejsz", "1530_H", Glyph::kNarrower, false},
      {&ButtonZwieksz, "ButtonZwieksz", "1535_H", Glyph::kWider, false},
      {&ButtonLupka, "ButtonLupka", "", Glyph::kLupka, true},
      {&ButtonSearchWTyl, "ButtonSearchWTyl", "", Glyph::kBack, true},
      {&ButtonSearchWPrzod, "ButtonSearchWPrzod", "", Glyph::kForward, true},
  };
  std::array<TQZVexoBitBtn*, 9> buttons{};
  int i = 0;
  for (const ButtonDesign& design : designs) {
    auto* button = new TQZVexoBitBtn(ChartOscyloskop);
    button->setObjectName(design.name);
    button->SetSendCommandOnClick(false);
    button->SetLang(&LangTranslator);
    // An empty hint means the button has no translation key, so none is set.
    if (*design.hint) button->SetHintTranslate(design.hint);
    button->SetGlyph(GlyphPicture(design.glyph, S(kGlyphSize)));
    button->SetEnabled(design.enabled);
    button->SetTabStop(false);
    button->SetShowHint(true);
    *design.button = button;
    buttons[i++] = button;
  }
  ChartOscyloskop->SetOnResize(vcl::NotifyEvent(this, &TFrameOscyloskop::PlaceButtons));
  // The resize event only covers later changes of size, so the first layout is done by hand.
  // PlaceButtons does not use its sender, hence the null.
  PlaceButtons(nullptr);

  gui_->SetControls(ChartOscyloskop, Wykresy, KursorOscyloskopu, buttons, ScrollBar);
  // The new controller replaces the program's earlier one only once it is
  // whole.
  GuiOscyloskop() = gui_;
}

TFrameOscyloskop::~TFrameOscyloskop() {
  // If a newer frame has already published its own controller, that one must stay. Otherwise the
  // shared reference is dropped here, and gui_ gives up its own after this body, before the base
  // class takes down the child controls.
  if (GuiOscyloskop() == gui_) GuiOscyloskop().reset();
}

void TFrameOscyloskop::PlaceButtons(QObject*) {
  // The buttons stand edge to edge from the left gap: at design scale their left sides are at 3,
  // 27, 51 and so on up to 195, and their tops 28 pixels above the chart's bottom.
  const int bottom = ChartOscyloskop->GetHeight() - scale_(kButtonGap);
  int left = scale_(kButtonGap);
  for (TQZVexoBitBtn* button : {ButtonPlay, ButtonStop, ButtonRec, ButtonEject, ButtonZmniejsz, ButtonZwieksz,
                                ButtonLupka, ButtonSearchWTyl, ButtonSearchWPrzod}) {
    button->SetBounds(left, bottom - scale_(kButtonHeight), scale_(kButtonWidth), scale_(kButtonHeight));
    button->raise();
    left += scale_(kButtonWidth);
  }
}

void TFrameOscyloskop::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  // The source gets a plain pointer, so it must be read before the shared pointer is moved to the
  // controller at the end. The buttons are initialized in between, once the source has its model.
  QZVirtualVexoSource1->SetVirtualVexo(model.get());
  QZVirtualVexoSource1->Initialize();
  for (TQZVexoBitBtn* button : {ButtonPlay, ButtonStop, ButtonRec, ButtonEject, ButtonZmniejsz, ButtonZwieksz,
                                ButtonLupka, ButtonSearchWTyl, ButtonSearchWPrzod}) {
    button->Initialize();
  }
  gui_->SetVirtualVexo(std::move(model));
}

void TFrameOscyloskop::Process() {
  // The source is processed before the search takes its turn.
  QZVirtualVexoSource1->Process();
  gui_->ProcessSearch();
}
