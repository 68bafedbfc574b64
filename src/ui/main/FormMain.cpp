/*
 * Assembles the main window and keeps its menus, tabs and frames in step with the bound model. The
 * constructor builds menu, panels and frames, then the small controllers that work on the menu
 * items and status panels. SetVirtualVexo rebinds all of it to a new model and rebuilds the map
 * tabs that model offers. Page changes, by click or through SelectPage, move the single
 * oscilloscope frame to the page that shows it. The frames also refer to one another and to logic
 * that outlives the window, so the destructor takes these links apart in a fixed order.
 */
#include "ui/main/FormMain.h"

#include <QDesktopServices>
#include <QUrl>
#include <algorithm>

#include "app/IniFile.h"
#include "app/KontrolerAplikacji.h"
#include "core/foundation/DialogBox.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/foundation/TranslateKey.h"
#include "core/lang/QZVexoLangTranslator.h"
#include "core/link/AVirtualVexo.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/InicjalizatorWersji.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "ui/adaptation/FormAutoAdaptacja.h"
#include "ui/autocalibration/FrameAutoKalibracja.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoPanel.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/controller/FrameCentralka.h"
#include "ui/controller/FrameStanSamochoduPanel.h"
#include "ui/indicators/FrameWskazniki.h"
#include "ui/indicators/FrameWskaznikiCzasuWtr.h"
#include "ui/corrections/FrameKorekcjaKrzywej.h"
#include "ui/corrections/FrameKorekcjaOdObrotow.h"
#include "ui/corrections/GuiKorekcjaOdObrotow.h"
#include "ui/firmware/FormAktualizacjaSter.h"
#include "ui/firmware/GuiAktualizacjaSter.h"
#include "ui/foundation/EngineText.h"
#include "ui/main/GuiLanguageMenu.h"
#include "ui/main/GuiPanelStatusVexoVer.h"
#include "ui/main/GuiPortMenu.h"
#include "ui/main/GuiStatusPolaczenia.h"
#include "ui/maps/FrameWykresMap.h"
#include "ui/maps/GuiWykresMap.h"
#include "ui/oscilloscope/FrameOscyloskop.h"
#include "ui/oscilloscope/GuiOscyloskop.h"
#include "ui/params/DesignScale.h"
#include "ui/params/FrameBledy.h"
#include "ui/params/FrameTabParametry.h"
#include "ui/params/GuiFrameBledy.h"
#include "ui/recorder/FrameRejestrator.h"
#include "ui/recorder/OscyloskopRejestratora.h"
#include "ui/vcl/Bevel.h"
#include "ui/vcl/Button.h"
#include "ui/vcl/Canvas.h"
#include "ui/vcl/MainMenu.h"
#include "ui/vcl/PageControl.h"
#include "ui/vcl/Panel.h"
#include "ui/vcl/Screen.h"
#include "ui/vcl/Splitter.h"
#include "ui/vcl/TabControl.h"

namespace {

constexpr int kParamAutoAdaptationState = 720;  // generation 4
constexpr int kParamAdaptation3d = 1232;        // generation 7
constexpr int kParamObdAdapterType = 2100;
constexpr int kParamEngineRunning = 1301;
constexpr int kRightColumnWidth = 165;
constexpr int kWorkStateHeight = 100;
constexpr int kMapTabsMinHeight = 250;
// Design pixels that LoadSettings keeps free below the map tabs, whatever height was stored.
constexpr int kMapAreaReserve = 100;
// Between the last tab and the buttons over the tab row.
constexpr int kTabRowButtonGap = 2;
// The update menus need a connected controller.
constexpr const char* kKeyNoConnection = "801";

// The map tabs in their order: kind and caption key.
struct MapTab {
  std::uint8_t kind;
  const char* key;
};
// Tabs the model does not offer are skipped, so a tab's index is not its place here. With only the
// pressure correction offered, pressure is the fifth entry but gets index 2; MapTabIds translates
// between the two.
constexpr MapTab kMapTabs[] = {{TFormMain::kMapView, "410"},
                               {TFormMain::kDeviationView, "440"},
                               {TFormMain::kTemperature, "470"},
                               {TFormMain::kEngineSpeed, "480"},
                               {TFormMain::kPressure, "475"}};

// Only the dimension that the alignment leaves open is set: the width for left and right, the
// height for top and bottom. With Client the size is ignored, as the panel takes the room that
// remains.
vcl::Panel* NewPanel(QWidget* parent, const char* name, vcl::Align align, int size = 0) {
  auto* panel = new vcl::Panel(parent);
  panel->setObjectName(name);
  panel->SetBevelOuter(vcl::BevelCut::None);
  if (align == vcl::Align::Left || align == vcl::Align::Right) panel->SetWidth(size);
  if (align == vcl::Align::Top || align == vcl::Align::Bottom) panel->SetHeight(size);
  panel->SetAlign(align);
  return panel;
}

// The caption starts empty: the separators get theirs in BuildMenu, the other items when a model
// is bound or from their menu controller.
vcl::MenuItem* NewItem(vcl::MenuItem* parent, const char* name) {
  auto* item = new vcl::MenuItem(parent, QString());
  item->setObjectName(name);
  return item;
}

vcl::Font BoldFont(int pixels) {
  vcl::Font font;
  font.SetHeight(pixels);
  font.SetBold(true);
  return font;
}

// The caption cut at its end with an ellipsis until it fits `width`; whole
// when it fits already.
QString Elided(vcl::Canvas& canvas, const QString& caption, int width) {
  if (canvas.TextWidth(caption) <= width) return caption;
  const QString ellipsis(QChar(0x2026));
  QString shown = caption;
  while (!shown.isEmpty() && canvas.TextWidth(shown + ellipsis) > width) shown.chop(1);
  // When not even one character fits, the loop ends on an empty string and the ellipsis alone is
  // returned, even if it is wider than `width`.
  return shown + ellipsis;
}

}  // namespace

