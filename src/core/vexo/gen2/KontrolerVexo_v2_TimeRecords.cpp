// The time records of the controller's information area, the once-per-
// connection work-time snapshot and the write permission by PC.
#include "core/vexo/gen2/KontrolerVexo_v2.h"

#include <cmath>
#include <exception>

#include "core/foundation/DateTime.h"
#include "core/params/NumericParams.h"
#include "core/link/VirtualVexoBase.h"
#include "core/params/VirtualVexoScalarParam.h"
#include "core/link/VirtualVexoTransmissionQueue.h"
#include "core/vexo/gen2/LogicParams.h"
#include "core/vexo/protocol2/VXInstrukcjaIOS.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"

using namespace vexo::logic2;

namespace {

// At most one stamp of the modification records per this many seconds.
constexpr double kRecordLockSeconds = 10.0;
// The work-time pass waits this many ticks, then this long, so that the
// first answers of a connection have arrived.
constexpr std::int32_t kWorkTimePassTicks = 10;
constexpr double kWorkTimeDelaySeconds = 2.0;
// A latest modification this far ahead of the PC's clock is not trusted to
// order the list.
constexpr double kFutureStampDays = 2 * vexo::kOneHour;
// A modification by the same PC within this time replaces the latest entry
// instead of adding one.
constexpr double kSameSessionDays = 10 * vexo::kOneHour;

constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerMinute = 60;

// The PC identifier a time record carries, lowest byte first.
std::uint32_t RecordPcId(TAVirtualVexoScalarParam& record) {
  std::uint32_t id = 0;
  for (unsigned i = 0; i < 4; ++i) {
    id |= (static_cast<std::uint32_t>(record.GetValue(kRecordPcIdFirst + i)) & 0xFFu) << (8 * i);
  }
  return id;
}

// Hours, minutes and seconds of a whole number of seconds.
void SplitSeconds(double difference, std::int32_t& hours, std::int32_t& minutes, std::int32_t& seconds) {
  const long long t = static_cast<long long>(std::trunc(difference));
  hours = static_cast<std::int32_t>(t / kSecondsPerHour);
  minutes = static_cast<std::int32_t>(t % kSecondsPerHour / kSecondsPerMinute);
  seconds = static_cast<std::int32_t>(t % kSecondsPerMinute);
}

}  // namespace

bool TKontrolerVexo_v2::IsTimeRecordSet(TAVirtualVexoScalarParam* record) {
  return record && record->GetValue(kRecordYear) != 0 && record->GetValue(kRecordMonth) != 0 &&
         record->GetValue(kRecordDay) != 0;
}

double TKontrolerVexo_v2::GetTimeRecordDateTime(TAVirtualVexoScalarParam* record) {
  if (!record) return 0.0;
  auto part = [record](unsigned index) { return static_cast<int>(record->GetValue(index)); };
  try {
    return vexo::EncodeDateTime(part(kRecordYear), part(kRecordMonth), part(kRecordDay), part(kRecordHour),
                                part(kRecordMinute), part(kRecordSecond), 0);
  } catch (const EConvertError& e) {
    // Records are validated on every tick until the connection's work-time
    // pass is done; the installer hears of a bad date once per connection.
    ReportConversionError(e.what(), time_record_error_reported_);
    return 0.0;
  }
}

void TKontrolerVexo_v2::WriteTimeRecord(std::uint32_t pcId, double dateTime, TAVirtualVexoScalarParam* record) {
  if (!record) return;
  const platform::LocalDateTime t = vexo::DecodeDateTime(dateTime);
  const int parts[] = {t.year, t.month, t.day, t.hour, t.minute, t.second};
  for (unsigned i = 0; i < std::size(parts); ++i) record->SetValue(kRecordYear + i, parts[i]);
  for (unsigned i = 0; i < 4; ++i) record->SetValue(kRecordPcIdFirst + i, (pcId >> (8 * i)) & 0xFFu);
}

void TKontrolerVexo_v2::CopyTimeRecord(TAVirtualVexoScalarParam* source, TAVirtualVexoScalarParam* destination) {
  if (!source || !destination) return;
  for (unsigned i = 0; i < kRecordValueCount; ++i) destination->SetValue(i, source->GetValue(i));
}

void TKontrolerVexo_v2::ValidateTimeRecords() {
  try {
    for (int number : kTimeRecords) {
      TAVirtualVexoScalarParam* record = Scalar(number);
      if (IsTimeRecordSet(record)) GetTimeRecordDateTime(record);
    }
  } catch (const std::exception&) {
    ResetInfoArea();
  }
}

void TKontrolerVexo_v2::ResetInfoArea() {
  // The lock keeps its current interval: the stamping interval once a
  // modification was stamped, the counter's own default before.
  record_lock_ = true;
  record_lock_counter_.Start();
  if (model_) {
    TVirtualVexoScalarParam& petrolAtConnection = *model_->GetWorkTimeCounter(kParWorkTimePetrolAtConnection);
    TVirtualVexoScalarParam& gasAtConnection = *model_->GetWorkTimeCounter(kParWorkTimeGasAtConnection);
    petrolAtConnection.SetFirstValue(model_->GetWorkTimeCounter(kParWorkTimePetrol)->GetFirstValue());
    gasAtConnection.SetFirstValue(model_->GetWorkTimeCounter(kParWorkTimeGas)->GetFirstValue());
    model_->GetWorkTimeCounter(kParServiceTime)->SetFirstValue(0);
  }
  for (int number : kTimeRecords) {
    if (TAVirtualVexoScalarParam* record = Scalar(number)) {
      for (unsigned i = 0; i < kRecordValueCount; ++i) record->SetValue(i, 0);
    }
  }
  if (TAVirtualVexoScalarParam* reminder = Scalar(kParServiceReminderOn)) reminder->SetFirstValue(0);
  if (TAVirtualVexoScalarParam* damaged = Scalar(kParInfoAreaDamaged)) damaged->SetFirstValue(1);
}

