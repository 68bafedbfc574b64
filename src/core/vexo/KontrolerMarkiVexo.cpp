/*
 * Answers what a controller can do by looking up its type code in fixed sets, one set per feature.
 * The code is read afresh from the model's controller logic on each query, so an answer follows a
 * change of type at once. Generation 7 widens several answers: its overrides try a set of added
 * codes first and then ask the inherited method. Names do not use the sets; they come from the
 * shared naming functions.
 */
#include "core/vexo/KontrolerMarkiVexo.h"

#include "core/link/VirtualVexoBase.h"
#include "core/vexo/ControllerTypes.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/gen5/Vexo_v5.h"

namespace {

using vexo::TypeSet;

// Which type codes answer true, by operation. Generation 7 adds codes to some
// of them; its overrides ask the generation-2 answer for the others.
constexpr TypeSet kSupportedTypes = {1, 3, 4, 5, 6};
// Each code is one bit of the set, so {2, 3, 6, 7} is held as 4 + 8 + 64 + 128 = 204. Codes 0 and
// 1 are in none of the feature sets, so an unrecognised controller and a VEXO-614 get false from
// the queries that use them.
constexpr TypeSet kKorekcjaOdObrotow = {2, 3, 6, 7};
constexpr TypeSet kKorekcjaOdTemperatury = {2, 3, 6, 7};
// Codes 4 and 5 are already here, so generation 7 has no added set for this feature or the next.
constexpr TypeSet kRodzajSterowaniaWtryskiem = {2, 3, 4, 5, 6, 7};
constexpr TypeSet kPodgrzewaczWtryskiwaczy = {2, 3, 4, 5, 6, 7};
constexpr TypeSet kOpcjeAutoKalibracji = {2, 3, 6, 7};
constexpr TypeSet kMaxObciazenieNaGazie = {2, 3, 6, 7};
constexpr TypeSet kProgObcinaniaDotryskow = {2, 3, 6, 7};
constexpr TypeSet kZubozeniePrzyPolsekwencji = {2, 3, 6, 7};
constexpr TypeSet kAdapterOBD = {6, 7};

// Holds only what generation 7 adds; joined with the inherited {2, 3, 6, 7} the answer covers
// codes 2 to 7.
constexpr TypeSet kGen7AddsKorekcjaOdObrotow = {4, 5};
// Code 5 is left out, so VEXO-9 eco still gets false in generation 7.
constexpr TypeSet kGen7AddsKorekcjaOdTemperatury = {4};
constexpr TypeSet kGen7AddsOpcjeAutoKalibracji = {4, 5};
constexpr TypeSet kGen7AddsMaxObciazenieNaGazie = {4, 5};
constexpr TypeSet kGen7AddsProgObcinaniaDotryskow = {4, 5};
constexpr TypeSet kGen7AddsZubozeniePrzyPolsekwencji = {4};
// This set and the next are complete answers, not additions, because no earlier generation has
// these queries. Code 6 is missing here and code 5 in the next.
constexpr TypeSet kAdaptacjaNDR4 = {2, 3, 7};
constexpr TypeSet kKorekcjaOdCisnienia = {2, 3, 4, 6, 7};

// Parameter: the largest number of cylinders the hardware drives.
constexpr int kParCylinderVariant = 48;

}  // namespace

// The logic pointer can be null even with a model set, so both are checked; the fallback code 0
// makes the feature queries answer false.
std::uint8_t TKontrolerMarkiVexo_v2::CurrentType() const {
  TKontrolerVexo_v2* logic = VirtualVexo ? VirtualVexo->GetKontroler() : nullptr;
  return logic ? logic->GetTypSterownika() : vexo::kTypeNotRecognised;
}

// Codes 2 and 7 are refused although they have features below. The parameter is signed: a byte of
// 200 arrives as -56, which Contains rejects before it shifts.
bool TKontrolerMarkiVexo_v2::IsTypeSupported(std::int8_t typeCode) {
  return kSupportedTypes.Contains(typeCode);
}

bool TKontrolerMarkiVexo_v2::HasKorekcjaOdObrotow() {
  return kKorekcjaOdObrotow.Contains(CurrentType());
}

bool TKontrolerMarkiVexo_v2::HasKorekcjaOdTemperatury() {
  return kKorekcjaOdTemperatury.Contains(CurrentType());
}

bool TKontrolerMarkiVexo_v2::HasRodzajSterowaniaWtryskiem() {
  return kRodzajSterowaniaWtryskiem.Contains(CurrentType());
}

bool TKontrolerMarkiVexo_v2::HasPodgrzewaczWtryskiwaczy() {
  return kPodgrzewaczWtryskiwaczy.Contains(CurrentType());
}

