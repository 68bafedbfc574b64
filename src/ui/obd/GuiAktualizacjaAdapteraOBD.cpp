#include "ui/obd/GuiAktualizacjaAdapteraOBD.h"

#include <filesystem>
#include <string>
#include <vector>

#include "app/KontrolerAplikacji.h"
#include "core/firmware/CzytnikAktualizacjiAdapteraOBD.h"
#include "core/foundation/DateTime.h"
#include "core/foundation/DialogBox.h"
#include "core/foundation/FormatFloat.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/foundation/NotifyEventList.h"
#include "core/foundation/TimerScheduler.h"
#include "core/foundation/TranslateKey.h"
#include "core/link/AVirtualVexo.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/gen4/KontrolerVexo_v4.h"
#include "core/vexo/gen4/Vexo_v4.h"
#include "ui/components/QZVexoGroupBox.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/components/QZVexoPanel.h"
#include "ui/firmware/FirmwareUpdateKeys.h"
#include "ui/foundation/EngineText.h"
#include "ui/vcl/Application.h"
#include "ui/vcl/FileDialog.h"

namespace {

namespace keys = vexo::firmware_update_keys;

// The adapter window's own messages.
constexpr const char* kKeyAdapterNeedsUpdate = "1905";  // the update window opens now
constexpr const char* kKeyAdapterNotFound = "1041";
// Packages that gave no image, named in the text: unreadable ones, and ones
// without an image for this adapter.
constexpr const char* kKeyPackagesUnreadable = "1030_3";
constexpr const char* kKeyNoImageForDevice = "1030_4";

// The controller reports that its adapter needs new firmware (1).
constexpr int kParUpdateRequired = 684;
// The adapter's device type (its value texts name the types), firmware
// version and board version.
constexpr int kParAdapterType = 2100;
constexpr int kParAdapterMajor = 2110;
constexpr int kParAdapterMinor = 2111;
constexpr int kParAdapterPcb = 2112;

// Share of the info grid's design width each of the first three columns
// takes; the fourth takes the rest. The window is narrower than the
// controller update window: the hardware and version columns keep room for
// their headers in both languages.
constexpr double kAdapterColumnShares[3] = {0.25, 0.2, 0.26};

// The file names, one a line, of the packages among `files` that are
// `picked` (any when none is).
std::string PackageNames(const std::vector<std::string>& files, const std::string& picked) {
  std::string names;
  for (const std::string& file : files) {
    if (!picked.empty() &&
        TCzytnikAktualizacjiZDysku::PackageKey(file) != TCzytnikAktualizacjiZDysku::PackageKey(picked)) {
      continue;
    }
    if (!names.empty()) names += "\n";
    names += std::filesystem::path(file).filename().string();
  }
  return names;
}

void ShowNaming(std::uint8_t type, const char* key, const std::string& names) {
  if (!DialogBox) return;
  DialogBox->AddTextArgument("%s", names);
  DialogBox->Show(type, TranslateKey(key), vexo::message_box::kOk);
}

TAVirtualVexoScalarParam* ScalarOf(TAVirtualVexo* model, int number) {
  TAVirtualVexoScalarParam* param = nullptr;
  if (!model || !model->GetScalarParam(number, param)) return nullptr;
  return param;
}

class ApplicationAdapterUpdateHost final : public vexo::IAdapterUpdateHost {
 public:
  explicit ApplicationAdapterUpdateHost(TKontrolerAplikacji& application) : application_(application) {}
  void Pause() override { application_.Pause(); }
  void Resume() override { application_.Resume(); }
  void Process() override { application_.Process(nullptr); }
  TNotifyEventList* EventsConnected() override { return &application_.EventsConnected; }

 private:
  TKontrolerAplikacji& application_;
};

}  // namespace

namespace vexo {

std::unique_ptr<IAdapterUpdateHost> MakeApplicationAdapterUpdateHost(TKontrolerAplikacji& application) {
  return std::make_unique<ApplicationAdapterUpdateHost>(application);
}

}  // namespace vexo

