/*
 * Ties the brand's forms, settings, dialogs and language to the application controller. Forms and
 * settings screens are registered in fixed slots first; Init then opens the settings file and
 * collects the registered forms' controls, and Start loads the settings, shows the main window and
 * connects. Models, language changes and processing are passed on by walking the slots in an order
 * defined per purpose, skipping the empty ones. The settings file reaches the program through a
 * small host object that reads those same slots. The program-wide dialog box and translator are
 * created in the constructor and released in the destructor.
 */
#include "ui/main/KontrolerAplikacjiMarkiOgolny.h"

#include "ui/oscilloscope/GuiOscyloskop.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <stdexcept>

#include "core/firmware/CzytnikAktualizacjiZDysku.h"
#include "core/foundation/DialogBox.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/lang/CodePage.h"
#include "core/lang/LanguageFile.h"
#include "core/lang/LanguageFiles.h"
#include "core/lang/QZVexoLangTranslator.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "ui/foundation/MyHintWindow.h"
#include "ui/foundation/QtMessageBoxSink.h"
#include "ui/vcl/FileDialog.h"
#include "ui/vcl/Form.h"
#include "ui/vcl/FormatSettings.h"
#include "ui/vcl/HintPause.h"
#include "ui/vcl/ModifierKeyTracker.h"
#include "ui/vcl/Screen.h"

namespace {

using vexo::BrandForm;

// Screen pixels per unit of scale: 800 pixels are the scale 1.
constexpr double kScalePerPixel = 0.00125;

// How long the pointer rests on a control before its hint shows.
constexpr int kHintPauseMs = 800;

// The oscilloscope's buttons and the parameter tabs' degree labels keep the
// fonts of their design whatever the language.
constexpr const char* kOscilloscopeButtons[] = {"ButtonEject", "ButtonPlay",     "ButtonRec",
                                                "ButtonStop",  "ButtonZmniejsz", "ButtonZwieksz"};
constexpr const char* kCelsiusLabels[] = {"LabelCelcius1", "LabelCelcius2", "LabelCelcius3"};

// The enumerator's value is the form's slot in the table, so the values must stay within the
// table's size.
std::size_t IndexOf(BrandForm form) {
  return static_cast<std::size_t>(form);
}

// A control of the layer changes its own flags; any other widget Qt's.
void SetWidgetEnabled(QWidget* widget, bool enabled) {
  // Null is accepted, so the result of a child lookup can be passed on without a check.
  if (!widget) return;
  if (vcl::Control* control = vcl::AsControl(widget)) {
    control->SetEnabled(enabled);
  } else {
    widget->setEnabled(enabled);
  }
}

void SetWidgetVisible(QWidget* widget, bool visible) {
  if (!widget) return;
  if (vcl::Control* control = vcl::AsControl(widget)) {
    control->SetVisible(visible);
  } else {
    widget->setVisible(visible);
  }
}

// Qt searches the descendants at any depth by object name. A missing parent or an unknown name
// gives null, so a control renamed in the design is silently skipped by the callers here.
QWidget* ChildWidget(QWidget* parent, const char* name) {
  return parent ? parent->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
}

// Handles the waiting events before it returns, so handlers can run in the middle of the calling
// method.
void ProcessPendingEvents() {
  QCoreApplication::processEvents();
}

}  // namespace

// The settings INI's view of the program: the application controller's
// language, the brand's first-start choice, the main window and the
// registered screens.
class TKontrolerAplikacjiMarkiOgolny::SettingsHost final : public vexo::IProgramSettingsHost {
 public:
  explicit SettingsHost(TKontrolerAplikacjiMarkiOgolny& brand) : brand_(brand) {}

