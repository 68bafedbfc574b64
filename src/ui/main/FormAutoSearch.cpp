/*
 * Drives the port search's wait window from the application controller's events. A started search
 * shows the window and a finished one closes it, while the port, connection and bootloader events
 * refresh the port's name. FormShow computes the magnifier's path, starts its timer and disables
 * the main window; FormClose undoes this and stops the search, whether the installer or the search
 * itself ended it. The two must stay paired, or the main window remains disabled.
 */
#include "ui/main/FormAutoSearch.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>

#include "app/KontrolerAplikacji.h"
#include "app/KontrolerAplikacjiMarki.h"
#include "core/foundation/TimerScheduler.h"
#include "core/foundation/TranslateKey.h"
#include "core/lang/QZVexoLangTranslator.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/foundation/EngineText.h"
#include "ui/vcl/Button.h"
#include "ui/vcl/Image.h"
#include "ui/vcl/Label.h"

namespace {

// The magnifier's designed place and its path around it, in design units.
constexpr int kLupkaLeft = 185;
constexpr int kLupkaTop = 50;
constexpr int kLupkaWidth = 30;
constexpr int kLupkaHeight = 45;
constexpr int kPathPoints = 5;
constexpr int kPathOffsetLeft[kPathPoints] = {0, 3, 6, 3, -3};
constexpr int kPathOffsetTop[kPathPoints] = {0, 3, 6, 9, 6};
// The stop button's designed width, which a longer caption widens.
constexpr int kButtonWidth = 90;
// The room kept between the port's name and the form's edge.
constexpr int kTextGap = 6;

// A small magnifier: a lens with a handle, on a white background that the
// image makes see-through.
QPixmap MagnifierPicture() {
  QPixmap picture(kLupkaWidth, kLupkaHeight);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(40, 40, 40), 4, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(19, 26), QPointF(27, 42));
  painter.setPen(QPen(QColor(60, 60, 60), 3));
  painter.setBrush(QColor(170, 210, 240));
  painter.drawEllipse(QRectF(2, 2, 22, 22));
  painter.setPen(QPen(Qt::white, 2));
  // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: this glint
  // runs from 100 to 170 degrees, at the lens's upper left.
  painter.drawArc(QRectF(7, 7, 12, 12), 100 * 16, 70 * 16);
  return picture;
}

}  // namespace

