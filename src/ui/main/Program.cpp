#include "ui/main/Program.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <csignal>
#include <new>
#include <stdexcept>

#include "app/foundation/QtTimerScheduler.h"
#include "app/system/QtPortErrorSink.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/foundation/TimerScheduler.h"
#include "core/link/CommPort_RS232.h"
#include "platform/serial/ExtraSerialPortList.h"
#include "platform/serial/LinuxSerialDevice.h"
#include "platform/serial/UdevSerialPortList.h"
#include "ui/adaptation/FormAutoAdaptacja.h"
#include "ui/adaptation/GuiAutoAdaptacja.h"
#include "ui/adaptation/LegendaWykresu.h"
#include "ui/autocalibration/FormMsgBoxMapaNieZebrana.h"
#include "ui/autocalibration/FormMsgBoxWyborOpcjiNDQPoAutoKalibracji.h"
#include "ui/autocalibration/FrameAutoKalibracja.h"
#include "ui/controller/FormInfoOSter.h"
#include "ui/controller/FormOstrzezenieNieuprawnienia.h"
#include "ui/controller/FormUstawCzas.h"
#include "ui/controller/FrameCentralka.h"
#include "ui/controller/FrameStanSamochoduPanel.h"
#include "ui/indicators/FrameWskazniki.h"
#include "ui/indicators/FrameWskaznikiCzasuWtr.h"
#include "ui/indicators/GuiWskazniki.h"
#include "ui/controller/GuiCentralka.h"
#include "ui/corrections/FrameKorekcjaKrzywej.h"
#include "ui/corrections/FrameKorekcjaOdObrotow.h"
#include "ui/corrections/GuiKorekcjaOdObrotow.h"
#include "ui/firmware/FormAktualizacjaSter.h"
#include "ui/firmware/GuiAktualizacjaSter.h"
#include "ui/foundation/QtMessageBoxSink.h"
#include "ui/main/BrandFormOf.h"
#include "ui/main/FormAboutBox.h"
#include "ui/main/FormAutoSearch.h"
#include "ui/main/FormMain.h"
#include "ui/main/GuiPortMenu.h"
#include "ui/main/KontrolerAplikacjiMarkiQZ.h"
#include "ui/maps/FrameWykresMap.h"
#include "ui/maps/GuiWykresMap.h"
#include "ui/obd/FormAktualizacjaAdapteraOBD.h"
#include "ui/obd/FormBledyOBD.h"
#include "ui/obd/FormRamkaZamrozona.h"
#include "ui/obd/GuiAktualizacjaAdapteraOBD.h"
#include "ui/options/FormOpcjeProgramu.h"
#include "ui/options/GuiOpcjeProgramu.h"
#include "ui/oscilloscope/FormOscyloskopSearch.h"
#include "ui/oscilloscope/FrameOscyloskop.h"
#include "ui/params/DesignScale.h"
#include "ui/params/FormKorekcjeWtr.h"
#include "ui/params/FormUstawienieLED.h"
#include "ui/params/FrameBledy.h"
#include "ui/params/FrameTabParametry.h"
#include "ui/params/GuiUstawienieLED.h"
#include "ui/recorder/FormAktualizacjaRejestratora.h"
#include "ui/recorder/FrameRejestrator.h"
#include "ui/recorder/GuiAktualizacjaRejestratora.h"
#include "ui/vcl/Application.h"
#include "ui/vcl/FormatSettings.h"

