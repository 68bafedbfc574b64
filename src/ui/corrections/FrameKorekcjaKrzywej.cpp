/*
 * Builds the screen of a correction curve and connects it to the editor object that does the work.
 * The base constructor takes what differs between the two kinds from the editor's Instance(), so
 * the derived frames add only a name and a new editor. The editor is shared between the frame and
 * a program-wide pointer, and it receives the widgets as plain pointers. After construction
 * SetVirtualVexo binds a model, and Process has to be called repeatedly to keep the screen and the
 * model in step.
 */
#include "ui/corrections/FrameKorekcjaKrzywej.h"

#include "core/lang/QZVexoLangTranslator.h"
#include "core/link/AVirtualVexo.h"
#include "ui/charts/Axis.h"
#include "ui/charts/Chart.h"
#include "ui/charts/Series.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/corrections/FocusLossWatch.h"
#include "ui/corrections/GuiKorekcjaKrzywej.h"
#include "ui/vcl/Edit.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/Panel.h"

namespace {

constexpr int kPanelHeight = 24;
constexpr int kCurveFontPixels = 11;

}  // namespace

// Null until the first frame of this kind is constructed. The function-local static is created at
// the first call, so it does not depend on the initialization order of other globals.
boost::shared_ptr<TGuiKorekcjaOdTemperatury>& GuiKorekcjaOdTemperatury() {
  static boost::shared_ptr<TGuiKorekcjaOdTemperatury> gui;
  return gui;
}

boost::shared_ptr<TGuiKorekcjaOdCisnienia>& GuiKorekcjaOdCisnienia() {
  static boost::shared_ptr<TGuiKorekcjaOdCisnienia> gui;
  return gui;
}

TFrameKorekcjaKrzywej::TFrameKorekcjaKrzywej(QWidget* owner, vexo::params::DesignScale scale, const char* name,
                                             boost::shared_ptr<TGuiKorekcjaKrzywej> gui)
    : vcl::Frame(owner), S(scale), gui_(std::move(gui)) {
  // The parameter gui has been moved from by now, so the body must use gui_. It must not be null.
  const KorekcjaKrzywejInstance& instance = gui_->Instance();
  setObjectName(name);
  SetAlign(vcl::Align::Client);
  SetBounds(0, 0, S(kDesignWidth), S(kDesignHeight));
  vcl::Font font = vcl::BoldFont(S(kCurveFontPixels));
  font.SetName("Microsoft Sans Serif");
  SetFont(font);
  LangTranslator = std::make_unique<TQZVexoLangTranslator>();
  QZVirtualVexoSource1 = new TQZVirtualVexoSource(this);

  // Behind the chart: it takes the keys while the chart shows.
  KlawiaturaWykresuMapa = new vcl::Edit(this);
  KlawiaturaWykresuMapa->setObjectName("KlawiaturaWykresuMapa");
  // The edit is there for its key events, not for its text, so one character is enough.
  KlawiaturaWykresuMapa->SetMaxLength(1);
  KlawiaturaWykresuMapa->SetBounds(S(4), S(4), S(20), S(20));

  PanelDolny = new vcl::Panel(this);
  PanelDolny->setObjectName("PanelDolny");
  PanelDolny->SetBevelOuter(vcl::BevelCut::None);
  PanelDolny->SetHeight(S(kPanelHeight));
  PanelDolny->SetAlign(vcl::Align::Bottom);
  int left = S(8);
  // Places the labels side by side in the order of the calls: at scale 1 they start at 8, 28, 78,
  // 138, 158 and 208. Moving a call moves its label and those after it.
  const auto add_label = [this, &left](const char* label_name, const QString& caption, int width) {
    auto* label = new vcl::Label(PanelDolny);
    label->setObjectName(label_name);
    label->SetAutoSize(false);
    label->SetLayout(vcl::TextLayout::Center);
    label->SetCaption(caption);
    label->SetBounds(left, 0, S(width), S(kPanelHeight));
    left += S(width);
    return label;
  };
  LabelX = add_label("LabelX", "X:", 20);
  LebelPozycjaWskX = add_label("LebelPozycjaWskX", QString(), 50);
  LebelPozycjaWskX->SetAlignment(vcl::TextAlign::Right);
  LabelJednostkaX = add_label("LabelJednostkaX", QString::fromUtf8(instance.unit_x), 60);
  LabelY = add_label("LabelY", "Y:", 20);
  LebelPozycjaWskY = add_label("LebelPozycjaWskY", QString(), 50);
  LebelPozycjaWskY->SetAlignment(vcl::TextAlign::Right);
  LabelJednostkaY = add_label("LabelJednostkaY", "[%]", 40);

  Chart1 = new charts::Chart(this, S.PixelsPerInch());
  Chart1->setObjectName("Chart1");
  Chart1->SetAlign(vcl::Align::Client);
  Chart1->setCursor(Qt::PointingHandCursor);
  // With panning and zooming off, the mouse is left for selecting and placing points, and the axes
  // keep the ranges set below.
  Chart1->SetAllowPanning(false);
  Chart1->SetAllowZoom(false);
  Chart1->SetTitleVisible(false);
  Chart1->LeftAxis()->SetMinMax(TGuiKorekcjaKrzywej::kMinY, TGuiKorekcjaKrzywej::kMaxY);
  Chart1->BottomAxis()->SetMinMax(instance.min_x, instance.max_x);
  Chart1->BottomAxis()->SetIncrement(instance.bottom_increment);
  // The edit was created earlier and now lies under the chart. It is covered but not hidden, so it
  // can still take the keyboard focus.
  Chart1->raise();

  const auto add_series = [this](const char* series_name, vcl::TColor color) {
    charts::PointSeries* series = Chart1->AddPointSeries();
    series->SetName(series_name);
    series->SetColor(color);
    return series;
  };
  WykresMnoznik = add_series("WykresMnoznik", vcl::RGBToColor(255, 128, 0));
  WykresMnoznik->SetPenWidth(3);
  WykresMnoznik->SetLineVisible(true);
  WykresMnoznik->SetPointerVisible(false);
  WykresWskaznik = add_series("WykresWskaznik", vcl::RGBToColor(128, 128, 255));
  WykresWskaznik->SetPointerStyle(charts::PointerStyle::kRectangle);
  WykresWskaznik->SetLineVisible(false);
  // The editor gives this series two points with the same x, so its line is drawn as a vertical
  // bar.
  WykresWskaznikY = add_series("WykresWskaznikY", vcl::clBlack);
  WykresWskaznikY->SetLineVisible(true);
  WykresWskaznikY->SetPointerVisible(false);
  WykresPunktyMnoznika = add_series("WykresPunktyMnoznika", vcl::clYellow);
  WykresPunktyMnoznika->SetPointerStyle(charts::PointerStyle::kCircle);
  WykresPunktyMnoznika->SetPointerSize(5);
  WykresPunktyMnoznika->SetLineVisible(false);
  WykresPunktMnoznikaAktywny = add_series("WykresPunktMnoznikaAktywny", instance.marker_color);
  WykresPunktMnoznikaAktywny->SetPointerStyle(charts::PointerStyle::kCircle);
  WykresPunktMnoznikaAktywny->SetPointerSize(5);
  WykresPunktMnoznikaAktywny->SetLineVisible(false);

  // Has to follow the creation of the widgets and series, because their pointers are copied here.
  // The editor attaches its chart and key handlers later, in SetVirtualVexo.
  gui_->SetControls(Chart1, WykresMnoznik, WykresPunktyMnoznika, WykresPunktMnoznikaAktywny, WykresWskaznik,
                    WykresWskaznikY, KlawiaturaWykresuMapa, LebelPozycjaWskX, LebelPozycjaWskY);
  // The key-catching edit losing the keyboard ends the selection.
  TGuiKorekcjaKrzywej* editor = gui_.get();
  focus_watch_ = new corrections::FocusLossWatch(KlawiaturaWykresuMapa, [editor] { editor->OnKeyboardExit(); });
}

