/*
 * Paints and navigates a grid whose leading columns and rows stay put while the rest scroll by
 * whole cells. Pixel positions are not stored: ColLeft and RowTop add them up from the sizes and
 * the first scrolled index, and painting and hit testing both rest on them. Mouse, keys and code
 * move the current cell through MoveCurrent, which also keeps the anchor of the selection, scrolls
 * and raises Click. UpdateScrollBars copies the scroll indices to the bars, and scrollContentsBy
 * copies a user's scrolling back. StringGrid adds a table of texts that has to follow the column
 * and row counts.
 */
#include "ui/vcl/DrawGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace vcl {

namespace {

// The room between a cell's edges and its text.
constexpr int kCellTextMargin = 2;

// The first scrolled index that still shows the last entry whole.
int LastFirstIndex(const std::vector<int>& sizes, int fixed, int available, int gap) {
  // Walks back from the last entry until the space is used up. Five rows of 24 with one fixed, a
  // gap of 1 and 60 available: rows 4 and 3 use 50, row 2 would make 75, so the answer is 3. If
  // even the last entry is too large, its own index is returned; if all fit, fixed is.
  int first = static_cast<int>(sizes.size()) - 1;
  int used = 0;
  while (first >= fixed) {
    used += sizes[static_cast<size_t>(first)] + gap;
    if (used > available) return std::min(first + 1, static_cast<int>(sizes.size()) - 1);
    --first;
  }
  return fixed;
}

}  // namespace

// The sizes are filled in before UpdateScrollBars, which adds them up to find the scroll ranges.
DrawGrid::DrawGrid(QWidget* parent) : ControlOf<QAbstractScrollArea>(parent) {
  SetColor(clWindow);
  setFocusPolicy(Qt::StrongFocus);
  col_widths_.assign(5, default_col_width_);
  row_heights_.assign(5, default_row_height_);
  UpdateScrollBars();
}

void DrawGrid::SetColCount(int count) {
  // Existing columns keep their widths; only added ones get the default.
  col_widths_.resize(static_cast<size_t>(std::max(0, count)), default_col_width_);
  // The upper bound is raised to fixed_cols_ because std::clamp needs ordered bounds. With 1
  // column and 1 fixed the current column becomes 1, an index no cell has.
  col_ = std::clamp(col_, fixed_cols_, std::max(fixed_cols_, count - 1));
  anchor_col_ = std::clamp(anchor_col_, fixed_cols_, std::max(fixed_cols_, count - 1));
  UpdateScrollBars();
  viewport()->update();
}

void DrawGrid::SetRowCount(int count) {
  row_heights_.resize(static_cast<size_t>(std::max(0, count)), default_row_height_);
  row_ = std::clamp(row_, fixed_rows_, std::max(fixed_rows_, count - 1));
  anchor_row_ = std::clamp(anchor_row_, fixed_rows_, std::max(fixed_rows_, count - 1));
  UpdateScrollBars();
  viewport()->update();
}

void DrawGrid::SetFixedCols(int count) {
  fixed_cols_ = std::max(0, count);
  ResetCurrent();
}

void DrawGrid::SetFixedRows(int count) {
  fixed_rows_ = std::max(0, count);
  ResetCurrent();
}

void DrawGrid::ResetCurrent() {
  // A new fixed area puts the current cell and the scroll position back to
  // its first cell.
  col_ = left_col_ = anchor_col_ = fixed_cols_;
  row_ = top_row_ = anchor_row_ = fixed_rows_;
  UpdateScrollBars();
  viewport()->update();
}

// Overwrites every width, those set for single columns included.
void DrawGrid::SetDefaultColWidth(int width) {
  default_col_width_ = width;
  std::fill(col_widths_.begin(), col_widths_.end(), width);
  UpdateScrollBars();
  viewport()->update();
}

void DrawGrid::SetDefaultRowHeight(int height) {
  default_row_height_ = height;
  std::fill(row_heights_.begin(), row_heights_.end(), height);
  UpdateScrollBars();
  viewport()->update();
}

