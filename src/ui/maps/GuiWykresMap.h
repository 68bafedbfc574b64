/*
 * Connects a chart and the controls of its frame with the parameters of a bound model. The
 * controls are set first, then a model is bound; after that, changed parameters flow into points
 * and chart series, and edits flow back through restarted timers that write them to the
 * parameters. Each of the three edited parts, the multiplier curve, its control points and the
 * correction map, has such a timer and an own-write flag; for the correction map the flag tells
 * the echo of its own write from a change made elsewhere. Keyboard focus decides which part is
 * edited and which is greyed out.
 */
#pragma once

#include <QPoint>
#include <QString>
#include <boost/shared_ptr.hpp>
#include <memory>
#include <vector>

#include "app/ProgramSettingsFile.h"
#include "core/foundation/EditableMap_v2.h"
#include "core/foundation/GfxRefreshTimer.h"
#include "core/foundation/ImprovedVCLTimer.h"
#include "core/foundation/LibLinia.h"
#include "core/foundation/NotifyEventList.h"
#include "ui/charts/3DChartSeriesObiektSzarujacy.h"
#include "ui/vcl/Color.h"
#include "ui/vcl/Events.h"

class QPainter;
class QWidget;
class T3DViewChanger;
class TAVirtualVexo;
class TAVirtualVexoScalarParam;
class TQZVexoBitBtn;
class TQZVexoLabel;
class TStrukturaPlikuOscyloskopu;
class TStrukturaPlikuOscyloskopu_VexoOscV2_v2;
class TVexo_v2;
class TVXPar_template3DMap;

namespace charts {
class Chart3D;
class Point3DSeries;
class Series3D;
class SurfaceSeries;
}  // namespace charts

namespace vexo {
class IniFile;
}

namespace vcl {
class Control;
class Frame;
class Image;
class Label;
class SpeedButton;
}  // namespace vcl

namespace maps {
class KeyCatchEdit;
}

// The controls of the map chart's frame that its controller drives; the
// frame fills them in before the first binding.
struct WykresMapControls {
  charts::Chart3D* ChartMap = nullptr;
  vcl::Frame* Ramka = nullptr;
  TQZVexoBitBtn* ButtonKasujMapeBenz = nullptr;
  TQZVexoBitBtn* ButtonKasujMapeGaz = nullptr;
  TQZVexoLabel* QZVexoLabelBenz = nullptr;
  TQZVexoLabel* QZVexoLabelGaz = nullptr;
  TQZVexoBitBtn* Button3DView = nullptr;
  vcl::SpeedButton* ButtonKasujMapeOdObrotow = nullptr;
  vcl::Label* LebelPozycjaWskX = nullptr;
  vcl::Label* LebelPozycjaWskY = nullptr;
  maps::KeyCatchEdit* KlawiaturaWykresuMapa = nullptr;
  maps::KeyCatchEdit* KlawiaturaWykresuMapa3D = nullptr;
  maps::KeyCatchEdit* KlawiaturaWykresuMapa3DObrot = nullptr;
  maps::KeyCatchEdit* KlawiaturaWykresuMapa3D_2 = nullptr;
  vcl::Image* ImageRotateIndicator = nullptr;
  vcl::Image* ImageLineEditionIndicator = nullptr;
  vcl::Image* ImageSurfaceEditionIndicator = nullptr;
  vcl::Image* ImageSurfaceEditionIndicator_2 = nullptr;
  vcl::SpeedButton* ButtonShowBenz = nullptr;
  vcl::SpeedButton* ButtonShowStan = nullptr;
  vcl::SpeedButton* ButtonShowGaz = nullptr;
  vcl::SpeedButton* ButtonShowOdchylka = nullptr;
  vcl::SpeedButton* ButtonShowMapa = nullptr;
};