TFormMain::TFormMain(TKontrolerAplikacji& application, QString language_folder, QString docs_folder,
                     int pixels_per_inch, QWidget* owner)
    : vcl::Form(owner),
      LangTranslator(std::make_unique<TQZVexoLangTranslator>()),
      application_(application),
      docs_folder_(std::move(docs_folder)) {
  setObjectName("FormMain");
  // Zero or a negative value means the screen's own density. This must be set before anything
  // below calls Scaled.
  ppi_ = pixels_per_inch > 0 ? pixels_per_inch : vcl::Screen::PixelsPerInch();
  SetPosition(vcl::FormPosition::ScreenCenter);
  SetKeyPreview(true);
  vcl::Font form_font;
  form_font.SetName("Microsoft Sans Serif");
  form_font.SetHeight(Scaled(11));
  SetFont(form_font);
  SetOnShow(vcl::NotifyEvent(this, &TFormMain::FormShow));
  QZVirtualVexoSource1 = new TQZVirtualVexoSource(this);

  // The order matters: the panels bind controls to the model source created above, and the frames
  // are placed into the panels.
  BuildMenu();
  BuildPanels();
  BuildFrames();

  // MinimumSize measures controls that are already laid out, so the window first gets its design
  // size and Realign places the panels. Measured earlier, the differences it takes would mean
  // nothing.
  resize(Scaled(kDesignWidth), Scaled(kDesignHeight));
  Realign();
  // Never smaller than designed, nor than the parameter tabs need at this
  // screen's pixels per inch.
  setMinimumSize(MinimumSize());

  // Hands the drawing of the tabs to PageControl1DrawTab, which colours the errors tab.
  PageControl1->SetOwnerDraw(true);
  // PageControl1Changing reads this flag and SetMenusEnabled switches it; it must be set before
  // the first page is selected.
  PageChangeAllowed = 1;

  // Created before the connection status controller, which is built on it.
  port_menu_ = std::make_unique<TGuiPortMenu>(application_);
  port_menu_->SetAutoSearchItem(MainMenuAutoWyszukiwanie);
  port_menu_->SetPortMenu(MainMenuPort);
  port_menu_->SetPolaczItem(MainMenuPolacz);
  port_menu_->SetRozlaczItem(MainMenuRozlacz);

  language_menu_ = std::make_unique<TGuiLanguageMenu>(application_, std::move(language_folder));
  language_menu_->SetMenuItem(MainMenuJezyk);

  status_vexo_ver_ = std::make_unique<TGuiPanelStatusVexoVer>();
  status_vexo_ver_->SetPanel(PanelStatus2);
  status_polaczenia_ = std::make_unique<TGuiStatusPolaczenia>(application_, *port_menu_);
  // The same panel fills both of the controller's panel roles.
  status_polaczenia_->SetPanels(PanelStatus1, PanelStatus1);

  SetCaption(vexo::ToQString(application_.GetFileDescription() + "  " + application_.GetFileVersion()));
}

// Lets the oscilloscope reach the map chart through an interface. It fetches the chart's logic at
// each call and keeps no pointer that could go stale.
class TFormMain::MapChartPlayback final : public vexo::oscilloscope::IMapChartPlayback {
 public:
  void SaveMapyToStruktura(TStrukturaPlikuOscyloskopu& structure) override {
    // For any other kind of structure the cast gives null, and that null is what the map chart
    // receives.
    GuiWykresMap()->SaveMapyToStruktura(dynamic_cast<TStrukturaPlikuOscyloskopu_VexoOscV2_v2*>(&structure));
  }
  void StartOdtwarzania(TStrukturaPlikuOscyloskopu& structure) override {
    GuiWykresMap()->StartOdtwarzania(&structure);
  }
  void StopOdtwarzania() override { GuiWykresMap()->StopOdtwarzania(); }
};

// Gives the recorder tab the few playback calls it needs. It holds the oscilloscope by reference,
// which is why the destructor detaches the recorder before it deletes the oscilloscope's frame.
class TFormMain::RecorderPlayback final : public IOscyloskopRejestratora {
 public:
  explicit RecorderPlayback(TGuiOscyloskop& oscilloscope) : oscilloscope_(oscilloscope) {}
  bool LoadFromFile(const std::string& file_name) override { return oscilloscope_.LoadFromFile(file_name); }
  void StopOdtwarzania() override { oscilloscope_.StopOdtwarzania(); }
  void SetPozycja(double position) override { oscilloscope_.SetPozycja(position); }

 private:
  TGuiOscyloskop& oscilloscope_;
};

TFormMain::~TFormMain() {
  // The recorder tab lets go of the oscilloscope's playback, then, whichever
  // panel holds the oscilloscope frame now, it goes first.
  if (FrameOscyloskop && FrameRejestrator) {
    FrameRejestrator->SetOscyloskop(nullptr);
    TGuiOscyloskop& oscilloscope = FrameOscyloskop->GetGui();
    oscilloscope.EventsPlikRejestratora.RemoveSimpleEvent(
        TSimpleEvent(FrameRejestrator, &TFrameRejestrator::OnRecorderFileShown));
    oscilloscope.EventsStopOdtwarzania.RemoveSimpleEvent(
        TSimpleEvent(FrameRejestrator, &TFrameRejestrator::OnPlaybackStopped));
  }
  // The indicators leave the oscilloscope's lists before it goes.
  if (FrameWskazniki) FrameWskazniki->SetOscyloskop(nullptr, {});
  if (FrameWskaznikiCzasuWtr) FrameWskaznikiCzasuWtr->SetOscyloskop(nullptr, {});
  // Deleted by hand for two reasons. Until a page has hosted the frame it has no parent that would
  // delete it. As a Qt child it would go only in the base destructor, after this class's members,
  // such as the map chart playback it was given, are gone.
  delete FrameOscyloskop;
  // PageControl1Change tests this pointer, so a page event during the teardown leaves the deleted
  // frame alone.
  FrameOscyloskop = nullptr;
  // The engine-speed grid edits the map chart's correction map: it lets go
  // of it before the map chart's frame goes with the panel they share.
  delete FrameKorekcjaOdObrotow;
  FrameKorekcjaOdObrotow = nullptr;
  // The errors-tab logic outlives the window.
  if (const auto& errors = GuiFrameBledy())
    errors->EventsChanged.RemoveSimpleEvent(TSimpleEvent(this, &TFormMain::RepaintPages));
  // The map chart's logic may already be gone, so it is tested before the handler is taken off its
  // list.
  if (const auto& maps = GuiWykresMap())
    maps->PokazanieMapy.RemoveNotifyEvent(TNotifyEvent(this, &TFormMain::ShowMapTab));
  // The controllers reach the menu items, which go with the window.
  status_polaczenia_.reset();
  status_vexo_ver_.reset();
  language_menu_.reset();
  // Goes last, as the connection status controller was built on it.
  port_menu_.reset();
}

