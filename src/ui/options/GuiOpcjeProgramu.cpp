/*
 * Joins the controls of the options window to the map chart's view and to the brand controller,
 * and keeps their state in the settings INI. SetControls comes first, as SetVirtualVexo installs
 * the handlers once, on the controls known at that moment. From then on a click or key press runs
 * a handler that reads its control and passes the value on. LoadSettings fills the controls and
 * runs the same Apply methods, so a stored choice and a clicked one take the same path. Missing
 * controls and a missing chart are skipped.
 */
#include "ui/options/GuiOpcjeProgramu.h"

#include <iterator>
#include <string>

#include "app/KontrolerAplikacjiMarki.h"
#include "core/foundation/TranslateKey.h"
#include "ui/charts/ChartThemes.h"
#include "ui/foundation/EngineText.h"
#include "ui/maps/3DViewChanger.h"
#include "ui/maps/FrameWykresMap.h"
#include "ui/maps/GuiWykresMap.h"
#include "ui/options/VirtualKeyNames.h"
#include "ui/vcl/Button.h"
#include "ui/vcl/CheckBox.h"
#include "ui/vcl/Edit.h"
#include "ui/vcl/Form.h"
#include "ui/vcl/ListBox.h"
#include "ui/vcl/ModifierKeyTracker.h"
#include "ui/vcl/VirtualKeyCodes.h"

namespace {

// Translation keys by list index. The same index picks the design in charts::kChartThemes, so the
// two orders must agree. The array has kThemeCount places: with fewer keys the rest would be null
// pointers.
constexpr const char* kThemeNameKeys[TGuiOpcjeProgramu::kThemeCount] = {"1661", "1662", "1663", "1664", "1665"};
// The sided modifier codes in the order they are tested: a later one held
// wins over an earlier one.
constexpr int kSidedModifiers[] = {vcl::key::kLShift,   vcl::key::kRShift, vcl::key::kLControl,
                                   vcl::key::kRControl, vcl::key::kLMenu,  vcl::key::kRMenu};

QString Text(const char* key) {
  return vexo::ToQString(TranslateKey(key));
}

// The window's caption is the menu item's text without its accelerator mark.
QString WithoutFirstAmpersand(QString text) {
  // Only the first mark goes: "&Options" becomes "Options", and a text without one comes back
  // unchanged.
  const qsizetype at = text.indexOf(QLatin1Char('&'));
  if (at >= 0) text.remove(at, 1);
  return text;
}

// Looked up anew for each choice, since the chart may not exist at that moment; the callers then
// leave the view alone and the control keeps its state.
T3DViewChanger* MapChartView() {
  TGuiWykresMap* chart = GuiWykresMap().get();
  return chart ? &chart->ZmianaWidoku() : nullptr;
}

}  // namespace

// Returns the pointer by reference, so that its owner can set and reset it. It is empty until
// someone sets it, and callers must test it.
boost::shared_ptr<TGuiOpcjeProgramu>& GuiOpcjeProgramu() {
  static boost::shared_ptr<TGuiOpcjeProgramu> gui;
  return gui;
}

TGuiOpcjeProgramu::~TGuiOpcjeProgramu() = default;

void TGuiOpcjeProgramu::SetControls(vcl::Form* form, vcl::BitButton* ok, vcl::ListBox* themes,
                                    vcl::CheckBox* map_cursor, vcl::CheckBox* mouse_cursor, vcl::CheckBox* legend,
                                    vcl::Edit* key_edit) {
  form_ = form;
  ok_ = ok;
  themes_ = themes;
  map_cursor_ = map_cursor;
  mouse_cursor_ = mouse_cursor;
  legend_ = legend;
  key_edit_ = key_edit;
}

void TGuiOpcjeProgramu::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  // This method can run again, for example after a change of language: the handlers are installed
  // once, while the captions below are set at each call.
  if (!handlers_installed_) {
    handlers_installed_ = 1;
    if (ok_) ok_->SetOnClick(vcl::NotifyEvent(this, &TGuiOpcjeProgramu::OnOkClick));
    if (themes_) themes_->SetOnClick(vcl::NotifyEvent(this, &TGuiOpcjeProgramu::ApplyTheme));
    if (map_cursor_) map_cursor_->SetOnClick(vcl::NotifyEvent(this, &TGuiOpcjeProgramu::ApplyShowMapCursor));
    if (mouse_cursor_) mouse_cursor_->SetOnClick(vcl::NotifyEvent(this, &TGuiOpcjeProgramu::ApplyShowMouseCursor));
    if (legend_) legend_->SetOnClick(vcl::NotifyEvent(this, &TGuiOpcjeProgramu::ApplyShowLegend));
    if (key_edit_) key_edit_->SetOnKeyDown(vcl::KeyEvent(this, &TGuiOpcjeProgramu::OnKeyEditKeyDown));
  }
  if (form_) form_->SetCaption(WithoutFirstAmpersand(Text("7")));
  if (ok_) ok_->SetCaption(Text("1303"));
  if (map_cursor_) map_cursor_->SetCaption(Text("1650"));
  if (mouse_cursor_) mouse_cursor_->SetCaption(Text("1651"));
  if (legend_) legend_->SetCaption(Text("1652"));
  if (themes_) {
    // Refilling the list would lose the selection, so its index is kept over the refill; -1,
    // nothing selected, is put back as well.
    const int selected = themes_->GetItemIndex();
    themes_->ClearItems();
    for (const char* key : kThemeNameKeys) themes_->AddItem(Text(key));
    themes_->SetItemIndex(selected);
  }
  model_ = std::move(model);
}

