/*
 * Adds to the inherited controller logic the OBD adapter, auto-adaptation and editable map axes.
 * Attach looks for a generation-4 model and gives it a 1-wire sequencer; with another model the
 * adapter work and the parameter checks in Process are skipped. Each Process pass first keeps the
 * timeout alive, then runs the inherited work, repairs dependent settings and serves the adapter.
 * UpdateTypeTexts fits the offered settings to the brand and board, while the axis methods convert
 * between axis points and the lookup tables that hold them. Most overrides call the inherited
 * method first, so the values set here win.
 */
#include "core/vexo/gen4/KontrolerVexo_v4.h"

#include <algorithm>
#include <cmath>

#include "core/link/VirtualVexoTransmissionQueue.h"
#include "core/obd/Organised1WireTransmission.h"
#include "core/obd/ResultingCorrection.h"
#include "core/obd/VXAdapterOBDPacket.h"
#include "core/params/BitParams.h"
#include "core/params/NumericParams.h"
#include "core/params/ScalarKind.h"
#include "core/params/VirtVexoParamBucket.h"
#include "core/params/VirtualVexoHardParameter.h"
#include "core/params/VirtualVexoParamWithString.h"
#include "core/vexo/ControllerTypes.h"
#include "core/vexo/KontrolerMarkiVexo.h"
#include "core/vexo/gen2/LogicParams.h"
#include "core/vexo/gen4/Vexo_v4.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"

using namespace vexo::logic2;

namespace {

constexpr int kParCalibrated = 174;
constexpr int kParInjectionTimeTable = 705;
constexpr int kParRpmTable = 706;
constexpr int kParMaxLoadOnGas = 710;
constexpr int kParEngineLoad = 719;
constexpr int kParExtraInjectionCutOff = 700;
constexpr int kParLeaningAtHalfSequence = 702;
using vexo::gen4::kParAdaptation;
constexpr int kParFirstBank = 2011;
constexpr int kParLastBank = 2018;
constexpr int kObdType = 6;

constexpr InjectorPreset kGen4InjectorPresets[] = {
    {14, 0.9, 4.5, 50.0, 2.0},  // Lovato JLP 4
};

constexpr LedThresholds kGen4LedThresholds[] = {
    {4, {4.0, 3.0, 2.0, 1.0}},  // WPG1
    {5, {0.6, 1.2, 1.8, 2.4}},  // WPG2
    {6, {4.0, 3.0, 2.0, 1.0}},  // WPG4
    {7, {1.0, 2.0, 3.0, 4.0}},  // WPGH 1
    {8, {4.0, 3.0, 2.0, 1.0}},  // WPGH 2
    {9, {4.0, 3.0, 2.0, 1.0}},  // WPG 20K
};

// What a controller with the OBD adapter shows.
constexpr int kObdParams[] = {684,  650,  651,  653,  654,  655,  660,  661,  665,  666,  680,
                              681,  682,  683,  720,  750,  751,  800,  801,  803,  804,  2011,
                              2012, 2013, 2014, 2015, 2016, 2017, 2018, 2100, 2110, 2111, 2112};

// Gas-level sensors that the first boards of some controller types cannot
// read.
struct SensorChoice {
  std::uint8_t code;
  double value;
  const char* text;
};
constexpr SensorChoice kEarlyBoardSensors[] = {{11, 4.0, "WPG1"}, {16, 5.0, "WPG2"}, {51, 9.0, "WPG 20K"}};

// A default value of a generation-4 setting, in the order they are set.
struct Default4 {
  int number;
  double value;
};
constexpr Default4 kDefaultsBeforeMap[] = {
    {680, 0}, {681, 0},   {650, 0},    {651, 0},   {653, 0}, {654, 0},   {660, 0},   {661, 0},
    {655, 0}, {665, 0},   {666, 0},    {700, 0},   {701, 0}, {702, 0},   {710, 100}, {715, 0},
    {719, 0}, {740, 500}, {741, 6000}, {742, 500}, {745, 5}, {746, 100}, {747, 5},
};
constexpr int kObdMapBanks[] = {750, 751};
constexpr Default4 kDefaultsAfterMap[] = {
    {800, 0}, {801, 0}, {803, 0}, {804, 0}, {715, 0}, {723, 100}, {720, 0},
};

// Round to the nearest whole number, halves to the even one.
int RoundHalfEven(double value) {
  const double lower = std::floor(value);
  const double fraction = value - lower;
  if (fraction > 0.5) return static_cast<int>(lower) + 1;
  if (fraction < 0.5) return static_cast<int>(lower);
  // Exactly half: 2.5 has the even lower neighbour 2 and gives 2, while 3.5 has the odd 3 and
  // gives 4.
  return static_cast<int>(lower) % 2 == 0 ? static_cast<int>(lower) : static_cast<int>(lower) + 1;
}

}  // namespace