int DrawGrid::GetColWidth(int col) const {
  // An index outside the grid has width 0, so callers can add widths up without checking.
  return col >= 0 && col < GetColCount() ? col_widths_[static_cast<size_t>(col)] : 0;
}

void DrawGrid::SetColWidth(int col, int width) {
  if (col < 0 || col >= GetColCount()) return;
  col_widths_[static_cast<size_t>(col)] = std::max(0, width);
  UpdateScrollBars();
  viewport()->update();
}

int DrawGrid::GetRowHeight(int row) const {
  return row >= 0 && row < GetRowCount() ? row_heights_[static_cast<size_t>(row)] : 0;
}

void DrawGrid::SetRowHeight(int row, int height) {
  if (row < 0 || row >= GetRowCount()) return;
  row_heights_[static_cast<size_t>(row)] = std::max(0, height);
  UpdateScrollBars();
  viewport()->update();
}

void DrawGrid::SetGridLineWidth(int width) {
  line_width_ = std::max(0, width);
  viewport()->update();
}

void DrawGrid::SetFixedColor(TColor color) {
  fixed_color_ = color;
  viewport()->update();
}

void DrawGrid::SetOptions(const GridOptions& options) {
  options_ = options;
  viewport()->update();
}

void DrawGrid::SetScrollBars(ScrollBars bars) {
  scroll_bars_ = bars;
  UpdateScrollBars();
}

// The fixed and the scrolled area have separate switches for their lines; a line switched off
// takes no room.
int DrawGrid::LineAfterCol(int col) const {
  return (col < fixed_cols_ ? options_.fixed_vert_line : options_.vert_line) ? line_width_ : 0;
}

int DrawGrid::LineAfterRow(int row) const {
  return (row < fixed_rows_ ? options_.fixed_horz_line : options_.horz_line) ? line_width_ : 0;
}

// Returns -1 for a column that does not exist or is scrolled away under the fixed ones. With one
// fixed column, left_col_ 3, widths of 64 and lines of 1, column 4 starts at 65 + 65 = 130. For a
// fixed column the second loop does not run, since left_col_ is not below fixed_cols_.
int DrawGrid::ColLeft(int col) const {
  if (col < 0 || col >= GetColCount()) return -1;
  if (col >= fixed_cols_ && col < left_col_) return -1;
  int x = 0;
  for (int c = 0; c < std::min(col, fixed_cols_); ++c) x += GetColWidth(c) + LineAfterCol(c);
  for (int c = left_col_; c < col; ++c) x += GetColWidth(c) + LineAfterCol(c);
  return x;
}

int DrawGrid::RowTop(int row) const {
  if (row < 0 || row >= GetRowCount()) return -1;
  if (row >= fixed_rows_ && row < top_row_) return -1;
  int y = 0;
  for (int r = 0; r < std::min(row, fixed_rows_); ++r) y += GetRowHeight(r) + LineAfterRow(r);
  for (int r = top_row_; r < row; ++r) y += GetRowHeight(r) + LineAfterRow(r);
  return y;
}

// The fixed columns come first, then the scrolled ones as long as their left edge is inside the
// viewport, so the last may be cut off.
std::vector<int> DrawGrid::VisibleCols() const {
  std::vector<int> cols;
  const int width = viewport()->width();
  for (int c = 0; c < std::min(fixed_cols_, GetColCount()); ++c) cols.push_back(c);
  for (int c = left_col_; c < GetColCount() && ColLeft(c) < width; ++c) cols.push_back(c);
  return cols;
}

std::vector<int> DrawGrid::VisibleRows() const {
  std::vector<int> rows;
  const int height = viewport()->height();
  for (int r = 0; r < std::min(fixed_rows_, GetRowCount()); ++r) rows.push_back(r);
  for (int r = top_row_; r < GetRowCount() && RowTop(r) < height; ++r) rows.push_back(r);
  return rows;
}