  std::string GetLanguageFile() override { return brand_.application_.GetLanguageFile(); }
  void SetLanguageFile(const std::string& path) override { brand_.application_.SetLanguageFile(path); }
  std::string ChooseLanguageFile() override { return brand_.ChooseLanguageFile(); }
  vexo::IMainWindowSettings& MainWindow() override {
    // The window is returned by reference, so there is no way to report that none is set other
    // than to throw.
    if (!brand_.main_window_) throw std::logic_error("The settings INI needs the main window");
    return *brand_.main_window_;
  }
  std::vector<vexo::ISettingsSection*> ScreenSections() override {
    std::vector<vexo::ISettingsSection*> sections;
    // Gathers the screens whose values lie below the recorder frame's, in the order of the
    // enumeration. The recorder frame is asked for separately, so a new screen has to be placed
    // before it to be included. Screens not registered are left out.
    for (std::size_t i = 0; i < static_cast<std::size_t>(vexo::SettingsScreen::kRecorderFrame); ++i) {
      if (brand_.settings_screens_[i]) sections.push_back(brand_.settings_screens_[i]);
    }
    return sections;
  }
  vexo::ISettingsSection* RecorderFrame() override {
    return brand_.settings_screens_[static_cast<std::size_t>(vexo::SettingsScreen::kRecorderFrame)];
  }

 private:
  TKontrolerAplikacjiMarkiOgolny& brand_;
};

// A message box sink is created only when the caller passes none, and the reference then points to
// that own one. The own sink must therefore be declared before the reference, since members are
// initialised in the order of their declaration.
TKontrolerAplikacjiMarkiOgolny::TKontrolerAplikacjiMarkiOgolny(vexo::IBrandApplication& application,
                                                               vexo::BrandFolders folders,
                                                               vexo::IMessageBoxSink* message_boxes)
    : OpenDialog(std::make_unique<vcl::OpenDialog>()),
      SaveDialog(std::make_unique<vcl::SaveDialog>()),
      application_(application),
      folders_(std::move(folders)),
      own_message_boxes_(message_boxes ? nullptr : std::make_unique<vexo::QtMessageBoxSink>()),
      message_boxes_(message_boxes ? *message_boxes : *own_message_boxes_),
      settings_host_(std::make_unique<SettingsHost>(*this)) {
  // A stored left or right modifier key is told from the key events.
  vcl::ModifierKeyTracker::Install();
  vcl::SetHintPause(kHintPauseMs);
  hint_window_ = new TMyHintWindow();
  hint_window_->InstallAsApplicationHintWindow();

  // The plain pointer is kept beside the global owner so that the destructor can tell whether the
  // global box is still this one.
  dialog_box_ = new TDialogBox(message_boxes_);
  DialogBox.reset(dialog_box_);
  Translator.reset(new TQZVexoLangTranslator());
  // Holds until the settings are loaded.
  settings_.gas_petrol_switch_key = vexo::kDefaultGasPetrolSwitchKey;
}

TKontrolerAplikacjiMarkiOgolny::~TKontrolerAplikacjiMarkiOgolny() {
  IniFile.reset();
  OpenDialog.reset();
  SaveDialog.reset();
  Translator.reset();
  // The program's dialog box shows its boxes through this object's sink:
  // it cannot outlive it.
  if (DialogBox.get() == dialog_box_) DialogBox.reset();
  delete hint_window_;
}

// Stores the pointer without taking ownership. A second registration for the same form replaces
// the first, and null empties the slot.
void TKontrolerAplikacjiMarkiOgolny::RegisterForm(vexo::BrandForm form, vexo::IBrandForm* implementation) {
  forms_[IndexOf(form)] = implementation;
}

vexo::IBrandForm* TKontrolerAplikacjiMarkiOgolny::GetForm(vexo::BrandForm form) const {
  return forms_[IndexOf(form)];
}

// The main window also takes a form slot, so walks that name it reach it like any other form.
void TKontrolerAplikacjiMarkiOgolny::SetMainWindow(vexo::IBrandMainWindow* main_window) {
  main_window_ = main_window;
  RegisterForm(BrandForm::kFormMain, main_window);
}