// The map chart's controller: the petrol and gas maps the controller
// collects with their fitted curves and the deviation between them, the
// multiplier curve and its control points (edited with mouse and keys and
// written back to the controller a second after the last edit), the
// engine-speed correction map as an editable surface with its colour
// scale, the 3-D petrol, gas and deviation surfaces of generation 7 on, the
// map-collection state, the views and the playback of recorded maps.
class TGuiWykresMap : public vexo::ISettingsSection {
 public:
  static constexpr int kPunktyMnoznika = 12;
  static constexpr int kKolumnyKorekcji = 26;
  static constexpr int kWierszeKorekcji = 13;
  // 26 × 13 = 338 cells, stored row after row: column 5 of row 2 has index 2 × 26 + 5 = 57, and
  // the last index is 337. The surface series, the editable points and the parameter share this
  // numbering.
  static constexpr int kKomorkiKorekcji = kKolumnyKorekcji * kWierszeKorekcji;
  // The collected maps are fitted with cubics.
  static constexpr int kStopienAproksymacji = 3;

  explicit TGuiWykresMap(bool ladujMotywy);
  ~TGuiWykresMap() override;
  TGuiWykresMap(const TGuiWykresMap&) = delete;
  TGuiWykresMap& operator=(const TGuiWykresMap&) = delete;

  // The frame's controls and the 2-D-only ones it adds first.
  void SetControls(const WykresMapControls& controls);
  void AddKontrolkaWidoku2D(vcl::Control* control);

  // The Par… pointers are looked up from a model, so a new model needs them looked up again, as
  // InicjujMapeKorekcji does for the correction map.
  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process();

  // Views and playback.
  void ShowWidokMap();
  bool ShowWidokOdchylki();
  void PokazKontrolkiWidoku2D(bool visible);
  void UstawPrzyciskiWidoku3D();
  void ShowStanZbieraniaMapy();
  void SaveMapyToStruktura(TStrukturaPlikuOscyloskopu_VexoOscV2_v2* structure);
  void StartOdtwarzania(TStrukturaPlikuOscyloskopu* structure);
  void StopOdtwarzania();
  void RysujPunktyMapy(charts::Point3DSeries* series, const std::vector<double>& x, const std::vector<double>& y);
  // A copy of the twelve control points' pointers; the points stay here.
  std::vector<TLibPunktNaLinii*> GetPunktyMnoznika() const;
  void SaveSettings(vexo::IniFile& ini) override;
  void LoadSettings(vexo::IniFile& ini) override;

  // The periodic refresh's parts.
  void ResetMapyBenzyny();
  void ResetMapyGazu();
  void OdswiezMapeBenzyny();
  void OdswiezMapeGazu();
  void OdswiezWskaznik();
  void PrzygotujWykresy3D();

  // The multiplier curve.
  void OdswiezMnoznik();
  void OdswiezPunktyMnoznika();
  void ZapiszMnoznik();
  void ZapiszPunktyMnoznika();

  // Fitting.
  void AproksymujMapeBenzyny();
  void AproksymujMapeGazu();
  void Aproksymuj(const std::vector<double>& x, const std::vector<double>& y, std::vector<double>& sampleX,
                  std::vector<double>& sampleY);
  static void ZnajdzMinMax(const std::vector<double>& values, double& minimum, double& maximum);
  void ObliczOdchylke();

  // The correction map.
  TEditableMap_v2* GetMapaKorekcji() const { return MapaKorekcji.get(); }
  // Rebuilds the correction surface with its full count of points and fetches its parameters. It
  // also accepts a null model, which leaves these parameters null and the surface on the fixed
  // grid.
  void InicjujMapeKorekcji();
  // Tells an outside change of the map from the echo of its own write by WlasnyZapisMapyKorekcji,
  // and follows the live values and the axes as well.
  void ProcessMapaKorekcji();
  void UstawPunktyOdniesienia();
  void UstawOsieMapyKorekcji();
  void UstawEtykietyOsiZ();
  void KolorujMapeKorekcji();
  // Gives an index from 0 to 2e, where e is half the palette's size rounded down, so the palette
  // needs an odd size: 21 colours give 0 to 20 with 10 for zero. top must differ from bottom, as
  // their difference is a divisor.
  static int GetIndeksKoloru(const std::vector<vcl::TColor>& paleta, double value, double top, double bottom);
  void RysujZaznaczenie();
  // Copies the points' values into the parameter and reads back what it kept. The timer calls it
  // after a pause in editing.
  void ZapiszMapeKorekcji();
  void UstawWskaznik3D();

