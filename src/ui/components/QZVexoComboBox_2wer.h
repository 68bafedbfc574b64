#pragma once

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "ui/components/BoundControl.h"
#include "ui/vcl/ComboBox.h"

class TAVirtualVexoScalarParam;
class TQZVexoComboBox_2wer;
class TQZVexoLangTranslator;

// One entry of a bound combo box: the value it stands for, its text and its
// own font, which screens may change after the list is built (a colour, an
// appended remark); the owner-drawn list draws them.
class TQZVexoComboBoxValue : public vcl::ItemObject {
 public:
  explicit TQZVexoComboBoxValue(TQZVexoComboBox_2wer* owner);

  TQZVexoComboBox_2wer* owner;
  // A copy of the owner's font at creation.
  vcl::Font font;
  TAVirtualVexoScalarParam* parameter = nullptr;
  QString text;
  double value = 0;
};

// A drop-down list bound to a scalar parameter that has a value-to-text
// table: the list is the table (rebuilt at every Initialize), the selection
// follows the parameter's value, and the installer's choice writes the
// entry's value, which vxOnValueSet may change or refuse. The opened list is
// as wide as its widest entry; in the owner-drawn style the entries are
// drawn in their own fonts, a selected one in the contrast colour of its
// font colour.
//
// The select, drop-down and draw-item events of the combo box are the
// control's own; screens use vxOnSelect, vxOnDropDown and vxOnDrawItem.
class TQZVexoComboBox_2wer : public vcl::ComboBox, public vexo::components::TranslatedContract<TQZVexoComboBox_2wer> {
 public:
  explicit TQZVexoComboBox_2wer(QWidget* parent = nullptr);
  ~TQZVexoComboBox_2wer() override;

  // Binds the parameter when it is scalar and has value texts, rebuilds the
  // list from its table (unbound, the old list stays), translates the hint
  // and fires vxOnValuesRefresh.
  void Initialize();
  // Bound and changed: Przerysuj, then vxOnValuesRefresh.
  void Process();
  // Selects the first entry of the parameter's value; none matching, the
  // selection stays.
  void Przerysuj();

  int GetParameterNumber() const { return number_; }
  // A negative number is ignored.
  void SetParameterNumber(int number);
  int GetParameterScalarIndex() const { return index_; }
  // The setter of vxParameterScalarIndex; a negative index is ignored.
  void SetParameretValueNumber(int index);
  double GetParameterValue() const { return value_; }
  // Writes the value to the bound parameter.
  void SetValue(double value);

  // The entry object of an index; null for an entry without one.
  TQZVexoComboBoxValue* GetValueItem(int index) const;

  // Owner-drawn: the tallest entry text in its own font (at least "Aj"),
  // plus 2. Other styles: the combo box's own height.
  int GetItemHt() const;
  int GetItemHeight() const override;
  // Ignored in the owner-drawn style.
  void SetItemHeight(int height) override;

  // The handlers hooked to the combo box's own events.
  void OnSelectEvent(QObject* sender);
  void MakeWideDropDown(QObject* sender);
  void ComboBoxDrawItem(QObject* control, vcl::Canvas& canvas, int index, const QRect& rect, vcl::OwnerDrawState state);

  // The width of the opened list for the texts the entries show, measured
  // on `canvas`: the widest text that beats the running width gives its width plus 10, and a
  // scroll bar adds 15 when there are more entries than DropDownCount.
  int DroppedWidth(vcl::Canvas& canvas) const;
  // Each of red, green and blue becomes 255 at 128 or less and 0 above; the
  // top byte becomes 0. Scheme colours are taken as stored.
  static vcl::TColor ContrastColor(vcl::TColor color);

  const vcl::DrawItemEvent& GetOnDrawItemVX() const { return on_draw_item_vx_; }
  void SetOnDrawItemVX(const vcl::DrawItemEvent& handler) { on_draw_item_vx_ = handler; }
  const vcl::NotifyEvent& GetOnDropDownVX() const { return on_drop_down_vx_; }
  void SetOnDropDownVX(const vcl::NotifyEvent& handler) { on_drop_down_vx_ = handler; }
  const TVexoValueSetEvent& GetOnValueSet() const { return on_value_set_; }
  void SetOnValueSet(const TVexoValueSetEvent& handler) { on_value_set_ = handler; }
  const vcl::NotifyEvent& GetOnSelectVX() const { return on_select_vx_; }
  void SetOnSelectVX(const vcl::NotifyEvent& handler) { on_select_vx_ = handler; }
  const vcl::NotifyEvent& GetOnValuesRefresh() const { return on_values_refresh_; }
  void SetOnValuesRefresh(const vcl::NotifyEvent& handler) { on_values_refresh_ = handler; }

 private:
  using vcl::ComboBox::SetOnDrawItem;
  using vcl::ComboBox::SetOnDropDown;
  using vcl::ComboBox::SetOnSelect;

  // The text an entry shows: owner-drawn, its object's (which a screen may
  // have changed); otherwise the list's.
  QString ShownText(int index) const;
  void RebuildList(const std::vector<double>& values, const std::vector<std::string>& texts);

  TAVirtualVexoScalarParam* param_ = nullptr;
  int number_ = 0;
  int index_ = 0;
  double value_ = 0;
  vcl::DrawItemEvent on_draw_item_vx_;
  vcl::NotifyEvent on_drop_down_vx_;
  TVexoValueSetEvent on_value_set_;
  vcl::NotifyEvent on_select_vx_;
  vcl::NotifyEvent on_values_refresh_;
  // The entry objects of the current list.
  std::vector<std::unique_ptr<TQZVexoComboBoxValue>> items_;
};