TGuiAktualizacjaAdapteraOBD::TGuiAktualizacjaAdapteraOBD(vexo::IAdapterUpdateHost& host, std::string firmware_folder)
    : vexo::FirmwareUpdateScreen(std::move(firmware_folder), kGridCols),
      host_(host),
      reader_(std::make_unique<TCzytnikAktualizacjiAdapteraOBD>()) {
  reader_->SetExceptionDisplay([](const std::string& message) {
    if (vcl::Application* app = vcl::Application::Instance()) app->ShowException(message);
  });
  step_timer_ = vexo::CreateTimer(TNotifyEvent(this, &TGuiAktualizacjaAdapteraOBD::OnTimer));
  step_timer_->SetEnabled(false);
  step_timer_->SetInterval(kStepIntervalMs);
  blink_timer_ = vexo::CreateTimer(TNotifyEvent(this, &TGuiAktualizacjaAdapteraOBD::OnBlinkTimer));
  blink_timer_->SetEnabled(false);
  blink_timer_->SetInterval(kBlinkIntervalMs);
  show_timer_.SetEnabled(false);
  show_timer_.SetInterval(kShowDelayMs);
  show_timer_.OnTimer = TNotifyEvent(this, &TGuiAktualizacjaAdapteraOBD::OnShowTimer);
  if (TNotifyEventList* connected = host_.EventsConnected()) {
    connected->AddNotifyEvent(TNotifyEvent(this, &TGuiAktualizacjaAdapteraOBD::OnConnected));
  }
}

TGuiAktualizacjaAdapteraOBD::~TGuiAktualizacjaAdapteraOBD() {
  if (TNotifyEventList* connected = host_.EventsConnected()) {
    connected->RemoveNotifyEvent(TNotifyEvent(this, &TGuiAktualizacjaAdapteraOBD::OnConnected));
  }
  Unsubscribe();
}

void TGuiAktualizacjaAdapteraOBD::SetSearchControls(TQZVexoGroupBox* info_group, TQZVexoGroupBox* package_group,
                                                    TQZVexoLabel* wait_label, TQZVexoPanel* wait_panel) {
  info_group_ = info_group;
  package_group_ = package_group;
  wait_label_ = wait_label;
  wait_panel_ = wait_panel;
}

bool TGuiAktualizacjaAdapteraOBD::IsStepTimerOn() const {
  return step_timer_->GetEnabled();
}

bool TGuiAktualizacjaAdapteraOBD::IsBlinkTimerOn() const {
  return blink_timer_->GetEnabled();
}

TKontrolerVexo_v4* TGuiAktualizacjaAdapteraOBD::Logic4() const {
  return vexo_v4_ ? vexo_v4_->GetKontroler4() : nullptr;
}

double TGuiAktualizacjaAdapteraOBD::Value(TAVirtualVexoScalarParam* param) const {
  return param ? param->GetFirstValue() : 0;
}

void TGuiAktualizacjaAdapteraOBD::Unsubscribe() {
  if (subscribed_logic_ && form_) subscribed_logic_->EventConnectionLost.RemoveEvent(form_, &vcl::Form::Close);
  subscribed_logic_ = nullptr;
}