void TKontrolerVexo_v2::UpdateWorkTime() {
  if (!IsConnected()) {
    work_time_pass_done_ = false;
    time_record_error_reported_ = false;
    return;
  }
  if (!work_time_pass_done_) ValidateTimeRecords();

  TAVirtualVexoScalarParam* petrolTime = Scalar(kParWorkTimePetrol);
  if (petrolTime && petrolTime->IsChanged() && !work_time_pass_done_) {
    auto raw = [this](int number) { return model_->GetWorkTimeCounter(number)->GetFirstValue(); };
    SplitSeconds(raw(kParWorkTimePetrol) - raw(kParWorkTimePetrolAtConnection), petrol_hours_, petrol_minutes_,
                 petrol_seconds_);
    SplitSeconds(raw(kParWorkTimeGas) - raw(kParWorkTimeGasAtConnection), gas_hours_, gas_minutes_, gas_seconds_);
  }
  if (work_time_pass_done_) return;

  ++work_time_pass_count_;
  if (work_time_pass_count_ > kWorkTimePassTicks && !work_time_delay_.IsStarted()) {
    work_time_delay_.SetInterval(kWorkTimeDelaySeconds);
    work_time_delay_.Start();
  }
  if (!work_time_delay_.IsTimeOut()) return;
  TVirtualVexoTransmissionQueue* queue = model_->GetQueue();
  if (queue && (queue->IsWorking() || !queue->IsEmpty())) return;

  work_time_pass_done_ = true;
  const double now = vexo::Now();
  // The counters as they stand at this connection.
  model_->GetWorkTimeCounter(kParWorkTimeGasAtConnection)
      ->SetFirstValue(model_->GetWorkTimeCounter(kParWorkTimeGas)->GetFirstValue());
  model_->GetWorkTimeCounter(kParWorkTimePetrolAtConnection)
      ->SetFirstValue(model_->GetWorkTimeCounter(kParWorkTimePetrol)->GetFirstValue());

  const std::uint32_t pcId = GetPcId();
  TAVirtualVexoScalarParam* firstConnection = Scalar(kParFirstPcConnection);
  if (!IsTimeRecordSet(firstConnection)) WriteTimeRecord(pcId, now, firstConnection);
  // The last connection always moves: an equal stamp is written a second
  // later.
  TAVirtualVexoScalarParam* lastConnection = Scalar(kParLastPcConnection);
  if (IsTimeRecordSet(lastConnection) && GetTimeRecordDateTime(lastConnection) == now) {
    WriteTimeRecord(pcId, now + vexo::kOneSecond, lastConnection);
  } else {
    WriteTimeRecord(pcId, now, lastConnection);
  }
  model_->GetInformationAreaPacket()->Send();
}

void TKontrolerVexo_v2::GrantWrites() {
  if (main_queue_) main_queue_->AllowWrites();
  writes_allowed_ = true;
}

void TKontrolerVexo_v2::CheckPcId() {
  if (!IsConnected()) {
    GrantWrites();
    return;
  }
  if (writes_allowed_) return;
  TAVirtualVexoScalarParam* latest = Scalar(kParLatestModification);
  if (!IsTimeRecordSet(latest)) {
    GrantWrites();
    return;
  }
  if (RecordPcId(*latest) == GetPcId()) {
    GrantWrites();
    return;
  }
  // Another PC changed the controller last: the warranty notice asks the
  // installer, and only its consent (GrantWrites) lets writes through.
  EventPcChanged.Fire();
  if (!writes_allowed_ && main_queue_) {
    main_queue_->Clear();
    main_queue_->Pause();
  }
}

bool TKontrolerVexo_v2::IsWriteAllowed() {
  CheckPcId();
  return writes_allowed_;
}

void TKontrolerVexo_v2::WriteConnectionRecord() {
  if (!writes_allowed_) return;
  const double now = vexo::Now();
  if (record_lock_ && record_lock_counter_.IsTimeOut()) record_lock_ = false;
  if (record_lock_) return;
  record_lock_ = true;
  record_lock_counter_.SetInterval(kRecordLockSeconds);
  record_lock_counter_.Start();

  const std::uint32_t pcId = GetPcId();
  TAVirtualVexoScalarParam* first = Scalar(kParFirstModification);
  if (!IsTimeRecordSet(first)) WriteTimeRecord(pcId, now, first);

  TAVirtualVexoScalarParam* latest = Scalar(kParLatestModification);
  if (!IsTimeRecordSet(latest)) {
    WriteTimeRecord(pcId, now, latest);
    return;
  }
  const double latestTime = GetTimeRecordDateTime(latest);
  TAVirtualVexoScalarParam* unidentified = Scalar(kParUnidentifiedModification);
  if (now + kFutureStampDays < latestTime && !IsTimeRecordSet(unidentified)) {
    WriteTimeRecord(pcId, now, unidentified);
  }
  if (now > latestTime) {
    if (latestTime < now - kSameSessionDays || RecordPcId(*latest) != pcId) {
      // The list moves down; the oldest entry is lost.
      for (int number = kParOldestModification; number > kParLatestModification; --number) {
        CopyTimeRecord(Scalar(number - 1), Scalar(number));
      }
    }
    WriteTimeRecord(pcId, now, latest);
  }
}
