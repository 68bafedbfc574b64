/*
 * Connects one model parameter to one chart series, in both directions. While live, a keeper reads
 * its parameter and adds scaled points to the series; in playback it finds the point nearest to a
 * position, undoes the scaling and writes the value into the playback model's parameter.
 * Parameters are looked up when a model is attached, so the parameter number has to be set before
 * that. The OBD variant adds null points where its activity condition does not hold, which keeps
 * point indexes equal to sample indexes. PlaceSearchRecord uses the keepers to decide how much of
 * a stored record must be processed.
 */
#include "ui/oscilloscope/OpiekunWykresu.h"

#include <algorithm>
#include <cmath>

#include "core/link/AVirtualVexo.h"
#include "core/oscilloscope/StrukturaPlikuRejestratora_v1_0.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/params/VirtualVexoInternalParam.h"
#include "core/params/VirtualVexoScalarParam.h"
#include "ui/charts/Series.h"

namespace {

// The distance that stands for a missing neighbour.
constexpr double kNoNeighbour = 999999.0;
// The scan for a position starts this many samples before the estimate.
constexpr double kScanBackSamples = 100.0;

}  // namespace

TAVirtualVexoScalarParam* TOpiekunWykresu::ParametrModelu(const boost::shared_ptr<TAVirtualVexo>& model, int number) {
  // An empty model has no parameters.
  if (!model) return nullptr;
  TAVirtualVexoScalarParam* param = nullptr;
  // A failed lookup becomes nullptr, so callers have a single case to test for.
  if (!model->GetScalarParam(number, param)) return nullptr;
  return param;
}

void TOpiekunWykresu::Init() {}

void TOpiekunWykresu::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  VirtualVexo = model;
  // With a number of 0 or less no lookup is made and Parametr keeps its previous value.
  if (NumerParametru > 0) Parametr = ParametrModelu(VirtualVexo, NumerParametru);
}

// Only stores the number. A parameter already bound stays bound until the next SetVirtualVexo or
// StartOdtwarzania.
void TOpiekunWykresu::SetNumerParametru(int number) {
  NumerParametru = number;
}

int TOpiekunWykresu::GetNumerParametru() {
  return NumerParametru;
}

void TOpiekunWykresu::SetVisible(bool visible) {
  if (Wykres != nullptr) Wykres->SetActive(visible);
}

void TOpiekunWykresu::StopOdtwarzania() {
  // The parameter is zeroed while its model is still held.
  if (ParametrOdtwarzania != nullptr) ParametrOdtwarzania->SetFirstValue(0.0);
  // The raw pointers are cleared before the model is released, since dropping the last reference
  // would leave them dangling.
  ParametrOdtwarzania = nullptr;
  DekodowanyParametrOdtwarzania = nullptr;
  Odtwarzanie = false;
  VirtualVexoOdtwarzania.reset();
}

void TOpiekunWykresu::StartOdtwarzania(boost::shared_ptr<TAVirtualVexo> playbackModel) {
  Odtwarzanie = true;
  VirtualVexoOdtwarzania = playbackModel;
  if (NumerParametru > 0) ParametrOdtwarzania = ParametrModelu(VirtualVexoOdtwarzania, NumerParametru);
  // The cast gives null for a missing parameter or one of another class, and DekodujOdtwarzanie
  // then does nothing.
  DekodowanyParametrOdtwarzania = dynamic_cast<TVirtualVexoInternalParam*>(ParametrOdtwarzania);
}

void TOpiekunWykresu::SetPozycja(double x) {
  if (!Odtwarzanie || ParametrOdtwarzania == nullptr) return;
  ParametrOdtwarzania->SetFirstValue(GetWartoscNaPozycji(x));
}

// The index is found in the reference series but applied to this keeper's own, so both need one
// point per sample, nulls included.
double TOpiekunWykresu::GetWartoscNaPozycji(double x) {
  const int index = ZnajdzIndeks(x);
  // A series shorter than the reference (which one point per sample rules
  // out) reads 0.0, and so does a channel drawn at scale 0 (the time base),
  // whose drawn value carries no recorded one.
  if (Wykres == nullptr || index < 0 || index >= Wykres->Count() || Skala == 0.0) return 0.0;
  // The inverse of the drawing formula: at scale 0.025 and offset 2.5, a point drawn at 3.0 reads
  // back as 20.
  return (Wykres->YValue(index) - Przesuniecie) / Skala;
}

