/*
 * Holds one port as plain fields that can be taken from a live port, copied, compared, or kept in
 * an INI section, and shows it as a checkable menu item. The check state lives in the menu item
 * alone, so neither Assign nor the INI carries it.
 */
#include "ui/main/PortMenuItem.h"

#include "app/IniFile.h"
#include "core/link/CommPort_FTDI.h"
#include "core/link/CommPort_RS232.h"
#include "ui/foundation/EngineText.h"
#include "ui/vcl/MainMenu.h"

TPortMenuItem::~TPortMenuItem() {
  // If the item was already deleted elsewhere, DetachMenuItem must come first, or it would be
  // deleted twice.
  delete menu_item_;
}

std::string TPortMenuItem::GetCaption() const {
  // The serial kind wins if both flags are set; COM_Name "COM3" with an empty description gives
  // "COM3 - ".
  if (portTypuCOM) return COM_Name + " - " + COM_Desc;
  if (portTypuFTDI) return FTDI_Name + " - " + FTDI_Desc;
  return std::string();
}

void TPortMenuItem::CreateMenuItem(vcl::MenuItem* parent) {
  // The caption is built here once; later field changes do not reach the item.
  menu_item_ = new vcl::MenuItem(parent, vexo::ToQString(GetCaption()));
  menu_item_->SetVisible(true);
  menu_item_->SetAutoCheck(true);
}

bool TPortMenuItem::IsChecked() const {
  return menu_item_ && menu_item_->GetChecked();
}

void TPortMenuItem::SetChecked(bool checked) {
  // With no menu item IsChecked is false, so SetChecked(true) gets past this line but changes
  // nothing.
  if (IsChecked() == checked) return;
  if (menu_item_) menu_item_->SetChecked(checked);
}

bool TPortMenuItem::IsSamePort(const TPortMenuItem* other) const {
  // Descriptions and FTDI_Name are left out, so an entry filled by SetFromPort, which leaves them
  // empty, still matches a fully described one.
  return other && other->portTypuCOM == portTypuCOM && other->portTypuFTDI == portTypuFTDI &&
         other->COM_Name == COM_Name && other->FTDI_SN == FTDI_SN;
}

void TPortMenuItem::Assign(const TPortMenuItem* other) {
  if (!other) return;
  portTypuCOM = other->portTypuCOM;
  COM_Name = other->COM_Name;
  COM_Desc = other->COM_Desc;
  portTypuFTDI = other->portTypuFTDI;
  FTDI_SN = other->FTDI_SN;
  FTDI_Desc = other->FTDI_Desc;
  FTDI_Name = other->FTDI_Name;
}

void TPortMenuItem::SetFromPort(TVirtualVexoCommPort* port) {
  // Cleared first, so a null port or one of another kind leaves both flags false and the caption
  // empty.
  portTypuCOM = false;
  portTypuFTDI = false;
  COM_Name.clear();
  COM_Desc.clear();
  FTDI_SN.clear();
  FTDI_Desc.clear();
  FTDI_Name.clear();
  if (auto* serial = dynamic_cast<TCommPort_RS232*>(port)) {
    portTypuCOM = true;
    COM_Name = serial->GetDeviceName();
  } else if (auto* ftdi = dynamic_cast<TCommPort_FTDI*>(port)) {
    portTypuFTDI = true;
    FTDI_SN = ftdi->GetDeviceName();
  }
}

void TPortMenuItem::SaveSettings(vexo::IniFile& ini, const QString& section) const {
  ini.WriteBool(section, "portTypuCOM", portTypuCOM);
  ini.WriteString(section, "COM_Name", vexo::ToQString(COM_Name));
  ini.WriteBool(section, "portTypuFTDI", portTypuFTDI);
  ini.WriteString(section, "FTDI_SN", vexo::ToQString(FTDI_SN));
  ini.WriteString(section, "FTDI_Desc", vexo::ToQString(FTDI_Desc));
  ini.WriteString(section, "FTDI_Name", vexo::ToQString(FTDI_Name));
}

void TPortMenuItem::LoadSettings(vexo::IniFile& ini, const QString& section) {
  // A missing key reads as false or empty text; COM_Desc is not among the keys and keeps its
  // value.
  portTypuCOM = ini.ReadBool(section, "portTypuCOM", false);
  COM_Name = ini.ReadString(section, "COM_Name", QString()).toStdString();
  portTypuFTDI = ini.ReadBool(section, "portTypuFTDI", false);
  FTDI_SN = ini.ReadString(section, "FTDI_SN", QString()).toStdString();
  FTDI_Desc = ini.ReadString(section, "FTDI_Desc", QString()).toStdString();
  FTDI_Name = ini.ReadString(section, "FTDI_Name", QString()).toStdString();
}
