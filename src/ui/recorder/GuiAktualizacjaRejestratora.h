#pragma once

#include <boost/shared_ptr.hpp>
#include <string>

#include "core/foundation/ImprovedVCLTimer.h"
#include "ui/firmware/FirmwareUpdateScreen.h"

class TAVirtualVexo;
class TCzytnikAktualizacjiRejestratora;
class TFrameRejestrator;

// What the recorder firmware update window does: it shows the firmware of
// the recorder the recorder tab found, lists the recorder images of the
// firmware packages, and hands the chosen image to the recorder tab, which
// writes it to the recorder and starts the recorder's own update; the gauge
// then follows the tab's time estimate until the window closes by itself.
class TGuiAktualizacjaRejestratora : public vexo::FirmwareUpdateScreen {
 public:
  static constexpr int kGridCols = 3;
  static constexpr int kStepIntervalMs = 50;

  // `frame`: the recorder tab, which must outlive the window.
  TGuiAktualizacjaRejestratora(TFrameRejestrator& frame, std::string firmware_folder);
  ~TGuiAktualizacjaRejestratora() override;

  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) override;
  void Process() override;
  void ShowForm();

  void ListUpdates();
  void OnRecorderLost();
  void ButtonUpdateClick(QObject* sender) override;
  void ButtonLoadClick(QObject* sender) override;
  void OnStepTimer(void* sender);
  void FormShow(QObject* sender) override;
  void FormClose(QObject* sender, vcl::CloseAction& action) override;

  TCzytnikAktualizacjiRejestratora& GetReader() const { return *reader_; }
  bool IsStepTimerOn() const { return step_timer_.GetEnabled(); }

 private:
  TFrameRejestrator& frame_;
  boost::shared_ptr<TAVirtualVexo> model_;
  boost::shared_ptr<TCzytnikAktualizacjiRejestratora> reader_;
  TImprovedVCLTimer step_timer_;
};
