#pragma once

#include <QSize>
#include <QString>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/main/KontrolerAplikacjiMarkiOgolny.h"
#include "ui/vcl/Form.h"

class QRect;
class TAVirtualVexo;
class TFrameAutoKalibracja;
class TFrameBledy;
class TFrameCentralka;
class TFrameKorekcjaOdCisnienia;
class TFrameKorekcjaOdObrotow;
class TFrameKorekcjaOdTemperatury;
class TFrameOscyloskop;
class TFrameRejestrator;
class TFrameWskazniki;
class TFrameWskaznikiCzasuWtr;
class TFrameStanSamochoduPanel;
class TFrameTabParametry;
class TFrameWykresMap;
class TGuiLanguageMenu;
class TGuiPanelStatusVexoVer;
class TGuiPortMenu;
class TGuiStatusPolaczenia;
class TKontrolerAplikacji;
class TKontrolerVexo_v2;
class TQZVexoBitBtn;
class TQZVexoLangTranslator;
class TQZVexoPanel;
class TQZVirtualVexoSource;
class TVexo_v2;

namespace vcl {
class Bevel;
class BitButton;
class Canvas;
class MainMenu;
class MenuItem;
class PageControl;
class Panel;
class Splitter;
class TabControl;
class TabSheet;
}  // namespace vcl

// The main window: the five work pages (parameters, autocalibration,
// errors, maps, recorder) with the map tabs, the right-hand column of the
// live indicators and the dashboard switch, the status row, and the main
// menu. It builds the controllers of the port menu, the language menu and
// the two status panels and hands each new model to them; the brand
// controller binds, refreshes, translates and enables it from outside.
class TFormMain : public vcl::Form, public vexo::IBrandMainWindow {
 public:
  static constexpr int kDesignWidth = 800;
  static constexpr int kDesignHeight = 590;
  // The smallest the window is made, at any pixels per inch.
  static constexpr int kMinWidth = 800;
  static constexpr int kMinHeight = 592;
  // The map tab kinds: map view, deviation view, temperature, engine-speed
  // and pressure corrections.
  enum MapTabKind : std::uint8_t {
    kMapView = 0,
    kDeviationView = 1,
    kTemperature = 2,
    kEngineSpeed = 3,
    kPressure = 4
  };

  // `application` must outlive the window; `language_folder` holds the
  // language files, `docs_folder` the documentation; `pixels_per_inch`
  // sizes the window (the screen's when 0).
  TFormMain(TKontrolerAplikacji& application, QString language_folder, QString docs_folder, int pixels_per_inch = 0,
            QWidget* owner = nullptr);
  ~TFormMain() override;