void TKontrolerAplikacjiMarkiOgolny::RegisterSettingsScreen(vexo::SettingsScreen screen,
                                                            vexo::ISettingsSection* section) {
  settings_screens_[static_cast<std::size_t>(screen)] = section;
}

// The port menu has two roles: Start connects through it, and the settings file stores its
// section.
void TKontrolerAplikacjiMarkiOgolny::SetPortMenu(vexo::IPortMenu* port_menu) {
  port_menu_ = port_menu;
  RegisterSettingsScreen(vexo::SettingsScreen::kPortMenu, port_menu);
}

void TKontrolerAplikacjiMarkiOgolny::SetControllerUpdateScreen(vexo::IControllerUpdateScreen* screen) {
  update_screen_ = screen;
}

// Forms must be registered before this call, because their controls are collected here once. The
// main window is needed by then too, or its close and key handlers are not set.
void TKontrolerAplikacjiMarkiOgolny::Init() {
  IniFile = std::make_unique<vexo::ProgramSettingsFile>(QString::fromStdString(GetSettingsFolder()),
                                                        QString::fromStdString(application_.GetFileVersion()),
                                                        folders_.program_folder, folders_.language_folder);
  // The firmware packages' archive password is the installation's setting.
  TCzytnikAktualizacjiZDysku::SetArchivePassword(IniFile->ReadFirmwarePackagePassword());

  // Every form's controls, and the application object for the screen's fonts.
  std::vector<QObject*> controls;
  for (BrandForm form : vexo::FormWalkOrder(vexo::FormWalk::kRegister)) {
    if (form == BrandForm::kScreen) {
      controls.push_back(QCoreApplication::instance());
    } else if (vexo::IBrandForm* entry = GetForm(form)) {
      controls.push_back(entry->GetWidget());
    }
  }
  ControlsChanger.AddControls(controls);
  ControlsChanger.SaveProperties();

  // The exceptions are taken out after everything was added and saved, so the character set
  // applied on a language change no longer goes to them.
  if (main_window_) ControlsChanger.RemoveControl(&main_window_->GetForm());
  if (vexo::IBrandForm* oscilloscope = GetForm(BrandForm::kFrameOscyloskop)) {
    for (const char* name : kOscilloscopeButtons) {
      if (QWidget* button = ChildWidget(oscilloscope->GetWidget(), name)) ControlsChanger.RemoveControl(button);
    }
  }
  if (vexo::IBrandForm* parameters = GetForm(BrandForm::kFrameTabParametry)) {
    for (const char* name : kCelsiusLabels) {
      if (QWidget* label = ChildWidget(parameters->GetWidget(), name)) ControlsChanger.RemoveControl(label);
    }
  }
  ControlsChanger.SetDoubleBuffered(true);

  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen the width counts as 0, which gives the scale 1.
  ScreenScale = ScreenScaleFor(screen ? screen->geometry().width() : 0);

  if (main_window_) {
    vcl::Form& form = main_window_->GetForm();
    form.SetOnCloseQuery(vcl::CloseQueryEvent(this, &TKontrolerAplikacjiMarkiOgolny::OnMainFormCloseQuery));
    // Key preview lets the form see a key before the focused control does, so the gas and petrol
    // key works wherever the focus is.
    form.SetKeyPreview(true);
    form.SetOnKeyDown(vcl::KeyEvent(this, &TKontrolerAplikacjiMarkiOgolny::OnMainFormKeyDown));
  }
}

// The scale does not fall below 1: a width of 1920 gives 1920 * 0.00125 = 2.4, while 640 would
// give 0.8 and is raised to 1.
double TKontrolerAplikacjiMarkiOgolny::ScreenScaleFor(int screen_width) {
  return std::max(1.0, screen_width * kScalePerPixel);
}

