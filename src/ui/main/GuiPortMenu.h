#pragma once

#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>
#include <vector>

#include "ui/main/KontrolerAplikacjiMarkiOgolny.h"
#include "ui/main/PortMenuItem.h"

class QObject;
class TAVirtualVexo;
class TKontrolerAplikacji;

namespace vcl {
class MenuItem;
}
namespace vexo {
class ITimer;
}

// The port menu's controller: keeps one entry per serial line and FTDI
// adapter present (refreshed every 3 s), remembers the port chosen last and
// the auto-search switch in the settings INI, and turns "connect" into a
// direct connection to the chosen port or a port search that tries it first.
class TGuiPortMenu : public vexo::IPortMenu {
 public:
  static constexpr int kRefreshIntervalMs = 3000;
  static constexpr const char* kSection = "Port";

  // Subscribes to `application`'s search-found event; it must outlive the menu.
  explicit TGuiPortMenu(TKontrolerAplikacji& application);
  ~TGuiPortMenu() override;
  TGuiPortMenu(const TGuiPortMenu&) = delete;
  TGuiPortMenu& operator=(const TGuiPortMenu&) = delete;

  // The item's check mark starts as the auto-search flag.
  void SetAutoSearchItem(vcl::MenuItem* item);
  void SetPortMenu(vcl::MenuItem* menu) { port_menu_ = menu; }
  void SetPolaczItem(vcl::MenuItem* item);
  void SetRozlaczItem(vcl::MenuItem* item);
  // The serial line chosen when the settings name no port (the program's
  // --port); it is still opened only when the listing holds it. Listed
  // without a description of its own, the menu describes it as the line
  // given on the command line, in the program's language.
  void SetDefaultSerialPort(const std::string& device);

  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void RefreshPorts(void* sender = nullptr);
  void Polacz() override;
  void PolaczClick(QObject* sender);
  void RozlaczClick(QObject* sender);
  void PortFound();
  void OnPortItemClick(QObject* sender);
  TPortMenuItem* GetCheckedItem() const;
  static TPortMenuItem* FindItem(const std::vector<std::unique_ptr<TPortMenuItem>>& list, const TPortMenuItem* wanted);

  void SaveSettings(vexo::IniFile& ini) override;
  void LoadSettings(vexo::IniFile& ini) override;

  // What tests read.
  const std::vector<std::unique_ptr<TPortMenuItem>>& GetItems() const { return items_; }
  const TPortMenuItem& GetSelected() const { return *selected_; }
  vexo::ITimer& GetRefreshTimer() const { return *timer_; }

 private:
  void UncheckAll();
  void SelectPort(const TPortMenuItem& entry);

  TKontrolerAplikacji& application_;
  std::unique_ptr<vexo::ITimer> timer_;
  std::vector<std::unique_ptr<TPortMenuItem>> items_;
  std::unique_ptr<TPortMenuItem> selected_;
  bool auto_search_ = true;
  std::string command_line_port_;
  vcl::MenuItem* auto_search_item_ = nullptr;
  vcl::MenuItem* port_menu_ = nullptr;
};
