// The oscilloscope's playback of recordings: opening an ".osc" or a recorder
// file, filling the chart from it, the playback model the cursor writes
// into, the recorder file's window and the return to live mode.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "core/foundation/ScopeExit.h"
#include "core/link/AVirtualVexo.h"
#include "core/oscilloscope/CzytnikPlikuOscyloskopu.h"
#include "core/oscilloscope/RecordingBound.h"
#include "core/oscilloscope/StrukturaPlikuOscyloskopu_v1.h"
#include "core/oscilloscope/StrukturaPlikuRejestratora_v1_0.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/gen4/KontrolerVexo_v4.h"
#include "platform/system/FreedMemory.h"
#include "ui/charts/Chart.h"
#include "ui/charts/CursorTool.h"
#include "ui/charts/Series.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/foundation/EngineText.h"
#include "ui/oscilloscope/GuiOscyloskop.h"
#include "ui/vcl/Screen.h"
#include "ui/vcl/ScrollBar.h"

namespace osc = vexo::oscilloscope;

namespace vexo::oscilloscope {

namespace {

// Loads recorded channels into the keepers of the channel list.
class ChannelLoader {
 public:
  explicit ChannelLoader(const std::vector<TOpiekunWykresu*>& keepers) : keepers_(keepers) {}
  void Values(int keeper, const std::vector<double>& values) const { keepers_.at(keeper)->LoadValues(values); }
  void Bytes(int keeper, const std::vector<std::uint8_t>& values) const { keepers_.at(keeper)->LoadByteValues(values); }
  // Only the samples whose validity byte is 1; a gap at every other.
  void Valid(int keeper, const std::vector<double>& values, const std::vector<std::uint8_t>& validity) const {
    static_cast<TOpiekunWykresuOBD&>(*keepers_.at(keeper)).LoadValuesWithValidity(values, validity);
  }
  void ValidBytes(int keeper, const std::vector<std::uint8_t>& values,
                  const std::vector<std::uint8_t>& validity) const {
    static_cast<TOpiekunWykresuOBD&>(*keepers_.at(keeper)).LoadByteValuesWithValidity(values, validity);
  }