void TKontrolerAplikacjiMarkiOgolny::Start() {
  // The auto-adaptation offers OBD only with both OBD windows, and NDR4 only
  // with the message box about a map not collected.
  if (vexo::IBrandForm* adaptation = GetForm(BrandForm::kFormAutoAdaptacja)) {
    SetWidgetVisible(ChildWidget(adaptation->GetWidget(), "RadioButtonAdaptacjaOBD"),
                     GetForm(BrandForm::kFormAktualizacjaAdapteraOBD) && GetForm(BrandForm::kFormBledyOBD));
    SetWidgetVisible(ChildWidget(adaptation->GetWidget(), "RadioButtonAdaptacjaNDR4"),
                     GetForm(BrandForm::kFormMsgBoxMapaNieZebrana) != nullptr);
  }
  // While the main window is hidden the language, the key and the window
  // state are read; once it is shown, every screen's section.
  LoadProgramSettings();
  ProcessPendingEvents();
  ShowMainForm();
  ProcessPendingEvents();
  LoadProgramSettings();
  ProcessPendingEvents();
  // Connecting comes last, because the chosen port and the search flag are read with the screens'
  // sections in the second load.
  if (port_menu_) port_menu_->Polacz();
}

void TKontrolerAplikacjiMarkiOgolny::Stop() {}

void TKontrolerAplikacjiMarkiOgolny::ShowControllerUpdate(boost::shared_ptr<TAVirtualVexo> model) {
  if (!update_screen_) return;
  // The screen gets its model before it is shown.
  update_screen_->SetVirtualVexo(model);
  update_screen_->ShowForm();
}

void TKontrolerAplikacjiMarkiOgolny::OfferServiceInterval() {
  const std::string text = Translate("820");
  if (!DialogBox) return;
  // Anything but "yes" ends here. The form opens only if it is registered and its widget is a form
  // of the layer.
  if (DialogBox->Show(TDialogBox::kQuestion, text, vexo::message_box::kYesNo) != vexo::message_box::kIdYes) return;
  if (vexo::IBrandForm* service = GetForm(BrandForm::kFormUstawCzas)) {
    if (auto* form = dynamic_cast<vcl::Form*>(service->GetWidget())) form->ShowModal();
  }
}

void TKontrolerAplikacjiMarkiOgolny::AddOscilloscopeSample() {
  // Without an oscilloscope the sample is dropped.
  if (const auto& oscilloscope = GuiOscyloskop()) oscilloscope->AddProbka();
}

void TKontrolerAplikacjiMarkiOgolny::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  // Only a weak reference is kept, so this object does not prolong the model's life; users lock it
  // first.
  VirtualVexo = model;
  for (BrandForm form : vexo::FormWalkOrder(vexo::FormWalk::kSetVirtualVexo)) {
    if (vexo::IBrandForm* entry = GetForm(form)) entry->SetVirtualVexo(model);
  }
}

void TKontrolerAplikacjiMarkiOgolny::Process() {
  for (BrandForm form : vexo::FormWalkOrder(vexo::FormWalk::kProcess)) {
    if (vexo::IBrandForm* entry = GetForm(form)) entry->Process();
  }
}

std::string TKontrolerAplikacjiMarkiOgolny::ChooseLanguageFile() {
  throw std::logic_error(std::string("no body (") + __FILE__ + ")");
}

std::string TKontrolerAplikacjiMarkiOgolny::GetSettingsFolder() {
  return vexo::ProgramSettingsFile::SettingsFolder(QString::fromStdString(GetDataFolderName()), folders_.program_folder)
      .toStdString();
}

std::uint8_t TKontrolerAplikacjiMarkiOgolny::GetCharset() {
  // The character set follows the file the translator holds, so the translator must have the new
  // file before this is asked.
  return vexo::CharsetOfLanguageFile(Translator->GetLanguageFileName());
}

