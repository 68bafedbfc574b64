#pragma once

// The oscilloscope screen's controller: live chart and recording, chart view, zoom and scrolling, playback of
// recordings and the hooks of the search window.

#include <array>
#include <boost/shared_ptr.hpp>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/ImprovedVCLTimer.h"
#include "core/foundation/NotifyEventList.h"
#include "core/oscilloscope/CzytnikPlikuRejestratora.h"
#include "core/oscilloscope/StrukturaPlikuOscyloskopu_VexoOscV2.h"
#include "ui/oscilloscope/LiveChannels.h"
#include "ui/oscilloscope/OpiekunWykresu.h"
#include "ui/vcl/Color.h"
#include "ui/vcl/Events.h"

class QObject;
class TAVirtualVexo;
class TAVirtualVexoScalarParam;
class TQZVexoBitBtn;
class TStrukturaPlikuOscyloskopu;
class TStrukturaPlikuRejestratora_v1_0;
class TVexo_v2;

namespace charts {
class Chart;
class CursorTool;
class Series;
}  // namespace charts

namespace vcl {
class OpenDialog;
class SaveDialog;
class ScrollBar;
}  // namespace vcl

namespace vexo::oscilloscope {

// What the map chart does for the oscilloscope: it copies its petrol and gas
// map curves into a recording before it is saved, shows the map curves of an
// ".osc" recording while it plays, and returns to the live maps. The main
// window connects the map chart here; without one these steps are skipped.
class IMapChartPlayback {
 public:
  virtual ~IMapChartPlayback() = default;
  virtual void SaveMapyToStruktura(TStrukturaPlikuOscyloskopu& structure) = 0;
  virtual void StartOdtwarzania(TStrukturaPlikuOscyloskopu& structure) = 0;
  virtual void StopOdtwarzania() = 0;
};

// What the search window offers the oscilloscope.
class ISearchWindow {
 public:
  virtual ~ISearchWindow() = default;
  virtual void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) = 0;
  virtual void ClearWyniki() = 0;
  virtual void Process() = 0;
  virtual void ShowWindow() = 0;
  virtual void CloseWindow() = 0;
  virtual void PoprzedniWynik() = 0;
  virtual void NastepnyWynik() = 0;
};

// What the oscilloscope needs of the application: its current model (bound
// again when playback ends), a new port-less model for playing ".osc"
// recordings, and the services of the recorder-file reader.
struct OscilloscopeServices {
  std::function<boost::shared_ptr<TAVirtualVexo>()> currentModel;
  std::function<boost::shared_ptr<TVexo_v2>()> createPlaybackModel;
  RecorderFileServices recorder;
};

// The look of a channel's series as the frame designs it.
struct ChannelLook {
  const char* series;
  vcl::TColor color;
  int width;
  bool dashed;
  bool dotted;
  bool flatEnds;
  bool lineHidden;
  bool active;
};
// Indexed by Keeper.
const std::array<ChannelLook, kKeeperCount>& ChannelLooks();

}  // namespace vexo::oscilloscope

// The GUI controller of the oscilloscope frame. It owns the 49 chart keepers
// (29 of the controller's own signals, 14 OBD, 6 of the NDR4 adaptation
// mode), the live recording, the recorder-file reader, the window and scroll
// timers, the open and save dialogs, and five notification lists through
// which other screens follow playback. The frame hands it its chart, series,
// cursor, buttons and scroll bar right after construction.
//
// Two modes: live (the application pushes one sample per data cycle with
// AddProbka while LiveWlaczony is set) and playback (a recording is shown;
// the cursor writes the recorded values into a playback model for the
// indicators). GUI thread only.
class TGuiOscyloskop {
 public:
  // Window widths, in samples.
  static constexpr int kDomyslnaSzerokoscOkna = 200;
  static constexpr int kKrokOkna = 100;
  // The live chart keeps the newest 201 samples, at X = 0 … 200.
  static constexpr int kProbekNaWykresie = 201;
  static constexpr double kBrakPozycji = -999999999.0;