TKontrolerVexo_v4::TKontrolerVexo_v4() = default;

// The sequencer is destroyed first, while the other members and the base part of this object still
// exist.
TKontrolerVexo_v4::~TKontrolerVexo_v4() {
  own_sequencer_.reset();
}

void TKontrolerVexo_v4::ReleaseAdapterSequencer() {
  own_sequencer_.reset();
  StopListeningToAdapter();
}

// For a model that is not a TVexo_v4, model4_ becomes null and the method stops after the
// inherited part: no probe is listened to and no sequencer is made. The sequencer is built on
// model4_, so the cast has to come before it.
void TKontrolerVexo_v4::Attach(TVexo_v2* model, TInicjalizatorWersji* owner) {
  TKontrolerVexo_v3::Attach(model, owner);
  model4_ = dynamic_cast<TVexo_v4*>(model);
  if (!model4_) return;
  ListenToAdapterProbe();
  own_sequencer_.reset(new TOrganised1WireTransmission(model4_));
}

// Restarts the timeout on every pass in which the main queue's current packet is an adapter
// packet, so the time such an exchange takes does not count against the controller's connection.
// Process calls this before the inherited work for that reason.
void TKontrolerVexo_v4::CheckTimeout() {
  if (!main_queue_ || !main_queue_->IsWorking()) return;
  if (dynamic_cast<TVXAdapterOBDPacket*>(main_queue_->GetCurrentPacket()) != nullptr) RestartTimeout();
}

// A failed adapter packet ends here; the inherited failure handling is kept for the other packets
// of the main queue.
void TKontrolerVexo_v4::OnMainQueueFailed() {
  if (main_queue_ && dynamic_cast<TVXAdapterOBDPacket*>(main_queue_->GetCurrentPacket()) != nullptr) return;
  TKontrolerVexo_v3::OnMainQueueFailed();
}

void TKontrolerVexo_v4::Process() {
  CheckTimeout();
  TKontrolerVexo_v3::Process();
  if (!model4_) return;

  // The first entry of the injection-time table always points at the
  // first axis point.
  TAVirtualVexoScalarParam* table = Scalar(kParInjectionTimeTable);
  // Entry 0 is written only when it is not 0 already, so a correct table is not set again on later
  // passes.
  if (table && table->IsChanged() && table->GetFirstValue() != 0.0) table->SetValue(0, 0.0);

  // Auto-adaptation cannot stay on in an uncalibrated controller.
  TAVirtualVexoScalarParam* adaptation = Scalar(kParAdaptation);
  TAVirtualVexoScalarParam* calibrated = Scalar(kParCalibrated);
  // A change of either parameter triggers the check, because the forbidden pair can arise both
  // ways: adaptation switched on without calibration, or calibration lost while adaptation is on.
  if (adaptation && calibrated && (adaptation->IsChanged() || calibrated->IsChanged()) &&
      adaptation->GetFirstValue() == 1.0 && calibrated->GetFirstValue() == 0.0) {
    adaptation->SetFirstValue(0.0);
  }

  KeepResultingCorrection(665, 653, 654);
  KeepResultingCorrection(666, 660, 661);
  ProcessAdapter();
}

