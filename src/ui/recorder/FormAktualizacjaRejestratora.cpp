#include "ui/recorder/FormAktualizacjaRejestratora.h"

#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoGroupBox.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/foundation/EngineText.h"
#include "ui/recorder/GuiAktualizacjaRejestratora.h"
#include "ui/vcl/Color.h"
#include "ui/vcl/DrawGrid.h"
#include "ui/vcl/Font.h"
#include "ui/vcl/Gauge.h"

namespace {

// The recorder's data above; the available images, the gauge and the two
// buttons below.
constexpr int kMargin = 8;
constexpr int kGroupWidth = TFormAktualizacjaRejestratora::kClientWidth - 2 * kMargin;
constexpr int kGridLeft = 10;
constexpr int kGridTop = 22;
constexpr int kGridWidth = kGroupWidth - 2 * kGridLeft;
constexpr int kDesignRowHeight = 18;
constexpr int kInfoGridHeight = 2 * (kDesignRowHeight + 1) + 3;
constexpr int kInfoGroupHeight = kGridTop + kInfoGridHeight + 10;
constexpr int kPackageGroupTop = kMargin + kInfoGroupHeight + 6;
constexpr int kPackageGroupHeight = TFormAktualizacjaRejestratora::kClientHeight - kPackageGroupTop - kMargin;
constexpr int kButtonHeight = 30;
constexpr int kButtonWidth = 140;
constexpr int kButtonTop = kPackageGroupHeight - kButtonHeight - 10;
constexpr int kGaugeHeight = 22;
constexpr int kGaugeTop = kButtonTop - kGaugeHeight - 10;
constexpr int kPackageGridHeight = kGaugeTop - 8 - kGridTop;
constexpr vcl::TColor kGridColour = vcl::RGBToColor(239, 239, 239);

vcl::DrawGrid* NewGrid(QWidget* parent, const char* name, int height) {
  auto* grid = new vcl::DrawGrid(parent);
  grid->setObjectName(name);
  grid->SetColCount(4);
  grid->SetRowCount(2);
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
  vcl::Font font = grid->GetFont();
  font.SetBold(true);
  grid->SetFont(font);
  return grid;
}

}  // namespace

TFormAktualizacjaRejestratora::TFormAktualizacjaRejestratora(QWidget* owner, TFrameRejestrator& frame,
                                                             std::string firmware_folder)
    : vcl::Form(owner) {
  setObjectName("FormAktualizacjaRejestratora");
  SetCaption("FormAktualizacjaRejestratora");
  SetPosition(vcl::FormPosition::ScreenCenter);
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);
  vcl::Font font;
  font.SetName("Microsoft Sans Serif");
  SetFont(font);

  QZVirtualVexoSource1 = new TQZVirtualVexoSource(this);
  auto group = [this](const char* name, const char* key, int top, int height, vcl::TColor colour) {
    auto* box = new TQZVexoGroupBox(this);
    box->setObjectName(name);
    box->SetBounds(kMargin, top, kGroupWidth, height);
    box->SetVirtualVexoSource(QZVirtualVexoSource1);
    box->SetLang(&LangTranslator);
    box->SetCaptionTranslate(key);
    box->SetFontColor(colour);
    vcl::Font bold = box->GetFont();
    bold.SetBold(true);
    box->SetFont(bold);
    return box;
  };
  QZVexoGroupBox1 = group("QZVexoGroupBox1", "550", kMargin, kInfoGroupHeight, vcl::clNavy);
  DrawGrid1 = NewGrid(QZVexoGroupBox1, "DrawGrid1", kInfoGridHeight);
  QZVexoGroupBox2 = group("QZVexoGroupBox2", "1020", kPackageGroupTop, kPackageGroupHeight, vcl::clGreen);
  DrawGrid2 = NewGrid(QZVexoGroupBox2, "DrawGrid2", kPackageGridHeight);
  DrawGrid2->SetScrollBars(vcl::ScrollBars::Vertical);

  CGauge1 = new vcl::Gauge(QZVexoGroupBox2);
  CGauge1->setObjectName("CGauge1");
  CGauge1->SetForeColor(vcl::clGreen);
  CGauge1->SetBounds(kGridLeft, kGaugeTop, kGridWidth, kGaugeHeight);

  auto button = [this](const char* name, const char* key, int left) {
    auto* b = new TQZVexoBitBtn(QZVexoGroupBox2);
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

  gui_ = std::make_unique<TGuiAktualizacjaRejestratora>(frame, std::move(firmware_folder));
  gui_->SetForm(this);
  gui_->SetGrids(DrawGrid1, DrawGrid2);
  gui_->SetButtons(ButtonAktualizuj, ButtonWczytajAkt);
  gui_->SetGauge(CGauge1);
}

TFormAktualizacjaRejestratora::~TFormAktualizacjaRejestratora() = default;

void TFormAktualizacjaRejestratora::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  QZVirtualVexoSource1->SetVirtualVexo(model.get());
  QZVirtualVexoSource1->Initialize();
  SetCaption(vexo::ToQString(LangTranslator.Translate("555")));
  gui_->SetVirtualVexo(std::move(model));
}

void TFormAktualizacjaRejestratora::Process() {
  QZVirtualVexoSource1->Process();
  gui_->Process();
}