// Covers the cell without the lines after it; empty when the cell is scrolled away.
QRect DrawGrid::CellRect(int col, int row) const {
  const int x = ColLeft(col);
  const int y = RowTop(row);
  if (x < 0 || y < 0) return QRect();
  return QRect(x, y, GetColWidth(col), GetRowHeight(row));
}

bool DrawGrid::MouseToCell(QPoint point, int* col, int* row) const {
  for (int r : VisibleRows()) {
    for (int c : VisibleCols()) {
      const QRect rect = CellRect(c, r);
      // The line after a cell counts as part of it, so a click on a line still finds a cell. When
      // nothing is hit, *col and *row keep their values.
      const QRect with_lines = rect.adjusted(0, 0, LineAfterCol(c), LineAfterRow(r));
      if (with_lines.contains(point)) {
        *col = c;
        *row = r;
        return true;
      }
    }
  }
  return false;
}

bool DrawGrid::Selected(int col, int row) const {
  // Row selection covers the current row only, whatever the anchor is.
  if (options_.row_select) return row == row_;
  const GridRect selection = GetSelection();
  return col >= selection.left && col <= selection.right && row >= selection.top && row <= selection.bottom;
}

// The anchor and the current cell are opposite corners in either order: anchor 4 and current
// column 2 give left 2 and right 4.
GridRect DrawGrid::GetSelection() const {
  return GridRect{std::min(anchor_col_, col_), std::min(anchor_row_, row_), std::max(anchor_col_, col_),
                  std::max(anchor_row_, row_)};
}

void DrawGrid::SetSelection(const GridRect& selection) {
  // The first move sets anchor and current cell to the top left corner, the second leaves the
  // anchor and takes the current cell to the bottom right. Without range_select the anchor
  // follows, and only that last cell stays selected. Either move raises Click if it changes the
  // current cell.
  MoveCurrent(selection.left, selection.top);
  MoveCurrent(selection.right, selection.bottom, true);
  viewport()->update();
}

void DrawGrid::PaintCells(Canvas& canvas, const QRect& clip) {
  for (int r : VisibleRows()) {
    for (int c : VisibleCols()) {
      const QRect rect = CellRect(c, r);
      // Cells of zero width or height are left out too, so their draw handler is not called.
      if (rect.isEmpty() || !rect.intersects(clip)) continue;
      GridDrawState state;
      state.fixed = c < fixed_cols_ || r < fixed_rows_;
      state.selected = !state.fixed && Selected(c, r);
      state.focused = !state.fixed && c == col_ && r == row_ && hasFocus();
      // Fetched afresh for each cell, so the highlight colour of one does not carry over to the
      // next.
      Font font = GetFont();
      // The focused cell keeps the normal colours, which sets it apart inside a selected range,
      // unless the options ask for it to be highlighted or whole rows are selected.
      if (state.selected && (!state.focused || options_.draw_focus_selected || options_.row_select)) {
        canvas.SetBrushColor(clHighlight);
        font.SetColor(clHighlightText);
      } else {
        canvas.SetBrushColor(state.fixed ? fixed_color_ : GetColor());
      }
      canvas.SetFont(font);
      // Without default drawing the background is left alone, but brush and font are already set
      // for the handler.
      if (default_drawing_) canvas.FillRect(rect);
      DrawCell(canvas, c, r, rect, state);
    }
  }
}

void DrawGrid::DrawCell(Canvas& canvas, int col, int row, const QRect& rect, GridDrawState state) {
  if (on_draw_cell_) on_draw_cell_(this, canvas, col, row, rect, state);
}