 private:
  const std::vector<TOpiekunWykresu*>& keepers_;
};

// The first family: one petrol and one gas injection time.
void LoadFirstFamily(const ChannelLoader& load, TStrukturaPlikuOscyloskopu& s) {
  if (auto* v = dynamic_cast<TStrukturaPlikuOscyloskopu_v1_10*>(&s)) {
    load.Values(kWykresPracaNaGazie, v->onGas);
    load.Values(kWykresRPM, v->rpm);
    load.Values(kWykresCisnGazu, v->gasPressure);
    load.Values(kWykresCisnMAP, v->mapPressure);
    load.Values(kWykresLambda1, v->lambda1);
    load.Values(kWykresZasilanie, v->supplyVoltage);
    load.Values(kWykresCzasBenz1, v->petrolTime1);
    load.Values(kWykresCzasGaz1, v->gasTime1);
    load.Values(kWykresTempGazu, v->gasTemperature);
    load.Values(kWykresTempReduktora, v->reducerTemperature);
  }
  if (auto* v = dynamic_cast<TStrukturaPlikuOscyloskopu_v1_11*>(&s)) load.Values(kWykresLambda2, v->lambda2);
  if (auto* v = dynamic_cast<TStrukturaPlikuOscyloskopu_v1_15*>(&s))
    load.Values(kWykresPodgrzewanieWlaczone, v->heatingOn);
}

// The second family's channels of the controller's own signals: the 26 of
// its first version and the engine load of version 4.
void LoadSecondFamily(const ChannelLoader& load, TStrukturaPlikuOscyloskopu_VexoOscV2_v2& s) {
  using V2 = TStrukturaPlikuOscyloskopu_VexoOscV2_v2;
  static constexpr std::pair<int, std::vector<double> V2::*> kV2Channels[] = {
      {kWykresPracaNaGazie, &V2::onGas},      {kWykresRPM, &V2::rpm},
      {kWykresCisnGazu, &V2::gasPressure},    {kWykresCisnMAP, &V2::mapPressure},
      {kWykresLambda1, &V2::lambda1},         {kWykresZasilanie, &V2::supplyVoltage},
      {kWykresCzasBenz1, &V2::petrolTime1},   {kWykresCzasBenz2, &V2::petrolTime2},
      {kWykresCzasBenz3, &V2::petrolTime3},   {kWykresCzasBenz4, &V2::petrolTime4},
      {kWykresCzasBenz5, &V2::petrolTime5},   {kWykresCzasBenz6, &V2::petrolTime6},
      {kWykresCzasBenz7, &V2::petrolTime7},   {kWykresCzasBenz8, &V2::petrolTime8},
      {kWykresCzasGaz1, &V2::gasTime1},       {kWykresCzasGaz2, &V2::gasTime2},
      {kWykresCzasGaz3, &V2::gasTime3},       {kWykresCzasGaz4, &V2::gasTime4},
      {kWykresCzasGaz5, &V2::gasTime5},       {kWykresCzasGaz6, &V2::gasTime6},
      {kWykresCzasGaz7, &V2::gasTime7},       {kWykresCzasGaz8, &V2::gasTime8},
      {kWykresTempGazu, &V2::gasTemperature}, {kWykresTempReduktora, &V2::reducerTemperature},
      {kWykresLambda2, &V2::lambda2},         {kWykresPodgrzewanieWlaczone, &V2::heatingOn},
  };
  for (const auto& [keeper, field] : kV2Channels) load.Values(keeper, s.*field);
  if (auto* v = dynamic_cast<TStrukturaPlikuOscyloskopu_VexoOscV2_v4*>(&s))
    load.Values(kWykresObciazenie, v->engineLoad);
}

// The OBD channels of versions 5 to 8; true when the recording carries OBD
// data. Version 5 has no validity field, so its OBD data counts whole; from
// version 6 on the OBD-data-valid field gaps the samples and says whether
// any is valid.
bool LoadObdChannels(const ChannelLoader& load, TStrukturaPlikuOscyloskopu& s) {
  bool obd = false;
  auto* v5 = dynamic_cast<TStrukturaPlikuOscyloskopu_VexoOscV2_v5*>(&s);
  auto* v6 = dynamic_cast<TStrukturaPlikuOscyloskopu_VexoOscV2_v6*>(&s);
  if (v5 && !v6) {
    load.Values(kWykresOBD_IloscBledow, v5->obdErrorCount);
    load.Values(kWykresOBD_STFT_B1, v5->obdStftB1);
    load.Values(kWykresOBD_LTFT_B1, v5->obdLtftB1);
    load.Values(kWykresOBD_Obroty, v5->obdRpm);
    load.Values(kWykresSTFT_B1, v5->stftB1);
    load.Values(kWykresLTFT_B1, v5->ltftB1);
    obd = true;
  }
  if (v6) {
    const auto& a = v6->obdActive;
    load.Valid(kWykresOBD_IloscBledow, v6->obdErrorCount, a);
    load.Valid(kWykresOBD_STFT_B1, v6->obdStftB1, a);
    load.Valid(kWykresOBD_LTFT_B1, v6->obdLtftB1, a);
    load.Valid(kWykresOBD_Obroty, v6->obdRpm, a);
    load.Valid(kWykresSTFT_B1, v6->stftB1, a);
    load.Valid(kWykresLTFT_B1, v6->ltftB1, a);
    load.Bytes(kWykresOBD_Aktywnosc, a);
    if (v6->WasObdActive()) obd = true;
    load.Valid(kWykresOBD_STFT_B2, v6->obdStftB2, a);
    load.Valid(kWykresOBD_LTFT_B2, v6->obdLtftB2, a);
    load.Valid(kWykresSTFT_B2, v6->stftB2, a);
    load.Valid(kWykresLTFT_B2, v6->ltftB2, a);
  }
  if (auto* v = dynamic_cast<TStrukturaPlikuOscyloskopu_VexoOscV2_v7*>(&s)) {
    load.Valid(kWykresOBD_PetlaZamknieta, v->obdClosedLoop, v->obdActive);
  }
  if (auto* v = dynamic_cast<TStrukturaPlikuOscyloskopu_VexoOscV2_v8*>(&s)) {
    load.Valid(kWykresOBD_KorekcjaWypadkowa_B1, v->obdTotalCorrectionB1, v->obdActive);
    load.Valid(kWykresOBD_KorekcjaWypadkowa_B2, v->obdTotalCorrectionB2, v->obdActive);
  }
  return obd;
}

// Versions 9 to 14: the channels of the NDR4 adaptation mode, valid where
// the adaptation-mode flag is 1, and the reducer-emptying state.
void LoadAdaptationChannels(const ChannelLoader& load, TStrukturaPlikuOscyloskopu& s) {
  if (auto* v = dynamic_cast<TStrukturaPlikuOscyloskopu_VexoOscV2_v9*>(&s)) {
    load.Valid(kWykresNDR4_STFT, v->ndr4Stft, v->ndr4Active);
    load.Bytes(kWykresOproznianieWlaczone, v->reducerEmptyingOn);
  }
  if (auto* v = dynamic_cast<TStrukturaPlikuOscyloskopu_VexoOscV2_v10*>(&s)) {
    load.Valid(kWykresNDR4_Odchylka, v->ndr4Deviation, v->ndr4Active);
  }
  if (auto* v = dynamic_cast<TStrukturaPlikuOscyloskopu_VexoOscV2_v11*>(&s)) {
    load.ValidBytes(kWykresNDR4_WymuszonaPracaNaBenzynie, v->ndr4ForcedPetrol, v->ndr4Active);
  }
  if (auto* v = dynamic_cast<TStrukturaPlikuOscyloskopu_VexoOscV2_v12*>(&s)) {
    load.ValidBytes(kWykresNDR4_OdchylkaPoprawna, v->ndr4DeviationCorrect, v->ndr4Active);
  }
  if (auto* v = dynamic_cast<TStrukturaPlikuOscyloskopu_VexoOscV2_v13*>(&s)) {
    load.ValidBytes(kWykresNDR4_wTrybieOpenLoop, v->ndr4OpenLoop, v->ndr4Active);
  }
  if (auto* v = dynamic_cast<TStrukturaPlikuOscyloskopu_VexoOscV2_v14*>(&s)) {
    load.ValidBytes(kWykresNDR4_OczekiwanieNaRozgrzanieSilnika, v->ndr4WaitingForWarmUp, v->ndr4Active);
  }
}

// The samples of a recorder file as the chart counts them.
int SampleCount(unsigned records) {
  return static_cast<int>(std::min<unsigned>(records, std::numeric_limits<int>::max()));
}

}  // namespace

}  // namespace vexo::oscilloscope

