#include "ui/vcl/TabControl.h"

#include <QKeyEvent>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>

#include "ui/vcl/DockLayout.h"

namespace vcl {

namespace {
constexpr int kFrameWidth = 2;
}  // namespace

class CustomTabControl::TabBar : public QTabBar {
 public:
  explicit TabBar(CustomTabControl* owner) : QTabBar(owner), owner_(owner) {
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(true);
  }

 protected:
  QSize tabSizeHint(int index) const override {
    QSize size = QTabBar::tabSizeHint(index);
    const int height = owner_->tab_height_;
    if (height > 0) {
      const bool across = shape() == QTabBar::RoundedNorth || shape() == QTabBar::RoundedSouth;
      if (across) {
        size.setHeight(height);
      } else {
        size.setWidth(height);
      }
    }
    return size;
  }

  void paintEvent(QPaintEvent* event) override {
    if (!owner_->owner_draw_ || !owner_->on_draw_tab_) {
      QTabBar::paintEvent(event);
      return;
    }
    QStylePainter painter(this);
    for (int i = 0; i < count(); ++i) {
      QStyleOptionTab option;
      initStyleOption(&option, i);
      option.text.clear();
      painter.drawControl(QStyle::CE_TabBarTabShape, option);
      PainterCanvas canvas(&painter, owner_->font());
      canvas.SetBrushColor(owner_->GetColor());
      canvas.SetFont(owner_->GetFont());
      painter.save();
      const QRect inside = tabRect(i).adjusted(2, 2, -2, -1);
      painter.setClipRect(inside);
      owner_->DrawTab(canvas, i, inside, i == currentIndex());
      painter.restore();
    }
  }

 private:
  CustomTabControl* owner_;
};

CustomTabControl::CustomTabControl(QWidget* parent) : ControlOf<QWidget>(parent), bar_(new TabBar(this)) {
  DockLayout::Ensure(this);
  connect(bar_, &QTabBar::currentChanged, this, [this](int index) { BarChanged(index); });
  LayoutBar();
}

CustomTabControl::~CustomTabControl() {
  bar_->disconnect(this);
}

QTabBar* CustomTabControl::GetTabBar() const {
  return bar_;
}

int CustomTabControl::TabCount() const {
  return bar_->count();
}

QRect CustomTabControl::TabRect(int index) const {
  return bar_->tabRect(index).translated(bar_->pos());
}

void CustomTabControl::SetOwnerDraw(bool owner_draw) {
  owner_draw_ = owner_draw;
  bar_->update();
}

void CustomTabControl::SetTabHeight(int height) {
  tab_height_ = height;
  // Setting the icon size makes the bar measure its tabs again.
  bar_->setIconSize(bar_->iconSize());
  LayoutBar();
}

void CustomTabControl::SetTabPosition(TabPosition position) {
  tab_position_ = position;
  switch (position) {
    case TabPosition::Top:
      bar_->setShape(QTabBar::RoundedNorth);
      break;
    case TabPosition::Bottom:
      bar_->setShape(QTabBar::RoundedSouth);
      break;
    case TabPosition::Left:
      bar_->setShape(QTabBar::RoundedWest);
      break;
    case TabPosition::Right:
      bar_->setShape(QTabBar::RoundedEast);
      break;
  }
  LayoutBar();
}

void CustomTabControl::SetTabStop(bool tab_stop) {
  Control::SetTabStop(tab_stop);
  bar_->setFocusPolicy(tab_stop ? Qt::TabFocus : Qt::NoFocus);
}

void CustomTabControl::SetFont(const Font& font) {
  Control::SetFont(font);
  LayoutBar();
}

QRect CustomTabControl::BarRect() const {
  const QSize hint = bar_->sizeHint();
  switch (tab_position_) {
    case TabPosition::Top:
      return QRect(0, 0, width(), hint.height());
    case TabPosition::Bottom:
      return QRect(0, height() - hint.height(), width(), hint.height());
    case TabPosition::Left:
      return QRect(0, 0, hint.width(), height());
    case TabPosition::Right:
      return QRect(width() - hint.width(), 0, hint.width(), height());
  }
  return QRect();
}

void CustomTabControl::LayoutBar() {
  bar_->setGeometry(BarRect());
  Realign();
  update();
}

QRect CustomTabControl::AdjustAlignRect(const QRect& client) const {
  QRect area = client;
  const QRect bar = BarRect();
  switch (tab_position_) {
    case TabPosition::Top:
      area.setTop(bar.bottom() + 1);
      break;
    case TabPosition::Bottom:
      area.setBottom(bar.top() - 1);
      break;
    case TabPosition::Left:
      area.setLeft(bar.right() + 1);
      break;
    case TabPosition::Right:
      area.setRight(bar.left() - 1);
      break;
  }
  return area.adjusted(kFrameWidth, kFrameWidth, -kFrameWidth, -kFrameWidth);
}

void CustomTabControl::DrawTab(Canvas& canvas, int index, const QRect& rect, bool active) {
  if (on_draw_tab_) on_draw_tab_(this, canvas, index, rect, active);
}

void CustomTabControl::InsertTab(int index, const QString& text) {
  updating_ = true;
  bar_->insertTab(index, text);
  current_ = bar_->currentIndex();
  updating_ = false;
  LayoutBar();
}

void CustomTabControl::RemoveTab(int index) {
  updating_ = true;
  bar_->removeTab(index);
  current_ = bar_->currentIndex();
  updating_ = false;
  LayoutBar();
}

void CustomTabControl::SetTabText(int index, const QString& text) {
  bar_->setTabText(index, text);
  LayoutBar();
}

void CustomTabControl::SelectTab(int index) {
  updating_ = true;
  bar_->setCurrentIndex(index);
  current_ = bar_->currentIndex();
  updating_ = false;
}

void CustomTabControl::BarChanged(int index) {
  if (updating_) return;
  bool allow = true;
  if (on_changing_) on_changing_(this, allow);
  if (!allow) {
    // Back to the tab that stays; nothing else happens.
    updating_ = true;
    bar_->setCurrentIndex(current_);
    updating_ = false;
    return;
  }
  current_ = index;
  UserChangedTab(index);
  if (on_change_) on_change_(this);
}

void CustomTabControl::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionTabWidgetFrame option;
  option.initFrom(this);
  option.rect = AdjustAlignRect(rect()).adjusted(-kFrameWidth, -kFrameWidth, kFrameWidth, kFrameWidth);
  option.shape = bar_->shape();
  option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  painter.drawPrimitive(QStyle::PE_FrameTabWidget, option);
}

void CustomTabControl::keyPressEvent(QKeyEvent* event) {
  const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
  const int count = TabCount();
  if (ctrl && count > 0 && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
    std::unique_ptr<QKeyEvent> replacement;
    if (!FilterKeyPress(event, &replacement)) return;
    const bool back = event->key() == Qt::Key_Backtab || event->modifiers().testFlag(Qt::ShiftModifier);
    bar_->setCurrentIndex((current_ + (back ? count - 1 : 1)) % count);
    return;
  }
  ControlOf<QWidget>::keyPressEvent(event);
}

void CustomTabControl::resizeEvent(QResizeEvent* event) {
  bar_->setGeometry(BarRect());
  ControlOf<QWidget>::resizeEvent(event);
}

QString TabControl::GetTab(int index) const {
  return GetTabBar()->tabText(index);
}

void TabControl::ClearTabs() {
  while (TabCount() > 0) RemoveTab(TabCount() - 1);
}

}  // namespace vcl