// Builds the tree of items and their click handlers. The port, connect, disconnect, automatic
// search and language items get no handler here, because the constructor hands them to the port
// and language menu controllers.
void TFormMain::BuildMenu() {
  MainMenu = new vcl::MainMenu(this);
  vcl::MenuItem* bar = MainMenu->GetItems();
  MainMenuPort = NewItem(bar, "MainMenuPort");
  MainMenuAutoWyszukiwanie = NewItem(MainMenuPort, "MainMenuAutoWyszukiwanie");
  MainMenuAutoWyszukiwanie->SetAutoCheck(true);
  N1 = NewItem(MainMenuPort, "N1");
  // In the VCL a caption of a single hyphen turns a menu item into a separator line.
  N1->SetCaption("-");
  MainMenuPolacz = NewItem(MainMenuPort, "MainMenuPolacz");
  MainMenuRozlacz = NewItem(MainMenuPort, "MainMenuRozlacz");

  MainMenuOkno = NewItem(bar, "MainMenuOkno");
  MainMenuParametry = NewItem(MainMenuOkno, "MainMenuParametry");
  MainMenuParametry->SetOnClick(vcl::NotifyEvent(this, &TFormMain::MainMenuParametryClick));
  MainMenuAutoKalibracja = NewItem(MainMenuOkno, "MainMenuAutoKalibracja");
  MainMenuAutoKalibracja->SetOnClick(vcl::NotifyEvent(this, &TFormMain::MainMenuAutoKalibracjaClick));
  MainMenuBledy = NewItem(MainMenuOkno, "MainMenuBledy");
  MainMenuBledy->SetOnClick(vcl::NotifyEvent(this, &TFormMain::MainMenuBledyClick));
  MainMenuMapa = NewItem(MainMenuOkno, "MainMenuMapa");
  MainMenuMapa->SetOnClick(vcl::NotifyEvent(this, &TFormMain::MainMenuMapaClick));
  MainMenuRejestrator = NewItem(MainMenuOkno, "MainMenuRejestrator");
  MainMenuRejestrator->SetOnClick(vcl::NotifyEvent(this, &TFormMain::MainMenuRejestratorClick));

  MainMenuJezyk = NewItem(bar, "MainMenuJezyk");

  MainMenuAktualizacja = NewItem(bar, "MainMenuAktualizacja");
  MainMenuAutopowiadamianie = NewItem(MainMenuAktualizacja, "MainMenuAutopowiadamianie");
  MainMenuAutopowiadamianie->SetAutoCheck(true);
  // Checked by default, the same default that LoadSettings uses when nothing is stored. With
  // auto-check a click flips the mark by itself, and the handler only passes the state on.
  MainMenuAutopowiadamianie->SetChecked(true);
  MainMenuAutopowiadamianie->SetOnClick(vcl::NotifyEvent(this, &TFormMain::MainMenuAutopowiadamianieClick));
  N2 = NewItem(MainMenuAktualizacja, "N2");
  N2->SetCaption("-");
  MainMenuAktualizacjaVexo = NewItem(MainMenuAktualizacja, "MainMenuAktualizacjaVexo");
  MainMenuAktualizacjaVexo->SetOnClick(vcl::NotifyEvent(this, &TFormMain::MainMenuAktualizacjaVexoClick));
  MainMenuAktualizacjaAdapteraOBD = NewItem(MainMenuAktualizacja, "MainMenuAktualizacjaAdapteraOBD");
  MainMenuAktualizacjaAdapteraOBD->SetOnClick(vcl::NotifyEvent(this, &TFormMain::MainMenuAktualizacjaAdapteraOBDClick));

  MainMenuOpcje = NewItem(bar, "MainMenuOpcje");
  MainMenuOpcje->SetOnClick(vcl::NotifyEvent(this, &TFormMain::MainMenuOpcjeClick));
  MainMenuDokumentacja = NewItem(bar, "MainMenuDokumentacja");
  MainMenuDokumentacja->SetOnClick(vcl::NotifyEvent(this, &TFormMain::MainMenuDokumentacjaClick));
  MainMenuHelp = NewItem(bar, "MainMenuHelp");
  MainMenuInformacjaosterowniku = NewItem(MainMenuHelp, "MainMenuInformacjaosterowniku");
  MainMenuInformacjaosterowniku->SetOnClick(vcl::NotifyEvent(this, &TFormMain::MainMenuInformacjaosterownikuClick));
  MainMenuProgramie = NewItem(MainMenuHelp, "MainMenuProgramie");
  MainMenuProgramie->SetOnClick(vcl::NotifyEvent(this, &TFormMain::MainMenuProgramieClick));
}