void DrawGrid::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const std::vector<int> cols = VisibleCols();
  const std::vector<int> rows = VisibleRows();
  // The extent of the visible cells, so that the lines stop at the last column and row instead of
  // crossing the empty part of the viewport.
  int right = 0;
  int bottom = 0;
  for (int c : cols) right = std::max(right, ColLeft(c) + GetColWidth(c) + LineAfterCol(c));
  for (int r : rows) bottom = std::max(bottom, RowTop(r) + GetRowHeight(r) + LineAfterRow(r));
  const QColor line = ToQColor(clSilver);
  for (int c : cols) {
    if (LineAfterCol(c) > 0) painter.fillRect(ColLeft(c) + GetColWidth(c), 0, LineAfterCol(c), bottom, line);
  }
  for (int r : rows) {
    if (LineAfterRow(r) > 0) painter.fillRect(0, RowTop(r) + GetRowHeight(r), right, LineAfterRow(r), line);
  }
  PainterCanvas canvas(&painter, font());
  // Only the cells touching the exposed area are drawn again.
  PaintCells(canvas, event->rect());
}

void DrawGrid::MoveCurrent(int col, int row, bool extend) {
  // Fixed cells and positions past the end are pulled to the nearest scrollable cell, so callers
  // may pass col_ - 1 or row_ + 1 unchecked.
  col = std::clamp(col, fixed_cols_, std::max(fixed_cols_, GetColCount() - 1));
  row = std::clamp(row, fixed_rows_, std::max(fixed_rows_, GetRowCount() - 1));
  // Runs before the early return, so that choosing the current cell again without extending drops
  // a range: with anchor row 2 and current row 5, a plain click on row 5 moves the anchor to 5.
  if (!(extend && options_.range_select) && (anchor_col_ != col || anchor_row_ != row)) {
    anchor_col_ = col;
    anchor_row_ = row;
    viewport()->update();
  }
  if (col == col_ && row == row_) return;
  col_ = col;
  row_ = row;
  // Scrolls back at once to a cell before the first shown one; for a cell cut off at the far edge
  // the loops advance one index at a time. They stop when the cell is itself the first shown,
  // which ends them for a cell larger than the viewport.
  if (row_ < top_row_) SetTopRow(row_);
  if (col_ < left_col_) SetLeftCol(col_);
  while (row_ > top_row_ && RowTop(row_) + GetRowHeight(row_) > viewport()->height()) SetTopRow(top_row_ + 1);
  while (col_ > left_col_ && ColLeft(col_) + GetColWidth(col_) > viewport()->width()) SetLeftCol(left_col_ + 1);
  viewport()->update();
  // Raised last, so a handler reads the new cell and scroll position. Moves made by code raise it
  // as well.
  Click();
}

void DrawGrid::SetCol(int col) {
  MoveCurrent(col, row_);
}
void DrawGrid::SetRow(int row) {
  MoveCurrent(col_, row);
}

void DrawGrid::SetTopRow(int row) {
  // Allows any scrollable row up to the last one, which may be further than the scroll bar's range
  // reaches.
  top_row_ = std::clamp(row, fixed_rows_, std::max(fixed_rows_, GetRowCount() - 1));
  UpdateScrollBars();
  viewport()->update();
}

void DrawGrid::SetLeftCol(int col) {
  left_col_ = std::clamp(col, fixed_cols_, std::max(fixed_cols_, GetColCount() - 1));
  UpdateScrollBars();
  viewport()->update();
}