// --- Playback --------------------------------------------------------------

bool TGuiOscyloskop::LoadFromFile(const std::string& name) {
  if (!MoznaWczytac) return false;
  MoznaWczytac = false;
  std::error_code error;
  if (!std::filesystem::exists(name, error) || std::filesystem::is_directory(name, error)) {
    vcl::Screen::SetCursor(vcl::Cursor::Default);
    MoznaWczytac = true;
    return false;
  }
  vcl::Screen::SetCursor(vcl::Cursor::HourGlass);
  bool result = false;
  try {
    if (Odtwarzanie) FireEvents(EventsStopOdtwarzania);
    StrukturaRejestratora = nullptr;
    if (CzytnikRejestratora.Open(name)) {
      TStrukturaPlikuOscyloskopu* structure = CzytnikRejestratora.GetStruktura();
      auto* recorder = dynamic_cast<TStrukturaPlikuRejestratora_v1_0*>(structure);
      if (recorder && recorder->GetRecordCount() > osc::kMaxShownSamples) {
        // The chart's time base would hold a point for every record: a file
        // longer than the oscilloscope shows is told of and let go unshown.
        osc::ShowRecordingTooLong();
        CzytnikRejestratora.Close();
      } else if (structure) {
        Odtwarzanie = true;
        ShowStruktura(structure);
        if (map_chart_) map_chart_->StopOdtwarzania();
        result = true;
        // A file found unreadable while it was being shown is left only
        // now that it is shown whole, so that leaving it undoes all of it.
        if (leave_after_show_) {
          leave_after_show_ = false;
          StopOdtwarzania();
          result = false;
        }
      }
    } else {
      TCzytnikPlikuOscyloskopu reader;
      if (reader.LoadFromFile(name) && reader.GetStruktura()) {
        Odtwarzanie = true;
        ShowStruktura(reader.GetStruktura());
        if (map_chart_) map_chart_->StartOdtwarzania(*reader.GetStruktura());
        result = true;
      }
    }
  } catch (...) {
    vcl::Screen::SetCursor(vcl::Cursor::Default);
    MoznaWczytac = true;
    throw;
  }
  vcl::Screen::SetCursor(vcl::Cursor::Default);
  MoznaWczytac = true;
  return result;
}