// Nests the panels from the outside in. Panel11 fills the form, the right-hand column takes its
// fixed width from it, and Panel10 keeps the rest for the page control with the status row below.
// Sizes are design pixels passed through Scaled; an unscaled number here would be wrong on any
// denser screen.
void TFormMain::BuildPanels() {
  Panel11 = NewPanel(this, "Panel11", vcl::Align::Client);

  PanelPrawy = NewPanel(Panel11, "PanelPrawy", vcl::Align::Right, Scaled(kRightColumnWidth));
  PanelStanuPracy = NewPanel(PanelPrawy, "PanelStanuPracy", vcl::Align::Bottom, Scaled(kWorkStateHeight));
  Bevel4 = new vcl::Bevel(PanelStanuPracy);
  Bevel4->setObjectName("Bevel4");
  Bevel4->SetShape(vcl::BevelShape::Spacer);
  Bevel4->SetHeight(0);
  Bevel4->SetAlign(vcl::Align::Top);
  PanelStatus4 = NewPanel(PanelStanuPracy, "PanelStatus4", vcl::Align::Bottom, Scaled(20));
  PanelStatus4->SetBevelOuter(vcl::BevelCut::Lowered);
  PanelCentralka = NewPanel(PanelStanuPracy, "PanelCentralka", vcl::Align::Client);
  PanelWskazniki = NewPanel(PanelPrawy, "PanelWskazniki", vcl::Align::Client);

  Panel10 = NewPanel(Panel11, "Panel10", vcl::Align::Client);
  Panel12 = NewPanel(Panel10, "Panel12", vcl::Align::Bottom, Scaled(20));
  PanelStatus1 = new TQZVexoPanel(Panel12);
  PanelStatus1->setObjectName("PanelStatus1");
  PanelStatus1->SetBevelOuter(vcl::BevelCut::Lowered);
  PanelStatus1->SetCursor(vcl::Cursor::HandPoint);
  PanelStatus1->SetWidth(Scaled(140));
  PanelStatus1->SetAlign(vcl::Align::Left);
  PanelStatus1->SetVirtualVexoSource(QZVirtualVexoSource1);
  PanelStatus1->SetLang(LangTranslator.get());
  PanelStatus2 = NewPanel(Panel12, "PanelStatus2", vcl::Align::Left, Scaled(350));
  PanelStatus2->SetBevelOuter(vcl::BevelCut::Lowered);
  PanelStatus3 = NewPanel(Panel12, "PanelStatus3", vcl::Align::Client);
  PanelStatus3->SetBevelOuter(vcl::BevelCut::Lowered);

  PageControl1 = new vcl::PageControl(Panel10);
  PageControl1->setObjectName("PageControl1");
  PageControl1->SetPixelsPerInch(ppi_);
  // MinimumSize reads this minimum back, so it also limits how narrow the whole window can get.
  PageControl1->SetConstraints({.min_width = Scaled(625)});
  PageControl1->SetFont(BoldFont(Scaled(13)));
  PageControl1->SetTabHeight(Scaled(30));
  PageControl1->SetTabStop(false);
  PageControl1->SetAlign(vcl::Align::Client);
  PageControl1->SetOnChange(vcl::NotifyEvent(this, &TFormMain::PageControl1Change));
  PageControl1->SetOnChanging(vcl::ChangingEvent(this, &TFormMain::PageControl1Changing));
  PageControl1->SetOnDrawTab(vcl::DrawTabEvent(this, &TFormMain::PageControl1DrawTab));

  TabParametry = new vcl::TabSheet(PageControl1);
  TabParametry->setObjectName("TabParametry");
  PanelTabParametry = NewPanel(TabParametry, "PanelTabParametry", vcl::Align::Client);

  TabAutoKalibracja = new vcl::TabSheet(PageControl1);
  TabAutoKalibracja->setObjectName("TabAutoKalibracja");
  Panel2 = NewPanel(TabAutoKalibracja, "Panel2", vcl::Align::Top, Scaled(140));
  Panel2->SetConstraints({.min_height = Scaled(140)});
  Panel3 = NewPanel(TabAutoKalibracja, "Panel3", vcl::Align::Client);

  TabBledy = new vcl::TabSheet(PageControl1);
  TabBledy->setObjectName("TabBledy");
  Panel4 = NewPanel(TabBledy, "Panel4", vcl::Align::Client);

  TabMapa = new vcl::TabSheet(PageControl1);
  TabMapa->setObjectName("TabMapa");
  Panel5 = NewPanel(TabMapa, "Panel5", vcl::Align::Client);
  TabControlMapy = new vcl::TabControl(Panel5);
  TabControlMapy->setObjectName("TabControlMapy");
  TabControlMapy->SetPixelsPerInch(ppi_);
  TabControlMapy->SetTabPosition(vcl::TabPosition::Right);
  TabControlMapy->SetMultiLine(true);
  TabControlMapy->SetConstraints({.min_height = Scaled(kMapTabsMinHeight)});
  TabControlMapy->SetFont(BoldFont(Scaled(13)));
  TabControlMapy->SetTabStop(false);
  TabControlMapy->SetHeight(Scaled(kMapTabsMinHeight));
  TabControlMapy->SetAlign(vcl::Align::Top);
  TabControlMapy->SetOnChanging(vcl::ChangingEvent(this, &TFormMain::TabControlMapyChanging));
  TabControlMapy->SetOnChange(vcl::NotifyEvent(this, &TFormMain::TabControlMapyChange));
  Panel6 = NewPanel(TabControlMapy, "Panel6", vcl::Align::Client);
  // The splitter lies under TabControlMapy, both aligned to the top, so dragging it changes the
  // height of the map tabs while Panel9 takes what is left. That height is what SaveSettings
  // stores.
  SplitterMapyIOsc = new vcl::Splitter(Panel5);
  SplitterMapyIOsc->setObjectName("SplitterMapyIOsc");
  SplitterMapyIOsc->SetAlign(vcl::Align::Top);
  SplitterMapyIOsc->SetMinSize(Scaled(100));
  SplitterMapyIOsc->SetAutoSnap(false);
  Panel9 = NewPanel(Panel5, "Panel9", vcl::Align::Client);

  TabRejestrator = new vcl::TabSheet(PageControl1);
  TabRejestrator->setObjectName("TabRejestrator");

  // Over the tab row at the top right.
  ButtonInfo = new vcl::BitButton(Panel10);
  ButtonInfo->setObjectName("ButtonInfo");
  ButtonInfo->SetCaption("i");
  ButtonInfo->SetFont(BoldFont(Scaled(15)));
  ButtonInfo->SetAnchors({.left = false, .top = true, .right = true, .bottom = false});
  ButtonInfo->SetOnClick(vcl::NotifyEvent(this, &TFormMain::ButtonInfoClick));
  ButtonAutoAdaptacja = new TQZVexoBitBtn(Panel10);
  ButtonAutoAdaptacja->setObjectName("ButtonAutoAdaptacja");
  ButtonAutoAdaptacja->SetFont(BoldFont(Scaled(13)));
  ButtonAutoAdaptacja->SetFontColor(vcl::clBlue);
  ButtonAutoAdaptacja->SetAnchors({.left = false, .top = true, .right = true, .bottom = false});
  ButtonAutoAdaptacja->SetVirtualVexoSource(QZVirtualVexoSource1);
  ButtonAutoAdaptacja->SetLang(LangTranslator.get());
  ButtonAutoAdaptacja->SetSendCommandOnClick(false);
  ButtonAutoAdaptacja->SetCaptionTranslate("1800");
  ButtonAutoAdaptacja->SetOnClick(vcl::NotifyEvent(this, &TFormMain::ButtonAutoAdaptacjaClick));
  // Hidden until SetVirtualVexo binds a model that has one of the two adaptation parameters.
  ButtonAutoAdaptacja->SetVisible(false);

  Panel10->SetOnResize(vcl::NotifyEvent(this, &TFormMain::Panel10Resize));
  // Called once by hand, because the two buttons have no bounds until the first resize.
  Panel10Resize(Panel10);
}