void DrawGrid::UpdateScrollBars() {
  // Has scrollContentsBy ignore the changes made below. It reads both bars, so setting the
  // vertical one would otherwise overwrite left_col_ with the horizontal bar's old value.
  scrolling_ = true;
  const bool horizontal = scroll_bars_ == ScrollBars::Horizontal || scroll_bars_ == ScrollBars::Both;
  const bool vertical = scroll_bars_ == ScrollBars::Vertical || scroll_bars_ == ScrollBars::Both;
  setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  int fixed_height = 0;
  for (int r = 0; r < std::min(fixed_rows_, GetRowCount()); ++r) fixed_height += GetRowHeight(r) + LineAfterRow(r);
  int fixed_width = 0;
  for (int c = 0; c < std::min(fixed_cols_, GetColCount()); ++c) fixed_width += GetColWidth(c) + LineAfterCol(c);
  const int last_top = LastFirstIndex(row_heights_, fixed_rows_, viewport()->height() - fixed_height,
                                      options_.horz_line ? line_width_ : 0);
  const int last_left =
      LastFirstIndex(col_widths_, fixed_cols_, viewport()->width() - fixed_width, options_.vert_line ? line_width_ : 0);
  // The bars count scrolled cells, not pixels, and 0 stands for the first one after the fixed
  // area: one fixed row and a last_top of 6 give the range 0 to 5.
  verticalScrollBar()->setRange(0, std::max(0, last_top - fixed_rows_));
  verticalScrollBar()->setValue(top_row_ - fixed_rows_);
  horizontalScrollBar()->setRange(0, std::max(0, last_left - fixed_cols_));
  horizontalScrollBar()->setValue(left_col_ - fixed_cols_);
  scrolling_ = false;
}

void DrawGrid::resizeEvent(QResizeEvent* event) {
  ControlOf<QAbstractScrollArea>::resizeEvent(event);
  // The viewport's size decides how many cells fit, so the ranges are computed again.
  UpdateScrollBars();
}

// The pixel distances are of no use here, since the bar values are cell indices; the viewport is
// repainted instead of shifted.
void DrawGrid::scrollContentsBy(int, int) {
  if (scrolling_) return;
  top_row_ = fixed_rows_ + verticalScrollBar()->value();
  left_col_ = fixed_cols_ + horizontalScrollBar()->value();
  viewport()->update();
}

void DrawGrid::mousePressEvent(QMouseEvent* event) {
  int col = 0;
  int row = 0;
  if (event->button() == Qt::LeftButton && MouseToCell(event->position().toPoint(), &col, &row) && col >= fixed_cols_ &&
      row >= fixed_rows_) {
    const int old_col = col_;
    const int old_row = row_;
    // With row selection the column stays as it was, so a click further along the same row does
    // not change the current cell.
    MoveCurrent(options_.row_select ? col_ : col, row, (event->modifiers() & Qt::ShiftModifier) != 0);
    // A click on the current cell is a choice all the same: before the
    // first click the current cell is the first one, which nobody chose.
    if (col_ == old_col && row_ == old_row) Click();
  }
  // Called after the move, so HandleMousePress finds the clicked cell already current.
  ControlOf<QAbstractScrollArea>::mousePressEvent(event);
}

void DrawGrid::mouseMoveEvent(QMouseEvent* event) {
  int col = 0;
  int row = 0;
  if (options_.range_select && !options_.row_select && (event->buttons() & Qt::LeftButton) &&
      MouseToCell(event->position().toPoint(), &col, &row) && col >= fixed_cols_ && row >= fixed_rows_) {
    // Dragging within one cell changes nothing, because MoveCurrent returns early; entering
    // another cell extends the range and raises Click.
    MoveCurrent(col, row, true);
  }
  ControlOf<QAbstractScrollArea>::mouseMoveEvent(event);
}

void DrawGrid::keyPressEvent(QKeyEvent* event) {
  std::unique_ptr<QKeyEvent> replacement;
  // The handlers come first and may swallow the key before it moves anything.
  if (!FilterKeyPress(event, &replacement)) return;
  const bool extend = (event->modifiers() & Qt::ShiftModifier) != 0;
  switch (event->key()) {
    case Qt::Key_Up:
      MoveCurrent(col_, row_ - 1, extend);
      return;
    case Qt::Key_Down:
      MoveCurrent(col_, row_ + 1, extend);
      return;
    case Qt::Key_Left:
      // With row selection the key is consumed without effect, so it does not reach the scroll
      // area and scroll the grid.
      if (!options_.row_select) MoveCurrent(col_ - 1, row_, extend);
      return;
    case Qt::Key_Right:
      if (!options_.row_select) MoveCurrent(col_ + 1, row_, extend);
      return;
    default:
      // Goes straight to Qt's class: the ControlOf version would call FilterKeyPress again and run
      // the key handlers twice.
      QAbstractScrollArea::keyPressEvent(event);
  }
}

