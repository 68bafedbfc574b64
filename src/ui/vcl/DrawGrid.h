#pragma once

#include <QAbstractScrollArea>
#include <QRect>
#include <vector>

#include "ui/vcl/Canvas.h"
#include "ui/vcl/Control.h"
#include "ui/vcl/Memo.h"

namespace vcl {

struct GridDrawState {
  bool selected = false;
  bool focused = false;
  bool fixed = false;
};

struct GridOptions {
  bool fixed_vert_line = true;
  bool fixed_horz_line = true;
  bool vert_line = true;
  bool horz_line = true;
  bool range_select = false;
  bool draw_focus_selected = false;
  bool row_select = false;
};

// A block of cells, corners included.
struct GridRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

using DrawCellEvent =
    TClosure<void(QObject* sender, Canvas& canvas, int col, int row, const QRect& rect, GridDrawState state)>;

// A grid of cells drawn by OnDrawCell. The first FixedCols columns and
// FixedRows rows stay in place and take FixedColor; the others scroll by
// whole rows and columns. Before each cell is drawn the canvas takes the
// grid's font and the cell's colour (the highlight for the selected cell or
// row) and, with DefaultDrawing, the cell is filled with it. Col and Row are
// the current cell; OnClick runs whenever it changes, by code or by the user,
// and at every click of the user on a cell that is not fixed, the current
// one included.
class DrawGrid : public ControlOf<QAbstractScrollArea> {
 public:
  explicit DrawGrid(QWidget* parent = nullptr);

  int GetColCount() const { return static_cast<int>(col_widths_.size()); }
  virtual void SetColCount(int count);
  int GetRowCount() const { return static_cast<int>(row_heights_.size()); }
  virtual void SetRowCount(int count);
  int GetFixedCols() const { return fixed_cols_; }
  void SetFixedCols(int count);
  int GetFixedRows() const { return fixed_rows_; }
  void SetFixedRows(int count);
  int GetDefaultColWidth() const { return default_col_width_; }
  // Sets every column to the width.
  void SetDefaultColWidth(int width);
  int GetDefaultRowHeight() const { return default_row_height_; }
  void SetDefaultRowHeight(int height);
  int GetColWidth(int col) const;
  void SetColWidth(int col, int width);
  int GetRowHeight(int row) const;
  void SetRowHeight(int row, int height);
  int GetGridLineWidth() const { return line_width_; }
  void SetGridLineWidth(int width);
  TColor GetFixedColor() const { return fixed_color_; }
  void SetFixedColor(TColor color);
  const GridOptions& GetOptions() const { return options_; }
  void SetOptions(const GridOptions& options);
  bool GetDefaultDrawing() const { return default_drawing_; }
  void SetDefaultDrawing(bool on) { default_drawing_ = on; }
  void SetScrollBars(ScrollBars bars);

  int GetCol() const { return col_; }
  void SetCol(int col);
  int GetRow() const { return row_; }
  void SetRow(int row);
  int GetTopRow() const { return top_row_; }
  void SetTopRow(int row);
  int GetLeftCol() const { return left_col_; }
  void SetLeftCol(int col);

  // The selected block: the current cell alone, or with RangeSelect the
  // block between the anchor (where a Shift-less click or move left it)
  // and the current cell, as Shift with the arrows or a drag of the left
  // button stretches it. Setting it makes its top left the anchor and its
  // bottom right the current cell.
  GridRect GetSelection() const;
  void SetSelection(const GridRect& selection);

  // Where a cell lies in the grid's viewport; empty when it is scrolled away.
  QRect CellRect(int col, int row) const;
  // The cell under a viewport point; false when there is none.
  bool MouseToCell(QPoint point, int* col, int* row) const;

  const DrawCellEvent& GetOnDrawCell() const { return on_draw_cell_; }
  void SetOnDrawCell(const DrawCellEvent& handler) { on_draw_cell_ = handler; }

  // Draws the cells that meet the clip rectangle on the canvas, as painting
  // does (the grid lines are drawn by painting itself).
  void PaintCells(Canvas& canvas, const QRect& clip);

 protected:
  // One cell: raises OnDrawCell. A string grid writes its text first.
  virtual void DrawCell(Canvas& canvas, int col, int row, const QRect& rect, GridDrawState state);

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Left edges of the visible columns (fixed first, then from LeftCol) and
  // their gaps.
  int LineAfterCol(int col) const;
  int LineAfterRow(int row) const;
  std::vector<int> VisibleCols() const;
  std::vector<int> VisibleRows() const;
  int ColLeft(int col) const;
  int RowTop(int row) const;
  bool Selected(int col, int row) const;
  // With `extend` (and RangeSelect) the anchor stays where it is.
  void MoveCurrent(int col, int row, bool extend = false);
  void ResetCurrent();
  void UpdateScrollBars();

  std::vector<int> col_widths_;
  std::vector<int> row_heights_;
  int fixed_cols_ = 1;
  int fixed_rows_ = 1;
  int default_col_width_ = 64;
  int default_row_height_ = 24;
  int line_width_ = 1;
  TColor fixed_color_ = clBtnFace;
  GridOptions options_;
  bool default_drawing_ = true;
  ScrollBars scroll_bars_ = ScrollBars::Both;
  int col_ = 1;
  int row_ = 1;
  int anchor_col_ = 1;
  int anchor_row_ = 1;
  int top_row_ = 1;
  int left_col_ = 1;
  bool scrolling_ = false;
  DrawCellEvent on_draw_cell_;
};

// A grid whose cells hold texts, written at the cell's left and top plus 2
// pixels before OnDrawCell runs (with DefaultDrawing). With WordWrap a text
// wider than its column goes on, line under line, at its word breaks; the
// row must be as tall as WrappedTextHeight says to show every line.
class StringGrid : public DrawGrid {
 public:
  explicit StringGrid(QWidget* parent = nullptr);

  QString GetCell(int col, int row) const;
  void SetCell(int col, int row, const QString& text);
  void SetColCount(int count) override;
  void SetRowCount(int count) override;
  bool GetWordWrap() const { return word_wrap_; }
  void SetWordWrap(bool wrap);
  // The height the cell's text takes, margins included, wrapped to its
  // column in the grid's font.
  int WrappedTextHeight(int col, int row);

 protected:
  void DrawCell(Canvas& canvas, int col, int row, const QRect& rect, GridDrawState state) override;

 private:
  void ResizeCells();

  std::vector<std::vector<QString>> cells_;  // [row][col]
  bool word_wrap_ = false;
};

}  // namespace vcl
