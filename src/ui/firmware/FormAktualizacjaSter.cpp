#include "ui/firmware/FormAktualizacjaSter.h"

#include "ui/firmware/GuiAktualizacjaSter.h"

namespace {

// The package grid shows six rows at the design size; the window leaves
// room below its package group.
constexpr int kControllerPackageGridRows = 6;

}  // namespace

TFormAktualizacjaSter::TFormAktualizacjaSter(QWidget* owner, vexo::IControllerUpdateHost& host,
                                             std::string firmware_folder)
    : vexo::FirmwareUpdateForm(owner) {
  setObjectName("FormAktualizacjaSter");
  setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
  SetDesignSize(kClientWidth, kClientHeight);

  // The cells are plain text; only the group captions are bold.
  GroupBoxDaneSterownika = BuildInfoGroup("GroupBoxDaneSterownika", "1010", false);
  GroupBoxDostepneAktualizacje =
      BuildPackageGroup("GroupBoxDostepneAktualizacje", PackageGroupHeightForRows(kControllerPackageGridRows), false);

  gui_ = std::make_unique<TGuiAktualizacjaSter>(host, std::move(firmware_folder));
  AttachScreen(*gui_, "1000");
}

TFormAktualizacjaSter::~TFormAktualizacjaSter() = default;