// The body runs before gui_ is released and before the base class deletes the child widgets, so
// the watch goes ahead of both. Deleting it by hand also takes it off its parent, which then does
// not delete it again.
TFrameKorekcjaKrzywej::~TFrameKorekcjaKrzywej() {
  // The editor may go with this frame; the widgets losing the focus as
  // they go must not reach it.
  delete focus_watch_;
}

void TFrameKorekcjaKrzywej::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  // The source gets a plain pointer and must be served before the last line, which moves the
  // shared pointer away.
  QZVirtualVexoSource1->SetVirtualVexo(model.get());
  QZVirtualVexoSource1->Initialize();
  gui_->SetVirtualVexo(std::move(model));
}

// The editor's delayed writes depend on these calls, because its timers are polled in its Process.
void TFrameKorekcjaKrzywej::Process() {
  QZVirtualVexoSource1->Process();
  gui_->Process();
}

namespace {

// The returned pointer shares ownership with the program-wide one. An earlier frame keeps its own
// editor alive through gui_ when that pointer is replaced.
template <class Gui>
boost::shared_ptr<TGuiKorekcjaKrzywej> NewGui(boost::shared_ptr<Gui>& unit_pointer) {
  unit_pointer.reset(new Gui());
  return unit_pointer;
}

}  // namespace

TFrameKorekcjaOdTemperatury::TFrameKorekcjaOdTemperatury(QWidget* owner, vexo::params::DesignScale scale)
    : TFrameKorekcjaKrzywej(owner, scale, "FrameKorekcjaOdTemperatury", NewGui(GuiKorekcjaOdTemperatury())) {}

TFrameKorekcjaOdCisnienia::TFrameKorekcjaOdCisnienia(QWidget* owner, vexo::params::DesignScale scale)
    : TFrameKorekcjaKrzywej(owner, scale, "FrameKorekcjaOdCisnienia", NewGui(GuiKorekcjaOdCisnienia())) {}