// Computes the correction from the raw bytes of the two trims, not from their decoded values. Each
// trim is therefore looked up twice, as a scalar to see whether it has a value and as a hard
// parameter to reach its byte. If a lookup fails, the result stays as it was.
void TKontrolerVexo_v4::KeepResultingCorrection(int correction, int shortTerm, int longTerm) {
  TAVirtualVexoScalarParam* first = Scalar(shortTerm);
  TAVirtualVexoScalarParam* second = Scalar(longTerm);
  auto* result = dynamic_cast<TVirtualVexoHardParameter*>(FindParam(correction));
  auto* firstRaw = dynamic_cast<TVirtualVexoHardParameter*>(FindParam(shortTerm));
  auto* secondRaw = dynamic_cast<TVirtualVexoHardParameter*>(FindParam(longTerm));
  if (!first || !second || !result || !firstRaw || !secondRaw) return;
  // One trim with a value is enough; the result is left alone only when neither has one.
  if (!first->IsValueSet() && !second->IsValueSet()) return;
  // Encoding comes first so that the bytes read below match the current values. The result is then
  // placed as a received byte, the way an answer arrives, instead of being set as a new value.
  firstRaw->EncodeRaw();
  secondRaw->EncodeRaw();
  result->PutReceivedByte(0,
                          vexo::obd::ResultingCorrectionRaw(firstRaw->GetByteToSend(0), secondRaw->GetByteToSend(0)));
}

void TKontrolerVexo_v4::OnInjectorTypeChanged() {
  TKontrolerVexo_v3::OnInjectorTypeChanged();
  ApplyInjectorPresets(kGen4InjectorPresets);
}

void TKontrolerVexo_v4::OnGasLevelSensorChanged() {
  TKontrolerVexo_v3::OnGasLevelSensorChanged();
  // The decoded kind is cut to a whole number so that it can be compared exactly with the table.
  // Kind 5, for example, sets the first LED threshold to 0.6 V. A kind without a row keeps what
  // the inherited method set.
  const double kind = std::trunc(DecodedValue(kParGasLevelSensorKind));
  for (const LedThresholds& row : kGen4LedThresholds) {
    if (kind != row.sensor_kind) continue;
    for (int led = 0; led < kLedCount; ++led) {
      if (TAVirtualVexoScalarParam* threshold = Scalar(kParLedThreshold1 + led)) {
        threshold->SetFirstValue(row.volts[static_cast<std::size_t>(led)]);
      }
    }
    return;
  }
}

void TKontrolerVexo_v4::UpdateTypeTexts() {
  TKontrolerVexo_v3::UpdateTypeTexts();
  if (!model_) return;
  // Without a generation-4 brand object the pointer is null, and every capability tested below
  // counts as not offered.
  auto* brand = dynamic_cast<TKontrolerMarkiVexo_v4*>(model_->GetKontrolerMarki());

  const bool obd = brand && brand->HasAdapterOBD();
  for (const int number : kObdParams) SetAvailable(number, obd);
  // Hiding the OBD parameters is not enough, as their bits still hold values: without the adapter,
  // adaptation is forced to 0 and the bank bits 2011 to 2018 are forced to 1.
  if (auto* adaptation = dynamic_cast<TVXPar_template1BitParam*>(FindParam(kParAdaptation))) {
    adaptation->SetForcedValue(!obd, 0);
  }
  for (int number = kParFirstBank; number <= kParLastBank; ++number) {
    if (auto* bank = dynamic_cast<TVXPar_template1BitParam*>(FindParam(number))) bank->SetForcedValue(!obd, 1);
  }

  // A setting that is not offered gets a range of a single value, which pins it: 100 for the
  // maximum load on gas, 0 for the other two. When offered, each runs from 0 to its max.
  const struct {
    int number;
    bool offered;
    double max;
    double offMin;
    double offMax;
  } limited[] = {
      {kParMaxLoadOnGas, brand && brand->HasMaxObciazenieNaGazie(), 100.0, 100.0, 100.0},
      {kParExtraInjectionCutOff, brand && brand->HasProgObcinaniaDotryskow(), 5.0, 0.0, 0.0},
      {kParLeaningAtHalfSequence, brand && brand->HasZubozeniePrzyPolsekwencji(), 50.0, 0.0, 0.0},
  };
  for (const auto& setting : limited) {
    SetAvailable(setting.number, setting.offered);
    if (auto* kind = dynamic_cast<vexo::LimitedScalarKind*>(FindParam(setting.number))) {
      if (setting.offered) {
        kind->SetMinMax(0.0, setting.max);
      } else {
        kind->SetMinMax(setting.offMin, setting.offMax);
      }
    }
  }
  SetAvailable(kParEngineLoad, brand && brand->HasMaxObciazenieNaGazie());

  // The first boards of these types cannot read three of the sensors.
  auto* sensor = dynamic_cast<TVXPar_templateMultiBitParam*>(FindParam(kParGasLevelSensorKind));
  auto* sensorTexts = dynamic_cast<TVirtualVexoParamWithString*>(FindParam(kParGasLevelSensorKind));
  if (!sensor || !sensorTexts) return;
  const int type = GetTypSterownika();
  TAVirtualVexoScalarParam* board = Scalar(kParBootloaderBoard);
  // Board 0 of type 0, 5, 8 or higher loses the sensors; type 6 with board 0 keeps them. If the
  // board parameter does not exist, nothing is withdrawn.
  const bool withdrawn = (type == 0 || type == 5 || type >= 8) && board && board->GetFirstValue() == 0.0;
  for (const SensorChoice& choice : kEarlyBoardSensors) {
    if (withdrawn) {
      // Code and text are kept by two interfaces of the same parameter, so both have to be
      // removed, and below both added, together.
      sensor->RemoveValue(choice.value);
      sensorTexts->RemoveValueText(choice.value);
      continue;
    }
    // A sensor still offered keeps its place in the list; only one that
    // was withdrawn comes back, at the end.
    sensor->AddCode(choice.code, choice.value);
    sensorTexts->AddValueLiteral(choice.text, choice.value);
  }
}