bool TGuiOscyloskop::LoadOscStructure(TStrukturaPlikuOscyloskopu* structure) {
  const osc::ChannelLoader load(Opiekunowie);
  if (auto* first = dynamic_cast<TStrukturaPlikuOscyloskopu_v1_10*>(structure)) {
    ZakresProbek = static_cast<int>(first->onGas.size());
    osc::LoadFirstFamily(load, *structure);
  }
  auto* second = dynamic_cast<TStrukturaPlikuOscyloskopu_VexoOscV2_v2*>(structure);
  if (!second) return false;
  ZakresProbek = static_cast<int>(second->onGas.size());
  osc::LoadSecondFamily(load, *second);
  const bool obd = osc::LoadObdChannels(load, *structure);
  osc::LoadAdaptationChannels(load, *structure);
  return obd;
}

void TGuiOscyloskop::ShowStruktura(TStrukturaPlikuOscyloskopu* structure) {
  showing_ = true;
  leave_after_show_ = false;
  const vexo::ScopeExit shown([this] { showing_ = false; });
  LiveWlaczony = false;
  ResetWidoku();
  ChartOscyloskop->SetTitleVisible(true);
  ChartOscyloskop->SetTitle(vexo::ToQString(structure->fileName));
  ButtonZmniejsz->SetEnabled(true);
  ButtonZwieksz->SetEnabled(true);
  KursorOscyloskopu->SetActive(false);
  ClearWykresy();
  for (TOpiekunWykresu* keeper : Opiekunowie) keeper->StopOdtwarzania();
  VirtualVexoOdtwarzania.reset();
  bool obd = LoadOscStructure(structure);
  boost::shared_ptr<TAVirtualVexo> playback;
  if (auto* recorder = dynamic_cast<TStrukturaPlikuRejestratora_v1_0*>(structure)) {
    StrukturaRejestratora = recorder;
    boost::shared_ptr<TVexo_v2> model = recorder->GetModel();
    // Generation 4 on, controller type 6 carries OBD data.
    if (model && model->GetKontroler() && dynamic_cast<TKontrolerVexo_v4*>(model->GetKontroler()) &&
        model->GetKontroler()->GetTypSterownika() == 6) {
      obd = true;
    }
    SetVirtualVexo(model);
    ZakresProbek = osc::SampleCount(recorder->GetRecordCount());
    ScrollBarChange(nullptr);
    playback = model;
  } else if (services_.createPlaybackModel) {
    boost::shared_ptr<TVexo_v2> model = services_.createPlaybackModel();
    if (model && model->GetKontroler()) model->GetKontroler()->SetBootloaderType();
    playback = model;
  }
  VirtualVexoOdtwarzania = playback;
  Opiekun(osc::kWykresFakeLine).LoadValues(std::vector<double>(static_cast<std::size_t>(std::max(0, ZakresProbek))));
  ScrollBar->SetMin(0);
  ScrollBar->SetVisible(true);
  SetScrollMax(std::max(0, ZakresProbek - SzerokoscOkna));
  ScrollBarChange(nullptr);
  for (TOpiekunWykresu* keeper : Opiekunowie) keeper->StartOdtwarzania(VirtualVexoOdtwarzania);
  KursorOscyloskopu->SetActive(true);
  if (search_) {
    search_->SetVirtualVexo(VirtualVexoOdtwarzania);
    search_->ClearWyniki();
  }
  FireEvents(EventsStartOdtwarzania);
  // The search buttons show with the others, unless a click on the chart
  // has hidden them all.
  if (!ButtonPlay->isHidden()) SetSearchButtonsVisible(true);
  if (obd) FireEvents(EventsDaneOBD);
  if (StrukturaRejestratora) FireEvents(EventsPlikRejestratora);
}