void TGuiAktualizacjaAdapteraOBD::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  auto* vexo_v2 = dynamic_cast<TVexo_v2*>(model.get());
  TKontrolerVexo_v2* logic = vexo_v2 ? vexo_v2->GetKontroler() : nullptr;
  // The window leaves the old logic while its model is still held: the
  // model may go with the assignment below.
  if (logic != subscribed_logic_) Unsubscribe();
  model_ = std::move(model);
  vexo_v2_ = vexo_v2;
  // Generations 2 and 3 have no adapter parameters.
  vexo_v4_ = dynamic_cast<TVexo_v4*>(model_.get());
  // A lost connection closes the window.
  if (logic && form_ && logic != subscribed_logic_) {
    logic->EventConnectionLost.AddEvent(form_, &vcl::Form::Close);
    subscribed_logic_ = logic;
  }

  update_required_ = ScalarOf(model_.get(), kParUpdateRequired);
  adapter_type_ = ScalarOf(model_.get(), kParAdapterType);
  adapter_pcb_ = ScalarOf(model_.get(), kParAdapterPcb);
  adapter_major_ = ScalarOf(model_.get(), kParAdapterMajor);
  adapter_minor_ = ScalarOf(model_.get(), kParAdapterMinor);

  LayOutGrids({kAdapterColumnShares[0], kAdapterColumnShares[1], kAdapterColumnShares[2]});
  const char* info_headers[kGridCols] = {keys::kKeyColumnName, keys::kKeyColumnHardwareVersion, nullptr,
                                         keys::kKeyColumnFirmwareVersion};
  const char* package_headers[kGridCols] = {keys::kKeyColumnName, keys::kKeyColumnHardwareVersion, keys::kKeyColumnDate,
                                            keys::kKeyColumnFirmwareVersion};
  for (int col = 0; col < kGridCols; ++col) {
    info_[col][0] = info_headers[col] ? vexo::ToQString(TranslateKey(info_headers[col])) : QString();
    packages_[col][0] = vexo::ToQString(TranslateKey(package_headers[col]));
  }
  if (info_grid_) info_grid_->Repaint();
  if (package_grid_) package_grid_->Repaint();
}

void TGuiAktualizacjaAdapteraOBD::Process() {
  TKontrolerVexo_v4* logic = Logic4();
  if (logic && !logic->IsAdapterSearchActive()) EndAdapterSearch(false);
  if (model_ && model_->IsConnected()) {
    if (!check_done_ && update_required_ && update_required_->IsChanged() && Value(update_required_) == 1 &&
        !ShowsAnyBox()) {
      check_done_ = true;
      ShowBox(TDialogBox::kInformation, kKeyAdapterNeedsUpdate, vexo::message_box::kOk);
      show_timer_.SetEnabled(true);
    }
  } else {
    check_done_ = true;
    show_timer_.SetEnabled(false);
  }
}

void TGuiAktualizacjaAdapteraOBD::OnShowTimer(void*) {
  ShowForm();
}

void TGuiAktualizacjaAdapteraOBD::ShowForm() {
  show_timer_.SetEnabled(false);
  if (form_ && !form_->isVisible()) form_->ShowModal();
}

void TGuiAktualizacjaAdapteraOBD::OnConnected(void*) {
  // The check of the update-required report is armed for this connection.
  check_done_ = false;
}

void TGuiAktualizacjaAdapteraOBD::CloseForm() {
  if (form_ && !closing_) form_->Close();
}

void TGuiAktualizacjaAdapteraOBD::ShowGroups(bool groups) {
  if (info_group_) info_group_->SetVisible(groups);
  if (package_group_) package_group_->SetVisible(groups);
  if (wait_panel_) wait_panel_->SetVisible(!groups);
  if (wait_label_) wait_label_->SetVisible(!groups);
}

void TGuiAktualizacjaAdapteraOBD::FormShow(QObject*) {
  show_timer_.SetEnabled(false);
  closing_ = false;
  TKontrolerVexo_v2* logic = vexo_v2_ ? vexo_v2_->GetKontroler() : nullptr;
  if (model_ && (!logic || !logic->IsChannelOpen())) {
    // Without a link of its own there is no adapter to look for.
    form_->Close();
    return;
  }
  ShowProgress(0);
  if (form_) form_->Repaint();
  StartAdapterSearch();
}

void TGuiAktualizacjaAdapteraOBD::StartAdapterSearch() {
  ShowGroups(false);
  if (TKontrolerVexo_v4* logic = Logic4()) logic->SetAdapterSearch(true);
  searching_ = true;
  blink_timer_->SetEnabled(true);
}

