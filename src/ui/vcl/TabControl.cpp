#include "ui/vcl/TabControl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>
#include <algorithm>

#include "ui/vcl/DockLayout.h"
#include "ui/vcl/Screen.h"

namespace vcl {

namespace {

constexpr int kFrameWidth = 2;
// The room at each end of a tab's caption on a screen of 96 pixels per inch.
constexpr int kTabPaddingAt96 = 6;
const QChar kEllipsis(0x2026);

bool IsAcross(QTabBar::Shape shape) {
  return shape == QTabBar::RoundedNorth || shape == QTabBar::RoundedSouth;
}

// The tabs' lengths in their order: each its natural length when together
// they fit `available`; otherwise the longest are cut to one common length
// (never below `minimum`) and the shorter ones stay whole.
std::vector<int> FitLengths(const std::vector<int>& natural, int available, int minimum) {
  long long total = 0;
  for (const int length : natural) total += length;
  if (total <= available) return natural;
  std::vector<int> ascending = natural;
  std::sort(ascending.begin(), ascending.end());
  int remaining = available;
  size_t whole = 0;
  int common = 0;
  for (; whole < ascending.size(); ++whole) {
    const int share = remaining / static_cast<int>(ascending.size() - whole);
    if (ascending[whole] > share) {
      common = share;
      break;
    }
    remaining -= ascending[whole];
  }
  common = std::max(common, minimum);
  // The pixels the common length leaves over go one each to the first cut tabs.
  int left_over = remaining - common * static_cast<int>(ascending.size() - whole);
  std::vector<int> lengths = natural;
  for (int& length : lengths) {
    if (length <= common) continue;
    length = common;
    if (left_over > 0) {
      ++length;
      --left_over;
    }
  }
  return lengths;
}

// Where a tab of several rows lies: its row, and its start and length along
// the row.
struct RowPlace {
  int row;
  int start;
  int length;
};

// Tabs in their order fill a row until the next one does not fit, then
// start the next row; a tab longer than a whole row is cut to it. With more
// than one row every row is stretched to the full length, its tabs sharing
// the room left over.
std::vector<RowPlace> BreakIntoRows(const std::vector<int>& natural, int row_length) {
  std::vector<RowPlace> places;
  std::vector<size_t> row_starts;
  int used = 0;
  for (size_t i = 0; i < natural.size(); ++i) {
    const int length = std::min(natural[i], row_length);
    if (row_starts.empty() || used + length > row_length) {
      row_starts.push_back(i);
      used = 0;
    }
    places.push_back({static_cast<int>(row_starts.size()) - 1, used, length});
    used += length;
  }
  if (row_starts.size() < 2) return places;
  for (size_t row = 0; row < row_starts.size(); ++row) {
    const size_t first = row_starts[row];
    const size_t end = row + 1 < row_starts.size() ? row_starts[row + 1] : places.size();
    const int tabs = static_cast<int>(end - first);
    const int room = row_length - (places[end - 1].start + places[end - 1].length);
    int start = 0;
    for (size_t i = first; i < end; ++i) {
      const int k = static_cast<int>(i - first);
      places[i].length += room / tabs + (k < room % tabs ? 1 : 0);
      places[i].start = start;
      start += places[i].length;
    }
  }
  return places;
}

}  // namespace

class CustomTabControl::TabBar : public QTabBar {
 public:
  explicit TabBar(CustomTabControl* owner) : QTabBar(owner), owner_(owner) {
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(true);
    setElideMode(Qt::ElideNone);
  }

  // Makes the bar measure its tabs again.
  void Remeasure() { setIconSize(iconSize()); }

  // The thickness of a row: the tab height when one is set, otherwise what
  // the style needs for the captions.
  int RowThickness() const {
    if (owner_->tab_height_ > 0) return owner_->tab_height_;
    int thickness = 0;
    for (int i = 0; i < count(); ++i) {
      const QSize size = QTabBar::tabSizeHint(i);
      thickness = std::max(thickness, IsAcross(shape()) ? size.height() : size.width());
    }
    return thickness;
  }