  // The brand controller's view.
  QWidget* GetWidget() override { return this; }
  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) override;
  void Process() override;
  void SetLanguageFileName(const std::string& file_name) override;
  void SaveSettings(vexo::IniFile& ini) override;
  void LoadSettings(vexo::IniFile& ini) override;
  vexo::MainWindowState GetWindowState() const override;
  void SetWindowState(vexo::MainWindowState state) override;
  bool IsVisible() const override { return isVisible(); }
  vcl::Form& GetForm() override { return *this; }
  void SetMenusEnabled(bool enabled) override;

  // The page change protocol of the menus and the window itself: the
  // changing handler may refuse; true when the page changed.
  bool SelectPage(vcl::PageControl* page_control, vcl::TabSheet* page);

  // The handlers of the design.
  void FormShow(QObject* sender);
  void MainMenuParametryClick(QObject* sender);
  void MainMenuAutoKalibracjaClick(QObject* sender);
  void MainMenuBledyClick(QObject* sender);
  void MainMenuMapaClick(QObject* sender);
  void MainMenuRejestratorClick(QObject* sender);
  void MainMenuProgramieClick(QObject* sender);
  void MainMenuAutopowiadamianieClick(QObject* sender);
  void MainMenuAktualizacjaVexoClick(QObject* sender);
  void MainMenuAktualizacjaAdapteraOBDClick(QObject* sender);
  void MainMenuOpcjeClick(QObject* sender);
  void ButtonInfoClick(QObject* sender);
  void ButtonAutoAdaptacjaClick(QObject* sender);
  void MainMenuInformacjaosterownikuClick(QObject* sender);
  void MainMenuDokumentacjaClick(QObject* sender);
  void PageControl1Change(QObject* sender);
  void PageControl1Changing(QObject* sender, bool& allow_change);
  void PageControl1DrawTab(QObject* control, vcl::Canvas& canvas, int tab_index, const QRect& rect, bool active);
  void TabControlMapyChanging(QObject* sender, bool& allow_change);
  void TabControlMapyChange(QObject* sender);
  // Brings the map view forward (the map chart asks when it shows the
  // state of the map collection).
  void ShowMapTab(void* sender);

  TGuiPortMenu& GetPortMenu() const { return *port_menu_; }
  TGuiLanguageMenu& GetLanguageMenu() const { return *language_menu_; }
  TGuiStatusPolaczenia& GetStatusPolaczenia() const { return *status_polaczenia_; }
  const std::vector<std::uint8_t>& GetMapTabIds() const { return MapTabIds; }
  // The pixels per inch the window and its frames are sized for.
  int PixelsPerInch() const { return ppi_; }
  // The URL "Documentation" opens.
  QString GetDocsFolder() const { return docs_folder_; }

  // Components of the design.
  vcl::Panel* Panel11;
  vcl::Panel* PanelPrawy;
  vcl::Panel* PanelWskazniki;
  vcl::Panel* PanelStanuPracy;
  vcl::Bevel* Bevel4;
  vcl::Panel* PanelCentralka;
  vcl::Panel* PanelStatus4;
  vcl::Panel* Panel10;
  vcl::PageControl* PageControl1;
  vcl::TabSheet* TabParametry;
  vcl::Panel* PanelTabParametry;
  vcl::TabSheet* TabAutoKalibracja;
  vcl::Panel* Panel2;
  vcl::Panel* Panel3;
  vcl::TabSheet* TabBledy;
  vcl::Panel* Panel4;
  vcl::TabSheet* TabMapa;
  vcl::Panel* Panel5;
  vcl::TabControl* TabControlMapy;
  vcl::Panel* Panel6;
  vcl::Splitter* SplitterMapyIOsc;
  vcl::Panel* Panel9;
  vcl::TabSheet* TabRejestrator;
  vcl::BitButton* ButtonInfo;
  TQZVexoBitBtn* ButtonAutoAdaptacja;
  vcl::Panel* Panel12;
  TQZVexoPanel* PanelStatus1;
  vcl::Panel* PanelStatus2;
  vcl::Panel* PanelStatus3;

  // The frames the window hosts, owned by their panels; the oscilloscope's
  // moves to the page that shows it and is the window's own.
  TFrameOscyloskop* FrameOscyloskop = nullptr;
  TFrameCentralka* FrameCentralka;
  TFrameStanSamochoduPanel* FrameStanSamochoduPanel;
  TFrameBledy* FrameBledy;
  TFrameTabParametry* FrameTabParametry;
  // The correction editors, each shown on its map tab.
  TFrameKorekcjaOdTemperatury* FrameKorekcjaOdTemperatury;
  TFrameKorekcjaOdObrotow* FrameKorekcjaOdObrotow;
  TFrameKorekcjaOdCisnienia* FrameKorekcjaOdCisnienia;
  // The recorder tab; the oscilloscope's playback is connected to it with
  // TFrameRejestrator::SetOscyloskop and shows in its PanelOscyloskop.
  TFrameRejestrator* FrameRejestrator;
  TFrameWskazniki* FrameWskazniki;
  TFrameWskaznikiCzasuWtr* FrameWskaznikiCzasuWtr;
  TFrameWykresMap* FrameWykresMap;
  TFrameAutoKalibracja* FrameAutoKalibracja;

  vcl::MainMenu* MainMenu;
  vcl::MenuItem* MainMenuPort;
  vcl::MenuItem* MainMenuAutoWyszukiwanie;
  vcl::MenuItem* N1;
  vcl::MenuItem* MainMenuPolacz;
  vcl::MenuItem* MainMenuRozlacz;
  vcl::MenuItem* MainMenuOkno;
  vcl::MenuItem* MainMenuParametry;
  vcl::MenuItem* MainMenuAutoKalibracja;
  vcl::MenuItem* MainMenuBledy;
  vcl::MenuItem* MainMenuMapa;
  vcl::MenuItem* MainMenuRejestrator;
  vcl::MenuItem* MainMenuJezyk;
  vcl::MenuItem* MainMenuAktualizacja;
  vcl::MenuItem* MainMenuAutopowiadamianie;
  vcl::MenuItem* N2;
  vcl::MenuItem* MainMenuAktualizacjaVexo;
  vcl::MenuItem* MainMenuAktualizacjaAdapteraOBD;
  vcl::MenuItem* MainMenuOpcje;
  vcl::MenuItem* MainMenuDokumentacja;
  vcl::MenuItem* MainMenuHelp;
  vcl::MenuItem* MainMenuInformacjaosterowniku;
  vcl::MenuItem* MainMenuProgramie;

  std::unique_ptr<TQZVexoLangTranslator> LangTranslator;
  TQZVirtualVexoSource* QZVirtualVexoSource1;

  // Cleared by the brand controller while it has disabled the menus.
  std::uint8_t PageChangeAllowed = 1;

 protected:
  // The menu bar has its height once the window is shown: the smallest
  // size is taken again with it.
  void showEvent(QShowEvent* event) override;

 private:
  void BuildPanels();
  void BuildMenu();
  void BuildFrames();
  // The tabs are drawn again, the errors tab's colour with them.
  void RepaintPages();
  void Panel10Resize(QObject* sender);
  // Tells the page control how much of its tab row the buttons cover.
  void ReserveTabRowForButtons();
  bool IsMapTabOffered(std::uint8_t kind) const;
  // The correction editor of the chosen map tab shows, the others hide.
  void ShowCorrectionFrame();
  // A dialog of the brand controller's table, shown modally (or not);
  // nothing when the build has none.
  void ShowBrandForm(vexo::BrandForm form, bool modal);
  TKontrolerVexo_v2* Logic() const;

  // A design size at the window's pixels per inch.
  int Scaled(int design) const;
  // The designed minimum, or what the parameter tabs need when that is more.
  QSize MinimumSize() const;

  int ppi_ = 96;
  TKontrolerAplikacji& application_;
  QString docs_folder_;
  boost::shared_ptr<TAVirtualVexo> model_;
  TVexo_v2* vexo_ = nullptr;
  std::vector<std::uint8_t> MapTabIds;
  std::unique_ptr<TGuiPortMenu> port_menu_;
  std::unique_ptr<TGuiLanguageMenu> language_menu_;
  std::unique_ptr<TGuiPanelStatusVexoVer> status_vexo_ver_;
  std::unique_ptr<TGuiStatusPolaczenia> status_polaczenia_;
  // The map chart as the oscilloscope's recordings use it, and the
  // oscilloscope's playback as the recorder tab asks for it.
  class MapChartPlayback;
  std::unique_ptr<MapChartPlayback> map_chart_playback_;
  class RecorderPlayback;
  std::unique_ptr<RecorderPlayback> recorder_playback_;
};
