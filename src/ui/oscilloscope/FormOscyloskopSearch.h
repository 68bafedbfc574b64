#pragma once

// The window that searches a recording for conditions on its channels.

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/lang/QZVexoLangTranslator.h"
#include "core/oscilloscope/ConditionSearch.h"
#include "ui/oscilloscope/GuiOscyloskop.h"
#include "ui/params/DesignScale.h"
#include "ui/vcl/DrawGrid.h"
#include "ui/vcl/Events.h"
#include "ui/vcl/Form.h"

class QObject;
class TAVirtualVexo;
class TOpiekunWykresu;
class TQZVexoLabel;
class TQZVirtualVexoSource;

namespace vcl {
class CheckBox;
class ComboBox;
class DrawGrid;
class GroupBox;
class Panel;
class ProgressBar;
class RadioButton;
class SpeedButton;
class SpinEdit;
class StringGrid;
}  // namespace vcl

// One condition row: whether it counts, the channel, the relation and the
// value, as controls laid over one row of the conditions grid.
class TWarunekSzukania {
 public:
  explicit TWarunekSzukania(vcl::DrawGrid* grid);
  ~TWarunekSzukania();
  TWarunekSzukania(const TWarunekSzukania&) = delete;
  TWarunekSzukania& operator=(const TWarunekSzukania&) = delete;

  // Lists the shown channels the model's controller offers (generation 7
  // on; older models leave the lists as they are).
  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void PlaceControls();
  bool IsSpelniony() const;
  bool HasFocus() const;
  vexo::oscilloscope::SearchCondition Condition() const;

  void OnChannelClick();
  void ChannelSelected(QObject* sender);
  void ComboDroppedDown(QObject* sender);
  void ValueKeyDown(QObject* sender, int& key, vcl::ShiftState shift);
  void OnComboDropDown(vcl::ComboBox* combo);
  void OnValueKeyDown(int& key);

  vcl::DrawGrid* Grid;
  std::uint8_t Wszedl = 0;
  // For each channel listed, the index of its keeper in the oscilloscope's list.
  std::vector<int> Opiekunowie;
  int NumerWiersza = 0;
  vcl::CheckBox* CheckBox;
  vcl::ComboBox* ComboKanal;
  vcl::ComboBox* ComboRelacja;
  vcl::SpinEdit* EditWartosc;
  TOpiekunWykresu* Opiekun = nullptr;

 private:
  class FocusWatch;
  std::unique_ptr<FocusWatch> focus_watch_;
};

class TFormOscyloskopSearch : public vcl::Form, public vexo::oscilloscope::ISearchWindow {
 public:
  static constexpr int kDesignWidth = 650;
  static constexpr int kDesignHeight = 444;

  explicit TFormOscyloskopSearch(QWidget* owner = nullptr,
                                 vexo::params::DesignScale scale = vexo::params::DesignScale());
  ~TFormOscyloskopSearch() override;

  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) override;
  void ClearWyniki() override;
  void Process() override;
  void ShowWindow() override;
  void CloseWindow() override;
  void PoprzedniWynik() override;
  void NastepnyWynik() override;
  int GetLiczbaWynikow() const { return LiczbaWynikow; }
  bool IsSpelnione() const;
  void SetLanguageFileName(const std::string& file_name);

  void FormResize(QObject* sender);
  void ButtonAddClick(QObject* sender);
  void ButtonDeleteClick(QObject* sender);
  void ButtonSearchClick(QObject* sender);
  void StringGridWynikClick(QObject* sender);
  void DrawGridWarunkiDrawCell(QObject* sender, vcl::Canvas& canvas, int col, int row, const QRect& rect,
                               vcl::GridDrawState state);

  const std::vector<std::shared_ptr<TWarunekSzukania>>& GetWarunki() const { return Warunki; }

  vcl::GroupBox* GroupBox1;
  TQZVexoLabel* QZVexoLabel1;
  vcl::RadioButton* RadioButtonAND;
  vcl::RadioButton* RadioButtonOR;
  vcl::SpeedButton* ButtonAdd;
  vcl::SpeedButton* ButtonDelete;
  vcl::SpeedButton* ButtonSearch;
  vcl::DrawGrid* DrawGridWarunki;
  vcl::Panel* Panel1;
  vcl::Panel* Panel2;
  vcl::ProgressBar* ProgressBarSearch;
  vcl::StringGrid* StringGridWynik;
  TQZVexoLangTranslator LangTranslator;
  TQZVirtualVexoSource* QZVirtualVexoSource1;

 private:
  void PlaceRows();
  void Translate();
  // The results' heading row as tall as its text wrapped to the column.
  void FitResultsHeading();

  vexo::params::DesignScale scale_;
  boost::shared_ptr<TAVirtualVexo> VirtualVexo;
  int LiczbaWynikow = 0;
  std::uint8_t WarunekAND = 0;
  std::vector<int> PoczatkiWynikow;
  std::vector<std::shared_ptr<TWarunekSzukania>> Warunki;
};