namespace vexo {

namespace {

constexpr const char* kNoMemoryText =
    "Cannot allocate RAM memory for program! \n Close other appliactions and try again.";
// The exit code of a program ended by a failure that escaped to the entry.
constexpr int kFailureExitCode = 1;

// The installed data folder: the one found from the executable's folder
// when it exists, else the configured one (empty when neither is known).
QString InstalledDataRoot(const QString& executable_folder, const InstalledDataFolder& installed) {
  if (!installed.from_program.isEmpty()) {
    const QString found = QDir::cleanPath(QDir(executable_folder).filePath(installed.from_program));
    if (QDir(found).exists() || installed.configured.isEmpty()) return found;
  }
  return installed.configured;
}

QString DataFolder(const QString& name, const QString& executable_folder, const QString& installed) {
  const QString beside = QDir(executable_folder).filePath(name);
  if (QDir(beside).exists() || installed.isEmpty()) return beside;
  return QDir(installed).filePath(name);
}

// The update window as the brand controller reaches it.
class ControllerUpdateScreen final : public IControllerUpdateScreen {
 public:
  explicit ControllerUpdateScreen(TGuiAktualizacjaSter& gui) : gui_(gui) {}
  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) override { gui_.SetVirtualVexo(std::move(model)); }
  void ShowForm() override { gui_.ShowForm(); }

 private:
  TGuiAktualizacjaSter& gui_;
};

// The auto-adaptation window's section of the settings, kept by its
// controller while the controller exists.
class AutoAdaptationSettings final : public ISettingsSection {
 public:
  void SaveSettings(IniFile& ini) override {
    if (GuiAutoAdaptacja()) GuiAutoAdaptacja()->SaveSettings(ini);
  }
  void LoadSettings(IniFile& ini) override {
    if (GuiAutoAdaptacja()) GuiAutoAdaptacja()->LoadSettings(ini);
  }
};

}  // namespace

bool ParseProgramArguments(const QStringList& arguments, ProgramOptions& options, std::string& error) {
  for (int i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == "--port") {
      if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty()) {
        error = "--port needs a device, such as --port /dev/ttyUSB0";
        return false;
      }
      options.port = arguments[++i].toStdString();
    } else if (argument.startsWith("--port=") && argument.size() > 7) {
      options.port = argument.mid(7).toStdString();
    } else {
      error = "Unknown argument: " + argument.toStdString() + " (usage: zorva517 [--port DEVICE])";
      return false;
    }
  }
  return true;
}

ProgramFolders FindProgramFolders(const QString& executable_folder, const InstalledDataFolder& installed) {
  const QString installed_data_folder = InstalledDataRoot(executable_folder, installed);
  ProgramFolders folders;
  folders.language = DataFolder("Lang", executable_folder, installed_data_folder);
  folders.docs = DataFolder("Docs", executable_folder, installed_data_folder);
  folders.firmware = DataFolder("Firmware", executable_folder, installed_data_folder);
  // The folder the stored language path is written under is the one that
  // holds "Lang".
  folders.program = QDir(folders.language).absoluteFilePath("..");
  folders.program = QDir::cleanPath(folders.program);
  return folders;
}

template <class Form>
void Program::Register(BrandForm place, Form& form) {
  entries_.emplace_back(place, std::make_unique<BrandFormOf<Form>>(form));
  brand_->RegisterForm(place, entries_.back().second.get());
}