void TKontrolerAplikacjiMarkiOgolny::SetLanguage(std::string languageFile) {
  // The translator is switched first: a form that translates through it during the walk gets the
  // new language, and the character set at the end is derived from its file name.
  Translator->SetLanguageFileName(languageFile);
  // Qt's own texts follow the program's language.
  vcl::UseLanguageOfFile(languageFile);
  for (BrandForm form : vexo::FormWalkOrder(vexo::FormWalk::kSetLanguage)) {
    if (vexo::IBrandForm* entry = GetForm(form)) entry->SetLanguageFileName(languageFile);
  }
  ControlsChanger.SetCharset(GetCharset());
}

std::string TKontrolerAplikacjiMarkiOgolny::Translate(std::string key) {
  return Translator->Translate(key);
}

void TKontrolerAplikacjiMarkiOgolny::SaveProgramSettings() {
  // The settings file object is created in Init, so an earlier call is a programming error and
  // throws.
  if (!IniFile) throw std::logic_error("SaveProgramSettings before Init");
  IniFile->Save(settings_, *settings_host_);
}

void TKontrolerAplikacjiMarkiOgolny::LoadProgramSettings() {
  if (!IniFile) throw std::logic_error("LoadProgramSettings before Init");
  IniFile->Load(settings_, *settings_host_);
}

std::string TKontrolerAplikacjiMarkiOgolny::GetBrandName() {
  throw std::logic_error(std::string("no body (") + __FILE__ + ")");
}

std::string TKontrolerAplikacjiMarkiOgolny::GetWebAddress() {
  return kWebAddress;
}

std::string TKontrolerAplikacjiMarkiOgolny::GetControllerName() {
  return std::string();
}

void TKontrolerAplikacjiMarkiOgolny::EnableMenus() {
  SetMenusEnabled(true);
}

void TKontrolerAplikacjiMarkiOgolny::DisableMenus() {
  SetMenusEnabled(false);
}

void TKontrolerAplikacjiMarkiOgolny::SetMenusEnabled(bool enabled) {
  if (main_window_) main_window_->SetMenusEnabled(enabled);
  if (vexo::IBrandForm* central = GetForm(BrandForm::kFrameCentralka)) SetWidgetEnabled(central->GetWidget(), enabled);
  if (vexo::IBrandForm* indicators = GetForm(BrandForm::kFrameWskazniki)) {
    // Only this group box of the frame is switched; the rest of the indicators is left as it is.
    SetWidgetEnabled(ChildWidget(indicators->GetWidget(), "GroupBoxAktyWtr"), enabled);
  }
  if (vexo::IBrandForm* adaptation = GetForm(BrandForm::kFormAutoAdaptacja)) {
    SetWidgetEnabled(adaptation->GetWidget(), enabled);
  }
  if (vexo::IBrandForm* corrections = GetForm(BrandForm::kFormKorekcjeWtr)) {
    SetWidgetEnabled(corrections->GetWidget(), enabled);
  }
}

// Returns the chosen file, or an empty string when the dialog is cancelled; the starting folders
// then stay as they were.
QString TKontrolerAplikacjiMarkiOgolny::RunSettingsFileDialog(vcl::FileDialog& dialog, const char* filter_key) {
  dialog.SetDefaultExt(QString::fromLatin1(kSettingsFileExtension));
  dialog.SetFilter(QString::fromStdString(Translate(filter_key)));
  // The dialogs are reused, so the name from the previous use is cleared.
  dialog.SetFileName(QString());
  if (!dialog.Execute(main_window_ ? &main_window_->GetForm() : nullptr)) return QString();
  // Both dialogs start in the folder either of them used last.
  const QString folder = QFileInfo(dialog.GetFileName()).absolutePath();
  OpenDialog->SetInitialDir(folder);
  SaveDialog->SetInitialDir(folder);
  return dialog.GetFileName();
}

