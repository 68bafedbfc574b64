#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/ProgramSettingsFile.h"
#include "core/foundation/NotifyEventList.h"
#include "ui/vcl/Color.h"
#include "ui/vcl/DrawGrid.h"
#include "ui/vcl/Events.h"
#include "ui/vcl/Font.h"

class QAction;
class QMenu;
class QObject;
class TAVirtualVexo;
class TAVirtualVexoParamHandler;
class TAVirtualVexoScalarParam;
class TEditableMap_v2;
class TQZVexoBitBtn;
class TVexo_v2;
class TVexo_v7;

namespace vcl {
class Canvas;
class CheckBox;
class Edit;
class Frame;
}  // namespace vcl

// The engine-speed correction grid: the correction map by engine speed
// (13 speeds × 26 petrol injection times, in percent) as a table of numbers
// coloured green through white to red, with the cell of the current
// operating point, the cells whose auto-adaptation is switched off in grey
// text and the map's axes as the header texts. It edits the map chart's
// editable correction map, which keeps the map and the controller in step;
// the axes are edited in place in the headers and the adaptation locks
// through the context menu.
class TGuiKorekcjaOdObrotow : public vexo::ISettingsSection {
 public:
  static constexpr int kCols = 27;
  static constexpr int kRows = 14;
  static constexpr int kMapColumns = 26;
  static constexpr int kMapRows = 13;
  static constexpr int kPaletteSize = 27;
  static constexpr const char* kSection = "FormRPMCorrection";

  TGuiKorekcjaOdObrotow();
  ~TGuiKorekcjaOdObrotow() override;
  TGuiKorekcjaOdObrotow(const TGuiKorekcjaOdObrotow&) = delete;
  TGuiKorekcjaOdObrotow& operator=(const TGuiKorekcjaOdObrotow&) = delete;

  // Handed over by the frame's constructor.
  void SetControls(vcl::Frame* frame, vcl::StringGrid* grid, vcl::CheckBox* change_neighbours,
                   vcl::CheckBox* show_values, TQZVexoBitBtn* erase, int pixels_per_inch);
  // Where the editable correction map comes from (the map chart), asked at
  // every binding; and the list of the application's connections.
  void SetMapaKorekcjiSource(std::function<TEditableMap_v2*()> source) { map_source_ = std::move(source); }
  void SetEventsConnected(TNotifyEventList* events);

  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process();
  // The frame goes: its controls, the map and the application's list are
  // let go of (the controller itself lives to the program's end).
  void Detach();
  void LoadSettings(vexo::IniFile& ini) override;
  void SaveSettings(vexo::IniFile& ini) override;

  // The frame's and the controls' events.
  void OnFrameResize(QObject* sender);
  void OnGridDrawCell(QObject* sender, vcl::Canvas& canvas, int col, int row, const QRect& rect,
                      vcl::GridDrawState state);
  void OnGridKeyDown(QObject* sender, int& key, vcl::ShiftState shift);
  void OnGridMouseDown(QObject* sender, vcl::MouseButton button, vcl::ShiftState shift, int x, int y);
  void OnShowValuesClick(QObject* sender);
  void OnEraseClick(QObject* sender);
  void OnMapChanged(void* sender);
  void OnConnected(void* sender);
  void OnEditorKeyPress(QObject* sender, char& key);
  void OnEditorKeyDown(QObject* sender, int& key, vcl::ShiftState shift);
  // The editor's exit (with a sender) or a forced commit (without).
  void CommitAxisEditor(QObject* sender);
  void TurnOnAutoAdaptacjeClick();
  void TurnOffAutoAdaptacjeClick();
  // The Home key held anywhere in the program.
  void SetHomeHeld(bool held) { home_down_ = held; }