Program::Program(const ProgramOptions& options, const ProgramFolders& folders, TKontrolerAplikacji::Services services,
                 IMessageBoxSink* message_boxes, int pixels_per_inch) {
  // The --port line joins the system's lines without a description: the
  // port menu describes it, in the program's language.
  if (!options.port.empty() && !services.portRS232) {
    boost::shared_ptr<IPortErrorSink> port_errors;
    if (services.messageBoxes) port_errors.reset(new QtPortErrorSink(*services.messageBoxes));
    services.portRS232.reset(new TCommPort_RS232(
        port_errors, std::make_unique<platform::LinuxSerialDevice>(),
        std::make_unique<platform::ExtraSerialPortList>(std::make_unique<platform::UdevSerialPortList>(),
                                                        platform::SerialPortInfo{options.port, std::string()})));
  }
  // Every number the program shows or reads has a decimal comma.
  vcl::UseDecimalComma();
  application_ = std::make_unique<TKontrolerAplikacji>(std::move(services));
  brand_application_ = std::make_unique<BrandApplicationOf<TKontrolerAplikacji>>(*application_);
  brand_ = new TKontrolerAplikacjiMarkiQZ(*brand_application_, BrandFolders{folders.program, folders.language},
                                          message_boxes);
  SetKontrolerAplikacjiMarki(brand_);
  if (auto* app = vcl::Application::Instance()) {
    app->SetTitle(kTitle);
    // An exception that reaches the message loop goes to the brand
    // controller's handler, which shows it and ends the loop.
    TKontrolerAplikacjiMarkiQZ* brand = brand_;
    app->SetOnException([brand](std::exception_ptr error) { brand->OnApplicationException(error); });
  }

  main_window_ = std::make_unique<TFormMain>(*application_, folders.language, folders.docs, pixels_per_inch);
  main_window_->GetPortMenu().SetDefaultSerialPort(options.port);
  brand_->SetMainWindow(main_window_.get());
  brand_->SetPortMenu(&main_window_->GetPortMenu());

  TFormMain& window = *main_window_;
  Register(BrandForm::kFrameCentralka, *window.FrameCentralka);
  Register(BrandForm::kFrameStanSamochoduPanel, *window.FrameStanSamochoduPanel);
  Register(BrandForm::kFrameBledy, *window.FrameBledy);
  Register(BrandForm::kFrameTabParametry, *window.FrameTabParametry);
  Register(BrandForm::kFrameOscyloskop, *window.FrameOscyloskop);
  Register(BrandForm::kFrameKorekcjaOdTemperatury, *window.FrameKorekcjaOdTemperatury);
  Register(BrandForm::kFrameKorekcjaOdObrotow, *window.FrameKorekcjaOdObrotow);
  Register(BrandForm::kFrameKorekcjaOdCisnienia, *window.FrameKorekcjaOdCisnienia);
  brand_->RegisterSettingsScreen(vexo::SettingsScreen::kRpmCorrection, &window.FrameKorekcjaOdObrotow->GetGui());
  brand_->RegisterSettingsScreen(vexo::SettingsScreen::kMapChart, GuiWykresMap().get());
  Register(BrandForm::kFrameRejestrator, *window.FrameRejestrator);
  Register(BrandForm::kFrameWskazniki, *window.FrameWskazniki);
  Register(BrandForm::kFrameWskaznikiCzasuWtr, *window.FrameWskaznikiCzasuWtr);
  brand_->RegisterSettingsScreen(vexo::SettingsScreen::kIndicators, GuiWskazniki().get());
  Register(BrandForm::kFrameWykresMap, *window.FrameWykresMap);
  Register(BrandForm::kFrameAutoKalibracja, *window.FrameAutoKalibracja);

  // The dialogs, owned by the main window, none shown yet.
  about_box_ = std::make_unique<TFormAboutBox>(application_->GetFileVersion(), main_window_.get());
  brand_->RegisterForm(BrandForm::kFormAboutBox, about_box_.get());
  auto_search_ = std::make_unique<TFormAutoSearch>(*application_, main_window_.get());
  Register(BrandForm::kFormAutoSearch, *auto_search_);
  info_o_ster_ = std::make_unique<TFormInfoOSter>(main_window_.get());
  Register(BrandForm::kFormInfoOSter, *info_o_ster_);
  korekcje_wtr_ = std::make_unique<TFormKorekcjeWtr>(main_window_.get(), params::DesignScale(window.PixelsPerInch()));
  Register(BrandForm::kFormKorekcjeWtr, *korekcje_wtr_);
  ostrzezenie_ = std::make_unique<TFormOstrzezenieNieuprawnienia>(main_window_.get());
  Register(BrandForm::kFormOstrzezenieNieuprawnienia, *ostrzezenie_);
  // The program options, shown from the main window's menu; the key they
  // catch goes to the brand controller, their look to the map chart.
  opcje_programu_ =
      std::make_unique<TFormOpcjeProgramu>(main_window_.get(), params::DesignScale(window.PixelsPerInch()));
  Register(BrandForm::kFormOpcjeProgramu, *opcje_programu_);
  brand_->RegisterSettingsScreen(vexo::SettingsScreen::kProgramOptions, GuiOpcjeProgramu().get());
  ustaw_czas_ = std::make_unique<TFormUstawCzas>(main_window_.get());
  Register(BrandForm::kFormUstawCzas, *ustaw_czas_);
  ustawienie_led_ =
      std::make_unique<TFormUstawienieLED>(main_window_.get(), params::DesignScale(window.PixelsPerInch()));
  Register(BrandForm::kFormUstawienieLED, *ustawienie_led_);
  opcje_po_kalibracji_ = std::make_unique<TFormMsgBoxWyborOpcjiNDQPoAutoKalibracji>(
      main_window_.get(), params::DesignScale(window.PixelsPerInch()));
  Register(BrandForm::kFormMsgBoxWyborOpcjiNDQPoAutoKalibracji, *opcje_po_kalibracji_);
  // The box about the petrol map not collected, opened by itself from the
  // map's live data and by the auto-adaptation screen.
  mapa_nie_zebrana_ =
      std::make_unique<TFormMsgBoxMapaNieZebrana>(main_window_.get(), params::DesignScale(window.PixelsPerInch()));
  Register(BrandForm::kFormMsgBoxMapaNieZebrana, *mapa_nie_zebrana_);
  update_host_ = MakeApplicationUpdateHost(*application_);
  aktualizacja_ster_ =
      std::make_unique<TFormAktualizacjaSter>(main_window_.get(), *update_host_, folders.firmware.toStdString());
  Register(BrandForm::kFormAktualizacjaSter, *aktualizacja_ster_);
  update_screen_ = std::make_unique<ControllerUpdateScreen>(aktualizacja_ster_->GetGui());
  aktualizacja_rejestratora_ = std::make_unique<TFormAktualizacjaRejestratora>(
      main_window_.get(), *window.FrameRejestrator, folders.firmware.toStdString());
  Register(BrandForm::kFormAktualizacjaRejestratora, *aktualizacja_rejestratora_);
  window.FrameRejestrator->SetFirmwareWindowOpener(
      [form = aktualizacja_rejestratora_.get()] { form->GetGui().ShowForm(); });
  brand_->SetControllerUpdateScreen(update_screen_.get());
  // The OBD windows of the controllers with an OBD adapter; the trouble-code
  // window opens the freeze-frame window and takes its language from the
  // auto-adaptation window.
  ramka_zamrozona_ =
      std::make_unique<TFormRamkaZamrozona>(main_window_.get(), params::DesignScale(window.PixelsPerInch()));
  Register(BrandForm::kFormRamkaZamrozona, *ramka_zamrozona_);
  bledy_obd_ = std::make_unique<TFormBledyOBD>(main_window_.get(), ramka_zamrozona_.get(),
                                               params::DesignScale(window.PixelsPerInch()));
  Register(BrandForm::kFormBledyOBD, *bledy_obd_);
  // The OBD adapter's firmware update, opened from the main menu's adapter
  // item and by itself when the controller reports the adapter out of date.
  adapter_update_host_ = MakeApplicationAdapterUpdateHost(*application_);
  aktualizacja_adaptera_ = std::make_unique<TFormAktualizacjaAdapteraOBD>(main_window_.get(), *adapter_update_host_,
                                                                          folders.firmware.toStdString());
  Register(BrandForm::kFormAktualizacjaAdapteraOBD, *aktualizacja_adaptera_);
  // The auto-adaptation window, a window of its own (no owner) that the
  // other screens reach through its global pointer.
  auto_adaptacja_ = std::make_unique<TFormAutoAdaptacja>(nullptr, params::DesignScale(window.PixelsPerInch()));
  FormAutoAdaptacja = auto_adaptacja_.get();
  Register(BrandForm::kFormAutoAdaptacja, *auto_adaptacja_);
  GuiAutoAdaptacja()->SetPetrolMapBox(mapa_nie_zebrana_.get());
  auto_adaptation_settings_ = std::make_unique<AutoAdaptationSettings>();
  brand_->RegisterSettingsScreen(vexo::SettingsScreen::kAutoAdaptation, auto_adaptation_settings_.get());

  oscyloskop_search_ =
      std::make_unique<TFormOscyloskopSearch>(main_window_.get(), params::DesignScale(window.PixelsPerInch()));
  Register(BrandForm::kFormOscyloskopSearch, *oscyloskop_search_);
  window.FrameOscyloskop->GetGui().SetSearchWindow(oscyloskop_search_.get());

  // The parameter tabs' buttons and the dashboard switch's LEDs open the
  // dialogs.
  window.FrameTabParametry->SetDialogs(ustawienie_led_.get(), korekcje_wtr_.get());
  window.FrameCentralka->GetGui().SetOnShowLedThresholds(
      TSimpleEvent(GuiUstawienieLED().get(), &TGuiUstawienieLED::ShowWindow));
}

