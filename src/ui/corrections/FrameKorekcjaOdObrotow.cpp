/*
 * Builds the screen of the engine-speed correction grid and hands its controls to a controller
 * that draws the cells and handles the input. The controller is shared between the frame and a
 * program-wide pointer, so it can outlive the frame. An event filter on the application tells it
 * about the Home key. SetVirtualVexo and Process pass their calls on to it, and the destructor
 * cuts the links before the widgets go.
 */
#include "ui/corrections/FrameKorekcjaOdObrotow.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>

#include "core/link/AVirtualVexo.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/corrections/GuiKorekcjaOdObrotow.h"
#include "ui/vcl/CheckBox.h"
#include "ui/vcl/DrawGrid.h"
#include "ui/vcl/Panel.h"

namespace {

constexpr int kBottomHeight = 30;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 25;
constexpr int kCellWidth = 30;
constexpr int kCellHeight = 13;
constexpr int kFontPixels = 11;

}  // namespace

// Whether the Home key is held, whichever window of the program has the
// keyboard: the grid shows the deviation in the live cell meanwhile.
class TFrameKorekcjaOdObrotow::HomeKeyWatch final : public QObject {
 public:
  explicit HomeKeyWatch(QObject* parent, TGuiKorekcjaOdObrotow& gui) : QObject(parent), gui_(gui) {
    // A filter on the application object sees an event before its target does, so a control that
    // uses Home itself cannot hide it from the grid.
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
  }
  ~HomeKeyWatch() override {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
  }
  HomeKeyWatch(const HomeKeyWatch&) = delete;
  HomeKeyWatch& operator=(const HomeKeyWatch&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
      const auto* key = static_cast<QKeyEvent*>(event);
      // A key held down can produce repeated presses, and on some platforms releases too. Skipping
      // the auto-repeated ones keeps the state steady until the real release.
      if (key->key() == Qt::Key_Home && !key->isAutoRepeat()) gui_.SetHomeHeld(event->type() == QEvent::KeyPress);
    } else if (event->type() == QEvent::ApplicationDeactivate) {
      // Once another program is active, the release of the key goes there. Without this the key
      // would still count as held on return.
      gui_.SetHomeHeld(false);
    }
    // The base class returns false, so the event goes on to its target; the watch only listens.
    return QObject::eventFilter(watched, event);
  }

 private:
  TGuiKorekcjaOdObrotow& gui_;
};

// Null until the first frame is constructed.
boost::shared_ptr<TGuiKorekcjaOdObrotow>& GuiKorekcjaOdObrotow() {
  static boost::shared_ptr<TGuiKorekcjaOdObrotow> gui;
  return gui;
}

TFrameKorekcjaOdObrotow::TFrameKorekcjaOdObrotow(QWidget* owner, vexo::params::DesignScale scale)
    : vcl::Frame(owner), S(scale) {
  setObjectName("FrameKorekcjaOdObrotow");
  SetAlign(vcl::Align::Client);
  SetBounds(0, 0, S(kDesignWidth), S(kDesignHeight));
  vcl::Font font = vcl::BoldFont(S(kFontPixels));
  font.SetName("Microsoft Sans Serif");
  SetFont(font);

  Panel2 = new vcl::Panel(this);
  Panel2->setObjectName("Panel2");
  Panel2->SetBevelOuter(vcl::BevelCut::None);
  Panel2->SetHeight(S(kBottomHeight));
  Panel2->SetAlign(vcl::Align::Bottom);
  CheckBoxZmieniajSasiednie = new vcl::CheckBox(Panel2);
  CheckBoxZmieniajSasiednie->setObjectName("CheckBoxZmieniajSasiednie");
  CheckBoxZmieniajSasiednie->SetBounds(S(8), S(6), S(220), S(17));
  CheckBoxZmieniajSasiednie->SetChecked(true);
  CheckBoxZmieniajSasiednie->SetTabStop(false);
  CheckBoxWyswietlWartosci = new vcl::CheckBox(Panel2);
  CheckBoxWyswietlWartosci->setObjectName("CheckBoxWyswietlWartosci");
  CheckBoxWyswietlWartosci->SetBounds(S(236), S(6), S(220), S(17));
  CheckBoxWyswietlWartosci->SetChecked(true);
  CheckBoxWyswietlWartosci->SetTabStop(false);
  ButtonKasujMape = new TQZVexoBitBtn(Panel2);
  ButtonKasujMape->setObjectName("ButtonKasujMape");
  ButtonKasujMape->SetSendCommandOnClick(false);
  // At design size the button starts at 599 - 90 - 4 = 505 and ends 4 pixels before the right
  // edge. The anchors below keep that gap when the panel changes width.
  ButtonKasujMape->SetBounds(S(kDesignWidth - kButtonWidth - 4), S(3), S(kButtonWidth), S(kButtonHeight));
  ButtonKasujMape->SetAnchors(vcl::Anchors{.left = false, .top = true, .right = true, .bottom = false});
  ButtonKasujMape->SetFont(vcl::BoldFont(S(13), vcl::clBlack));
  ButtonKasujMape->SetShowHint(true);
  ButtonKasujMape->SetTabStop(false);

  Panel1 = new vcl::Panel(this);
  Panel1->setObjectName("Panel1");
  Panel1->SetBevelOuter(vcl::BevelCut::None);
  Panel1->SetAlign(vcl::Align::Client);
  StringGrid = new vcl::StringGrid(Panel1);
  StringGrid->setObjectName("StringGrid");
  StringGrid->SetColCount(TGuiKorekcjaOdObrotow::kCols);
  StringGrid->SetRowCount(TGuiKorekcjaOdObrotow::kRows);
  StringGrid->SetFixedCols(1);
  StringGrid->SetFixedRows(1);
  StringGrid->SetDefaultColWidth(S(kCellWidth));
  StringGrid->SetDefaultRowHeight(S(kCellHeight));
  StringGrid->SetScrollBars(vcl::ScrollBars::None);
  StringGrid->SetFont(font);
  // The cells are drawn by the GUI controller alone.
  StringGrid->SetDefaultDrawing(false);
  StringGrid->SetAlign(vcl::Align::Client);

  gui_.reset(new TGuiKorekcjaOdObrotow());
  // A later frame replaces only this shared pointer; the present frame keeps its controller
  // through gui_.
  GuiKorekcjaOdObrotow() = gui_;
  gui_->SetControls(this, StringGrid, CheckBoxZmieniajSasiednie, CheckBoxWyswietlWartosci, ButtonKasujMape,
                    S.PixelsPerInch());
  // Created last, because it holds a reference to the controller.
  home_watch_ = new HomeKeyWatch(this, *gui_);
}

TFrameKorekcjaOdObrotow::~TFrameKorekcjaOdObrotow() {
  // The watch refers to the controller, so it goes first. The controller may live on through the
  // program-wide pointer and is therefore detached while the widgets still exist.
  delete home_watch_;
  gui_->Detach();
}

void TFrameKorekcjaOdObrotow::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  gui_->SetVirtualVexo(std::move(model));
  // Binding a model causes no resize event, so the resize handler is run by hand.
  gui_->OnFrameResize(this);
}

void TFrameKorekcjaOdObrotow::Process() {
  gui_->Process();
}