// Creates the frames and links them. The oscilloscope comes first, since the map chart playback,
// the indicators and the recorder tab all attach to its logic. It is the one frame not placed
// here: PageControl1Change gives it a panel when a page needs it. FrameWskazniki must exist before
// FrameWskaznikiCzasuWtr, which sits in one of its panels.
void TFormMain::BuildFrames() {
  const vexo::params::DesignScale scale(ppi_);
  // Each frame is laid out at its design size first and only then placed:
  // its anchored controls keep the margins of the design as the panel
  // sizes it. It fills its panel and is shown.
  const auto host = [](vcl::Frame* frame, QWidget* panel) {
    frame->SetParent(panel);
    frame->SetAlign(vcl::Align::Client);
    frame->SetVisible(true);
  };
  vexo::oscilloscope::OscilloscopeServices services;
  // The model is asked for at each call and not kept, since it can be replaced while the window
  // lives. These callbacks hold `this`, so the frame that owns them must not outlive the window.
  services.currentModel = [this] { return boost::shared_ptr<TAVirtualVexo>(application_.GetVirtualVexo()); };
  services.createPlaybackModel = [this] { return application_.GetInicjalizator().CreatePlaybackModel(); };
  services.recorder.initializer = &application_.GetInicjalizator();
  services.recorder.controllerName = [] {
    TKontrolerAplikacjiMarki* brand = GetKontrolerAplikacjiMarki();
    // Without a brand controller the name is empty.
    return brand ? brand->GetControllerName() : std::string();
  };
  services.recorder.programVersionText = [this] { return application_.GetFileVersion(); };
  FrameOscyloskop = new TFrameOscyloskop(nullptr, std::move(services), scale);
  FrameCentralka = new TFrameCentralka(nullptr, scale);
  host(FrameCentralka, PanelCentralka);
  FrameStanSamochoduPanel = new TFrameStanSamochoduPanel(nullptr, scale);
  host(FrameStanSamochoduPanel, PanelStatus4);
  FrameBledy = new TFrameBledy(nullptr, scale);
  host(FrameBledy, Panel4);
  // The errors tab is coloured by the messages held, so a change in them has to repaint the tab
  // row.
  GuiFrameBledy()->EventsChanged.AddSimpleEvent(TSimpleEvent(this, &TFormMain::RepaintPages));
  FrameTabParametry = new TFrameTabParametry(nullptr, scale);
  host(FrameTabParametry, PanelTabParametry);
  FrameWykresMap = new TFrameWykresMap(nullptr, scale);
  host(FrameWykresMap, Panel6);
  GuiWykresMap()->PokazanieMapy.AddNotifyEvent(TNotifyEvent(this, &TFormMain::ShowMapTab));
  // The oscilloscope saves the collected maps with a recording and plays
  // recorded maps back on the map chart.
  map_chart_playback_ = std::make_unique<MapChartPlayback>();
  FrameOscyloskop->GetGui().SetMapChart(map_chart_playback_.get());
  FrameKorekcjaOdTemperatury = new TFrameKorekcjaOdTemperatury(nullptr, scale);
  FrameKorekcjaOdObrotow = new TFrameKorekcjaOdObrotow(nullptr, scale);
  FrameKorekcjaOdCisnienia = new TFrameKorekcjaOdCisnienia(nullptr, scale);
  for (vcl::Frame* frame :
       {static_cast<vcl::Frame*>(FrameKorekcjaOdTemperatury), static_cast<vcl::Frame*>(FrameKorekcjaOdObrotow),
        static_cast<vcl::Frame*>(FrameKorekcjaOdCisnienia)}) {
    host(frame, Panel6);
    // These three share Panel6 with the map chart. `host` shows every frame it places, so they are
    // hidden again here, and ShowCorrectionFrame later shows one of them at most.
    frame->SetVisible(false);
  }
  FrameKorekcjaOdObrotow->GetGui().SetEventsConnected(&application_.EventsConnected);
  // The engine-speed grid edits the map chart's correction map.
  FrameKorekcjaOdObrotow->GetGui().SetMapaKorekcjiSource([] { return GuiWykresMap()->GetMapaKorekcji(); });
  FrameWskazniki = new TFrameWskazniki(nullptr, scale);
  host(FrameWskazniki, PanelWskazniki);
  FrameWskaznikiCzasuWtr = new TFrameWskaznikiCzasuWtr(nullptr, scale);
  host(FrameWskaznikiCzasuWtr, FrameWskazniki->PanelCzasWtr);
  // The indicators follow the oscilloscope's playback and return to the
  // application's model when it ends.
  const auto current_model = [this] { return boost::shared_ptr<TAVirtualVexo>(application_.GetVirtualVexo()); };
  FrameWskazniki->SetOscyloskop(&FrameOscyloskop->GetGui(), current_model);
  FrameWskaznikiCzasuWtr->SetOscyloskop(&FrameOscyloskop->GetGui(), current_model);
  FrameRejestrator = new TFrameRejestrator(nullptr, scale);
  host(FrameRejestrator, TabRejestrator);
  // The recorder tab opens its recordings in the oscilloscope's playback and
  // hears when one shows and when the playback ends.
  TGuiOscyloskop& playback = FrameOscyloskop->GetGui();
  recorder_playback_ = std::make_unique<RecorderPlayback>(playback);
  // From here on the recorder tab plays through the oscilloscope; the destructor passes null to
  // undo it.
  FrameRejestrator->SetOscyloskop(recorder_playback_.get());
  playback.EventsPlikRejestratora.AddSimpleEvent(
      TSimpleEvent(FrameRejestrator, &TFrameRejestrator::OnRecorderFileShown));
  playback.EventsStopOdtwarzania.AddSimpleEvent(TSimpleEvent(FrameRejestrator, &TFrameRejestrator::OnPlaybackStopped));
  // Each bind of the autocalibration page takes a fresh copy of the map
  // chart's multiplier points. The calibration's end has the chart write
  // the curve it shaped at once, so that the calibration is told finished
  // only once the controller holds it.
  FrameAutoKalibracja = new TFrameAutoKalibracja(nullptr, scale);
  host(FrameAutoKalibracja, Panel2);
  FrameAutoKalibracja->SetPunktyMnoznikaProvider([] { return GuiWykresMap()->GetPunktyMnoznika(); });
  FrameAutoKalibracja->SetCurveWriter([] {
    if (const auto& maps = GuiWykresMap()) {
      maps->ZapiszMnoznik();
      maps->ZapiszPunktyMnoznika();
    }
  });
}

// Shows the correction editor of the selected map tab and hides the other two. With the map view,
// the deviation view or no valid selection, all three are hidden.
void TFormMain::ShowCorrectionFrame() {
  const int index = TabControlMapy->GetTabIndex();
  std::uint8_t kind = kMapView;
  if (index >= 0 && index < static_cast<int>(MapTabIds.size())) kind = MapTabIds[static_cast<std::size_t>(index)];
  FrameKorekcjaOdTemperatury->SetVisible(kind == kTemperature);
  FrameKorekcjaOdObrotow->SetVisible(kind == kEngineSpeed);
  FrameKorekcjaOdCisnienia->SetVisible(kind == kPressure);
}

QSize TFormMain::MinimumSize() const {
  // What the window takes around the parameter tabs: the right-hand column,
  // the menu, the tab row, the status row and the frames between them.
  const int around_width = width() - PanelTabParametry->GetWidth();
  // The height and width around the tabs are measured, not summed up from constants. If the window
  // is 1000 wide and the tab panel 800, then 200 lie around it; parameter tabs that need 850 make
  // the minimum 1050.
  const int around_height = height() - PanelTabParametry->GetHeight();
  const int page_width = PageControl1->GetConstraints().min_width + (width() - PageControl1->GetWidth());
  // The widest of three demands wins: the fixed floor, the parameter tabs and the page control's
  // own minimum, the last two each with what surrounds them.
  return QSize(std::max({kMinWidth, around_width + FrameTabParametry->minimumWidth(), page_width}),
               std::max(kMinHeight, around_height + FrameTabParametry->minimumHeight()));
}

void TFormMain::showEvent(QShowEvent* event) {
  vcl::Form::showEvent(event);
  // Measured again after the base class has handled the show, as the layout may differ from the
  // one the constructor measured.
  setMinimumSize(MinimumSize());
}

void TFormMain::RepaintPages() {
  PageControl1->repaint();
}

void TFormMain::Panel10Resize(QObject*) {
  // The buttons stand over the tab row, at the page control's right edge.
  const int right = PageControl1->GetLeft() + PageControl1->GetWidth();
  // With the right edge at 800 and no scaling, the info button covers 768 to 798 and the
  // adaptation button 630 to 766, which leaves 2 pixels between them.
  ButtonInfo->SetBounds(right - Scaled(32), 1, Scaled(30), Scaled(30));
  ButtonAutoAdaptacja->SetBounds(right - Scaled(32 + 138), 1, Scaled(136), Scaled(30));
  // The buttons are siblings of the page control and overlap it, so they have to be raised above
  // it to be seen and clicked.
  ButtonInfo->raise();
  ButtonAutoAdaptacja->raise();
  ReserveTabRowForButtons();
}

void TFormMain::ReserveTabRowForButtons() {
  // No tab is laid under the buttons: the row ends before the leftmost one
  // that is shown, with a small gap.
  const int right = PageControl1->GetLeft() + PageControl1->GetWidth();
  const int leftmost = ButtonAutoAdaptacja->GetVisible() ? ButtonAutoAdaptacja->GetLeft() : ButtonInfo->GetLeft();
  // Unscaled, the reserve is 170 + 2 = 172 pixels with the adaptation button shown and 32 + 2 = 34
  // without it. It therefore has to be computed again after a resize and after the button's
  // visibility changes.
  PageControl1->SetTabRowEndReserve(right - leftmost + Scaled(kTabRowButtonGap));
}