Program::~Program() {
  if (auto* app = vcl::Application::Instance()) app->SetOnException({});
  // The windows leave the brand controller's tables before they go; the
  // application controller goes last, with the brand controller and the
  // ports' threads.
  if (GetKontrolerAplikacjiMarki() == brand_ && brand_) {
    for (const auto& [place, entry] : entries_) brand_->RegisterForm(place, nullptr);
    if (about_box_) brand_->RegisterForm(BrandForm::kFormAboutBox, nullptr);
    brand_->RegisterSettingsScreen(vexo::SettingsScreen::kRpmCorrection, nullptr);
    brand_->RegisterSettingsScreen(vexo::SettingsScreen::kMapChart, nullptr);
    brand_->RegisterSettingsScreen(vexo::SettingsScreen::kProgramOptions, nullptr);
    brand_->RegisterSettingsScreen(vexo::SettingsScreen::kIndicators, nullptr);
    brand_->RegisterSettingsScreen(vexo::SettingsScreen::kAutoAdaptation, nullptr);
    brand_->SetPortMenu(nullptr);
    brand_->SetControllerUpdateScreen(nullptr);
    brand_->SetMainWindow(nullptr);
  }
  entries_.clear();
  if (main_window_) {
    main_window_->FrameTabParametry->SetDialogs(nullptr, nullptr);
    main_window_->FrameCentralka->GetGui().SetOnShowLedThresholds({});
    main_window_->FrameOscyloskop->GetGui().SetSearchWindow(nullptr);
  }
  about_box_.reset();
  auto_search_.reset();
  info_o_ster_.reset();
  korekcje_wtr_.reset();
  ostrzezenie_.reset();
  opcje_programu_.reset();
  ustaw_czas_.reset();
  ustawienie_led_.reset();
  opcje_po_kalibracji_.reset();
  mapa_nie_zebrana_.reset();
  update_screen_.reset();
  aktualizacja_ster_.reset();
  aktualizacja_adaptera_.reset();
  adapter_update_host_.reset();
  if (FormAutoAdaptacja == auto_adaptacja_.get()) FormAutoAdaptacja = nullptr;
  auto_adaptacja_.reset();
  auto_adaptation_settings_.reset();
  if (main_window_) main_window_->FrameRejestrator->SetFirmwareWindowOpener({});
  aktualizacja_rejestratora_.reset();
  bledy_obd_.reset();
  ramka_zamrozona_.reset();
  oscyloskop_search_.reset();
  main_window_.reset();
  application_.reset();
  if (GetKontrolerAplikacjiMarki() == brand_ && brand_) {
    delete brand_;
    SetKontrolerAplikacjiMarki(nullptr);
  }
  brand_ = nullptr;
  brand_application_.reset();
}

