/*
 * Keeps a menu of the serial and FTDI ports in step with the devices present and connects to the
 * checked one, directly or through a search. A timer lists the ports again, and the entries are
 * rebuilt only when the list differs. The checked entry is what a connection uses, while a
 * separate copy of the chosen port outlives the rebuilds and is what the settings store. A port
 * found by the application's search is checked and copied in the same way. The timer starts only
 * when a model is handed over, after a first listing.
 */
#include "ui/main/GuiPortMenu.h"

#include "app/IniFile.h"
#include "app/KontrolerAplikacji.h"
#include "core/foundation/TimerScheduler.h"
#include "core/foundation/TranslateKey.h"
#include "core/link/CommPort_FTDI.h"
#include "core/link/CommPort_RS232.h"
#include "core/vexo/InicjalizatorWersji.h"
#include "ui/foundation/EngineText.h"
#include "ui/vcl/MainMenu.h"

namespace {

// How the menu describes the line given on the command line.
constexpr const char* kKeyCommandLinePort = "1_CMDLINE";

}  // namespace

TGuiPortMenu::TGuiPortMenu(TKontrolerAplikacji& application)
    : application_(application), selected_(std::make_unique<TPortMenuItem>()) {
  timer_ = vexo::CreateTimer(TNotifyEvent(this, &TGuiPortMenu::RefreshPorts));
  timer_->SetInterval(kRefreshIntervalMs);
  timer_->SetEnabled(false);
  application_.EventsSearchFound.AddSimpleEvent(TSimpleEvent(this, &TGuiPortMenu::PortFound));
}

// The event is unsubscribed with the same object and method it was added with. The timer goes
// before the entries, so no refresh can run on a list being torn down.
TGuiPortMenu::~TGuiPortMenu() {
  application_.EventsSearchFound.RemoveSimpleEvent(TSimpleEvent(this, &TGuiPortMenu::PortFound));
  timer_.reset();
  // The menu frees the items with the window.
  for (auto& item : items_) item->DetachMenuItem();
}

void TGuiPortMenu::SetAutoSearchItem(vcl::MenuItem* item) {
  auto_search_item_ = item;
  if (item) item->SetChecked(auto_search_);
}

void TGuiPortMenu::SetPolaczItem(vcl::MenuItem* item) {
  item->SetOnClick(vcl::NotifyEvent(this, &TGuiPortMenu::PolaczClick));
}

void TGuiPortMenu::SetRozlaczItem(vcl::MenuItem* item) {
  item->SetOnClick(vcl::NotifyEvent(this, &TGuiPortMenu::RozlaczClick));
}

// The device is stored even when a port is already chosen, because it also labels the entry in the
// listing. As the choice itself it gives way to a port chosen earlier.
void TGuiPortMenu::SetDefaultSerialPort(const std::string& device) {
  command_line_port_ = device;
  if (device.empty() || selected_->portTypuCOM || selected_->portTypuFTDI) return;
  selected_->portTypuCOM = true;
  selected_->COM_Name = device;
}

// The model is not used. The call serves as the moment to translate the caption again and to start
// the refreshing.
void TGuiPortMenu::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo>) {
  if (auto_search_item_) {
    auto_search_item_->SetCaption(vexo::ToQString(TranslateKey("2100")));
    auto_search_item_->SetAutoCheck(true);
  }
  RefreshPorts();
  timer_->SetEnabled(true);
}

void TGuiPortMenu::RefreshPorts(void*) {
  // While a recognition runs the ports are not listed and the menu stays as it is; a later timer
  // tick tries again.
  if (application_.GetInicjalizator().IsRecognising()) return;

  std::vector<std::unique_ptr<TPortMenuItem>> list;
  if (const auto& serial = application_.GetPortRS232()) {
    const std::vector<std::string> names = serial->ListDevices();
    const std::vector<std::string> descriptions = serial->GetDeviceDescriptions();
    for (std::size_t i = 0; i < names.size(); ++i) {
      auto entry = std::make_unique<TPortMenuItem>();
      entry->portTypuCOM = true;
      entry->COM_Name = names[i];
      // The descriptions may be fewer than the names; an entry without one keeps an empty
      // description.
      if (i < descriptions.size()) entry->COM_Desc = descriptions[i];
      if (entry->COM_Desc.empty() && !command_line_port_.empty() && entry->COM_Name == command_line_port_) {
        entry->COM_Desc = TranslateKey(kKeyCommandLinePort);
      }
      list.push_back(std::move(entry));
    }
  }
  if (const auto& ftdi = application_.GetPortFTDI()) {
    std::vector<std::string> serials, descriptions, names;
    ftdi->ListDevices(serials, descriptions, names);
    for (std::size_t i = 0; i < serials.size(); ++i) {
      auto entry = std::make_unique<TPortMenuItem>();
      entry->portTypuFTDI = true;
      entry->FTDI_SN = serials[i];
      if (i < descriptions.size()) entry->FTDI_Desc = descriptions[i];
      if (i < names.size()) entry->FTDI_Name = names[i];
      list.push_back(std::move(entry));
    }
  }

  // A port described anew (a description in another language) is written
  // anew too.
  bool changed = list.size() != items_.size();
  // Entries are compared place by place, so the same ports in another order count as a change too.
  // An unchanged list returns early and leaves the menu items alone.
  for (std::size_t i = 0; !changed && i < list.size(); ++i) {
    changed = !list[i]->IsSamePort(items_[i].get()) || list[i]->GetCaption() != items_[i]->GetCaption();
  }
  if (!changed) return;

  // The choice is copied before the entries are destroyed and checked again afterwards. If COM3 is
  // chosen and unplugged, the new list has no entry for it, but the copy still names COM3, so the
  // rebuild after it returns checks it again.
  if (TPortMenuItem* checked = GetCheckedItem()) selected_->Assign(checked);
  items_.clear();
  for (auto& entry : list) {
    if (port_menu_) {
      entry->CreateMenuItem(port_menu_);
      entry->GetMenuItem()->SetOnClick(vcl::NotifyEvent(this, &TGuiPortMenu::OnPortItemClick));
    }
    items_.push_back(std::move(entry));
  }
  if (TPortMenuItem* found = FindItem(items_, selected_.get())) found->SetChecked(true);
}