  // What the screen holds, for the frame and its tests.
  vcl::Edit* GetAxisEditor() const { return axis_editor_; }
  QMenu* GetContextMenu() const { return menu_; }
  QAction* GetTurnOnItem() const { return turn_on_; }
  QAction* GetTurnOffItem() const { return turn_off_; }
  vcl::TColor GetValueColour(int col, int row) const;
  QRect GetLiveCell() const { return QRect(live_col_, live_row_, 1, 1); }
  bool IsNarrow() const { return narrow_; }
  std::uint8_t GetLock(int column, int row) const { return locks_.at(column).at(row); }
  const std::vector<double>& GetInjectionTimeAxis() const { return time_axis_; }
  const std::vector<double>& GetRpmAxis() const { return rpm_axis_; }
  TEditableMap_v2* GetMap() const { return map_; }
  static vcl::TColor PaletteColour(int index);
  // The palette index of a value on a scale from bottom to top: the middle
  // for 0, at least one step off it for anything else.
  static int GetIndeksKoloru(int palette_size, double value, double top, double bottom);

 private:
  void UpdateLiveCell();
  void LoadInjectionTimeAxis();
  void LoadRpmAxis();
  void StoreInjectionTimeAxis();
  void StoreRpmAxis();
  // The map index of the value cell (col, row), both from 1: the grid
  // shows the map's top row first.
  static std::size_t MapIndex(int col, int row);
  // The pasted cells' texts into the map; false, changing nothing, when one
  // is not a number. `pasted` tells, by map index, the cells a paste filled.
  bool GridToMap(const std::vector<bool>& pasted);
  void ShowAxisEditor(int col, int row);
  void HideAxisEditor();
  // Whether the axis of the column headers (or of the row headers) has
  // come from the bound model: an edit before would store nothing, or
  // another connection's axis.
  bool IsAxisKnown(bool columns) const;
  void SetAutoAdaptacja(std::uint8_t value);
  void SetHeaders();
  void SelectMapRegion();
  void InvalidateCell(int col, int row);
  void Paste();
  void Copy() const;
  int FontPixels(int points) const;
  vcl::Font NarrowHeaderFont(int points) const;

  bool bound_once_ = false;
  boost::shared_ptr<TAVirtualVexo> model_;
  TVexo_v2* vexo2_ = nullptr;
  TVexo_v7* vexo7_ = nullptr;
  TAVirtualVexoScalarParam* par1010_ = nullptr;
  TAVirtualVexoScalarParam* par1030_ = nullptr;
  TAVirtualVexoScalarParam* par1310_ = nullptr;
  TAVirtualVexoScalarParam* par807_ = nullptr;
  TAVirtualVexoScalarParam* par808_ = nullptr;
  TAVirtualVexoScalarParam* par705_ = nullptr;
  TAVirtualVexoScalarParam* par706_ = nullptr;
  TAVirtualVexoScalarParam* par1230_ = nullptr;
  TAVirtualVexoParamHandler* par1220_ = nullptr;
  TAVirtualVexoParamHandler* par1221_ = nullptr;
  TEditableMap_v2* map_ = nullptr;
  std::function<TEditableMap_v2*()> map_source_;
  TNotifyEventList* events_connected_ = nullptr;

  std::vector<vcl::TColor> palette_;
  std::vector<vcl::TColor> value_colours_;
  std::vector<vcl::GridDrawState> draw_states_;
  std::vector<std::vector<std::uint8_t>> locks_;
  std::vector<double> time_axis_;
  std::vector<double> rpm_axis_;
  bool time_axis_known_ = false;
  bool rpm_axis_known_ = false;
  int live_col_ = 0;
  int live_row_ = 0;
  bool narrow_ = false;
  int header_points_ = 7;
  bool home_down_ = false;
  bool home_shown_ = false;
  double deviation_ = 0.0;
  bool deviation_seen_ = false;

  vcl::Frame* frame_ = nullptr;
  vcl::StringGrid* grid_ = nullptr;
  vcl::CheckBox* change_neighbours_ = nullptr;
  vcl::CheckBox* show_values_ = nullptr;
  TQZVexoBitBtn* erase_ = nullptr;
  int ppi_ = 96;

  QMenu* menu_ = nullptr;
  QAction* turn_on_ = nullptr;
  QAction* turn_off_ = nullptr;
  vcl::Edit* axis_editor_ = nullptr;
  QObject* axis_watch_ = nullptr;
  int edited_col_ = 0;
  int edited_row_ = 0;
};