  // Editing.
  int ZnajdzPunktPodMysza(charts::SurfaceSeries* surface, int w, int x, int y);
  // With afterRepaint set, the mouse is not checked against the chart's area and showing a hint
  // asks for no new repaint.
  void RysujPodpowiedzMyszy(int x, int y, bool afterRepaint);
  // Clears what is held locally of the petrol map. The button's own handler merely sends the erase
  // packet and leaves this step to be called separately.
  void MapaBenzynySkasowana();

  void OdswiezCharsetWykresu();
  void ChartMapResize(QObject* sender);

  TNotifyEventList PokazanieMapy;

  // What the view switch and the tests reach.
  const WykresMapControls& Controls() const { return c_; }
  T3DViewChanger& ZmianaWidoku() { return *ZmianaWidoku_; }
  TLibLinia& GetLiniaMnoznika() { return *LiniaMnoznika; }
  TLibPunktNaLinii* GetAktywnyPunkt() const { return AktywnyPunkt; }
  bool IsOdtwarzanie() const { return Odtwarzanie; }
  const std::vector<vcl::TColor>& GetPaletaKorekcji() const { return PaletaKorekcji; }
  const std::vector<double>& GetAproksymacjaBenzY() const { return AproksymacjaBenzY; }
  const std::vector<double>& GetAproksymacjaGazY() const { return AproksymacjaGazY; }
  int GetPierwszaProbkaBenz() const { return PierwszaProbkaBenz; }
  int GetOstatniaProbkaBenz() const { return OstatniaProbkaBenz; }
  void SetMapaBenz(std::vector<double> x, std::vector<double> y);
  void SetMapaGaz(std::vector<double> x, std::vector<double> y);
  // Where the hint's box starts, already shifted below the mouse; both coordinates are −1 while no
  // hint is shown.
  QPoint GetKursor() const { return {KursorX, KursorY}; }
  // The mouse hint's text, made from the cell's value each time it is drawn,
  // so it follows an edit of that cell; empty while no hint is shown.
  QString GetTekstKursora() const;
  bool GetPokazKursorMyszy() const { return PokazKursorMyszy; }
  // Sets the flag without asking for a repaint: the next drawing leaves the hint out, and the next
  // mouse move over the surface forgets its place.
  void SetPokazKursorMyszy(bool show) { PokazKursorMyszy = show; }

