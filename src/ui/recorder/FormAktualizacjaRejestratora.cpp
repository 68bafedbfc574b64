#include "ui/recorder/FormAktualizacjaRejestratora.h"

#include "ui/recorder/GuiAktualizacjaRejestratora.h"
#include "ui/vcl/Font.h"

TFormAktualizacjaRejestratora::TFormAktualizacjaRejestratora(QWidget* owner, TFrameRejestrator& frame,
                                                             std::string firmware_folder)
    : vexo::FirmwareUpdateForm(owner) {
  setObjectName("FormAktualizacjaRejestratora");
  SetCaption("FormAktualizacjaRejestratora");
  SetDesignSize(kClientWidth, kClientHeight);
  // Set before the controls are made: they take it over.
  vcl::Font font;
  font.SetName("Microsoft Sans Serif");
  SetFont(font);

  // The recorder's data above; the available images, the gauge and the two
  // buttons below, reaching down to the bottom margin. The cells are bold
  // like the group captions.
  QZVexoGroupBox1 = BuildInfoGroup("QZVexoGroupBox1", "550", true);
  QZVexoGroupBox2 = BuildPackageGroup("QZVexoGroupBox2", PackageGroupHeightToBottom(kClientHeight), true);

  gui_ = std::make_unique<TGuiAktualizacjaRejestratora>(frame, std::move(firmware_folder));
  AttachScreen(*gui_, "555");
}

TFormAktualizacjaRejestratora::~TFormAktualizacjaRejestratora() = default;