double TOpiekunWykresu::GetWartosc() {
  // In playback a missing parameter reads 0.0; there is no fallback to the live value.
  TAVirtualVexoScalarParam* param = Odtwarzanie ? ParametrOdtwarzania : Parametr;
  return param != nullptr ? param->GetFirstValue() : 0.0;
}

void TOpiekunWykresu::DekodujOdtwarzanie() {
  if (Odtwarzanie && DekodowanyParametrOdtwarzania != nullptr) DekodowanyParametrOdtwarzania->DecodeRaw();
}

bool TOpiekunWykresu::ZapisywanyPrzezModel() const {
  // A refresh clears the value-set mark of every parameter before it
  // decodes; the model's own writes during it set the mark again.
  return Odtwarzanie && ParametrOdtwarzania != nullptr && ParametrOdtwarzania->IsValueSet();
}

double TOpiekunWykresu::GetWartoscWykresu() {
  return Wykresowa(GetWartosc());
}

// Unlike GetWartosc, the limits and the step come from the live parameter first, even during
// playback. Without a parameter of the class that has limits, the range is 0 to 1 with a step of
// 1.
double TOpiekunWykresu::GetMin() {
  if (auto* live = dynamic_cast<TVirtualVexoScalarParam*>(Parametr)) return live->GetMin();
  if (auto* playback = dynamic_cast<TVirtualVexoScalarParam*>(ParametrOdtwarzania)) return playback->GetMin();
  return 0.0;
}

double TOpiekunWykresu::GetMax() {
  if (auto* live = dynamic_cast<TVirtualVexoScalarParam*>(Parametr)) return live->GetMax();
  if (auto* playback = dynamic_cast<TVirtualVexoScalarParam*>(ParametrOdtwarzania)) return playback->GetMax();
  return 1.0;
}

double TOpiekunWykresu::GetKrok() {
  if (auto* live = dynamic_cast<TVirtualVexoScalarParam*>(Parametr)) return live->GetResolution();
  if (auto* playback = dynamic_cast<TVirtualVexoScalarParam*>(ParametrOdtwarzania)) return playback->GetResolution();
  return 1.0;
}

void TOpiekunWykresu::LoadValues(const std::vector<double>& values) {
  if (Wykres == nullptr) return;
  Wykres->Clear();
  // X is the sample number counted from 0, which ZnajdzIndeks relies on for its estimate.
  for (std::size_t i = 0; i < values.size(); ++i) Wykres->Add(static_cast<double>(i), Wykresowa(values[i]));
}

void TOpiekunWykresu::LoadByteValues(const std::vector<unsigned char>& values) {
  if (Wykres == nullptr) return;
  Wykres->Clear();
  for (std::size_t i = 0; i < values.size(); ++i) Wykres->Add(static_cast<double>(i), Wykresowa(values[i]));
}

void TOpiekunWykresu::AddPunkt(unsigned int x) {
  if (Wykres != nullptr) Wykres->Add(x, GetWartoscWykresu());
}

// Returns the index of the nearest reference point, or -1 outside the series. For X values 0 to
// 999 and x = 500.4, the scan starts at 400 and stops at 501, the first X above x; the distances
// are 0.4 and 0.6, so the result is 500. A tie, as at 500.5, goes to the earlier point.
int TOpiekunWykresu::ZnajdzIndeks(double x) {
  if (WykresOdniesienia == nullptr) return -1;
  const int count = WykresOdniesienia->Count();
  if (count == 0) return -1;
  const double first = WykresOdniesienia->XValue(0);
  // Written as a negation so that NaN is rejected too; it would otherwise reach the conversion to
  // int.
  if (!(x >= first) || x > WykresOdniesienia->XValue(count - 1)) return -1;
  // The X values are consecutive sample numbers, so the sample at x lies at
  // or after the estimate less a margin; only a few points are compared.
  const double estimate = std::max(0.0, x - first - kScanBackSamples);
  // Capping at the count before the cast keeps the start within the series even if the X values
  // have gaps.
  int i = static_cast<int>(std::min(estimate, static_cast<double>(count)));
  while (i < count && !(WykresOdniesienia->XValue(i) > x)) ++i;
  const double before = i - 1 >= 0 ? std::abs(x - WykresOdniesienia->XValue(i - 1)) : kNoNeighbour;
  const double after = i < count ? std::abs(x - WykresOdniesienia->XValue(i)) : kNoNeighbour;
  return before <= after ? i - 1 : i;
}

