/*
 * Turns layout problems of a widget tree into lines of text a test can print. Overlaps are found
 * by comparing the geometry of sibling widgets, cut cell texts by letting a grid paint itself into
 * a canvas that only records. PictureProblems joins both with the fit checks, and
 * SaveCheckedPicture expects the joined list to be empty before it writes the picture.
 */
#include "support/qt/ScreenChecks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QRect>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include "ui/params/LayoutChecks.h"

#include "ui/vcl/Canvas.h"
#include "ui/vcl/Control.h"
#include "ui/vcl/DrawGrid.h"

namespace testing_support {

namespace {

// Falls back to the class name, so a widget without an object name can still be recognised in a
// message.
std::string Named(const QWidget* widget) {
  std::string name = widget->objectName().toStdString();
  if (name.empty()) name = widget->metaObject()->className();
  return name;
}

std::string RectText(const QRect& rect) {
  return std::to_string(rect.width()) + " x " + std::to_string(rect.height()) + " at " + std::to_string(rect.x()) +
         "," + std::to_string(rect.y());
}

// Measures like the grid's own canvas and writes down where each text
// would stand, drawing nothing. A text a later fill paints over is gone
// from the picture, and so from the list.
class MeasuringCanvas final : public vcl::PainterCanvas {
 public:
  explicit MeasuringCanvas(const QFont& font) : vcl::PainterCanvas(nullptr, font) {}

  void FillRect(const QRect& rect) override { PaintOver(rect); }
  void TextOut(int x, int y, const QString& text) override { Check(QRect(), x, y, text); }
  void TextRect(const QRect& rect, int x, int y, const QString& text) override {
    // The fill goes first: done after Check, it would erase the record of the very text being
    // drawn.
    PaintOver(rect);
    Check(rect, x, y, text);
  }

  std::vector<std::string> Cut() const {
    std::vector<std::string> cut;
    for (const Drawn& drawn : drawn_) {
      if (!drawn.problem.empty()) cut.push_back(drawn.problem);
    }
    return cut;
  }

 private:
  struct Drawn {
    QRect area;
    std::string problem;
  };
  void PaintOver(const QRect& rect) {
    // One shared pixel is enough to drop a recorded text, whether or not it fitted.
    std::erase_if(drawn_, [&rect](const Drawn& drawn) { return drawn.area.intersects(rect); });
  }
  // Records a text with the area it occupies. For example, a text measuring 30 x 12 drawn at 2,1
  // in a 20 x 14 cell at 0,0 would reach x 32, so it is noted as a problem. Texts that fit are
  // recorded too, with an empty problem that Cut skips.
  void Check(const QRect& rect, int x, int y, const QString& text) {
    if (text.isEmpty()) return;
    const QRect needed(x, y, TextWidth(text), TextHeight(text));
    Drawn drawn{rect.isEmpty() ? needed : rect, std::string()};
    if (rect.isEmpty() || !rect.contains(needed)) {
      drawn.problem = "\"" + text.toStdString() + "\" needs " + RectText(needed) + ", its cell has " + RectText(rect);
    }
    drawn_.push_back(std::move(drawn));
  }

  std::vector<Drawn> drawn_;
};

}  // namespace

std::vector<std::string> OverlappingControls(QWidget* root, const PlacedOnPurpose& placed_on_purpose) {
  std::vector<std::string> problems;
  std::vector<QWidget*> shown;
  for (QWidget* widget : root->findChildren<QWidget*>()) {
    if (std::find(placed_on_purpose.begin(), placed_on_purpose.end(), widget) != placed_on_purpose.end()) continue;
    // isVisibleTo asks whether the widget would show if root were shown, so this also works for a
    // window that was never put on the screen.
    if (widget->isVisibleTo(root) && vcl::AsControl(widget)) shown.push_back(widget);
  }
  for (std::size_t i = 0; i < shown.size(); ++i) {
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      // Geometry is relative to the parent, so only rectangles of siblings can be compared.
      if (shown[i]->parentWidget() != shown[j]->parentWidget()) continue;
      // Edges that merely touch do not count: a control 10 wide at x 0 ends at pixel 9 and leaves
      // x 10 free for its neighbour.
      if (shown[i]->geometry().intersects(shown[j]->geometry())) {
        problems.push_back(Named(shown[i]) + " (" + RectText(shown[i]->geometry()) + ") overlaps " + Named(shown[j]) +
                           " (" + RectText(shown[j]->geometry()) + ")");
      }
    }
  }
  return problems;
}

std::vector<std::string> CutCellTexts(vcl::DrawGrid& grid) {
  MeasuringCanvas canvas(grid.font());
  grid.PaintCells(canvas, grid.viewport()->rect());
  std::vector<std::string> cut = canvas.Cut();
  for (std::string& problem : cut) problem = Named(&grid) + ": " + problem;
  return cut;
}

std::vector<std::string> PictureProblems(QWidget* root, const PlacedOnPurpose& placed_on_purpose) {
  std::vector<std::string> problems = layout_test::FitProblems(root, placed_on_purpose);
  for (std::string& overlap : OverlappingControls(root, placed_on_purpose)) problems.push_back(std::move(overlap));
  // The grids have no meta-object of their own to be found by.
  for (QWidget* widget : root->findChildren<QWidget*>()) {
    auto* grid = dynamic_cast<vcl::DrawGrid*>(widget);
    if (!grid || !grid->isVisibleTo(root)) continue;
    for (std::string& cut : CutCellTexts(*grid)) problems.push_back(std::move(cut));
  }
  return problems;
}

void SaveCheckedPicture(QWidget* root, const std::filesystem::path& file, const PlacedOnPurpose& placed_on_purpose) {
  QApplication::processEvents();
  // An EXPECT rather than an ASSERT, so the picture is still written when there are problems and
  // can be looked at.
  EXPECT_THAT(PictureProblems(root, placed_on_purpose), ::testing::IsEmpty()) << file.filename();
  std::filesystem::create_directories(file.parent_path());
  EXPECT_TRUE(root->grab().save(QString::fromStdString(file.string()))) << file;
}

}  // namespace testing_support
