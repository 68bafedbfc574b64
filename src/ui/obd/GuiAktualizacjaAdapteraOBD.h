#pragma once

#include <boost/shared_ptr.hpp>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "core/foundation/ImprovedVCLTimer.h"
#include "ui/firmware/FirmwareUpdateScreen.h"

class QObject;
class TAVirtualVexo;
class TAVirtualVexoScalarParam;
class TCzytnikAktualizacjiAdapteraOBD;
class TKontrolerAplikacji;
class TKontrolerVexo_v2;
class TKontrolerVexo_v4;
class TNotifyEventList;
class TQZVexoGroupBox;
class TQZVexoLabel;
class TQZVexoPanel;
class TVexo_v2;
class TVexo_v4;

namespace vexo {
class ITimer;

// What the OBD-adapter update window asks of the application controller,
// besides holding it still.
class IAdapterUpdateHost : public IApplicationPause {
 public:
  // One tick of that state machine, run at once.
  virtual void Process() = 0;
  // Null when there is none.
  virtual TNotifyEventList* EventsConnected() = 0;
};

// The host over the program's application controller.
std::unique_ptr<IAdapterUpdateHost> MakeApplicationAdapterUpdateHost(TKontrolerAplikacji& application);

}  // namespace vexo

// The logic of the OBD-adapter firmware update window: it looks for the
// adapter behind a controller of generation 4 or later, shows the adapter's
// type and versions, lists the adapter images of the firmware packages,
// sends the chosen one through the generation-4 controller logic with its
// progress, and reports the result. Once per connection it tells the
// installer when the controller reports that the adapter needs new firmware,
// and opens itself. GUI thread only.
class TGuiAktualizacjaAdapteraOBD : public vexo::FirmwareUpdateScreen {
 public:
  static constexpr int kGridCols = 4;
  static constexpr int kStepIntervalMs = 20;
  static constexpr int kBlinkIntervalMs = 500;
  static constexpr int kShowDelayMs = 100;

  // `firmware_folder`: where the program's packages are.
  TGuiAktualizacjaAdapteraOBD(vexo::IAdapterUpdateHost& host, std::string firmware_folder);
  ~TGuiAktualizacjaAdapteraOBD() override;

  // The two groups the search hides, and the wait panel with its label.
  void SetSearchControls(TQZVexoGroupBox* info_group, TQZVexoGroupBox* package_group, TQZVexoLabel* wait_label,
                         TQZVexoPanel* wait_panel);

  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) override;
  void Process() override;
  void ShowForm();

  // Lists the images for the adapter; when nothing is listed, tells of the
  // packages that gave no image.
  void ListUpdates();
  void StartAdapterSearch();
  // Ends a running search: a found adapter gets the list, none closes the
  // window (with "1041" unless quiet).
  void EndAdapterSearch(bool quiet);

  // Handlers.
  void OnConnected(void* sender);
  void FormShow(QObject* sender) override;
  void FormClose(QObject* sender, vcl::CloseAction& action) override;
  void ButtonUpdateClick(QObject* sender) override;
  void ButtonLoadClick(QObject* sender) override;
  void OnTimer(void* sender);
  void OnBlinkTimer(void* sender);

  // What tests and diagnostics read.
  TCzytnikAktualizacjiAdapteraOBD& GetReader() const { return *reader_; }
  bool IsSearching() const { return searching_; }
  bool IsStepTimerOn() const;
  bool IsBlinkTimerOn() const;
  bool IsShowTimerOn() const { return show_timer_.GetEnabled(); }
  bool IsCheckDone() const { return check_done_; }

 private:
  // The chosen image's index now, while the adapter may still be updated;
  // none when it is not.
  std::optional<unsigned> FindChosenImage(const ChosenImage& chosen) const;
  // One step of a running update; `reported` turns true once its result
  // message is due.
  void Step(bool& reported);
  // An update that failed on an error: ended as failed, the error shown.
  void EndUpdateAfterError(std::exception_ptr error, bool reported);
  // The adapter's data and the images of the packages for it.
  void ListImages();
  // Tells of the packages that gave no image: the one `picked` with the
  // Load button, or, when none is, every package of the folder once nothing
  // at all is listed.
  void TellPackagesWithoutImages(const std::string& picked);
  void ShowGroups(bool groups);
  void CloseForm();
  void OnShowTimer(void* sender);
  TKontrolerVexo_v4* Logic4() const;
  double Value(TAVirtualVexoScalarParam* param) const;
  void Unsubscribe();

  vexo::IAdapterUpdateHost& host_;
  boost::shared_ptr<TAVirtualVexo> model_;
  TVexo_v2* vexo_v2_ = nullptr;
  TVexo_v4* vexo_v4_ = nullptr;
  TAVirtualVexoScalarParam* adapter_type_ = nullptr;
  TAVirtualVexoScalarParam* adapter_pcb_ = nullptr;
  TAVirtualVexoScalarParam* adapter_major_ = nullptr;
  TAVirtualVexoScalarParam* adapter_minor_ = nullptr;
  std::unique_ptr<TCzytnikAktualizacjiAdapteraOBD> reader_;
  TQZVexoGroupBox* info_group_ = nullptr;
  TQZVexoGroupBox* package_group_ = nullptr;
  TQZVexoPanel* wait_panel_ = nullptr;
  TQZVexoLabel* wait_label_ = nullptr;
  std::unique_ptr<vexo::ITimer> step_timer_;
  std::unique_ptr<vexo::ITimer> blink_timer_;
  bool searching_ = false;
  bool check_done_ = true;
  TAVirtualVexoScalarParam* update_required_ = nullptr;
  TImprovedVCLTimer show_timer_;
  // The logic whose connection-lost event closes this window, left before
  // its model goes or changes.
  TKontrolerVexo_v2* subscribed_logic_ = nullptr;
  bool closing_ = false;
};