StringGrid::StringGrid(QWidget* parent) : DrawGrid(parent) {
  // The base constructor fills in its first columns and rows directly, so the table is sized to
  // match here.
  ResizeCells();
}

// Texts are held by row, then column. Those inside both the old and the new size survive; those
// cut off are lost.
void StringGrid::ResizeCells() {
  cells_.resize(static_cast<size_t>(GetRowCount()));
  for (auto& row : cells_) row.resize(static_cast<size_t>(GetColCount()));
}

void StringGrid::SetColCount(int count) {
  // Goes first, because ResizeCells reads the new count. The base only schedules a repaint, so no
  // cell is drawn between the two steps.
  DrawGrid::SetColCount(count);
  ResizeCells();
}

void StringGrid::SetRowCount(int count) {
  DrawGrid::SetRowCount(count);
  ResizeCells();
}

QString StringGrid::GetCell(int col, int row) const {
  if (row < 0 || row >= static_cast<int>(cells_.size())) return QString();
  const auto& cells = cells_[static_cast<size_t>(row)];
  return col >= 0 && col < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(col)] : QString();
}

void StringGrid::SetCell(int col, int row, const QString& text) {
  // Checked against the table itself; a text for a cell outside it is dropped silently.
  if (row < 0 || row >= static_cast<int>(cells_.size())) return;
  auto& cells = cells_[static_cast<size_t>(row)];
  if (col < 0 || col >= static_cast<int>(cells.size())) return;
  cells[static_cast<size_t>(col)] = text;
  viewport()->update();
}

void StringGrid::SetWordWrap(bool wrap) {
  word_wrap_ = wrap;
  viewport()->update();
}

// The row height at which the wrapped text fits, measured on a canvas without a painter. It takes
// off the same margins as DrawCell: a column of 100 wraps at 96, and three lines of 15 need 45 + 4
// = 49.
int StringGrid::WrappedTextHeight(int col, int row) {
  PainterCanvas canvas(nullptr, font());
  canvas.SetFont(GetFont());
  const QStringList lines = WrapText(canvas, GetCell(col, row), GetColWidth(col) - 2 * kCellTextMargin);
  return static_cast<int>(lines.size()) * canvas.TextHeight(QStringLiteral("Ag")) + 2 * kCellTextMargin;
}

void StringGrid::DrawCell(Canvas& canvas, int col, int row, const QRect& rect, GridDrawState state) {
  if (GetDefaultDrawing()) {
    const QString text = GetCell(col, row);
    const int left = rect.left() + kCellTextMargin;
    const int top = rect.top() + kCellTextMargin;
    if (!word_wrap_) {
      canvas.TextRect(rect, left, top, text);
    } else {
      // Each line fills its own band of the cell, the first from the cell's
      // top, the last to its bottom; a line the row is too short for is
      // still written, cut by the cell.
      const QStringList lines = WrapText(canvas, text, rect.width() - 2 * kCellTextMargin);
      const int line_height = canvas.TextHeight(QStringLiteral("Ag"));
      for (int i = 0; i < lines.size(); ++i) {
        // With a cell top of 0 and lines of 15, the first line is written at 2 in the band 0 to
        // 16, and the second at 17 in a band that starts there.
        const int y = top + i * line_height;
        const int band_top = i == 0 ? rect.top() : y;
        const int band_bottom = i + 1 == lines.size() ? rect.bottom() : y + line_height - 1;
        canvas.TextRect(QRect(QPoint(rect.left(), band_top), QPoint(rect.right(), band_bottom)).intersected(rect), left,
                        y, lines[i]);
      }
    }
  }
  // Called with or without default drawing, and last, so the handler draws over the text.
  DrawGrid::DrawCell(canvas, col, row, rect, state);
}

}  // namespace vcl
