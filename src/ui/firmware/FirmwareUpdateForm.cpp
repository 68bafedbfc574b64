/*
 * Builds the controls shared by the firmware update windows and passes the model and the periodic
 * step on to the window's FirmwareUpdateScreen. The order of calls matters: SetDesignSize comes
 * first because the groups take their width from it, then the two Build methods create the
 * controls, then AttachScreen hands those pointers to the screen. SetVirtualVexo and Process use
 * screen_ without a null test, so they may run only after AttachScreen.
 */
#include "ui/firmware/FirmwareUpdateForm.h"

#include <utility>

#include "core/link/AVirtualVexo.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoGroupBox.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/firmware/FirmwareUpdateScreen.h"
#include "ui/foundation/EngineText.h"
#include "ui/vcl/DrawGrid.h"
#include "ui/vcl/Font.h"
#include "ui/vcl/Gauge.h"

namespace vexo {

namespace {

constexpr vcl::TColor kUpdateGridColour = vcl::RGBToColor(239, 239, 239);
constexpr int kUpdateGridColWidth = 70;

}  // namespace

FirmwareUpdateForm::FirmwareUpdateForm(QWidget* owner)
    : vcl::Form(owner), QZVirtualVexoSource1(new TQZVirtualVexoSource(this)) {}

void FirmwareUpdateForm::SetDesignSize(int client_width, int client_height) {
  design_width_ = client_width;
  SetPosition(vcl::FormPosition::ScreenCenter);
  SetClientWidth(client_width);
  SetClientHeight(client_height);
}

TQZVexoGroupBox* FirmwareUpdateForm::NewGroup(const char* name, const char* caption_key, int top, int height,
                                              vcl::TColor colour) {
  auto* box = new TQZVexoGroupBox(this);
  box->setObjectName(name);
  box->SetBounds(kMargin, top, GroupWidth(), height);
  box->SetVirtualVexoSource(QZVirtualVexoSource1);
  box->SetLang(&LangTranslator);
  box->SetCaptionTranslate(caption_key);
  box->SetFontColor(colour);
  // The font is read, changed and set back whole, so that only its boldness differs.
  vcl::Font font = box->GetFont();
  font.SetBold(true);
  box->SetFont(font);
  return box;
}

vcl::DrawGrid* FirmwareUpdateForm::NewGrid(QWidget* parent, const char* name, int height, bool bold_cells) {
  auto* grid = new vcl::DrawGrid(parent);
  grid->setObjectName(name);
  grid->SetColCount(FirmwareUpdateScreen::kMaxGridCols);
  // One fixed header row and one data row to begin with; kInfoGridHeight, 2 * (18 + 1) + 3 = 41,
  // is sized for just these two.
  grid->SetRowCount(2);
  grid->SetFixedCols(0);
  grid->SetFixedRows(1);
  grid->SetDefaultColWidth(kUpdateGridColWidth);
  grid->SetDefaultRowHeight(kDesignRowHeight);
  grid->SetColor(kUpdateGridColour);
  vcl::GridOptions options;
  options.row_select = true;
  grid->SetOptions(options);
  grid->SetScrollBars(vcl::ScrollBars::None);
  grid->SetBounds(kGridLeft, kGridTop, GroupWidth() - 2 * kGridLeft, height);
  vcl::Font font = grid->GetFont();
  font.SetBold(bold_cells);
  grid->SetFont(font);
  return grid;
}

TQZVexoGroupBox* FirmwareUpdateForm::BuildInfoGroup(const char* name, const char* caption_key, bool bold_cells) {
  TQZVexoGroupBox* group = NewGroup(name, caption_key, kMargin, kInfoGroupHeight, vcl::clNavy);
  DrawGrid1 = NewGrid(group, "DrawGrid1", kInfoGridHeight, bold_cells);
  return group;
}

TQZVexoGroupBox* FirmwareUpdateForm::BuildPackageGroup(const char* name, int height, bool bold_cells) {
  TQZVexoGroupBox* group = NewGroup(name, "1020", kPackageGroupTop, height, vcl::clGreen);
  // The layout is counted up from the group's bottom, and the grid takes what is left. For five
  // rows PackageGroupHeightForRows gives 22 + 5 * 19 + 3 + 80 = 200: the buttons start at 160, the
  // gauge at 128, and the grid is 200 - 80 - 22 = 98 high, ending at 120, 8 above the gauge.
  const int button_top = height - kButtonsAboveBottom;
  const int gauge_top = height - kGaugeAboveBottom;
  const int grid_width = GroupWidth() - 2 * kGridLeft;
  DrawGrid2 = NewGrid(group, "DrawGrid2", height - kBelowPackageGrid - kGridTop, bold_cells);
  DrawGrid2->SetScrollBars(vcl::ScrollBars::Vertical);

  CGauge1 = new vcl::Gauge(group);
  CGauge1->setObjectName("CGauge1");
  CGauge1->SetForeColor(vcl::clGreen);
  CGauge1->SetBounds(kGridLeft, gauge_top, grid_width, kGaugeHeight);

  auto button = [this, group, button_top](const char* button_name, const char* key, int left) {
    auto* b = new TQZVexoBitBtn(group);
    b->setObjectName(button_name);
    b->SetBounds(left, button_top, kButtonWidth, kButtonHeight);
    b->SetSendCommandOnClick(false);
    b->SetVirtualVexoSource(QZVirtualVexoSource1);
    b->SetLang(&LangTranslator);
    b->SetCaptionTranslate(key);
    return b;
  };
  ButtonWczytajAkt = button("ButtonWczytajAkt", "1030", kGridLeft);
  // Right-aligned with the grid: at a client width of 600 the grid is 564 wide, so the button
  // starts at 10 + 564 - 140 = 434 and ends at 574, as the grid does.
  ButtonAktualizuj = button("ButtonAktualizuj", "1031", kGridLeft + grid_width - kButtonWidth);
  ButtonAktualizuj->SetEnabled(false);
  return group;
}

void FirmwareUpdateForm::AttachScreen(FirmwareUpdateScreen& screen, const char* caption_key) {
  screen_ = &screen;
  // Only the pointer is kept and it is read at each binding, so the key's text must outlive the
  // window; a string literal does.
  caption_key_ = caption_key;
  screen.SetForm(this);
  screen.SetGrids(DrawGrid1, DrawGrid2);
  screen.SetButtons(ButtonAktualizuj, ButtonWczytajAkt);
  screen.SetGauge(CGauge1);
}

void FirmwareUpdateForm::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  // The source takes the raw pointer, so this must come before the shared pointer is moved into
  // the screen below, which leaves `model` empty.
  QZVirtualVexoSource1->SetVirtualVexo(model.get());
  QZVirtualVexoSource1->Initialize();
  SetCaption(ToQString(LangTranslator.Translate(caption_key_)));
  screen_->SetVirtualVexo(std::move(model));
}

void FirmwareUpdateForm::Process() {
  QZVirtualVexoSource1->Process();
  screen_->Process();
}

}  // namespace vexo