// Decided by the controller type alone, not by the brand's adapter capability that UpdateTypeTexts
// uses.
bool TKontrolerVexo_v4::HasDaneOBD() {
  return GetTypSterownika() == kObdType;
}

bool TKontrolerVexo_v4::IsAutoAdaptacjaOn() {
  TAVirtualVexoScalarParam* adaptation = Scalar(kParAdaptation);
  return adaptation && adaptation->GetFirstValue() != 0.0;
}

// Tells whether the adaptation setting has changed, not whether it is on; IsAutoAdaptacjaOn
// answers that.
bool TKontrolerVexo_v4::HasAutoAdaptacja() {
  TAVirtualVexoScalarParam* adaptation = Scalar(kParAdaptation);
  return adaptation && adaptation->IsChanged();
}

void TKontrolerVexo_v4::SetDefaults() {
  TKontrolerVexo_v3::SetDefaults();
  if (!main_queue_) return;
  // In a completing pause the queue finishes requests without sending them, so the many single
  // writes below start no transmissions. Every path from here must reach Resume, which is why the
  // missing queue is ruled out beforehand.
  main_queue_->PauseCompleting();
  std::vector<double> time;
  // Points of 0, 1, 2 ms and so on; SetAxis replaces the last one with 25 ms. The speed axis below
  // likewise goes in steps of 500 and ends at 6000.
  for (int i = 0; i < kInjectionTimeAxisPoints; ++i) time.push_back(i);
  SetInjectionTimeAxis(time);
  std::vector<double> rpm;
  for (int i = 0; i < kRpmAxisPoints; ++i) rpm.push_back(500.0 * i);
  SetRpmAxis(rpm);
  for (const Default4& entry : kDefaultsBeforeMap) {
    if (TAVirtualVexoScalarParam* param = Scalar(entry.number)) param->SetFirstValue(entry.value);
  }
  for (const int bank : kObdMapBanks) {
    if (TAVirtualVexoScalarParam* map = Scalar(bank)) {
      for (unsigned i = 0; i < map->GetValueCount(); ++i) map->SetValue(i, 0.0);
    }
  }
  for (const Default4& entry : kDefaultsAfterMap) {
    if (TAVirtualVexoScalarParam* param = Scalar(entry.number)) param->SetFirstValue(entry.value);
  }
  main_queue_->Resume();
}