void TGuiOpcjeProgramu::OnOkClick(QObject*) {
  if (form_) form_->Close();
}

void TGuiOpcjeProgramu::ApplyTheme(QObject*) {
  // The list offers the first designs of the chart's theme table, in order.
  static_assert(std::size(charts::kChartThemes) >= kThemeCount);
  // A missing list counts as no selection. The range check guards the table below: index 4 is the
  // last valid one, -1 and 5 both end here.
  const int index = themes_ ? themes_->GetItemIndex() : -1;
  if (index < 0 || index >= kThemeCount) return;
  if (T3DViewChanger* view = MapChartView()) view->LoadTheme(std::string(charts::kChartThemes[index].name));
}

void TGuiOpcjeProgramu::ApplyShowMapCursor(QObject*) {
  if (T3DViewChanger* view = MapChartView(); view && map_cursor_) view->SetShowMapCursor(map_cursor_->GetChecked());
}

void TGuiOpcjeProgramu::ApplyShowMouseCursor(QObject*) {
  if (T3DViewChanger* view = MapChartView(); view && mouse_cursor_) {
    view->SetShowMouseCursor(mouse_cursor_->GetChecked());
  }
}

void TGuiOpcjeProgramu::ApplyShowLegend(QObject*) {
  if (T3DViewChanger* view = MapChartView(); view && legend_) view->SetShowLegend(legend_->GetChecked());
}

void TGuiOpcjeProgramu::OnKeyEditKeyDown(QObject*, int& key, vcl::ShiftState) {
  // Enter is the window's own: it presses the default button.
  if (key == vcl::key::kReturn) return;
  // Windows reports a modifier by its common code, 17 for either Ctrl. With the left one held the
  // loop replaces it by 162, and the field shows "Ctrl (162)". The loop does not stop at the first
  // match, so with left Shift and right Alt both held the result is 165.
  int code = key;
  for (int sided : kSidedModifiers) {
    if (vcl::ModifierKeyTracker::IsDown(sided)) code = sided;
  }
  if (key_edit_) key_edit_->SetText(options::VirtualKeyText(code));
  if (TKontrolerAplikacjiMarki* brand = GetKontrolerAplikacjiMarki()) {
    brand->SetGasPetrolSwitchKey(static_cast<std::uint16_t>(code));
  }
}

void TGuiOpcjeProgramu::LoadSettings(vexo::IniFile& ini) {
  const QString section = QString::fromLatin1(kSection);
  // An INI without this section gives theme 0, no map cursor marks, and the mouse position and
  // legend shown.
  if (themes_) themes_->SetItemIndex(ini.ReadInteger(section, QStringLiteral("ThemeId"), 0));
  // The view is updated by an explicit call after each control is set, so loading does not depend
  // on a control raising its click event when set from code. The sender is not used.
  ApplyTheme(themes_);
  if (map_cursor_) map_cursor_->SetChecked(ini.ReadBool(section, QStringLiteral("ShowMapCursor"), false));
  ApplyShowMapCursor(map_cursor_);
  if (mouse_cursor_) mouse_cursor_->SetChecked(ini.ReadBool(section, QStringLiteral("ShowMouseCursor"), true));
  ApplyShowMouseCursor(mouse_cursor_);
  if (legend_) legend_->SetChecked(ini.ReadBool(section, QStringLiteral("ShowLegend"), true));
  ApplyShowLegend(legend_);
  // Only the shown text is restored here; the key's code is not read from this section.
  if (key_edit_) {
    key_edit_->SetText(
        ini.ReadString(section, QStringLiteral("GasPetrolSwitchKey_String"), QString::fromLatin1(kDefaultKeyText)));
  }
}

void TGuiOpcjeProgramu::SaveSettings(vexo::IniFile& ini) {
  const QString section = QString::fromLatin1(kSection);
  // Without a list -1 is stored, which ApplyTheme ignores when it is loaded again. The other
  // entries are left unwritten when their control is missing.
  ini.WriteInteger(section, QStringLiteral("ThemeId"), themes_ ? themes_->GetItemIndex() : -1);
  if (map_cursor_) ini.WriteBool(section, QStringLiteral("ShowMapCursor"), map_cursor_->GetChecked());
  if (mouse_cursor_) ini.WriteBool(section, QStringLiteral("ShowMouseCursor"), mouse_cursor_->GetChecked());
  if (legend_) ini.WriteBool(section, QStringLiteral("ShowLegend"), legend_->GetChecked());
  if (key_edit_) ini.WriteString(section, QStringLiteral("GasPetrolSwitchKey_String"), key_edit_->GetText());
}