 protected:
  // The tabs of one row; with several rows the bar's own layout is not
  // shown, the control lays the rows out itself.
  QSize tabSizeHint(int index) const override {
    const std::vector<int> lengths = owner_->TabLengths();
    const int length = index >= 0 && index < static_cast<int>(lengths.size()) ? lengths[index] : 0;
    const int thickness = RowThickness();
    return IsAcross(shape()) ? QSize(length, thickness) : QSize(thickness, length);
  }

  // The lengths already fit the row: the bar must not shrink them further.
  QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

  void mousePressEvent(QMouseEvent* event) override {
    if (!owner_->multi_line_ || event->button() != Qt::LeftButton) {
      QTabBar::mousePressEvent(event);
      return;
    }
    // The bar knows only its single row: the tab hit is found in the rows.
    event->accept();
    for (int i = 0; i < count(); ++i) {
      if (owner_->BarTabRect(i).contains(event->position().toPoint())) {
        setCurrentIndex(i);
        return;
      }
    }
  }

  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    const bool owner_draws = owner_->owner_draw_ && owner_->on_draw_tab_;
    for (int i = 0; i < count(); ++i) {
      QStyleOptionTab option;
      initStyleOption(&option, i);
      option.text.clear();
      option.rect = owner_->BarTabRect(i);
      // The bar tracks the mouse over its own single row only.
      if (owner_->multi_line_) option.state &= ~QStyle::State_MouseOver;
      // Styles turn a tab beside or below the area about the bar's own
      // origin, as if every tab touched the bar's edge: each shape is drawn
      // at the origin and moved to its row.
      const QRect shape_rect = option.rect;
      option.rect.moveTopLeft(QPoint(0, 0));
      painter.save();
      painter.translate(shape_rect.topLeft());
      painter.drawControl(QStyle::CE_TabBarTabShape, option);
      painter.restore();
      option.rect = shape_rect;
      const QRect inside = option.rect.adjusted(2, 2, -2, shape() == QTabBar::RoundedNorth ? -1 : -2);
      painter.save();
      painter.setClipRect(inside);
      if (owner_draws) {
        PainterCanvas canvas(&painter, owner_->font());
        canvas.SetBrushColor(owner_->GetColor());
        canvas.SetFont(owner_->GetFont());
        owner_->DrawTab(canvas, i, inside, i == currentIndex());
      } else {
        painter.setPen(option.palette.color(QPalette::WindowText));
        DrawCaption(painter, tabText(i), inside);
      }
      painter.restore();
    }
  }

 private:
  // The caption centred in the tab, read along the row; elided when the tab
  // was shortened below its length.
  void DrawCaption(QPainter& painter, const QString& text, const QRect& inside) const {
    painter.setFont(owner_->font());
    QRect along = inside;
    switch (shape()) {
      case QTabBar::RoundedEast:
      case QTabBar::TriangularEast:
        painter.translate(inside.topRight() + QPoint(1, 0));
        painter.rotate(90);
        along = QRect(0, 0, inside.height(), inside.width());
        break;
      case QTabBar::RoundedWest:
      case QTabBar::TriangularWest:
        painter.translate(inside.bottomLeft() + QPoint(0, 1));
        painter.rotate(-90);
        along = QRect(0, 0, inside.height(), inside.width());
        break;
      default:
        break;
    }
    const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, along.width());
    painter.drawText(along, Qt::AlignCenter, shown);
  }

  CustomTabControl* owner_;
};

CustomTabControl::CustomTabControl(QWidget* parent)
    : ControlOf<QWidget>(parent), bar_(new TabBar(this)), pixels_per_inch_(Screen::PixelsPerInch()) {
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
  return BarTabRect(index).translated(bar_->pos());
}

void CustomTabControl::SetMultiLine(bool multi_line) {
  multi_line_ = multi_line;
  // Rows never scroll; a single row scrolls only when even its shortest
  // tabs do not fit.
  bar_->setUsesScrollButtons(!multi_line);
  LayoutBar();
}

void CustomTabControl::SetOwnerDraw(bool owner_draw) {
  owner_draw_ = owner_draw;
  bar_->update();
}

void CustomTabControl::SetTabHeight(int height) {
  tab_height_ = height;
  LayoutBar();
}