bool TKontrolerMarkiVexo_v2::HasOpcjeAutoKalibracji() {
  return kOpcjeAutoKalibracji.Contains(CurrentType());
}

std::string TKontrolerMarkiVexo_v2::GetModelName(std::uint8_t typeCode) {
  return vexo::ModelNameUpToGen6(typeCode);
}

// Without logic the name comes from this object's virtual GetModelName, so a generation-7 object
// uses its own names. Otherwise the logic supplies it. The parameter pointer is read only when the
// lookup succeeds; a failed lookup counts as variant 0. With variant 4 and extended features, "-4"
// goes in front of the edition word.
std::string TKontrolerMarkiVexo_v2::GetDisplayName() {
  TKontrolerVexo_v2* logic = VirtualVexo ? VirtualVexo->GetKontroler() : nullptr;
  if (!logic) return GetModelName(vexo::kTypeNotRecognised);
  TAVirtualVexoScalarParam* cylinderVariant = nullptr;
  const int variant = VirtualVexo->GetScalarParam(kParCylinderVariant, cylinderVariant)
                          ? static_cast<int>(cylinderVariant->GetFirstValue())
                          : 0;
  return vexo::ComposeDisplayName(logic->GetModelName(), variant, logic->IsTypeWithExtendedFeatures());
}

bool TKontrolerMarkiVexo_v4::HasMaxObciazenieNaGazie() {
  return kMaxObciazenieNaGazie.Contains(CurrentType());
}

bool TKontrolerMarkiVexo_v4::HasProgObcinaniaDotryskow() {
  return kProgObcinaniaDotryskow.Contains(CurrentType());
}

bool TKontrolerMarkiVexo_v4::HasZubozeniePrzyPolsekwencji() {
  return kZubozeniePrzyPolsekwencji.Contains(CurrentType());
}

bool TKontrolerMarkiVexo_v4::HasAdapterOBD() {
  return kAdapterOBD.Contains(CurrentType());
}

// Type 4 is accepted by the added set, type 2 by the inherited answer, and type 1 by neither. The
// other generation-7 overrides that join two answers work the same way.
bool TKontrolerMarkiVexo_v7::HasKorekcjaOdObrotow() {
  return kGen7AddsKorekcjaOdObrotow.Contains(CurrentType()) || TKontrolerMarkiVexo_v6::HasKorekcjaOdObrotow();
}

bool TKontrolerMarkiVexo_v7::HasKorekcjaOdTemperatury() {
  return kGen7AddsKorekcjaOdTemperatury.Contains(CurrentType()) || TKontrolerMarkiVexo_v6::HasKorekcjaOdTemperatury();
}

bool TKontrolerMarkiVexo_v7::HasOpcjeAutoKalibracji() {
  return kGen7AddsOpcjeAutoKalibracji.Contains(CurrentType()) || TKontrolerMarkiVexo_v6::HasOpcjeAutoKalibracji();
}

std::string TKontrolerMarkiVexo_v7::GetModelName(std::uint8_t typeCode) {
  return vexo::ModelNameFromGen7(typeCode);
}

bool TKontrolerMarkiVexo_v7::HasMaxObciazenieNaGazie() {
  return kGen7AddsMaxObciazenieNaGazie.Contains(CurrentType()) || TKontrolerMarkiVexo_v6::HasMaxObciazenieNaGazie();
}

bool TKontrolerMarkiVexo_v7::HasProgObcinaniaDotryskow() {
  return kGen7AddsProgObcinaniaDotryskow.Contains(CurrentType()) || TKontrolerMarkiVexo_v6::HasProgObcinaniaDotryskow();
}

bool TKontrolerMarkiVexo_v7::HasZubozeniePrzyPolsekwencji() {
  return kGen7AddsZubozeniePrzyPolsekwencji.Contains(CurrentType()) ||
         TKontrolerMarkiVexo_v6::HasZubozeniePrzyPolsekwencji();
}

bool TKontrolerMarkiVexo_v7::HasAdaptacjaNDR4() {
  return kAdaptacjaNDR4.Contains(CurrentType());
}

bool TKontrolerMarkiVexo_v8::HasKorekcjaOdCisnienia() {
  return kKorekcjaOdCisnienia.Contains(CurrentType());
}

// The base call must stay, since CurrentType reads the pointer it stores. The cast gives null for
// a null or older model, so VirtualVexo_v5 has to be checked before use even when VirtualVexo is
// set.
void TKontrolerMarkiVexo_v5::SetVirtualVexo(TVexo_v2* model) {
  TKontrolerMarkiVexo_v4::SetVirtualVexo(model);
  VirtualVexo_v5 = dynamic_cast<TVexo_v5*>(model);
}
