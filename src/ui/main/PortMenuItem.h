#pragma once

#include <QString>
#include <string>

class TVirtualVexoCommPort;

namespace vcl {
class MenuItem;
}
namespace vexo {
class IniFile;
}

// One entry of the port menu: a serial line or an FTDI adapter, with the
// menu item that shows it while it is listed. The flag and text names are
// also its keys in the settings INI.
class TPortMenuItem {
 public:
  TPortMenuItem() = default;
  virtual ~TPortMenuItem();
  TPortMenuItem(const TPortMenuItem&) = delete;
  TPortMenuItem& operator=(const TPortMenuItem&) = delete;

  // "COM name - description" or "display name - description".
  std::string GetCaption() const;
  // A new checkable item under `parent`, captioned, appended to it.
  void CreateMenuItem(vcl::MenuItem* parent);
  vcl::MenuItem* GetMenuItem() const { return menu_item_; }
  bool IsChecked() const;
  void SetChecked(bool checked);
  // Same type, COM name and FTDI serial number.
  bool IsSamePort(const TPortMenuItem* other) const;
  // Every field but the menu item.
  void Assign(const TPortMenuItem* other);
  // The port's kind and device.
  void SetFromPort(TVirtualVexoCommPort* port);
  void SaveSettings(vexo::IniFile& ini, const QString& section) const;
  void LoadSettings(vexo::IniFile& ini, const QString& section);
  // Forgets the menu item without deleting it.
  void DetachMenuItem() { menu_item_ = nullptr; }

  bool portTypuCOM = false;
  std::string COM_Name;
  std::string COM_Desc;
  bool portTypuFTDI = false;
  std::string FTDI_SN;
  std::string FTDI_Desc;
  std::string FTDI_Name;

 private:
  vcl::MenuItem* menu_item_ = nullptr;
};