int TFormMain::Scaled(int design) const {
  return vcl::ScaleForPixelsPerInch(design, ppi_);
}

// Reaches only the controls tied to this translator. The menu and tab captions come from
// TranslateKey and change when SetVirtualVexo runs again.
void TFormMain::SetLanguageFileName(const std::string& file_name) {
  LangTranslator->SetLanguageFileName(file_name);
}

// Null without a model and for a model that is not a TVexo_v2, so callers have to test the result.
TKontrolerVexo_v2* TFormMain::Logic() const {
  return vexo_ ? vexo_->GetKontroler() : nullptr;
}

// The two views of the map chart need no model. A correction tab needs controller logic that
// reports the correction, and an unknown kind is refused.
bool TFormMain::IsMapTabOffered(std::uint8_t kind) const {
  TKontrolerVexo_v2* logic = Logic();
  switch (kind) {
    case kMapView:
    case kDeviationView:
      return true;
    case kTemperature:
      return logic && logic->HasKorekcjaOdTemperatury();
    case kEngineSpeed:
      return logic && logic->HasKorekcjaOdObrotow();
    case kPressure:
      return logic && logic->HasKorekcjaOdCisnienia();
  }
  return false;
}

// Binds the window to another model, or to none. With an empty pointer the captions are still
// translated, but the correction tabs, the adaptation button and the adapter's update item are not
// offered.
void TFormMain::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  model_ = std::move(model);
  QZVirtualVexoSource1->SetVirtualVexo(model_.get());
  // A raw view of the same object, kept alive by model_; the two must be replaced together.
  vexo_ = dynamic_cast<TVexo_v2*>(model_.get());

  // Each bind puts the right-hand column back to its designed size.
  PanelStanuPracy->SetHeight(Scaled(kWorkStateHeight));
  PanelPrawy->SetWidth(Scaled(kRightColumnWidth));

  TabParametry->SetCaption(vexo::ToQString(TranslateKey("10")));
  TabAutoKalibracja->SetCaption(vexo::ToQString(TranslateKey("200")));
  TabBledy->SetCaption(vexo::ToQString(TranslateKey("300")));
  TabMapa->SetCaption(vexo::ToQString(TranslateKey("400")));
  TabRejestrator->SetCaption(vexo::ToQString(TranslateKey("550")));

  // The selected map tab survives by its kind.
  const int selected = TabControlMapy->GetTabIndex();
  std::uint8_t kind = kMapView;
  // MapTabIds still describes the old tabs here, so the selection has to be read before they are
  // cleared. The index alone would not do: index 3 is engine speed when all corrections are
  // offered, but pressure when engine speed is missing.
  if (selected >= 0 && selected < static_cast<int>(MapTabIds.size())) kind = MapTabIds[selected];
  // A correction the new model lacks gives way to the map view.
  if (kind >= kTemperature && !IsMapTabOffered(kind)) kind = kMapView;
  TabControlMapy->ClearTabs();
  MapTabIds.clear();
  for (const MapTab& tab : kMapTabs) {
    if (!IsMapTabOffered(tab.kind)) continue;
    TabControlMapy->AddTab(vexo::ToQString(TranslateKey(tab.key)));
    // Filled in step with AddTab, so that position i in this list is the kind of tab i.
    MapTabIds.push_back(tab.kind);
  }
  const auto index_of = [this](std::uint8_t wanted) {
    const auto it = std::find(MapTabIds.begin(), MapTabIds.end(), wanted);
    // Falling back to 0 means the map view, which is offered first for every model.
    return it == MapTabIds.end() ? 0 : static_cast<int>(it - MapTabIds.begin());
  };
  TabControlMapy->SetTabIndex(index_of(kind));
  // A deviation view that cannot be shown falls back to the map view, not
  // to an index of the tabs before the rebuild.
  TabControlMapy->SetTag(index_of(kMapView));
  // Called by hand so that the chart and the correction editors follow the rebuilt tabs, even when
  // the index is the same number as before.
  TabControlMapyChange(TabControlMapy);

  ButtonAutoAdaptacja->SetVisible(
      model_ && (model_->ParamExists(kParamAutoAdaptationState) || model_->ParamExists(kParamAdaptation3d)));
  // Needed again here, because the button's visibility has just been decided and no resize need
  // follow.
  ReserveTabRowForButtons();

  const struct {
    vcl::MenuItem* item;
    const char* key;
  } captions[] = {{MainMenuPort, "1"},           {MainMenuPolacz, "1_V1"},
                  {MainMenuRozlacz, "1_V2"},     {MainMenuOkno, "2"},
                  {MainMenuParametry, "2_V1"},   {MainMenuAutoKalibracja, "2_V2"},
                  {MainMenuBledy, "2_V3"},       {MainMenuMapa, "2_V4"},
                  {MainMenuRejestrator, "2_V5"}, {MainMenuJezyk, "3"},
                  {MainMenuAktualizacja, "4"},   {MainMenuAutopowiadamianie, "1034"},
                  {MainMenuOpcje, "7"},          {MainMenuDokumentacja, "5"},
                  {MainMenuHelp, "6"},           {MainMenuInformacjaosterowniku, "6_V1"},
                  {MainMenuProgramie, "6_V2"}};
  for (const auto& caption : captions) caption.item->SetCaption(vexo::ToQString(TranslateKey(caption.key)));
  if (TKontrolerVexo_v2* logic = Logic()) {
    // This item shows the controller's model name, not a translated text. Without controller logic
    // it keeps the caption it had.
    MainMenuAktualizacjaVexo->SetCaption(vexo::ToQString(logic->GetModelName()));
  }
  TAVirtualVexoParamWithString* adapter = nullptr;
  // Only a model with the adapter parameter offers the adapter's update. Both the result and the
  // pointer are tested before the text is read.
  if (model_ && model_->GetParamWithString(kParamObdAdapterType, adapter) && adapter) {
    MainMenuAktualizacjaAdapteraOBD->SetVisible(true);
    MainMenuAktualizacjaAdapteraOBD->SetCaption(vexo::ToQString(adapter->GetText()));
  } else {
    MainMenuAktualizacjaAdapteraOBD->SetVisible(false);
    MainMenuAktualizacjaAdapteraOBD->SetCaption("???");
  }

  PanelStatus3->SetCaption(QString());

  port_menu_->SetVirtualVexo(model_);
  language_menu_->SetVirtualVexo(model_);
  status_vexo_ver_->SetVirtualVexo(model_);
  status_polaczenia_->SetVirtualVexo(model_);

  QZVirtualVexoSource1->Initialize();
}

// Passes the refresh on to the controls tied to the source, then colours the adaptation button:
// green while automatic adaptation is on, blue while it is off. If the logic has no automatic
// adaptation, the button keeps its last colour.
void TFormMain::Process() {
  QZVirtualVexoSource1->Process();
  TKontrolerVexo_v2* logic = Logic();
  if (ButtonAutoAdaptacja->GetVisible() && logic && logic->HasAutoAdaptacja()) {
    ButtonAutoAdaptacja->SetFontColor(logic->IsAutoAdaptacjaOn() ? vcl::clGreen : vcl::clBlue);
  }
}