  explicit TGuiOscyloskop(vexo::oscilloscope::OscilloscopeServices services = {});
  virtual ~TGuiOscyloskop();
  TGuiOscyloskop(const TGuiOscyloskop&) = delete;
  TGuiOscyloskop& operator=(const TGuiOscyloskop&) = delete;

  // The frame's hand-over: `series` in keeper order (Keeper).
  void SetControls(charts::Chart* chart, const std::vector<charts::Series*>& series, charts::CursorTool* cursor,
                   const std::array<TQZVexoBitBtn*, 9>& buttons, vcl::ScrollBar* scroll_bar);
  void SetMapChart(vexo::oscilloscope::IMapChartPlayback* map_chart) { map_chart_ = map_chart; }
  void SetSearchWindow(vexo::oscilloscope::ISearchWindow* search) { search_ = search; }
  vexo::oscilloscope::ISearchWindow* GetSearchWindow() const { return search_; }

  // Model binding.
  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);

  // Channel display, called by the indicators screen.
  void ShowCisnienieGazu(bool widoczny, vcl::TColor kolor);
  void ShowCisnienieMAP(bool widoczny, vcl::TColor kolor);
  void ShowNapiecieLambda1(bool widoczny, vcl::TColor kolor);
  void ShowNapiecieLambda2(bool widoczny, vcl::TColor kolor);
  void ShowTemperaturaGazu(bool widoczny, vcl::TColor kolor);
  void ShowNapiecieZasilania(bool widoczny, vcl::TColor kolor);
  void ShowTemperaturaReduktora(bool widoczny, vcl::TColor kolor);
  void ShowObroty(bool widoczny, vcl::TColor kolor);
  void ShowObciazenie(bool widoczny, vcl::TColor kolor);
  // Shows the cylinders whose entry is true (entry 0 = cylinder 1; fewer
  // than eight entries throw std::out_of_range) in shades of `kolor`
  // growing lighter from cylinder 1 to 8.
  void ShowCzasyWtryskuBenzyny(std::vector<bool> widoczne, vcl::TColor kolor);
  void ShowCzasyWtryskuGazu(std::vector<bool> widoczne, vcl::TColor kolor);
  std::vector<vcl::TColor> GetKoloryCzasowWtryskuBenzyny();
  std::vector<vcl::TColor> GetKoloryCzasowWtryskuGazu();
  // Lightness 0 … 240 in the HLS model; the colour with another lightness.
  static unsigned short JasnoscKoloru(vcl::TColor kolor);
  static vcl::TColor ZmienJasnosc(vcl::TColor kolor, unsigned short jasnosc);

  // Live sampling.
  void AddProbka();
  void AddPunkty(int x);
  void ClearWykresy();

  // Playback.
  // Opens and shows a recording (a recorder file or an ".osc" file); the
  // entry the recorder tab uses. False while another load runs, for a
  // missing file (silently) and for a file that could not be shown.
  bool LoadFromFile(const std::string& name);
  void ShowStruktura(TStrukturaPlikuOscyloskopu* structure);
  void StopOdtwarzania();
  void SetTrybLive();
  bool IsOdtwarzanie() const { return Odtwarzanie; }
  bool IsPlikRejestratora() const { return StrukturaRejestratora != nullptr; }
  void SetPozycja(double x);
  void ZmianaPozycji(double x);
  // Moves the playback data to sample i for the search; false when the
  // recording can no longer give that sample.
  bool SetProbkaSzukania(int i);
  // The search's step through every sample: as SetProbkaSzukania, except
  // that a recorder file's record only reaches the playback model's
  // parameters, without the refresh, and only the channels the search
  // reads decode it; a channel whose value the model writes at its refresh
  // gets the refresh. The search ends with SetProbkaSzukania on the last
  // sample it reached.
  bool SetProbkaSzukaniaBezOdswiezania(int i, const std::vector<TOpiekunWykresu*>& czytane);
  int GetLiczbaProbek();
  void LoadOknoRejestratora();

  // View.
  void ScrollBarChange(QObject* sender);
  void ZapamietajWidok();
  void ResetWidoku();
  void ZmniejszOkno();
  void ZwiekszOkno();
  void AutoScrollTick(void* sender);
  void TimerZwiekszTick(void* sender);
  void TimerZmniejszTick(void* sender);

  // Handlers of the frame's controls.
  void ChartOscyloskopClick(QObject* sender);
  void ChartOscyloskopMouseDown(QObject* sender, vcl::MouseButton button, vcl::ShiftState shift, int x, int y);
  void ChartOscyloskopMouseUp(QObject* sender, vcl::MouseButton button, vcl::ShiftState shift, int x, int y);
  void ChartOscyloskopScroll(QObject* sender);
  void ChartOscyloskopZoom(QObject* sender);
  void ChartOscyloskopUndoZoom(QObject* sender);
  void ChartOscyloskopMouseMove(QObject* sender, vcl::ShiftState shift, int x, int y);
  void ButtonPlayClick(QObject* sender);
  void ButtonStopClick(QObject* sender);
  void ButtonRecClick(QObject* sender);
  void ButtonEjectClick(QObject* sender);
  void ButtonZmniejszClick(QObject* sender);
  void ButtonZwiekszClick(QObject* sender);
  void ButtonZmniejszMouseDown();
  void ButtonZmniejszMouseUp();
  void ButtonZwiekszMouseDown();
  void ButtonZwiekszMouseUp();
  void ButtonLupkaClick(QObject* sender);
  void ButtonSearchWTylClick(QObject* sender);
  void ButtonSearchWPrzodClick(QObject* sender);
  // The frame's periodic refresh of the search window.
  void ProcessSearch();

  // What other screens and tests read.
  const std::vector<TOpiekunWykresu*>& GetOpiekunowie() const { return Opiekunowie; }
  TOpiekunWykresu& Opiekun(int keeper) const { return *Opiekunowie.at(keeper); }
  boost::shared_ptr<TAVirtualVexo> GetVirtualVexo() const { return VirtualVexo; }
  boost::shared_ptr<TAVirtualVexo> GetVirtualVexoOdtwarzania() const { return VirtualVexoOdtwarzania; }
  bool IsLiveWlaczony() const { return LiveWlaczony; }
  bool IsPowiekszony() const { return Powiekszony; }
  int GetSzerokoscOkna() const { return SzerokoscOkna; }
  int GetZakresProbek() const { return ZakresProbek; }
  TStrukturaPlikuOscyloskopu_VexoOscV2_v14& GetStrukturaLive() { return StrukturaLive; }
  vcl::OpenDialog& GetOpenDialog() const { return *OpenDialog; }
  vcl::SaveDialog& GetSaveDialog() const { return *SaveDialog; }
  // Runs the file dialog; tests replace it to choose a file without one.
  using DialogRunner = std::function<bool(bool save)>;
  void SetDialogRunner(DialogRunner runner) { dialog_runner_ = std::move(runner); }
  bool IsTimerPrzewijaniaEnabled() const { return TimerPrzewijania.GetEnabled(); }

  TNotifyEventList EventsStartOdtwarzania;
  TNotifyEventList EventsPlikRejestratora;
  TNotifyEventList EventsDaneOBD;
  TNotifyEventList EventsStopOdtwarzania;
  TNotifyEventList EventsZmianaPozycji;

 private:
  void SetActiveAndColor(int keeper, bool widoczny, vcl::TColor kolor);
  void ShowCzasyWtrysku(int first, std::vector<bool> widoczne, vcl::TColor kolor);
  std::vector<vcl::TColor> KoloryCzasow(int first);
  void NameChannels();
  void WireEvents();
  void SetSearchButtonsVisible(bool visible);
  // Shows the save or the open dialog for a recording. The chosen name,
  // whose folder becomes the first folder of both dialogs; empty when the
  // dialog was cancelled.
  std::string ChooseRecording(bool save);
  // Fills the keepers from an ".osc" recording and takes its sample count;
  // true when the recording carries OBD data.
  bool LoadOscStructure(TStrukturaPlikuOscyloskopu* structure);
  void SetScrollMax(int max);
  void SetScrollPosition(int position);
  int WindowSamples() const;
  void FireEvents(TNotifyEventList& events);
  // Back to live mode from a recorder file that vanished or lost records;
  // while the file is being shown, once it is shown whole.
  void LeaveUnreadableRecording();

  vexo::oscilloscope::OscilloscopeServices services_;
  bool Skonfigurowany = false;
  double OstatniaPozycjaKursora = kBrakPozycji;
  std::unique_ptr<vcl::OpenDialog> OpenDialog;
  std::unique_ptr<vcl::SaveDialog> SaveDialog;
  bool Powiekszony = false;
  // Bottom-axis maximum, minimum, left-axis minimum, maximum, scroll position.
  double ZapamietanyWidok[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
  boost::shared_ptr<TAVirtualVexo> VirtualVexo;
  bool LiveWlaczony = true;
  int SzerokoscOkna = kDomyslnaSzerokoscOkna;
  int ZakresProbek = 500;
  TAVirtualVexoScalarParam* ParamAktywnoscNDR4 = nullptr;
  bool Odtwarzanie = false;
  TStrukturaPlikuOscyloskopu_VexoOscV2_v14 StrukturaLive;
  TImprovedVCLTimer TimerZwieksz;
  TImprovedVCLTimer TimerZmniejsz;
  TCzytnikPlikuRejestratora CzytnikRejestratora;
  TStrukturaPlikuRejestratora_v1_0* StrukturaRejestratora = nullptr;
  bool CzasyWtryskuUstawione = false;
  bool MoznaWczytac = true;
  // ShowStruktura is running; the recorder file it shows turned out
  // unreadable meanwhile.
  bool showing_ = false;
  bool leave_after_show_ = false;
  bool KursorPrzyKrawedzi = false;
  bool KursorPrzyLewejKrawedzi = false;
  bool KursorPrzyPrawejKrawedzi = false;
  TImprovedVCLTimer TimerPrzewijania;
  charts::Chart* ChartOscyloskop = nullptr;
  std::vector<TOpiekunWykresu*> Opiekunowie;
  std::array<TOpiekunWykresu, 29> OpiekunowieSterownika;
  std::array<TOpiekunWykresuOBD, 14> OpiekunowieOBD;
  std::array<TOpiekunWykresuNDR4, 6> OpiekunowieNDR4;
  charts::CursorTool* KursorOscyloskopu = nullptr;
  boost::shared_ptr<TAVirtualVexo> VirtualVexoOdtwarzania;
  TQZVexoBitBtn* ButtonPlay = nullptr;
  TQZVexoBitBtn* ButtonStop = nullptr;
  TQZVexoBitBtn* ButtonRec = nullptr;
  TQZVexoBitBtn* ButtonEject = nullptr;
  TQZVexoBitBtn* ButtonZmniejsz = nullptr;
  TQZVexoBitBtn* ButtonZwieksz = nullptr;
  TQZVexoBitBtn* ButtonLupka = nullptr;
  TQZVexoBitBtn* ButtonSearchWTyl = nullptr;
  TQZVexoBitBtn* ButtonSearchWPrzod = nullptr;
  vcl::ScrollBar* ScrollBar = nullptr;

  vexo::oscilloscope::IMapChartPlayback* map_chart_ = nullptr;
  vexo::oscilloscope::ISearchWindow* search_ = nullptr;
  DialogRunner dialog_runner_;
};

// The program-wide oscilloscope controller, set by the frame; empty while
// there is none.
boost::shared_ptr<TGuiOscyloskop>& GuiOscyloskop();