void TGuiOscyloskop::LoadOknoRejestratora() {
  const int w = WindowSamples();
  if (!StrukturaRejestratora) return;
  std::error_code error;
  if (!std::filesystem::exists(StrukturaRejestratora->sourceFileName, error)) {
    LeaveUnreadableRecording();
    return;
  }
  ClearWykresy();
  const int p = ScrollBar->GetPosition();
  bool unreadable = false;
  try {
    for (int i = 0; i < w; ++i) {
      const auto index = static_cast<unsigned>(p + i);
      if (StrukturaRejestratora->ReadRecord(index)) {
        AddPunkty(p + i);
        continue;
      }
      // The window ends where the records end, also where the records lie
      // farther apart than the recorded generation's frames and the count
      // reaches beyond them; records are lost only from a file that has
      // become shorter while shown.
      unreadable = StrukturaRejestratora->IsCutShort();
      break;
    }
  } catch (...) {
    unreadable = true;
  }
  // Nothing more can be shown of the file: back to the live chart, without
  // a message.
  if (unreadable) LeaveUnreadableRecording();
}

void TGuiOscyloskop::LeaveUnreadableRecording() {
  if (showing_) {
    leave_after_show_ = true;
    return;
  }
  StopOdtwarzania();
}

void TGuiOscyloskop::SetPozycja(double x) {
  const int w = WindowSamples();
  SetScrollPosition(static_cast<int>(x - w * 0.5));
  KursorOscyloskopu->SetXValue(x);
  ScrollBarChange(nullptr);
  ZmianaPozycji(x);
}

void TGuiOscyloskop::ZmianaPozycji(double x) {
  for (TOpiekunWykresu* keeper : Opiekunowie) keeper->SetPozycja(x);
  if (VirtualVexoOdtwarzania) VirtualVexoOdtwarzania->Process();
  FireEvents(EventsZmianaPozycji);
}

bool TGuiOscyloskop::SetProbkaSzukania(int i) {
  if (StrukturaRejestratora) {
    // A record the file no longer holds leaves the model at the last one
    // read; the search must not take those values for this sample.
    if (!StrukturaRejestratora->ReadRecord(static_cast<unsigned>(std::max(0, i)))) return false;
    if (VirtualVexoOdtwarzania) VirtualVexoOdtwarzania->Process();
    return true;
  }
  for (TOpiekunWykresu* keeper : Opiekunowie) keeper->SetPozycja(i);
  return true;
}

bool TGuiOscyloskop::SetProbkaSzukaniaBezOdswiezania(int i, const std::vector<TOpiekunWykresu*>& czytane) {
  if (!StrukturaRejestratora) return SetProbkaSzukania(i);
  return PlaceSearchRecord(*StrukturaRejestratora, static_cast<unsigned>(std::max(0, i)), czytane);
}

int TGuiOscyloskop::GetLiczbaProbek() {
  if (StrukturaRejestratora) return osc::SampleCount(StrukturaRejestratora->GetRecordCount());
  charts::Series* time_base = Opiekun(osc::kWykresFakeLine).Wykres;
  return time_base ? time_base->Count() : 0;
}

void TGuiOscyloskop::StopOdtwarzania() {
  if (!Odtwarzanie) return;
  Odtwarzanie = false;
  SetTrybLive();
  if (map_chart_) map_chart_->StopOdtwarzania();
}

void TGuiOscyloskop::SetTrybLive() {
  LiveWlaczony = true;
  KursorOscyloskopu->SetActive(false);
  ChartOscyloskop->SetTitleVisible(false);
  ChartOscyloskop->SetTitle(QString());
  ButtonZmniejsz->SetEnabled(false);
  ButtonZwieksz->SetEnabled(false);
  ScrollBar->SetVisible(false);
  if (StrukturaRejestratora) {
    StrukturaRejestratora = nullptr;
    CzytnikRejestratora.Close();
  }
  ResetWidoku();
  for (TOpiekunWykresu* keeper : Opiekunowie) keeper->StopOdtwarzania();
  FireEvents(EventsZmianaPozycji);
  VirtualVexoOdtwarzania.reset();
  ClearWykresy();
  boost::shared_ptr<TAVirtualVexo> current = services_.currentModel ? services_.currentModel() : nullptr;
  SetVirtualVexo(current);
  FireEvents(EventsStopOdtwarzania);
  SetSearchButtonsVisible(false);
  // The recording's points are gone: the process gives their memory back.
  platform::ReturnFreedMemory();
}

void TGuiOscyloskop::ButtonEjectClick(QObject*) {
  const std::string name = ChooseRecording(false);
  if (!name.empty()) LoadFromFile(name);
}

void TGuiOscyloskop::FireEvents(TNotifyEventList& events) {
  events.Fire(nullptr);
}