void TFormMain::LoadSettings(vexo::IniFile& ini) {
  const int page_height = Panel5->GetHeight();
  // Without a stored value the map tabs take 70 per cent of the page: 420 of 600 pixels.
  const int height = ini.ReadInteger("Main", "Splitter2Position", static_cast<int>(0.7 * page_height));
  // A height stored from a larger window is cut back so that the area below stays visible. On a
  // page of 600 unscaled pixels, a stored 700 becomes 500.
  TabControlMapy->SetHeight(std::min(height, page_height - Scaled(kMapAreaReserve)));
  MainMenuAutopowiadamianie->SetChecked(ini.ReadBool("ProgramOptions", "AlertAboutNewVersion", true));
  // The stored state has to reach the update window as well as the check mark, so the handler is
  // run by hand. It has an effect only if the brand controller already holds that window.
  MainMenuAutopowiadamianieClick(MainMenuAutopowiadamianie);
  FrameRejestrator->LoadSettings(ini);
}

void TFormMain::SaveSettings(vexo::IniFile& ini) {
  // Stored in screen pixels, as LoadSettings reads it back without scaling.
  ini.WriteInteger("Main", "Splitter2Position", TabControlMapy->GetHeight());
  ini.WriteBool("ProgramOptions", "AlertAboutNewVersion", MainMenuAutopowiadamianie->GetChecked());
  FrameRejestrator->SaveSettings(ini);
}

vexo::MainWindowState TFormMain::GetWindowState() const {
  // Tested first, because Qt can keep the maximised flag on a window that is minimised.
  if (windowState() & Qt::WindowMinimized) return vexo::MainWindowState::kMinimised;
  if (windowState() & Qt::WindowMaximized) return vexo::MainWindowState::kMaximised;
  return vexo::MainWindowState::kNormal;
}

void TFormMain::SetWindowState(vexo::MainWindowState state) {
  switch (state) {
    case vexo::MainWindowState::kNormal:
      setWindowState(Qt::WindowNoState);
      break;
    case vexo::MainWindowState::kMinimised:
      setWindowState(Qt::WindowMinimized);
      break;
    case vexo::MainWindowState::kMaximised:
      setWindowState(Qt::WindowMaximized);
      break;
  }
}

// Locks or releases the window's navigation. Disabling the items of the menu bar puts their
// submenus out of reach, and the flag stops page changes by click as well as through SelectPage.
void TFormMain::SetMenusEnabled(bool enabled) {
  for (vcl::MenuItem* item : {MainMenuPort, MainMenuOkno, MainMenuJezyk, MainMenuAktualizacja, MainMenuOpcje,
                              MainMenuDokumentacja, MainMenuHelp}) {
    item->SetEnabled(enabled);
  }
  PageChangeAllowed = enabled ? 1 : 0;
  ButtonInfo->SetEnabled(enabled);
  PanelStatus1->SetEnabled(enabled);
}

// Does in code what a click on a tab does: asks the changing handler, switches the page, then runs
// the change handler. Setting the active page alone would skip the lock and leave the oscilloscope
// and the recorder on the old page. Returns false, with the page unchanged, when the handler
// refuses.
bool TFormMain::SelectPage(vcl::PageControl* page_control, vcl::TabSheet* page) {
  bool allow_change = true;
  if (page_control->GetOnChanging()) page_control->GetOnChanging()(page_control->GetActivePage(), allow_change);
  if (allow_change) {
    page_control->SetActivePage(page);
    if (page_control->GetOnChange()) page_control->GetOnChange()(page);
  }
  return allow_change;
}

void TFormMain::FormShow(QObject*) {
  // Going through SelectPage also runs PageControl1Change, which puts the recorder to rest.
  SelectPage(PageControl1, TabParametry);
  TabControlMapy->SetTabIndex(0);
}

void TFormMain::MainMenuParametryClick(QObject*) {
  SelectPage(PageControl1, TabParametry);
}

void TFormMain::MainMenuAutoKalibracjaClick(QObject*) {
  SelectPage(PageControl1, TabAutoKalibracja);
}

void TFormMain::MainMenuBledyClick(QObject*) {
  SelectPage(PageControl1, TabBledy);
}

void TFormMain::MainMenuMapaClick(QObject*) {
  SelectPage(PageControl1, TabMapa);
}

void TFormMain::MainMenuRejestratorClick(QObject*) {
  SelectPage(PageControl1, TabRejestrator);
}

// Finds a window in the brand controller's table and shows it. Nothing happens when there is no
// brand controller of the expected type, no entry for the form, or an entry whose widget is a
// frame and not a window. A modal call returns only once the window is closed.
void TFormMain::ShowBrandForm(vexo::BrandForm form, bool modal) {
  auto* brand = dynamic_cast<TKontrolerAplikacjiMarkiOgolny*>(GetKontrolerAplikacjiMarki());
  vexo::IBrandForm* entry = brand ? brand->GetForm(form) : nullptr;
  auto* window = entry ? dynamic_cast<vcl::Form*>(entry->GetWidget()) : nullptr;
  if (!window) return;
  if (modal) {
    window->ShowModal();
  } else {
    window->Show();
  }
}

void TFormMain::MainMenuProgramieClick(QObject*) {
  ShowBrandForm(vexo::BrandForm::kFormAboutBox, true);
}

void TFormMain::MainMenuAutopowiadamianieClick(QObject*) {
  // The update window offers newer firmware after a connection while the
  // item is checked.
  auto* brand = dynamic_cast<TKontrolerAplikacjiMarkiOgolny*>(GetKontrolerAplikacjiMarki());
  // The same lookup as in ShowBrandForm, but cast to the update window's own type to reach its
  // logic. If any step gives null, the setting is not passed on.
  vexo::IBrandForm* entry = brand ? brand->GetForm(vexo::BrandForm::kFormAktualizacjaSter) : nullptr;
  if (auto* window = entry ? dynamic_cast<TFormAktualizacjaSter*>(entry->GetWidget()) : nullptr) {
    window->GetGui().SetAutoNotify(MainMenuAutopowiadamianie->GetChecked());
  }
}

// Opens the firmware update after two checks, in this order: the controller must be connected, and
// the engine must not be running. The engine's state can only be read from a bound model, so the
// connection is tested first.
void TFormMain::MainMenuAktualizacjaVexoClick(QObject*) {
  if (!model_ || !model_->IsConnected()) {
    // Without a dialog box the message is dropped, but the update is refused all the same.
    if (DialogBox) DialogBox->Show(TDialogBox::kWarning, TranslateKey(kKeyNoConnection), vexo::message_box::kOk);
    return;
  }
  TAVirtualVexoScalarParam* engine = nullptr;
  // A model without this parameter passes the check; only a first value other than 0 holds the
  // update back.
  if (model_->GetScalarParam(kParamEngineRunning, engine) && engine && engine->GetFirstValue() != 0) {
    if (DialogBox) DialogBox->Show(TDialogBox::kInformation, TranslateKey("1000_1"), vexo::message_box::kOk);
    return;
  }
  ShowBrandForm(vexo::BrandForm::kFormAktualizacjaSter, true);
}