  // Series of the chart, by the names of the design.
  charts::Point3DSeries* WykresMapaBenz = nullptr;
  charts::Point3DSeries* WykresMapaBenzAproksymacja = nullptr;
  charts::Point3DSeries* WykresMapaBenz_3Dpoint = nullptr;
  charts::SurfaceSeries* WykresMapaBenz_3Dsurface = nullptr;
  charts::SurfaceSeries* WykresMapaWarunkowZebraniaBottom_3Dsurface = nullptr;
  charts::SurfaceSeries* WykresMapaWarunkowZebraniaTop_3Dsurface = nullptr;
  charts::Point3DSeries* WykresMapaGaz = nullptr;
  charts::Point3DSeries* WykresMapaGazAproksymacja = nullptr;
  charts::Point3DSeries* WykresMapaGaz_3Dpoint = nullptr;
  charts::SurfaceSeries* WykresMapaGaz_3Dsurface = nullptr;
  charts::SurfaceSeries* WykresMapaOdchylka_3Dsurface = nullptr;
  // The three marker lines need two points each, the ends of a line parallel to one axis. They
  // cross at the live position.
  charts::Point3DSeries* WykresMapa_3DwskaznikX = nullptr;
  charts::Point3DSeries* WykresMapa_3DwskaznikY = nullptr;
  charts::Point3DSeries* WykresMapa_3DwskaznikZ = nullptr;
  charts::Point3DSeries* WykresMnoznik = nullptr;
  charts::Point3DSeries* WykresOdchylka = nullptr;
  charts::Point3DSeries* WykresOsOdchylki = nullptr;
  charts::Point3DSeries* WykresPunktyMnoznika = nullptr;
  charts::Point3DSeries* WykresPunktMnoznikaAktywny = nullptr;
  charts::Point3DSeries* WykresWskaznik = nullptr;
  charts::Point3DSeries* WykresWskaznikX = nullptr;
  charts::Point3DSeries* WykresWskaznikY = nullptr;
  charts::Point3DSeries* Wykres3DOsZLabel = nullptr;
  charts::Point3DSeries* Wykres3DOsZLinia = nullptr;
  // Must hold exactly kKomorkiKorekcji points in row order. With another count the recolouring and
  // the move to the controller's axes are skipped, and an index found here is used directly in
  // PunktyMapyKorekcji.
  charts::SurfaceSeries* Wykres3DMapaKorekcji = nullptr;
  // The live marker on the correction surface, a single point. The space key takes the cell to
  // select from its position.
  charts::Point3DSeries* Wykres3DWskaznik = nullptr;
  charts::Point3DSeries* Wykres3DZaznaczenie = nullptr;
  charts::Point3DSeries* WykresMapaBenz_3Dwskaznik = nullptr;
  charts::Point3DSeries* WykresMapaGaz_3Dwskaznik = nullptr;

  // Parameters the view switch reads.
  TAVirtualVexoScalarParam* Par173 = nullptr;
  TAVirtualVexoScalarParam* Par1310 = nullptr;
  // The shared pointer keeps the model alive while the plain parameter pointers taken from it are
  // in use.
  boost::shared_ptr<TAVirtualVexo> VirtualVexo;
  bool EdycjaDozwolona = true;
  // True puts the depth labels at the correction map's greatest x and at the height of the
  // multiplier's last sample; false puts them at the bottom axis maximum and height 0.
  bool PozycjaEtykietOsiZ = true;
  double OdchylkaMin = -50.0;
  double OdchylkaMax = 50.0;
  bool PokazKursorMyszy = true;
  T3DChartSeriesObiektSzarujacy SzarzenieMnoznika;
  T3DChartSeriesObiektSzarujacy SzarzeniePunktowMnoznika;
  // Keeps the surface's own colours while it is shown grey. They have to be saved again after each
  // recolouring, or a later restore would bring back old ones.
  T3DChartSeriesObiektSzarujacyPrzezValueColor SzarzenieMapyKorekcji;

 private:
  void PrzygotujWykres();
  void UstawTekstyPrzyciskow();
  void WybierzWidokZastepczy();
  void PodlaczMnoznik();
  void WczytajMnoznik();
  void WczytajPunktyMnoznika();
  void OdswiezMapy3D();
  void OdswiezMapeBenzyny3D();
  void KolorujWarunkiZebrania();
  void OdswiezMapeGazu3D();
  bool Changed3DMarker() const;
  void RysujKomorkiWarunku(charts::SurfaceSeries* surface, vcl::TColor color, QPainter& painter);
  // Recolours the surface and leaves it grey if it was grey before.
  void PrzebarwZachowujacSzarosc();
  void ApplicationTick();
  // The petrol-map erase handler leaves the bound model's erase packet.
  void OdlaczKasowanieMapyBenzyny();