TFormAutoSearch::TFormAutoSearch(TKontrolerAplikacji& application, QWidget* owner)
    : vcl::Form(owner), LangTranslator(std::make_unique<TQZVexoLangTranslator>()), application_(application) {
  setObjectName("FormAutoSearch");
  setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
  SetStayOnTop(true);
  SetPosition(vcl::FormPosition::ScreenCenter);
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);
  // size() is read after the client size is set; read earlier, it would freeze some other size.
  setFixedSize(size());
  SetOnShow(vcl::NotifyEvent(this, &TFormAutoSearch::FormShow));
  SetOnClose(vcl::CloseEvent(this, &TFormAutoSearch::FormClose));
  QZVirtualVexoSource1 = new TQZVirtualVexoSource(this);

  ImageLupka = new vcl::Image(this);
  ImageLupka->setObjectName("ImageLupka");
  ImageLupka->SetBounds(kLupkaLeft, kLupkaTop, kLupkaWidth, kLupkaHeight);
  ImageLupka->SetStretch(true);
  ImageLupka->SetTransparent(true);
  ImageLupka->SetPicture(MagnifierPicture());

  QZVexoLabel1 = new TQZVexoLabel(this);
  QZVexoLabel1->setObjectName("QZVexoLabel1");
  QZVexoLabel1->SetAutoSize(false);
  QZVexoLabel1->SetBounds(0, 30, kDesignLabelWidth, 22);
  QZVexoLabel1->SetAlignment(vcl::TextAlign::Center);
  QZVexoLabel1->SetVirtualVexoSource(QZVirtualVexoSource1);
  QZVexoLabel1->SetLang(LangTranslator.get());
  QZVexoLabel1->SetCaptionTranslate("2101");

  LabelPortName = new vcl::Label(this);
  LabelPortName->setObjectName("LabelPortName");
  LabelPortName->SetAutoSize(false);
  LabelPortName->SetBounds(230, 65, 106, 20);

  ButtonExit = new TQZVexoBitBtn(this);
  ButtonExit->setObjectName("ButtonExit");
  ButtonExit->SetBounds(403, 84, kButtonWidth, 35);
  ButtonExit->SetAnchors({.left = false, .top = false, .right = true, .bottom = true});
  ButtonExit->SetVirtualVexoSource(QZVirtualVexoSource1);
  ButtonExit->SetLang(LangTranslator.get());
  ButtonExit->SetSendCommandOnClick(false);
  ButtonExit->SetCaptionTranslate("2110");
  ButtonExit->SetOnClick(vcl::NotifyEvent(this, &TFormAutoSearch::ButtonExitClick));

  TimerAnimate = vexo::CreateTimer(TNotifyEvent(this, &TFormAutoSearch::TimerAnimateTimer));
  // Five path points at 200 ms each make one round a second. The timer stays off until FormShow
  // has computed the path.
  TimerAnimate->SetInterval(kAnimateIntervalMs);
  TimerAnimate->SetEnabled(false);

  // Every subscription here has its removal in the destructor; one left behind would call into a
  // destroyed form.
  application_.EventsBootloader.AddSimpleEvent(TSimpleEvent(this, &TFormAutoSearch::RefreshPortName));
  application_.EventsConnected.AddSimpleEvent(TSimpleEvent(this, &TFormAutoSearch::RefreshPortName));
  application_.EventsSearchPort.AddSimpleEvent(TSimpleEvent(this, &TFormAutoSearch::RefreshPortName));
  application_.EventsSearchStarted.AddSimpleEvent(TSimpleEvent(this, &TFormAutoSearch::ShowForm));
  application_.EventsSearchFinished.AddSimpleEvent(TSimpleEvent(this, &TFormAutoSearch::CloseForm));
  path_index_ = 0;
}

TFormAutoSearch::~TFormAutoSearch() {
  // Each event is built again from the same object and method as in the constructor, which is how
  // the list finds the entry to drop.
  application_.EventsBootloader.RemoveSimpleEvent(TSimpleEvent(this, &TFormAutoSearch::RefreshPortName));
  application_.EventsConnected.RemoveSimpleEvent(TSimpleEvent(this, &TFormAutoSearch::RefreshPortName));
  application_.EventsSearchPort.RemoveSimpleEvent(TSimpleEvent(this, &TFormAutoSearch::RefreshPortName));
  application_.EventsSearchStarted.RemoveSimpleEvent(TSimpleEvent(this, &TFormAutoSearch::ShowForm));
  application_.EventsSearchFinished.RemoveSimpleEvent(TSimpleEvent(this, &TFormAutoSearch::CloseForm));
}

void TFormAutoSearch::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  model_ = std::move(model);
  QZVirtualVexoSource1->SetVirtualVexo(model_.get());
  QZVirtualVexoSource1->Initialize();
  // The caption comes from TranslateKey, not from the form's own translator, so
  // SetLanguageFileName alone does not change it.
  SetCaption(vexo::ToQString(TranslateKey("2100")));
  // ButtonExitClick and RefreshPortName close the form through this wrapper, so it must be bound
  // before either can take effect.
  wrapper_.SetControl(this);
}

void TFormAutoSearch::SetLanguageFileName(const std::string& file_name) {
  LangTranslator->SetLanguageFileName(file_name);
}

void TFormAutoSearch::ShowForm() {
  // Shown as a form is, centred on the screen as it asks.
  SetVisible(true);
}

void TFormAutoSearch::CloseForm() {
  Close();
}