void TFormMain::MainMenuAktualizacjaAdapteraOBDClick(QObject*) {
  if (!model_ || !model_->IsConnected()) {
    if (DialogBox) DialogBox->Show(TDialogBox::kWarning, TranslateKey(kKeyNoConnection), vexo::message_box::kOk);
    return;
  }
  ShowBrandForm(vexo::BrandForm::kFormAktualizacjaAdapteraOBD, true);
}

void TFormMain::MainMenuOpcjeClick(QObject*) {
  // Shown without blocking, unlike the other brand windows, so the main window stays usable beside
  // it.
  ShowBrandForm(vexo::BrandForm::kFormOpcjeProgramu, false);
}

void TFormMain::ButtonInfoClick(QObject*) {
  // Without a connection the click does nothing and gives no message. The help menu's item shares
  // this handler and behaves the same.
  if (model_ && model_->IsConnected()) ShowBrandForm(vexo::BrandForm::kFormInfoOSter, true);
}

void TFormMain::ButtonAutoAdaptacjaClick(QObject*) {
  // The window is reached through a global pointer, which is tested because it can be null.
  if (FormAutoAdaptacja) FormAutoAdaptacja->ShowForm();
}

void TFormMain::MainMenuInformacjaosterownikuClick(QObject* sender) {
  ButtonInfoClick(sender);
}

void TFormMain::MainMenuDokumentacjaClick(QObject*) {
  // A failure to open the folder is not reported.
  QDesktopServices::openUrl(QUrl::fromLocalFile(docs_folder_));
}

void TFormMain::PageControl1Change(QObject*) {
  // The recorder looks for its drive only while its tab is shown.
  if (PageControl1->GetActivePage() == TabRejestrator) {
    FrameRejestrator->Activate();
  } else {
    FrameRejestrator->Deactivate();
  }
  // The one oscilloscope frame follows the active page; on the other pages
  // it keeps its last place, unseen.
  if (!FrameOscyloskop) return;
  // Stays null on the parameter and errors pages, which show no oscilloscope; the frame is then
  // left where it was.
  vcl::Panel* host = nullptr;
  if (PageControl1->GetActivePage() == TabAutoKalibracja) host = Panel3;
  if (PageControl1->GetActivePage() == TabMapa) host = Panel9;
  if (PageControl1->GetActivePage() == TabRejestrator) host = FrameRejestrator->PanelOscyloskop;
  if (!host) return;
  FrameOscyloskop->SetParent(host);
  FrameOscyloskop->SetAlign(vcl::Align::Client);
  // Qt hides a widget when its parent changes, so the frame has to be shown again after the move.
  FrameOscyloskop->SetVisible(true);
}

// Refuses every page change while SetMenusEnabled keeps the window locked.
void TFormMain::PageControl1Changing(QObject*, bool& allow_change) {
  allow_change = PageChangeAllowed != 0;
}

void TFormMain::PageControl1DrawTab(QObject* control, vcl::Canvas& canvas, int tab_index, const QRect& rect, bool) {
  auto* pages = dynamic_cast<vcl::PageControl*>(control);
  if (!pages) return;
  vcl::TabSheet* page = pages->GetPage(tab_index);
  if (!page) return;
  if (page == TabBledy) {
    if (const auto& errors = GuiFrameBledy()) {
      // The order gives current errors priority: red replaces the olive of messages that are
      // merely held. With neither, the brush stays as the page control prepared it.
      if (errors->HasMessages()) canvas.SetBrushColor(vcl::clOlive);
      if (errors->HasCurrentErrors()) canvas.SetBrushColor(vcl::clRed);
    }
  }
  canvas.FillRect(rect);
  // Cut before it is measured for centring; a caption of 60 pixels on a tab of 100 then starts 20
  // pixels from the left.
  const QString caption = Elided(canvas, page->GetCaption(), rect.width());
  const int x = rect.left() + (rect.width() - canvas.TextWidth(caption)) / 2;
  const int y = rect.top() + (rect.height() - canvas.TextHeight(caption)) / 2;
  canvas.TextRect(rect, x, y, caption);
}

// Remembers the tab being left, so that TabControlMapyChange can go back to it when the deviation
// view is refused.
void TFormMain::TabControlMapyChanging(QObject*, bool&) {
  TabControlMapy->SetTag(TabControlMapy->GetTabIndex());
}

void TFormMain::TabControlMapyChange(QObject*) {
  // No smaller than the map chart needs for its axis titles.
  const int around_chart = TabControlMapy->GetHeight() - Panel6->GetHeight();
  // The chart's minimum is turned into one for the whole tab control by adding what lies around
  // Panel6. With a control 260 high and a panel of 250, a chart that needs 300 asks for 310, which
  // beats the unscaled 250.
  TabControlMapy->SetConstraints(
      {.min_height = std::max(Scaled(kMapTabsMinHeight), FrameWykresMap->MinimumHeight() + around_chart)});
  const int index = TabControlMapy->GetTabIndex();
  // With no valid tab, the frames stay as they are.
  if (index < 0 || index >= static_cast<int>(MapTabIds.size())) return;
  switch (MapTabIds[static_cast<std::size_t>(index)]) {
    case kMapView:
      FrameWykresMap->SetParent(Panel6);
      GuiWykresMap()->ShowWidokMap();
      FrameWykresMap->SetVisible(true);
      break;
    case kDeviationView:
      // The chart itself decides whether it can show deviations, so the frame is made visible only
      // after it agrees.
      if (GuiWykresMap()->ShowWidokOdchylki()) {
        FrameWykresMap->SetParent(Panel6);
        FrameWykresMap->SetVisible(true);
      } else {
        // Only the index goes back here, and the chart's visibility is left alone, so the previous
        // tab looks as it did. Coming from the temperature tab at index 2, the chart stays hidden
        // and the call below shows the temperature editor again.
        TabControlMapy->SetTabIndex(TabControlMapy->GetTag());
      }
      break;
    default:
      // The correction tabs use the same panel, so the chart has to make room for their editor.
      FrameWykresMap->SetVisible(false);
      break;
  }
  // The correction editors of the tab that stays (a refused deviation view
  // went back to the tab before).
  ShowCorrectionFrame();
}

// Answers the map chart's request to be seen: brings up the map page and selects its map view. If
// the pages are locked the page stays, but the map view is still selected within it.
void TFormMain::ShowMapTab(void*) {
  SelectPage(PageControl1, TabMapa);
  const auto it = std::find(MapTabIds.begin(), MapTabIds.end(), kMapView);
  if (it == MapTabIds.end()) return;
  TabControlMapy->SetTabIndex(static_cast<int>(it - MapTabIds.begin()));
  // Run by hand after setting the index, so that the chart is shown and any correction editor is
  // hidden. The remembered tab is not updated on this path, which does no harm, because the map
  // view never goes back to it.
  TabControlMapyChange(TabControlMapy);
}
