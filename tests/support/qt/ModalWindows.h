#pragma once

// Modal windows the code under test opens, met while they are up: a file
// dialog filled in, a message box pictured as the installer sees it.
#include <filesystem>
#include <functional>

class QMessageBox;
class QWidget;

namespace testing_support {

// Runs `open`, which opens a modal window and waits for it to close. Once it
// is up, `act` is given it, from the window's own event loop; `act` returns
// whether it is done (and has closed the window), else it is asked again
// from the next turn of the loops `open` runs.
void ActOnModalWindow(const std::function<void()>& open, const std::function<bool(QWidget& window)>& act);

// Runs `show`, which opens one message box through the program's dialog box
// (TDialogBox); the box comes up as the program shows it (QtMessageBoxSink),
// its font scaled for `ppi` pixels per inch as the windows' fonts are, and
// once it is up its checked picture is saved to `file` (SaveCheckedPicture)
// and it is answered with its default button; `look`, when given, sees the
// box before that. The dialog box `show` would have met otherwise is back
// afterwards. The test fails when no box came up.
void SaveCheckedPictureOfBox(const std::function<void()>& show, const std::filesystem::path& file, int ppi,
                             const std::function<void(QMessageBox& box)>& look = {});

}  // namespace testing_support