TKontrolerAplikacji::StartResult Program::Start() {
  return application_->StartAplikacji();
}

void Program::Stop() {
  application_->StopAplikacji();
}

namespace {

// SIGTERM and SIGINT end the program from the message loop, whatever box is
// open: the boxes are closed unanswered and every loop returns; the main
// window is then closed as if the installer had closed it, once nothing
// runs beneath that close any more.
int g_signal_pipe[2] = {-1, -1};

void OnTerminationSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(g_signal_pipe[1], &byte, 1);
}

class TerminationSignals {
 public:
  TerminationSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signal_pipe) != 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(g_signal_pipe[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
      char bytes[16];
      while (::read(g_signal_pipe[0], bytes, sizeof bytes) > 0) {
      }
      requested_ = true;
      // The signal may come while a box waits inside the application's tick
      // (the link lost during a calibration): closing the window there
      // would run the close's own work beneath that tick. The loops return
      // first, a loop that has not started yet (a start-up still
      // connecting) included, and the entry closes the window after them.
      if (auto* app = vcl::Application::Instance()) {
        app->Terminate();
      } else {
        QCoreApplication::exit(0);
      }
    });
    struct sigaction action {};
    action.sa_handler = &OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &old_term_);
    ::sigaction(SIGINT, &action, &old_int_);
    installed_ = true;
  }
  ~TerminationSignals() {
    if (installed_) {
      ::sigaction(SIGTERM, &old_term_, nullptr);
      ::sigaction(SIGINT, &old_int_, nullptr);
    }
    notifier_.reset();
    for (int& fd : g_signal_pipe) {
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
  }
  // A signal asked the program to end.
  bool Requested() const { return requested_; }
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 private:
  std::unique_ptr<QSocketNotifier> notifier_;
  struct sigaction old_term_ {};
  struct sigaction old_int_ {};
  bool installed_ = false;
  bool requested_ = false;
};

}  // namespace