// One table entry covers 0.1 ms, so the fixed last point of 25 ms falls on entry 250.
bool TKontrolerVexo_v4::SetInjectionTimeAxis(std::vector<double> axis) {
  constexpr double kEntriesPerMs = 10.0;
  return SetAxis(kParInjectionTimeTable, std::move(axis), kInjectionTimeAxisPoints, 25.0, kEntriesPerMs);
}

std::vector<double> TKontrolerVexo_v4::GetInjectionTimeAxis() {
  constexpr double kMsPerEntry = 0.1;
  return GetAxis(kParInjectionTimeTable, kInjectionTimeAxisPoints, kMsPerEntry);
}

// One table entry covers 100 rpm, so the fixed last point of 6000 rpm falls on entry 60.
bool TKontrolerVexo_v4::SetRpmAxis(std::vector<double> axis) {
  constexpr double kEntriesPerRpm = 0.01;
  return SetAxis(kParRpmTable, std::move(axis), kRpmAxisPoints, 6000.0, kEntriesPerRpm);
}

std::vector<double> TKontrolerVexo_v4::GetRpmAxis() {
  constexpr double kRpmPerEntry = 100.0;
  return GetAxis(kParRpmTable, kRpmAxisPoints, kRpmPerEntry);
}

// Stores the axis as a lookup table in which each entry holds the index of the segment it belongs
// to. With points 0, 1 and 2 ms at 10 entries per ms, entries 0 to 9 hold 0 and entries 10 to 19
// hold 1. Points are expected in ascending order.
bool TKontrolerVexo_v4::SetAxis(int number, std::vector<double> axis, int points, double lastValue,
                                double entriesPerUnit) {
  TAVirtualVexoScalarParam* table = Scalar(number);
  // An axis shorter than the map's would leave the table half rewritten.
  if (!table || axis.size() < static_cast<std::size_t>(points)) return false;
  // Both ends are fixed whatever the caller passed. The axis is a by-value parameter, so this
  // changes only the local copy.
  axis[0] = 0.0;
  axis[static_cast<std::size_t>(points - 1)] = lastValue;
  std::size_t segment = 0;
  for (unsigned i = 0; i < table->GetValueCount(); ++i) {
    // At most one segment further per entry.
    if (segment + 1 < axis.size() && static_cast<int>(i) >= RoundHalfEven(axis[segment + 1] * entriesPerUnit)) {
      ++segment;
    }
    table->SetValue(i, static_cast<double>(segment));
  }
  return true;
}

// Reverses SetAxis: every entry whose value differs from the one before starts a segment, and its
// index times the unit is the axis point. A change at entry 10 with 0.1 ms per entry reads as 1
// ms. Points come back rounded to whole entries.
std::vector<double> TKontrolerVexo_v4::GetAxis(int number, int points, double unitsPerEntry) {
  TAVirtualVexoScalarParam* table = Scalar(number);
  // Callers get the full number of points even without a table, all of them 0.
  if (!table) return std::vector<double>(static_cast<std::size_t>(points), 0.0);
  std::vector<int> starts;
  // No segment index is -1, so entry 0 counts as the start of the first segment.
  int previous = -1;
  for (unsigned i = 0; i < table->GetValueCount(); ++i) {
    const int entry = static_cast<int>(std::trunc(table->GetValue(i)));
    if (entry != previous) starts.push_back(static_cast<int>(i));
    previous = entry;
  }
  // Too few segments: the smallest indexes not yet taken fill the axis.
  for (int candidate = 0; static_cast<int>(starts.size()) < points; ++candidate) {
    if (std::find(starts.begin(), starts.end(), candidate) == starts.end()) starts.push_back(candidate);
  }
  // The filled-in indexes were appended at the end, so the list is sorted before use: starts 0 and
  // 10 with four points wanted become 0, 1, 2, 10. If the table has more segments than points, the
  // resize drops the highest starts.
  std::sort(starts.begin(), starts.end());
  starts.resize(static_cast<std::size_t>(points));
  std::vector<double> axis;
  for (const int start : starts) axis.push_back(start * unitsPerEntry);
  return axis;
}
