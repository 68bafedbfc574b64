/*
 * Builds the errors tab from nested aligned panels: a sound switch on top, two lists side by side,
 * a third list in the remaining space and a clear button at the bottom. The frame writes nothing
 * into the lists itself; it hands the memos and the button to the logic object in the
 * GuiFrameBledy slot. SetVirtualVexo gives the model to the shared source and to that object, and
 * Process runs them one after the other. FrameResize keeps the two upper lists equally wide.
 */
#include "ui/params/FrameBledy.h"

#include "core/lang/QZVexoLangTranslator.h"
#include "core/link/AVirtualVexo.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoCheckBox.h"
#include "ui/components/QZVexoGroupBox.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/components/QZVexoPanel.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/params/GuiFrameBledy.h"
#include "ui/vcl/Memo.h"
#include "ui/vcl/Panel.h"

namespace {

constexpr int kSoundHeight = 70;
constexpr int kCurrentHeight = 180;
constexpr int kButtonHeight = 36;
constexpr int kHeaderHeight = 22;
constexpr int kErrorSound = 175;

}  // namespace

// Returns the slot by reference so that the frame's constructor can fill it. It is empty until the
// first frame is built, and SetVirtualVexo and Process dereference it without a check.
boost::shared_ptr<TGuiFrameBledy>& GuiFrameBledy() {
  static boost::shared_ptr<TGuiFrameBledy> gui;
  return gui;
}