void TOpiekunWykresuOBD::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  // The base call comes first because it stores the model that the activity lookup uses.
  TOpiekunWykresu::SetVirtualVexo(model);
  ParametrAktywnosci = ParametrModelu(VirtualVexo, NumerParametruAktywnosci);
}

void TOpiekunWykresuOBD::StopOdtwarzania() {
  TOpiekunWykresu::StopOdtwarzania();
  ParametrAktywnosciOdtwarzania = nullptr;
}

void TOpiekunWykresuOBD::StartOdtwarzania(boost::shared_ptr<TAVirtualVexo> playbackModel) {
  // As with the live model, the base has to store the playback model before the lookup.
  TOpiekunWykresu::StartOdtwarzania(playbackModel);
  ParametrAktywnosciOdtwarzania = ParametrModelu(VirtualVexoOdtwarzania, NumerParametruAktywnosci);
}

void TOpiekunWykresuOBD::SetPozycja(double x) {
  TOpiekunWykresu::SetPozycja(x);
}

double TOpiekunWykresuOBD::GetWartoscNaPozycji(double x) {
  const int index = ZnajdzIndeks(x);
  // A null point holds only a filler of 0.0, which the inverse scaling would turn into -100 at
  // scale 0.025 and offset 2.5.
  if (Wykres != nullptr && index >= 0 && index < Wykres->Count() && Wykres->IsNull(index)) return 0.0;
  return TOpiekunWykresu::GetWartoscNaPozycji(x);
}

void TOpiekunWykresuOBD::AddPunkt(unsigned int x) {
  if (Wykres == nullptr) return;
  if (ParametrAktywnosci != nullptr && ParametrAktywnosci->GetFirstValue() == 1.0) {
    TOpiekunWykresu::AddPunkt(x);
  } else {
    // A null point rather than none: skipping the sample would shift the later indexes against the
    // reference series.
    Wykres->AddNull(x, 0.0);
  }
}

void TOpiekunWykresuOBD::SetNumerParametruAktywnosci(int number) {
  NumerParametruAktywnosci = number;
}

// Validity needs at least as many entries as values, because at() throws on a shorter vector, by
// which time the old points are gone. Values 5 and 7 with validity 1 and 0 give one drawn point
// and one null point.
void TOpiekunWykresuOBD::LoadValuesWithValidity(const std::vector<double>& values,
                                                const std::vector<unsigned char>& validity) {
  if (Wykres == nullptr) return;
  Wykres->Clear();
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (validity.at(i) == 1) {
      Wykres->Add(static_cast<double>(i), Wykresowa(values[i]));
    } else {
      Wykres->AddNull(static_cast<double>(i), 0.0);
    }
  }
}

void TOpiekunWykresuOBD::LoadByteValuesWithValidity(const std::vector<unsigned char>& values,
                                                    const std::vector<unsigned char>& validity) {
  if (Wykres == nullptr) return;
  Wykres->Clear();
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (validity.at(i) == 1) {
      Wykres->Add(static_cast<double>(i), Wykresowa(values[i]));
    } else {
      Wykres->AddNull(static_cast<double>(i), 0.0);
    }
  }
}

// Prepares one stored record so that the listed keepers can be read, and returns false if the file
// cannot supply it. The keeper pointers must not be null.
bool PlaceSearchRecord(TStrukturaPlikuRejestratora_v1_0& file, unsigned index,
                       const std::vector<TOpiekunWykresu*>& read) {
  for (TOpiekunWykresu* keeper : read) {
    // One keeper whose value the model writes itself is enough to need the full read and Process,
    // which then serves the whole list.
    if (!keeper->ZapisywanyPrzezModel()) continue;
    if (!file.ReadRecord(index)) return false;
    file.GetModel()->Process();
    return true;
  }
  if (!file.PlaceRecord(index)) return false;
  // Reached only if no listed value is written by the model, so decoding just these keepers'
  // parameters is sufficient.
  for (TOpiekunWykresu* keeper : read) keeper->DekodujOdtwarzanie();
  return true;
}
