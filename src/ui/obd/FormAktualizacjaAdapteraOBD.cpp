/*
 * Builds the window for updating an OBD adapter's firmware: two groups from the base form and a
 * wait panel that covers them. The controls are created first, then handed to the GUI controller,
 * which the window owns and which decides what is shown.
 */
#include "ui/obd/FormAktualizacjaAdapteraOBD.h"

#include "ui/components/QZVexoLabel.h"
#include "ui/components/QZVexoPanel.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/obd/GuiAktualizacjaAdapteraOBD.h"
#include "ui/vcl/Font.h"

namespace {

constexpr int kAdapterWaitLabelHeight = 40;

}  // namespace

TFormAktualizacjaAdapteraOBD::TFormAktualizacjaAdapteraOBD(QWidget* owner, vexo::IAdapterUpdateHost& host,
                                                           std::string firmware_folder)
    : vexo::FirmwareUpdateForm(owner) {
  setObjectName("FormAktualizacjaAdapteraOBD");
  setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
  SetDesignSize(kClientWidth, kClientHeight);

  // The cells are plain text; only the group captions are bold. The package
  // group reaches down to the bottom margin.
  GroupBox1 = BuildInfoGroup("GroupBox1", "1010", false);
  GroupBox2 = BuildPackageGroup("GroupBox2", PackageGroupHeightToBottom(kClientHeight), false);

  // Over both groups while the adapter is looked for.
  PanelProszeCzekac = new TQZVexoPanel(this);
  PanelProszeCzekac->setObjectName("PanelProszeCzekac");
  PanelProszeCzekac->SetBevelInner(vcl::BevelCut::Raised);
  PanelProszeCzekac->SetBevelOuter(vcl::BevelCut::Lowered);
  PanelProszeCzekac->SetBounds(kMargin, kMargin, GroupWidth(), kClientHeight - 2 * kMargin);
  PanelProszeCzekac->SetCaption(QString());
  PanelProszeCzekac->SetVisible(false);
  LabelProszeCzekac = new TQZVexoLabel(PanelProszeCzekac);
  LabelProszeCzekac->setObjectName("LabelProszeCzekac");
  LabelProszeCzekac->SetAutoSize(false);
  LabelProszeCzekac->SetAlignment(vcl::TextAlign::Center);
  LabelProszeCzekac->SetLayout(vcl::TextLayout::Center);
  vcl::Font font = LabelProszeCzekac->GetFont();
  font.SetBold(true);
  LabelProszeCzekac->SetFont(font);
  // The height left over beside the label is halved, which centres it in the panel.
  LabelProszeCzekac->SetBounds(kGridLeft, (kClientHeight - 2 * kMargin - kAdapterWaitLabelHeight) / 2,
                               GroupWidth() - 2 * kGridLeft, kAdapterWaitLabelHeight);
  LabelProszeCzekac->SetVirtualVexoSource(QZVirtualVexoSource1);
  LabelProszeCzekac->SetLang(&LangTranslator);
  LabelProszeCzekac->SetCaptionTranslate("1040");
  LabelProszeCzekac->SetVisible(false);

  // The controller comes last, since AttachScreen and SetSearchControls need the finished
  // controls.
  gui_ = std::make_unique<TGuiAktualizacjaAdapteraOBD>(host, std::move(firmware_folder));
  AttachScreen(*gui_, "1000");
  gui_->SetSearchControls(GroupBox1, GroupBox2, LabelProszeCzekac, PanelProszeCzekac);
}

// Defined here and not in the header, where the controller is only declared: unique_ptr needs the
// complete type to delete it.
TFormAktualizacjaAdapteraOBD::~TFormAktualizacjaAdapteraOBD() = default;