  // Handlers.
  void LiniaMnoznikaZmieniona();
  void RestartZapisuMnoznika();
  void RestartZapisuPunktowMnoznika();
  // Called after an edit of the map. It starts the waiting time again, so a run of quick key
  // presses ends in one write.
  void RestartZapisuMapyKorekcji();
  void ZapiszMnoznikTimer(void* sender);
  void ZapiszPunktyMnoznikaTimer(void* sender);
  void ZapiszMapeKorekcjiTimer(void* sender);
  void KolorujMapeKorekcjiRefresh(void* sender);
  void RysujZaznaczenieRefresh(void* sender);
  void OdswiezPunktyMnoznikaEvent(void* sender);
  void ChartMapClickBackground(QObject* sender, vcl::MouseButton button, vcl::ShiftState shift, int x, int y);
  void ChartMapClickSeries(QObject* sender, charts::Series3D* series, int index, vcl::MouseButton button,
                           vcl::ShiftState shift, int x, int y);
  void KlawiaturaWykresuMapaKeyDown(QObject* sender, int& key, vcl::ShiftState shift);
  void KlawiaturaWykresuMapa3DKeyDown(QObject* sender, int& key, vcl::ShiftState shift);
  void KlawiaturaWykresuMapa3DObrotKeyDown(QObject* sender, int& key, vcl::ShiftState shift);
  void KlawiaturaWykresuMapaEnter();
  void KlawiaturaWykresuMapaExit();
  void KlawiaturaWykresuMapa3DEnter();
  void KlawiaturaWykresuMapa3D_2Enter();
  void KlawiaturaWykresuMapa3DExit();
  void KlawiaturaWykresuMapa3DObrotEnter();
  void KlawiaturaWykresuMapa3DObrotExit();
  // Has to run after ChartMapMouseDown for the same press, because that handler clears the drag
  // and the range which this one starts.
  void Wykres3DMapaKorekcjiClick(QObject* sender, vcl::MouseButton button, vcl::ShiftState shift, int x, int y);
  void ChartMapMouseDown(QObject* sender, vcl::MouseButton button, vcl::ShiftState shift, int x, int y);
  void ChartMapMouseMove(QObject* sender, vcl::ShiftState shift, int x, int y);
  void ChartMapMouseUp(QObject* sender, vcl::MouseButton button, vcl::ShiftState shift, int x, int y);
  void ChartMapAfterDraw(QPainter& painter);
  void ChartMapBeforeDrawSeries();
  void ButtonKasujMapeBenzClick(QObject* sender);
  void ButtonKasujMapeGazClick(QObject* sender);
  void ButtonKasujMapeOdObrotowClick(QObject* sender);
  void Button3DViewClick(QObject* sender);
  void ButtonShowBenzClick(QObject* sender);
  void ButtonShowGazClick(QObject* sender);
  void ButtonShowOdchylkaClick(QObject* sender);
  void ButtonShowMapaClick(QObject* sender);
  void ButtonShowStanClick(QObject* sender);
  void WybierzPrzyciskWidoku(vcl::SpeedButton* pressed);
  void FocusKlawiatury(maps::KeyCatchEdit* edit);

  friend class T3DViewChanger;