void TGuiAktualizacjaAdapteraOBD::OnBlinkTimer(void*) {
  if (wait_label_) wait_label_->SetVisible(!wait_label_->GetVisible());
}

void TGuiAktualizacjaAdapteraOBD::EndAdapterSearch(bool quiet) {
  if (!searching_) return;
  searching_ = false;
  TKontrolerVexo_v4* logic = Logic4();
  if (logic) logic->SetAdapterSearch(false);
  blink_timer_->SetEnabled(false);
  if (logic && logic->IsAdapterFound()) {
    ListImages();
    ShowGroups(true);
    TellPackagesWithoutImages({});
    return;
  }
  ShowGroups(false);
  if (!quiet) ShowBox(TDialogBox::kInformation, kKeyAdapterNotFound, vexo::message_box::kOk);
  CloseForm();
}

void TGuiAktualizacjaAdapteraOBD::ListUpdates() {
  ListImages();
  TellPackagesWithoutImages({});
}

void TGuiAktualizacjaAdapteraOBD::TellPackagesWithoutImages(const std::string& picked) {
  // A package the installer picked is told of whatever the list holds; the
  // packages of the folder only when nothing at all is listed, for the
  // folder may hold packages of other devices.
  if (picked.empty() && reader_->GetCount() > 0) return;
  const std::string unreadable = PackageNames(reader_->GetUnreadablePackages(), picked);
  if (!unreadable.empty()) {
    ShowNaming(TDialogBox::kError, kKeyPackagesUnreadable, unreadable);
    return;
  }
  const std::string imageless = PackageNames(reader_->GetPackagesWithoutImages(), picked);
  if (!imageless.empty()) ShowNaming(TDialogBox::kInformation, kKeyNoImageForDevice, imageless);
}

void TGuiAktualizacjaAdapteraOBD::ListImages() {
  const auto* type_texts = dynamic_cast<const TAVirtualVexoParamWithString*>(adapter_type_);
  info_[0][1] = type_texts ? vexo::ToQString(type_texts->GetText()) : QString();
  info_[1][1] =
      vexo::ToQString(vexo::FormatFloat(Value(adapter_type_), "0") + "." + vexo::FormatFloat(Value(adapter_pcb_), "0"));
  info_[2][1].clear();
  info_[3][1] = vexo::ToQString(vexo::FormatFloat(Value(adapter_major_), "0") + "." +
                                vexo::FormatFloat(Value(adapter_minor_), "0"));

  ScanFirmwareFolder(*reader_, model_.get());
  // The grid holds 99 images; the oldest beyond them are not offered.
  const int shown = ResetPackageRows(reader_->GetCount());
  for (int i = 0; i < shown; ++i) {
    const auto index = static_cast<unsigned>(i);
    const double model = reader_->GetModel(index);
    packages_[0][i + 1] =
        vexo::ToQString(type_texts ? type_texts->GetTextOfValue(model) : vexo::FormatFloat(model, "0"));
    packages_[1][i + 1] = vexo::ToQString(reader_->GetHardwareText(index));
    packages_[2][i + 1] = vexo::ToQString(vexo::DateTimeToStr(reader_->GetDate(index)));
    packages_[3][i + 1] = vexo::ToQString(reader_->GetVersionText(index));
  }
  if (info_grid_) info_grid_->Repaint();
  if (package_grid_) package_grid_->Repaint();
}

std::optional<unsigned> TGuiAktualizacjaAdapteraOBD::FindChosenImage(const ChosenImage& chosen) const {
  TKontrolerVexo_v4* logic = Logic4();
  if (!logic || logic->IsFirmwareUpdateBusy()) return std::nullopt;
  return FindImage(*reader_, chosen);
}

