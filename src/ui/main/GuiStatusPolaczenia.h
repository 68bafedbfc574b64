#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "ui/foundation/ControlWrapper.h"
#include "ui/vcl/Color.h"

class QObject;
class TAVirtualVexo;
class TGuiPortMenu;
class TKontrolerAplikacji;

// The status-bar panel of the connection: red "not connected", yellow
// "connecting", plain "connected" (a controller held by its bootloader
// counts as connected), following the application controller's events. A
// click connects through the port menu, or disconnects while connected.
class TGuiStatusPolaczenia {
 public:
  enum State : std::uint8_t { kNotConnected = 0, kConnecting = 1, kConnected = 2 };

  // Subscribes to `application`'s events; it and the port menu must outlive
  // the panel's controller.
  TGuiStatusPolaczenia(TKontrolerAplikacji& application, TGuiPortMenu& port_menu);
  virtual ~TGuiStatusPolaczenia();
  TGuiStatusPolaczenia(const TGuiStatusPolaczenia&) = delete;
  TGuiStatusPolaczenia& operator=(const TGuiStatusPolaczenia&) = delete;

  void SetPanels(QObject* coloured, QObject* text);
  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void ShowDisconnected();
  void ShowConnecting();
  void ShowConnected();
  void OnPanelClick(void* sender);

  State GetState() const { return state_; }

 private:
  void Show(State state, const char* key, vcl::TColor colour);

  TKontrolerAplikacji& application_;
  TGuiPortMenu& port_menu_;
  TVCLControlWrapper coloured_;
  TVCLControlWrapper text_;
  boost::shared_ptr<TAVirtualVexo> model_;
  vcl::TColor connected_colour_ = vcl::clBtnFace;
  State state_ = kNotConnected;
};