void TKontrolerAplikacjiMarkiOgolny::OpenSettingsFile() {
  const QString file = RunSettingsFileDialog(*OpenDialog, "90_V1");
  if (file.isEmpty()) return;
  // The cursor object lasts until the method returns, so it covers the loading but not the dialog.
  vcl::HourGlassCursor hourglass;
  // Painting the window and handling the waiting events now clears the closed dialog from the
  // screen before the load occupies the thread.
  if (main_window_) main_window_->GetForm().repaint();
  ProcessPendingEvents();
  application_.LoadSettingsFile(file.toStdString());
}

void TKontrolerAplikacjiMarkiOgolny::SaveSettingsFileAs() {
  const QString file = RunSettingsFileDialog(*SaveDialog, "91_V1");
  if (file.isEmpty()) return;
  vcl::HourGlassCursor hourglass;
  if (main_window_) main_window_->GetForm().repaint();
  // As on opening, the window is brought up to date before the work on the file starts.
  ProcessPendingEvents();
  application_.SaveSettingsFile(file.toStdString());
}

void TKontrolerAplikacjiMarkiOgolny::HideMainForm() {
  if (main_window_) main_window_->GetForm().SetVisible(false);
}

void TKontrolerAplikacjiMarkiOgolny::ShowMainForm() {
  if (main_window_) main_window_->GetForm().SetVisible(true);
}

void TKontrolerAplikacjiMarkiOgolny::BlockNextClose() {
  // Works once: the next close query refuses the close and clears the flag.
  BlockClose = true;
}

double TKontrolerAplikacjiMarkiOgolny::GetScreenScale() {
  return ScreenScale;
}

void TKontrolerAplikacjiMarkiOgolny::SetGasPetrolSwitchKey(std::uint16_t key) {
  // Changes the settings in memory only; SaveProgramSettings writes them.
  settings_.gas_petrol_switch_key = key;
}

std::uint16_t TKontrolerAplikacjiMarkiOgolny::GetGasPetrolSwitchKey() {
  return settings_.gas_petrol_switch_key;
}

bool TKontrolerAplikacjiMarkiOgolny::IsMainFormVisible() {
  return main_window_ && main_window_->IsVisible();
}

void TKontrolerAplikacjiMarkiOgolny::OnMainFormCloseQuery(QObject*, bool& can_close) {
  // Both events fire before the flag is read, so a listener can still stop this close by calling
  // BlockNextClose. If nobody does, the answer is left as the caller set it.
  EventsMainFormCloseQuery.Fire(nullptr);
  application_.EventsClosing().Fire(nullptr);
  if (BlockClose) {
    BlockClose = false;
    can_close = false;
  }
}

void TKontrolerAplikacjiMarkiOgolny::OnMainFormKeyDown(QObject*, int& key, vcl::ShiftState) {
  // The key is left as it is: the focused control still gets it.
  if (!vcl::IsStoredKey(key, settings_.gas_petrol_switch_key)) return;
  // The lock keeps the model alive while the valve is toggled. An expired model, one of another
  // type or one without its logic makes the key do nothing.
  const boost::shared_ptr<TAVirtualVexo> model = VirtualVexo.lock();
  if (auto* vexo = dynamic_cast<TVexo_v2*>(model.get())) {
    if (TKontrolerVexo_v2* logic = vexo->GetKontroler()) logic->ToggleGasValve();
  }
}

void TKontrolerAplikacjiMarkiOgolny::OnApplicationException(std::exception_ptr error) {
  std::string message;
  try {
    // Rethrowing is the way to learn the type of a stored exception: standard exceptions and plain
    // strings give their text, anything else a fixed one. A null pointer throws nothing and leaves
    // the message empty.
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& exception) {
    message = exception.what();
  } catch (const std::string& text) {
    message = text;
  } catch (...) {
    message = "Unknown error";
  }
  message_boxes_.ShowMessageBox(message, message_boxes_.GetApplicationTitle(),
                                vexo::message_box::kOk | vexo::message_box::kIconError);
  // Every loop returns, a modal one included, and the program ends with an
  // exit code that says it failed.
  QCoreApplication::exit(kExceptionExitCode);
}