void CustomTabControl::SetPixelsPerInch(int pixels_per_inch) {
  pixels_per_inch_ = pixels_per_inch;
  LayoutBar();
}

void CustomTabControl::SetTabRowEndReserve(int pixels) {
  tab_row_end_reserve_ = std::max(0, pixels);
  LayoutBar();
}

int CustomTabControl::TabPadding() const {
  return ScaleForPixelsPerInch(kTabPaddingAt96, pixels_per_inch_);
}

std::vector<int> CustomTabControl::TabLengths() const {
  const QFontMetrics metrics(font());
  const int padding = TabPadding();
  std::vector<int> natural;
  for (int i = 0; i < bar_->count(); ++i) natural.push_back(metrics.horizontalAdvance(bar_->tabText(i)) + 2 * padding);
  return FitLengths(natural, RowLength(), metrics.horizontalAdvance(kEllipsis) + 2 * padding);
}

int CustomTabControl::RowLength() const {
  const bool across = tab_position_ == TabPosition::Top || tab_position_ == TabPosition::Bottom;
  return std::max(0, (across ? width() : height()) - tab_row_end_reserve_);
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
  const int thickness = bar_->count() > 0 ? bar_->RowThickness() * RowsOfTabs().rows : 0;
  const int length = RowLength();
  switch (tab_position_) {
    case TabPosition::Top:
      return QRect(0, 0, length, thickness);
    case TabPosition::Bottom:
      return QRect(0, height() - thickness, length, thickness);
    case TabPosition::Left:
      return QRect(0, 0, thickness, length);
    case TabPosition::Right:
      return QRect(width() - thickness, 0, thickness, length);
  }
  return QRect();
}

CustomTabControl::Rows CustomTabControl::RowsOfTabs() const {
  Rows rows;
  if (!multi_line_) return rows;
  const QFontMetrics metrics(font());
  const int padding = TabPadding();
  std::vector<int> natural;
  for (int i = 0; i < bar_->count(); ++i) natural.push_back(metrics.horizontalAdvance(bar_->tabText(i)) + 2 * padding);
  const std::vector<RowPlace> places = BreakIntoRows(natural, RowLength());
  if (places.empty()) return rows;
  const int count = places.back().row + 1;
  rows.rows = count;
  // The row of the selected tab lies next to the display area, the rows
  // after it follow outwards in turn.
  const int current = bar_->currentIndex();
  const int selected_row = current >= 0 && current < static_cast<int>(places.size()) ? places[current].row : 0;
  const int thickness = bar_->RowThickness();
  for (const RowPlace& place : places) {
    const int from_area = (place.row - selected_row + count) % count;
    switch (tab_position_) {
      case TabPosition::Top:
        rows.rects.emplace_back(place.start, (count - 1 - from_area) * thickness, place.length, thickness);
        break;
      case TabPosition::Bottom:
        rows.rects.emplace_back(place.start, from_area * thickness, place.length, thickness);
        break;
      case TabPosition::Left:
        rows.rects.emplace_back((count - 1 - from_area) * thickness, place.start, thickness, place.length);
        break;
      case TabPosition::Right:
        rows.rects.emplace_back(from_area * thickness, place.start, thickness, place.length);
        break;
    }
  }
  return rows;
}

QRect CustomTabControl::BarTabRect(int index) const {
  if (!multi_line_) return bar_->tabRect(index);
  const Rows rows = RowsOfTabs();
  return index >= 0 && index < static_cast<int>(rows.rects.size()) ? rows.rects[static_cast<size_t>(index)] : QRect();
}

void CustomTabControl::LayoutBar() {
  bar_->setGeometry(BarRect());
  bar_->Remeasure();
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
  // The selected tab's row moves next to the display area.
  if (multi_line_) bar_->update();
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
  bar_->Remeasure();
  ControlOf<QWidget>::resizeEvent(event);
}

QString TabControl::GetTab(int index) const {
  return GetTabBar()->tabText(index);
}

void TabControl::ClearTabs() {
  while (TabCount() > 0) RemoveTab(TabCount() - 1);
}

}  // namespace vcl