  // Set just before the map is written to its parameter and cleared once the change has been
  // processed. While it is set, the points keep their own finer values instead of being reloaded.
  bool WlasnyZapisMapyKorekcji = false;
  bool WlasnyZapisMnoznika = false;
  bool WlasnyZapisPunktowMnoznika = false;
  // ZapiszMapeKorekcji switches it off, so it fires once per pause in editing and does not repeat.
  TImprovedVCLTimer TimerZapisuMapyKorekcji;
  TImprovedVCLTimer TimerZapisuMnoznika;
  TImprovedVCLTimer TimerZapisuPunktowMnoznika;
  WykresMapControls c_;
  // Null when the bound model is not of this type; the erase buttons then send nothing.
  TVexo_v2* Vexo_v2 = nullptr;
  bool Zainicjowany = false;
  bool Odtwarzanie = false;
  TAVirtualVexoScalarParam* Par705 = nullptr;
  TAVirtualVexoScalarParam* Par706 = nullptr;
  TAVirtualVexoScalarParam* Par1010 = nullptr;
  TAVirtualVexoScalarParam* Par1051 = nullptr;
  std::unique_ptr<TLibLinia> LiniaMnoznika;
  TLibPunktNaLinii* AktywnyPunkt = nullptr;
  // Holds the active control point while the curve's keyboard edit is without focus, so that the
  // same point is active again on return.
  TLibPunktNaLinii* ZapamietanyPunkt = nullptr;
  std::vector<std::unique_ptr<TLibPunktNaLinii>> PunktyMnoznika;
  TAVirtualVexoScalarParam* Par405 = nullptr;
  TAVirtualVexoScalarParam* Par45x[10] = {};
  double KrokAproksymacji = 0.1;
  bool MoznaAproksymowacBenz = false;
  std::vector<double> MapaBenzX;
  std::vector<double> MapaBenzY;
  int PierwszaProbkaBenz = 0;
  int OstatniaProbkaBenz = 0;
  std::vector<double> AproksymacjaBenzX;
  std::vector<double> AproksymacjaBenzY;
  bool MoznaAproksymowacGaz = false;
  std::vector<double> MapaGazX;
  std::vector<double> MapaGazY;
  int PierwszaProbkaGaz = 0;
  int OstatniaProbkaGaz = 0;
  std::vector<double> AproksymacjaGazX;
  std::vector<double> AproksymacjaGazY;
  TAVirtualVexoScalarParam* Par1001 = nullptr;
  TAVirtualVexoScalarParam* Par1030 = nullptr;
  TAVirtualVexoScalarParam* Par1210 = nullptr;
  std::unique_ptr<TEditableMap_v2> MapaKorekcji;
  // The map's points in row order, kKomorkiKorekcji of them. Loading and writing index them
  // without checking the size.
  std::vector<TEditableMapPoint*> PunktyMapyKorekcji;
  // The middle entry stands for a correction of zero, lower entries for negative and higher ones
  // for positive values.
  std::vector<vcl::TColor> PaletaKorekcji;
  // True from a left click on the surface until the button is released; mouse moves shift the
  // map's cursor in that time.
  bool Przeciaganie = false;
  // Remembers which of the two surface keyboard edits had focus last, so a click on the surface
  // returns the focus to that one.
  bool EdycjaPowierzchni = true;
  TGfxRefreshTimer OdswiezanieKolorow;
  TGfxRefreshTimer OdswiezanieZaznaczenia;
  // Pixels by which the hint is drawn below the mouse, so the pointer does not cover it.
  int PrzesuniecieKursora = 20;
  // A value below zero means that no hint is shown; RysujPodpowiedzMyszy sets both coordinates and
  // PunktKursora together.
  int KursorX = -1;
  int KursorY = -1;
  // The surface point the mouse hint tells about; −1 when none.
  int PunktKursora = -1;
  std::vector<vcl::Control*> KontrolkiWidoku2D;
  int SzerokoscPrzycisku = 0;
  TVXPar_template3DMap* MapaBenz3D = nullptr;
  TVXPar_template3DMap* MapaGaz3D = nullptr;
  bool EdycjaMapy3D = false;
  TAVirtualVexoScalarParam* Par720 = nullptr;
  // The Wskaznik pointers feed the markers of the 3-D maps. They are kept apart from Par1001 and
  // Par1030, which place the marker on the correction surface.
  TAVirtualVexoScalarParam* Par1030Wskaznik = nullptr;
  TAVirtualVexoScalarParam* Par1051Wskaznik = nullptr;
  TAVirtualVexoScalarParam* Par1001Wskaznik = nullptr;
  TAVirtualVexoScalarParam* Par1232 = nullptr;
  // Erasing the petrol map zeroes this parameter and, if it is there, Par1361 and the first value
  // of Par1362.
  TAVirtualVexoScalarParam* Par1360 = nullptr;
  TAVirtualVexoScalarParam* Par1361 = nullptr;
  TAVirtualVexoScalarParam* Par1362 = nullptr;
  boost::shared_ptr<T3DViewChanger> ZmianaWidoku_;
  // Set while a model is being bound: the changes of the curve and the
  // correction map run no application tick then.
  bool binding_ = false;
};