void TGuiAktualizacjaAdapteraOBD::ButtonUpdateClick(QObject*) {
  TKontrolerVexo_v4* logic = Logic4();
  if (!logic || !package_grid_ || logic->IsFirmwareUpdateBusy()) return;
  const int index = package_grid_->GetRow() - 1;
  if (index < 0 || index >= reader_->GetCount()) return;
  const ChosenImage chosen = DescribeImage(*reader_, static_cast<unsigned>(index));
  // By version: an adapter whose firmware is newer than the image is warned
  // about; the same version is not.
  const int major = static_cast<int>(Value(adapter_major_));
  const int minor = static_cast<int>(Value(adapter_minor_));
  const bool older = major > chosen.major || (major == chosen.major && minor > chosen.minor);
  if (older && ShowBox(TDialogBox::kWarning, keys::kKeyDeviceFirmwareNewer, vexo::message_box::kYesNo) !=
                   vexo::message_box::kIdYes) {
    return;
  }
  // The question ran a message loop in which a reconnection may bind
  // another model and rebuild the list: the logic and the chosen image are
  // looked up again, and the update ends quietly when either is gone.
  const std::optional<unsigned> found = FindChosenImage(chosen);
  if (!found) return;
  logic = Logic4();

  SetControlsEnabled(false);
  try {
    HoldApplication(host_);
    logic->StartAdapterFirmwareUpdate(reader_->GetImage(*found));
    host_.Process();
    step_timer_->SetEnabled(true);
  } catch (...) {
    EndUpdateAfterError(std::current_exception(), false);
  }
}

void TGuiAktualizacjaAdapteraOBD::OnTimer(void*) {
  bool reported = false;
  try {
    Step(reported);
  } catch (...) {
    EndUpdateAfterError(std::current_exception(), reported);
  }
}

void TGuiAktualizacjaAdapteraOBD::Step(bool& reported) {
  TKontrolerVexo_v4* logic = Logic4();
  if (!logic) return;
  logic->Process();
  ShowProgress(static_cast<int>(logic->GetFirmwareUpdateProgress()));
  if (logic->IsFirmwareUpdateIdle()) {
    step_timer_->SetEnabled(false);
    const bool ok = logic->GetFirmwareUpdateResult();
    ReleaseApplication();
    SetControlsEnabled(true);
    reported = true;
    if (ok) {
      ShowBox(TDialogBox::kInformation, keys::kKeyUpdateFinished, vexo::message_box::kOk);
    } else {
      ShowBox(TDialogBox::kError, keys::kKeyUpdateFailed, vexo::message_box::kOk);
    }
    CloseForm();
    if (model_) model_->InitializeParams();
    host_.Process();
  } else {
    KeepInFront();
  }
}

void TGuiAktualizacjaAdapteraOBD::EndUpdateAfterError(std::exception_ptr error, bool reported) {
  // The step timer would run the step that failed again every 20 ms: the
  // update ends here as failed, the error shown once, and the installer
  // keeps the window with its controls to try again.
  GiveUpUpdate(error, reported, reader_->GetCount(), [this] {
    step_timer_->SetEnabled(false);
    TKontrolerVexo_v4* logic = Logic4();
    if (logic && logic->IsFirmwareUpdateBusy()) logic->AbortFirmwareUpdate();
  });
}

void TGuiAktualizacjaAdapteraOBD::FormClose(QObject*, vcl::CloseAction&) {
  closing_ = true;
  if (model_) model_->InitializeParams();
  if (searching_) EndAdapterSearch(true);
  TKontrolerVexo_v4* logic = Logic4();
  if (logic && logic->IsFirmwareUpdateBusy()) {
    logic->AbortFirmwareUpdate();
    // Finds the transfer ended and failed, and says so.
    OnTimer(nullptr);
    ShowProgress(static_cast<int>(logic->GetFirmwareUpdateProgress()));
    ReleaseApplication();
  }
}

void TGuiAktualizacjaAdapteraOBD::ButtonLoadClick(QObject*) {
  LoadChosenPackage(*reader_, keys::kKeyPackageFilter, keys::kKeyPackageNotOpened, [this] {
    ListImages();
    TellPackagesWithoutImages(GetOpenDialog().GetFileName().toStdString());
  });
}