void TGuiPortMenu::PolaczClick(QObject*) {
  Polacz();
}

void TGuiPortMenu::RozlaczClick(QObject*) {
  application_.Disconnect();
}

// A serial line is selected by its name and an adapter by its serial number. An entry of neither
// type changes nothing.
void TGuiPortMenu::SelectPort(const TPortMenuItem& entry) {
  if (entry.portTypuCOM) {
    application_.SelectPortRS232();
    application_.GetPortRS232()->SelectDevice(entry.COM_Name);
  } else if (entry.portTypuFTDI) {
    application_.SelectPortFTDI();
    application_.GetPortFTDI()->SelectDevice(entry.FTDI_SN);
  }
}

void TGuiPortMenu::Polacz() {
  timer_->SetEnabled(false);
  timer_->SetEnabled(true);
  TPortMenuItem* entry = nullptr;
  for (auto& item : items_) {
    if (item->IsChecked()) entry = item.get();
  }
  // The user can toggle the menu item at any moment, so the flag is read from it just before it is
  // needed.
  if (auto_search_item_) auto_search_ = auto_search_item_->GetChecked();

  if (auto_search_) {
    // A search does not need a checked port. If there is one, it is selected first and tried
    // before the others.
    if (entry) {
      SelectPort(*entry);
      application_.SetTryCurrentPortFirst();
    }
    application_.Disconnect();
    application_.Process(nullptr);
    application_.StartAutoSearch();
    application_.Process(nullptr);
    return;
  }
  // Without a search and without a checked port nothing happens: the return comes before the
  // disconnect, so a running connection stays.
  if (!entry) return;
  application_.Disconnect();
  application_.Process(nullptr);
  SelectPort(*entry);
  application_.Connect();
  application_.Process(nullptr);
}

void TGuiPortMenu::UncheckAll() {
  for (auto& item : items_) item->SetChecked(false);
}

// The port the search ended on may be newer than the last listing, so a miss refreshes the list
// and looks once more. The refresh can decline or still not hold the port; then the remembered
// choice stays as it was.
void TGuiPortMenu::PortFound() {
  TPortMenuItem found_port;
  found_port.SetFromPort(application_.GetCommPort().get());
  UncheckAll();
  TPortMenuItem* found = FindItem(items_, &found_port);
  if (!found) {
    RefreshPorts();
    found = FindItem(items_, &found_port);
  }
  if (!found) return;
  found->SetChecked(true);
  selected_->Assign(found);
}

// The mark is set on the clicked menu item and read back through the entries, which is how the
// click turns into a port. The connection follows at once.
void TGuiPortMenu::OnPortItemClick(QObject* sender) {
  auto* clicked = dynamic_cast<vcl::MenuItem*>(sender);
  if (!clicked) return;
  UncheckAll();
  clicked->SetChecked(true);
  if (TPortMenuItem* checked = GetCheckedItem()) selected_->Assign(checked);
  Polacz();
}

TPortMenuItem* TGuiPortMenu::GetCheckedItem() const {
  for (const auto& item : items_) {
    if (item->IsChecked()) return item.get();
  }
  return nullptr;
}

// Matches by the wanted port's type and key, the name for a serial line and the serial number for
// an adapter. Descriptions play no part, so a port described differently is still found. A null or
// typeless port finds nothing.
TPortMenuItem* TGuiPortMenu::FindItem(const std::vector<std::unique_ptr<TPortMenuItem>>& list,
                                      const TPortMenuItem* wanted) {
  if (!wanted) return nullptr;
  for (const auto& item : list) {
    if (wanted->portTypuCOM && item->COM_Name == wanted->COM_Name) return item.get();
    if (wanted->portTypuFTDI && item->FTDI_SN == wanted->FTDI_SN) return item.get();
  }
  return nullptr;
}

void TGuiPortMenu::SaveSettings(vexo::IniFile& ini) {
  selected_->SaveSettings(ini, kSection);
  // The item's mark is preferred because a toggle made since the last connection is not yet in the
  // flag.
  ini.WriteBool(kSection, "AutoSearch", auto_search_item_ ? auto_search_item_->GetChecked() : auto_search_);
}

void TGuiPortMenu::LoadSettings(vexo::IniFile& ini) {
  // The search defaults to on, also for a file without the section.
  const bool auto_search = ini.ReadBool(kSection, "AutoSearch", true);
  if (auto_search_item_) auto_search_item_->SetChecked(auto_search);
  auto_search_ = auto_search;
  if (ini.SectionExists(kSection)) {
    TPortMenuItem loaded;
    loaded.LoadSettings(ini, kSection);
    // A section that names no port keeps the default port.
    if (loaded.portTypuCOM || loaded.portTypuFTDI) selected_->Assign(&loaded);
  }
  // Only a listed port can be checked here; otherwise the existing marks stay.
  if (TPortMenuItem* found = FindItem(items_, selected_.get())) {
    UncheckAll();
    found->SetChecked(true);
  }
}