void TFormAutoSearch::FitTexts(double scale) {
  // The stop button takes the room its caption needs in the form's font,
  // growing to the left as it is anchored right. The port's name takes the
  // form's width right of the magnifier and the height above the button, so
  // that a longer device name shows whole.
  const int right = ButtonExit->GetLeft() + ButtonExit->GetWidth();
  // The right edge stays put. At scale 1 it is 403 + 90 = 493, so a caption needing 120 pixels
  // moves the left edge to 373. Starting from the designed width lets the button shrink again for
  // a shorter caption.
  const int width = std::max(static_cast<int>(kButtonWidth * scale), ButtonExit->sizeHint().width());
  ButtonExit->SetBounds(right - width, ButtonExit->GetTop(), width, ButtonExit->GetHeight());
  const int gap = static_cast<int>(kTextGap * scale);
  // At scale 1 the width becomes 502 - 6 - 230 = 266 and the height min(20, 84 - 65) = 19, which
  // ends the label where the button begins.
  LabelPortName->SetBounds(LabelPortName->GetLeft(), LabelPortName->GetTop(),
                           GetClientWidth() - gap - LabelPortName->GetLeft(),
                           std::min(LabelPortName->GetHeight(), ButtonExit->GetTop() - LabelPortName->GetTop()));
}

void TFormAutoSearch::FormShow(QObject*) {
  // The path follows any scaling of the form.
  const double scale = static_cast<double>(QZVexoLabel1->GetWidth()) / kDesignLabelWidth;
  // The scale is 1 at the label's designed 501 pixels; a label 751 wide gives about 1.5.
  FitTexts(scale);
  // The last tick of an earlier show may have left the magnifier at another path point. Starting
  // from the designed place keeps the path from drifting with each show.
  ImageLupka->SetLeft(static_cast<int>(kLupkaLeft * scale));
  ImageLupka->SetTop(static_cast<int>(kLupkaTop * scale));
  // The form is hidden and shown again, so points of the last show must go or the path would grow
  // by five each time.
  path_left_.clear();
  path_top_.clear();
  for (int i = 0; i < kPathPoints; ++i) {
    // At scale 1 the third point lies at 185 + 6 = 191 and 50 + 6 = 56.
    path_left_.push_back(static_cast<int>(ImageLupka->GetLeft() + kPathOffsetLeft[i] * scale));
    path_top_.push_back(static_cast<int>(ImageLupka->GetTop() + kPathOffsetTop[i] * scale));
  }
  // Clears the port of the previous search until RefreshPortName brings a new one.
  LabelPortName->SetCaption(QString());
  TimerAnimate->SetEnabled(true);
  if (TKontrolerAplikacjiMarki* brand = GetKontrolerAplikacjiMarki()) brand->SetMainFormEnabled(false);
}

void TFormAutoSearch::FormClose(QObject*, vcl::CloseAction& action) {
  // Runs on each close, also when the sweep has already ended by itself.
  application_.StopAutoSearch();
  TimerAnimate->SetEnabled(false);
  if (TKontrolerAplikacjiMarki* brand = GetKontrolerAplikacjiMarki()) brand->SetMainFormEnabled(true);
  // Hiding keeps the form and its subscriptions for the next search.
  action = vcl::CloseAction::Hide;
}

void TFormAutoSearch::ButtonExitClick(QObject*) {
  // The close is put off because the button's click is still being handled; FormClose then stops
  // the search.
  wrapper_.CloseDelayed();
}

void TFormAutoSearch::TimerAnimateTimer(void*) {
  // Before the first show there is no path to index.
  if (path_left_.empty() || path_top_.empty()) return;
  if (path_index_ >= static_cast<int>(path_left_.size()) || path_index_ >= static_cast<int>(path_top_.size())) {
    path_index_ = 0;
  }
  ImageLupka->SetLeft(path_left_[path_index_]);
  ImageLupka->SetTop(path_top_[path_index_]);
  ++path_index_;
  // Wrapped at once, from 5 to 0 after the last point, so that GetPathIndex names a real point
  // between ticks.
  if (path_index_ >= static_cast<int>(path_left_.size())) path_index_ = 0;
}

void TFormAutoSearch::RefreshPortName() {
  // A connection or bootloader event can find the sweep over. The close is delayed then, since
  // this runs inside the controller's own event.
  if (!application_.IsAutoSearchRunning()) {
    application_.StopAutoSearch();
    wrapper_.CloseDelayed();
  } else {
    LabelPortName->SetCaption(vexo::ToQString(application_.GetSearchedPortName()));
  }
}
