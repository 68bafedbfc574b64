#include "ui/obd/FormAktualizacjaAdapteraOBD.h"

#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoGroupBox.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/components/QZVexoPanel.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/foundation/EngineText.h"
#include "ui/obd/GuiAktualizacjaAdapteraOBD.h"
#include "ui/vcl/Color.h"
#include "ui/vcl/DrawGrid.h"
#include "ui/vcl/Gauge.h"

namespace {

// The designed layout: the adapter's data above, the available images with
// the gauge and the two buttons below; the wait panel covers both groups.
constexpr int kMargin = 8;
constexpr int kGroupWidth = TFormAktualizacjaAdapteraOBD::kClientWidth - 2 * kMargin;
constexpr int kGridLeft = 10;
constexpr int kGridTop = 22;
constexpr int kGridWidth = kGroupWidth - 2 * kGridLeft;
constexpr int kDesignRowHeight = 18;
constexpr int kInfoGridHeight = 2 * (kDesignRowHeight + 1) + 3;
constexpr int kInfoGroupHeight = kGridTop + kInfoGridHeight + 10;
constexpr int kPackageGroupTop = kMargin + kInfoGroupHeight + 6;
constexpr int kPackageGroupHeight = TFormAktualizacjaAdapteraOBD::kClientHeight - kMargin - kPackageGroupTop;
constexpr int kButtonWidth = 140;
constexpr int kButtonHeight = 30;
constexpr int kButtonTop = kPackageGroupHeight - 10 - kButtonHeight;
constexpr int kGaugeHeight = 22;
constexpr int kGaugeTop = kButtonTop - 10 - kGaugeHeight;
constexpr int kPackageGridHeight = kGaugeTop - 8 - kGridTop;
constexpr vcl::TColor kGridColour = vcl::RGBToColor(239, 239, 239);
constexpr int kWaitLabelHeight = 40;

vcl::DrawGrid* NewGrid(QWidget* parent, const char* name, int rows, int height) {
  auto* grid = new vcl::DrawGrid(parent);
  grid->setObjectName(name);
  grid->SetColCount(4);
  grid->SetRowCount(rows);
  grid->SetFixedCols(0);
  grid->SetFixedRows(1);
  grid->SetDefaultColWidth(70);
  grid->SetDefaultRowHeight(kDesignRowHeight);
  grid->SetColor(kGridColour);
  vcl::GridOptions options;
  options.row_select = true;
  grid->SetOptions(options);
  grid->SetScrollBars(vcl::ScrollBars::None);
  grid->SetBounds(kGridLeft, kGridTop, kGridWidth, height);
  // The cells are plain text; only the group captions are bold.
  vcl::Font font = grid->GetFont();
  font.SetBold(false);
  grid->SetFont(font);
  return grid;
}

}  // namespace

TFormAktualizacjaAdapteraOBD::TFormAktualizacjaAdapteraOBD(QWidget* owner, vexo::IAdapterUpdateHost& host,
                                                           std::string firmware_folder)
    : vcl::Form(owner) {
  setObjectName("FormAktualizacjaAdapteraOBD");
  setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
  SetPosition(vcl::FormPosition::ScreenCenter);
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);

  QZVirtualVexoSource1 = new TQZVirtualVexoSource(this);

  auto group = [this](const char* name, const char* key, int top, int height, vcl::TColor colour) {
    auto* box = new TQZVexoGroupBox(this);
    box->setObjectName(name);
    box->SetBounds(kMargin, top, kGroupWidth, height);
    box->SetVirtualVexoSource(QZVirtualVexoSource1);
    box->SetLang(&LangTranslator);
    box->SetCaptionTranslate(key);
    box->SetFontColor(colour);
    vcl::Font font = box->GetFont();
    font.SetBold(true);
    box->SetFont(font);
    return box;
  };
  GroupBox1 = group("GroupBox1", "1010", kMargin, kInfoGroupHeight, vcl::clNavy);
  DrawGrid1 = NewGrid(GroupBox1, "DrawGrid1", 2, kInfoGridHeight);

  GroupBox2 = group("GroupBox2", "1020", kPackageGroupTop, kPackageGroupHeight, vcl::clGreen);
  DrawGrid2 = NewGrid(GroupBox2, "DrawGrid2", 2, kPackageGridHeight);
  DrawGrid2->SetScrollBars(vcl::ScrollBars::Vertical);

  CGauge1 = new vcl::Gauge(GroupBox2);
  CGauge1->setObjectName("CGauge1");
  CGauge1->SetForeColor(vcl::clGreen);
  CGauge1->SetBounds(kGridLeft, kGaugeTop, kGridWidth, kGaugeHeight);

  auto button = [this](const char* name, const char* key, int left) {
    auto* b = new TQZVexoBitBtn(GroupBox2);
    b->setObjectName(name);
    b->SetBounds(left, kButtonTop, kButtonWidth, kButtonHeight);
    b->SetSendCommandOnClick(false);
    b->SetVirtualVexoSource(QZVirtualVexoSource1);
    b->SetLang(&LangTranslator);
    b->SetCaptionTranslate(key);
    return b;
  };
  ButtonWczytajAkt = button("ButtonWczytajAkt", "1030", kGridLeft);
  ButtonAktualizuj = button("ButtonAktualizuj", "1031", kGridLeft + kGridWidth - kButtonWidth);
  ButtonAktualizuj->SetEnabled(false);

  // Over both groups while the adapter is looked for.
  PanelProszeCzekac = new TQZVexoPanel(this);
  PanelProszeCzekac->setObjectName("PanelProszeCzekac");
  PanelProszeCzekac->SetBevelInner(vcl::BevelCut::Raised);
  PanelProszeCzekac->SetBevelOuter(vcl::BevelCut::Lowered);
  PanelProszeCzekac->SetBounds(kMargin, kMargin, kGroupWidth, kClientHeight - 2 * kMargin);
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
  LabelProszeCzekac->SetBounds(kGridLeft, (kClientHeight - 2 * kMargin - kWaitLabelHeight) / 2,
                               kGroupWidth - 2 * kGridLeft, kWaitLabelHeight);
  LabelProszeCzekac->SetVirtualVexoSource(QZVirtualVexoSource1);
  LabelProszeCzekac->SetLang(&LangTranslator);
  LabelProszeCzekac->SetCaptionTranslate("1040");
  LabelProszeCzekac->SetVisible(false);

  gui_ = std::make_unique<TGuiAktualizacjaAdapteraOBD>(host, std::move(firmware_folder));
  gui_->SetForm(this);
  gui_->SetGrids(DrawGrid1, DrawGrid2);
  gui_->SetButtons(ButtonAktualizuj, ButtonWczytajAkt);
  gui_->SetGauge(CGauge1);
  gui_->SetSearchControls(GroupBox1, GroupBox2, LabelProszeCzekac, PanelProszeCzekac);
}

TFormAktualizacjaAdapteraOBD::~TFormAktualizacjaAdapteraOBD() = default;

void TFormAktualizacjaAdapteraOBD::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  QZVirtualVexoSource1->SetVirtualVexo(model.get());
  QZVirtualVexoSource1->Initialize();
  SetCaption(vexo::ToQString(LangTranslator.Translate("1000")));
  gui_->SetVirtualVexo(std::move(model));
}

void TFormAktualizacjaAdapteraOBD::Process() {
  QZVirtualVexoSource1->Process();
  gui_->Process();
}
