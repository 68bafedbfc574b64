#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "app/ProgramSettingsFile.h"
#include "ui/vcl/Events.h"

class QObject;
class TAVirtualVexo;

namespace vcl {
class BitButton;
class CheckBox;
class Edit;
class Form;
class ListBox;
}  // namespace vcl

// The program options' controller: the map chart's look (theme, position
// marks at the map cursor, the position under the mouse cursor, the legend)
// and the key that switches the car between gas and petrol. Every choice
// takes effect at once; the brand controller keeps the key's code, this
// controller the text shown for it. Its section of the settings INI is
// "ProgramOptions". GUI thread only.
class TGuiOpcjeProgramu : public vexo::ISettingsSection {
 public:
  // The themes the list offers, by list index.
  static constexpr int kThemeCount = 5;
  static constexpr const char* kSection = "ProgramOptions";
  // The text of the key the brand controller starts with.
  static constexpr const char* kDefaultKeyText = "` (192)";

  TGuiOpcjeProgramu() = default;
  ~TGuiOpcjeProgramu() override;
  TGuiOpcjeProgramu(const TGuiOpcjeProgramu&) = delete;
  TGuiOpcjeProgramu& operator=(const TGuiOpcjeProgramu&) = delete;

  void SetControls(vcl::Form* form, vcl::BitButton* ok, vcl::ListBox* themes, vcl::CheckBox* map_cursor,
                   vcl::CheckBox* mouse_cursor, vcl::CheckBox* legend, vcl::Edit* key_edit);
  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process() {}

  void SaveSettings(vexo::IniFile& ini) override;
  void LoadSettings(vexo::IniFile& ini) override;

  void OnOkClick(QObject* sender);
  // The map chart takes the theme the list has selected; nothing happens
  // while none of the themes is selected.
  void ApplyTheme(QObject* sender);
  void ApplyShowMapCursor(QObject* sender);
  void ApplyShowMouseCursor(QObject* sender);
  void ApplyShowLegend(QObject* sender);
  // The pressed key becomes the gas/petrol key; a held left or right Shift,
  // Ctrl or Alt is taken instead, by its sided code.
  void OnKeyEditKeyDown(QObject* sender, int& key, vcl::ShiftState shift);

 private:
  boost::shared_ptr<TAVirtualVexo> model_;
  std::uint8_t handlers_installed_ = 0;
  vcl::Form* form_ = nullptr;
  vcl::BitButton* ok_ = nullptr;
  vcl::ListBox* themes_ = nullptr;
  vcl::CheckBox* map_cursor_ = nullptr;
  vcl::CheckBox* mouse_cursor_ = nullptr;
  vcl::CheckBox* legend_ = nullptr;
  vcl::Edit* key_edit_ = nullptr;
};

// The program's one options controller, set while the options window exists.
boost::shared_ptr<TGuiOpcjeProgramu>& GuiOpcjeProgramu();
