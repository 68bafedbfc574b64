#pragma once

// What a picture of a window must show: no control lying on another of the
// same parent, and every text a grid draws whole in its cell. Measured with
// the fonts the widgets really have, so a longer translation, a denser
// screen or a wider font shows up as a problem.
#include <filesystem>
#include <string>
#include <vector>

class QWidget;

namespace vcl {
class DrawGrid;
}

namespace testing_support {

// Controls a window's design places on purpose on another control or partly
// outside the control holding it (a caption on a lamp, a value label taller
// than its row, the rows a folded panel hides under its bar). Their texts
// are still checked.
using PlacedOnPurpose = std::vector<const QWidget*>;

// The controls under `root`, shown with it, that lie on another control of
// the same parent, each pair once as "first overlaps second"; a pair with a
// control placed so on purpose is left out.
std::vector<std::string> OverlappingControls(QWidget* root, const PlacedOnPurpose& placed_on_purpose = {});

// Draws the cells the grid shows through its own cell drawing, measuring
// with the grid's font, and lists each text that its cell cuts: one that
// starts or ends outside the rectangle it is drawn in.
std::vector<std::string> CutCellTexts(vcl::DrawGrid& grid);

// What a picture of `root` would show wrongly: a text or control cut by
// the control holding it (a grid's cell text by its cell), a sideways
// scroll bar, a control lying on another; empty when the picture shows
// everything whole.
std::vector<std::string> PictureProblems(QWidget* root, const PlacedOnPurpose& placed_on_purpose = {});

// Saves the picture of `root` to `file` once the pending events have run,
// and fails the test when the picture would show a problem or cannot be
// written. A design that lays controls over others names them in
// `placed_on_purpose`; one whose overlaps depend on more (a keyboard edit
// under a chart) checks FitProblems and what else it must show itself.
void SaveCheckedPicture(QWidget* root, const std::filesystem::path& file,
                        const PlacedOnPurpose& placed_on_purpose = {});

}  // namespace testing_support
