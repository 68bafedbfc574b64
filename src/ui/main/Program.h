#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/BrandForms.h"
#include "app/KontrolerAplikacji.h"
#include "app/system/SingleInstance.h"
#include "app/system/SystemPower.h"

class TFormAboutBox;
class TFormAktualizacjaAdapteraOBD;
class TFormAktualizacjaRejestratora;
class TFormAktualizacjaSter;
class TFormAutoAdaptacja;
class TFormAutoSearch;
class TFormBledyOBD;
class TFormInfoOSter;
class TFormKorekcjeWtr;
class TFormMain;
class TFormMsgBoxMapaNieZebrana;
class TFormMsgBoxWyborOpcjiNDQPoAutoKalibracji;
class TFormOpcjeProgramu;
class TFormOstrzezenieNieuprawnienia;
class TFormRamkaZamrozona;
class TFormOscyloskopSearch;
class TFormUstawCzas;
class TFormUstawienieLED;
class TKontrolerAplikacjiMarkiQZ;

namespace vcl {
class Application;
}
namespace vexo {
class IAdapterUpdateHost;
class IBrandApplication;
class IBrandForm;
class IControllerUpdateHost;
class IControllerUpdateScreen;
class IMessageBoxSink;
class ISettingsSection;
}  // namespace vexo

namespace vexo {

// What the command line asks for.
struct ProgramOptions {
  // --port DEVICE: a serial line that joins the port list and is chosen
  // when the settings name no port.
  std::string port;
};

// Reads the arguments after the program's name; false with `error` set on
// an argument it does not know.
bool ParseProgramArguments(const QStringList& arguments, ProgramOptions& options, std::string& error);

// The program's data folders.
struct ProgramFolders {
  QString program;
  QString language;
  QString docs;
  QString firmware;
};
// Where an install puts the data folder: its path from the executable's
// folder, which holds wherever the installed tree was put, and the folder
// the build was configured to install into. Either may be empty.
struct InstalledDataFolder {
  QString from_program;
  QString configured;
};
// "Lang", "Docs" and "Firmware" next to the executable when there (the build
// tree); else in the installed data folder found from the executable's
// folder when that exists; else in the configured one.
ProgramFolders FindProgramFolders(const QString& executable_folder, const InstalledDataFolder& installed);

// The program's long-lived objects in their order: the application
// controller, the brand controller, the title, the main window and its
// dialogs; Start runs the application controller's start-up, Stop its
// shutdown (the settings written while everything exists). Everything is
// torn down by the destructor on every path: the windows leave the brand
// controller's tables first, then the application controller goes, taking
// the brand controller and the port worker threads with it.
class Program {
 public:
  static constexpr const char* kTitle = "ZORVA 517";

  // Services left empty are the program's own; `message_boxes` null: the
  // program's boxes. With `options.port` the serial port lists that line.
  Program(const ProgramOptions& options, const ProgramFolders& folders, TKontrolerAplikacji::Services services,
          IMessageBoxSink* message_boxes = nullptr, int pixels_per_inch = 0);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  TKontrolerAplikacji::StartResult Start();
  void Stop();

  TKontrolerAplikacji& Application() const { return *application_; }
  TKontrolerAplikacjiMarkiQZ& Brand() const { return *brand_; }
  TFormMain& MainWindow() const { return *main_window_; }
  TFormAboutBox& AboutBox() const { return *about_box_; }
  TFormOpcjeProgramu& OpcjeProgramu() const { return *opcje_programu_; }
  TFormAutoSearch& AutoSearch() const { return *auto_search_; }
  TFormInfoOSter& InfoOSter() const { return *info_o_ster_; }
  TFormKorekcjeWtr& KorekcjeWtr() const { return *korekcje_wtr_; }
  TFormOstrzezenieNieuprawnienia& OstrzezenieNieuprawnienia() const { return *ostrzezenie_; }
  TFormUstawCzas& UstawCzas() const { return *ustaw_czas_; }
  TFormUstawienieLED& UstawienieLED() const { return *ustawienie_led_; }
  TFormAktualizacjaSter& AktualizacjaSter() const { return *aktualizacja_ster_; }
  TFormMsgBoxMapaNieZebrana& MapaNieZebrana() const { return *mapa_nie_zebrana_; }
  TFormAutoAdaptacja& AutoAdaptacja() const { return *auto_adaptacja_; }

 private:
  // Adds a form or frame to the brand controller's table, with the entry
  // that reaches it.
  template <class Form>
  void Register(BrandForm place, Form& form);

  std::unique_ptr<TKontrolerAplikacji> application_;
  std::unique_ptr<IBrandApplication> brand_application_;
  TKontrolerAplikacjiMarkiQZ* brand_ = nullptr;  // owned by the application controller
  std::unique_ptr<TFormMain> main_window_;
  std::unique_ptr<TFormAboutBox> about_box_;
  std::unique_ptr<TFormAutoSearch> auto_search_;
  std::unique_ptr<TFormInfoOSter> info_o_ster_;
  std::unique_ptr<TFormKorekcjeWtr> korekcje_wtr_;
  std::unique_ptr<TFormOstrzezenieNieuprawnienia> ostrzezenie_;
  std::unique_ptr<TFormOpcjeProgramu> opcje_programu_;
  std::unique_ptr<TFormUstawCzas> ustaw_czas_;
  std::unique_ptr<TFormUstawienieLED> ustawienie_led_;
  std::unique_ptr<TFormMsgBoxWyborOpcjiNDQPoAutoKalibracji> opcje_po_kalibracji_;
  std::unique_ptr<TFormMsgBoxMapaNieZebrana> mapa_nie_zebrana_;
  std::unique_ptr<vexo::IControllerUpdateHost> update_host_;
  std::unique_ptr<TFormAktualizacjaSter> aktualizacja_ster_;
  std::unique_ptr<TFormAktualizacjaRejestratora> aktualizacja_rejestratora_;
  std::unique_ptr<vexo::IControllerUpdateScreen> update_screen_;
  std::unique_ptr<TFormRamkaZamrozona> ramka_zamrozona_;
  std::unique_ptr<TFormOscyloskopSearch> oscyloskop_search_;
  std::unique_ptr<TFormBledyOBD> bledy_obd_;
  std::unique_ptr<vexo::IAdapterUpdateHost> adapter_update_host_;
  std::unique_ptr<TFormAktualizacjaAdapteraOBD> aktualizacja_adaptera_;
  std::unique_ptr<TFormAutoAdaptacja> auto_adaptacja_;
  std::unique_ptr<ISettingsSection> auto_adaptation_settings_;
  // The table's entries and their places, taken out again before the
  // windows go.
  std::vector<std::pair<BrandForm, std::unique_ptr<IBrandForm>>> entries_;
};

// The whole program on an application object: builds the program, starts
// it, runs the message loop until the main window closes (or SIGTERM or
// SIGINT closes it), shuts down and tears down. A failure that escapes is
// shown, never ends the process silently. Returns the exit code: the
// message loop's, or 1 when the program could not run (a start that gave
// up, a failure that escaped).
int RunProgram(vcl::Application& app, const ProgramOptions& options, const ProgramFolders& folders,
               TKontrolerAplikacji::Services services = {}, IMessageBoxSink* message_boxes = nullptr);

}  // namespace vexo