int RunProgram(vcl::Application& app, const ProgramOptions& options, const ProgramFolders& folders,
               TKontrolerAplikacji::Services services, IMessageBoxSink* message_boxes) {
  std::unique_ptr<IMessageBoxSink> own_boxes;
  if (!message_boxes) {
    own_boxes = std::make_unique<QtMessageBoxSink>();
    message_boxes = own_boxes.get();
  }
  if (!services.messageBoxes) services.messageBoxes = message_boxes;
  // Timers run on the message loop unless the caller installed others.
  QtTimerScheduler timer_scheduler;
  const bool own_timers = GetTimerSchedulerOrNull() == nullptr;
  if (own_timers) SetTimerScheduler(&timer_scheduler);
  std::unique_ptr<Program> program;
  int exit_code = 0;
  const auto show_error = [&](const std::string& text) {
    message_boxes->ShowMessageBox(text, Program::kTitle, message_box::kOk | message_box::kIconError);
  };
  try {
    program = std::make_unique<Program>(options, folders, std::move(services), message_boxes);
    TerminationSignals termination;
    if (program->Start() == TKontrolerAplikacji::StartResult::kRun) {
      if (!termination.Requested()) exit_code = app.exec();
      // Ended by a signal: the window closes as the installer closes it
      // (a running calibration is told to stop), with no box waiting.
      if (termination.Requested()) program->MainWindow().Close();
      program->Stop();
    } else {
      // The program could not run (its language file missing, another copy
      // running, start-up failed): whoever started it learns so.
      exit_code = TKontrolerAplikacji::kQuitExitCode;
    }
  } catch (const std::string& text) {
    show_error(text);
    exit_code = kFailureExitCode;
  } catch (const std::bad_alloc&) {
    show_error(kNoMemoryText);
    exit_code = kFailureExitCode;
  } catch (const std::exception& error) {
    app.ShowException(error.what());
    exit_code = kFailureExitCode;
  } catch (...) {
    app.ShowException("");
    exit_code = kFailureExitCode;
  }
  // Torn down on every path: the ports' threads end with the application
  // controller.
  try {
    program.reset();
  } catch (...) {
    app.ShowException("");
    exit_code = kFailureExitCode;
  }
  if (own_timers) SetTimerScheduler(nullptr);
  return exit_code;
}

}  // namespace vexo