TFrameBledy::TFrameBledy(QWidget* owner, vexo::params::DesignScale scale) : vcl::Frame(owner), S(scale) {
  setObjectName("FrameBledy");
  SetAlign(vcl::Align::Client);
  SetBounds(0, 0, S(kDesignWidth), S(kDesignHeight));
  vcl::Font font = vcl::BoldFont(S(11));
  font.SetName("Microsoft Sans Serif");
  SetFont(font);
  LangTranslator = new TQZVexoLangTranslator();
  QZVirtualVexoSource1 = new TQZVirtualVexoSource(this);

  QZVexoGroupBox13 = new TQZVexoGroupBox(this);
  QZVexoGroupBox13->setObjectName("QZVexoGroupBox13");
  QZVexoGroupBox13->SetFont(vcl::BoldFont(S(11), vcl::clNavy));
  QZVexoGroupBox13->SetHeight(S(kSoundHeight));
  QZVexoGroupBox13->SetAlign(vcl::Align::Top);
  QZVexoGroupBox13->SetVirtualVexoSource(QZVirtualVexoSource1);
  QZVexoGroupBox13->SetLang(LangTranslator);
  QZVexoGroupBox13->SetCaptionTranslate("301");
  QZVexoCheckBox10 = new TQZVexoCheckBox(QZVexoGroupBox13);
  QZVexoCheckBox10->setObjectName("QZVexoCheckBox10");
  QZVexoCheckBox10->SetVirtualVexoSource(QZVirtualVexoSource1);
  QZVexoCheckBox10->SetLang(LangTranslator);
  // The box counts as checked when parameter 175 holds 1.
  QZVexoCheckBox10->SetOnValue(1);
  QZVexoCheckBox10->SetParameterNumber(kErrorSound);
  QZVexoCheckBox10->SetBounds(S(16), S(30), S(20), S(20));
  QZVexoLabel1 = new TQZVexoLabel(QZVexoGroupBox13);
  QZVexoLabel1->setObjectName("QZVexoLabel1");
  QZVexoLabel1->SetFont(vcl::BoldFont(S(11), vcl::clBlack));
  QZVexoLabel1->SetAutoSize(false);
  QZVexoLabel1->SetLayout(vcl::TextLayout::Center);
  QZVexoLabel1->SetBounds(S(40), S(30), S(400), S(20));
  QZVexoLabel1->SetVirtualVexoSource(QZVirtualVexoSource1);
  QZVexoLabel1->SetLang(LangTranslator);
  QZVexoLabel1->SetCaptionTranslate("302");

  // Expects a size already scaled by S, unlike make_list, which scales its text size itself. Only
  // the dimension that the alignment leaves free is set: the height for top and bottom, the width
  // for left and right. A client panel ignores the size, hence the 0 for Panel6.
  const auto make_panel = [this](QWidget* parent, const char* name, vcl::Align align, int size) {
    auto* panel = new vcl::Panel(parent);
    panel->setObjectName(name);
    panel->SetBevelOuter(vcl::BevelCut::None);
    if (align == vcl::Align::Top || align == vcl::Align::Bottom) panel->SetHeight(size);
    if (align == vcl::Align::Left || align == vcl::Align::Right) panel->SetWidth(size);
    panel->SetAlign(align);
    return panel;
  };
  // Fills a parent with a translated header on top and a memo in the rest, both in the same
  // colour, and returns the two so that std::tie can store them in the members.
  const auto make_list = [this](QWidget* parent, const char* header_name, const char* key, vcl::TColor color,
                                const char* memo_name, int text_pixels) {
    auto* header = new TQZVexoPanel(parent);
    header->setObjectName(header_name);
    header->SetHeight(S(kHeaderHeight));
    header->SetAlign(vcl::Align::Top);
    header->SetFont(vcl::BoldFont(S(11), color));
    header->SetVirtualVexoSource(QZVirtualVexoSource1);
    header->SetLang(LangTranslator);
    header->SetCaptionTranslate(key);
    auto* memo = new vcl::Memo(parent);
    memo->setObjectName(memo_name);
    memo->SetAlign(vcl::Align::Client);
    memo->SetFont(vcl::BoldFont(S(text_pixels), color));
    memo->SetScrollBars(vcl::ScrollBars::Vertical);
    return std::pair{header, memo};
  };

  Panel8 = make_panel(this, "Panel8", vcl::Align::Bottom, S(kButtonHeight));
  ButtonKasuj = new TQZVexoBitBtn(Panel8);
  ButtonKasuj->setObjectName("ButtonKasuj");
  ButtonKasuj->SetFont(vcl::BoldFont(S(16), vcl::clBlack));
  ButtonKasuj->SetBounds(S(4), S(3), S(kDesignWidth - 8), S(kButtonHeight - 6));
  // Anchored on all four sides, the button keeps its margins of 4 pixels at the sides and 3 above
  // and below while the panel is resized.
  ButtonKasuj->SetAnchors({.left = true, .top = true, .right = true, .bottom = true});
  ButtonKasuj->SetVirtualVexoSource(QZVirtualVexoSource1);
  ButtonKasuj->SetLang(LangTranslator);
  ButtonKasuj->SetCaptionTranslate("313");

  Panel10 = make_panel(this, "Panel10", vcl::Align::Top, S(kCurrentHeight));
  // Each half is 780 / 2 - 1 = 389 design pixels wide, which leaves a gap of 2 between the lists.
  Panel5 = make_panel(Panel10, "Panel5", vcl::Align::Left, S(kDesignWidth / 2 - 1));
  Panel4 = make_panel(Panel10, "Panel4", vcl::Align::Right, S(kDesignWidth / 2 - 1));
  std::tie(QZVexoPanel28, Memo1) = make_list(Panel5, "QZVexoPanel28", "310", vcl::clRed, "Memo1", 13);
  std::tie(QZVexoPanel27, Memo3) = make_list(Panel4, "QZVexoPanel27", "311", vcl::clOlive, "Memo3", 13);
  Panel6 = make_panel(this, "Panel6", vcl::Align::Client, 0);
  std::tie(QZVexoPanel30, Memo2) = make_list(Panel6, "QZVexoPanel30", "312", vcl::clMaroon, "Memo2", 11);

  // Connected only now because FrameResize uses Panel10, Panel4 and Panel5, which have no value
  // until they are created above.
  SetOnResize(vcl::NotifyEvent(this, &TFrameBledy::FrameResize));
  GuiFrameBledy().reset(new TGuiFrameBledy());
  // The argument order differs from the layout: upper left, lower, button, upper right. The three
  // memos have the same type, so the compiler would not notice a swap.
  GuiFrameBledy()->SetControls(Memo1, Memo2, ButtonKasuj, Memo3);
}

TFrameBledy::~TFrameBledy() {
  // Gives up only this frame's share; the model lives on while others hold one. The translator has
  // no parent and is deleted here.
  model_.reset();
  delete LangTranslator;
}

void TFrameBledy::SetLanguageFileName(const std::string& file_name) {
  LangTranslator->SetLanguageFileName(file_name);
}

void TFrameBledy::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  // The share held here keeps the raw pointer given to the source valid.
  model_ = model;
  QZVirtualVexoSource1->SetVirtualVexo(model_.get());
  QZVirtualVexoSource1->Initialize();
  GuiFrameBledy()->SetVirtualVexo(model_);
}

void TFrameBledy::Process() {
  // The source goes first, in the same order as in SetVirtualVexo.
  QZVirtualVexoSource1->Process();
  GuiFrameBledy()->Process();
}

void TFrameBledy::FrameResize(QObject*) {
  // Works in real pixels, so nothing goes through S. An odd width rounds down: 1001 gives 499 for
  // each half and a gap of 3.
  const int half = Panel10->GetWidth() / 2 - 1;
  Panel4->SetWidth(half);
  Panel5->SetWidth(half);
}
