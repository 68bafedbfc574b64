#include "core/recorder/RekordRejestratora.h"

#include "core/foundation/DateTime.h"
#include "core/foundation/TranslateKey.h"

namespace {

// The texts of the event types are numbered after this one: "563_1" to
// "563_11".
constexpr char kEventTypeBase[] = "563";
// A marked event, "%s" its sample; the first and the last row of a recording.
constexpr const char* kKeyMarkedEvent = "563_4";
constexpr const char* kKeyRecordingStart = "563_START";
constexpr const char* kKeyRecordingStop = "563_STOP";

// The text of a key with its first "%s" replaced.
std::string ReplaceFirst(std::string text, const std::string& value) {
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, value);
  return text;
}

}  // namespace

std::string TZdarzenieRekordu::GetTypeName() const {
  if (type < 1 || type > kLastNamedType) return "";
  return TranslateKey(std::string(kEventTypeBase) + "_" + std::to_string(type));
}

void TRekordRejestratora::DescribeEvents(double file_date) {
  if (events.empty()) {
    TZdarzenieRekordu made(this);
    made.time = file_date;
    made.time_text = vexo::DateTimeToStr(file_date);
    events.push_back(made);
  }
  for (TZdarzenieRekordu& event : events) {
    event.owner = this;
    event.description = event.type == TZdarzenieRekordu::kMarkedEvent
                            ? ReplaceFirst(TranslateKey(kKeyMarkedEvent), std::to_string(event.parameter))
                            : event.GetTypeName();
  }
  TZdarzenieRekordu& first = events.front();
  first.first_row = true;
  if (first.type == 0 || first.type == TZdarzenieRekordu::kMarkedEvent) {
    first.description = TranslateKey(kKeyRecordingStart);
  } else {
    first.description = TranslateKey(kKeyRecordingStart) + ": " + first.GetTypeName();
  }
  if (first.type != 0) last_parameter_text = std::to_string(events.back().parameter);
  if (events.size() >= 2) {
    // A marked last event keeps its sample in the stop text too, as every
    // other marked event's description has it.
    TZdarzenieRekordu& last = events.back();
    const std::string type_name = last.type == TZdarzenieRekordu::kMarkedEvent
                                      ? ReplaceFirst(TranslateKey(kKeyMarkedEvent), std::to_string(last.parameter))
                                      : last.GetTypeName();
    last.description = TranslateKey(kKeyRecordingStop) + ": " + type_name;
  }
}

bool TRekordRejestratora::IsEarlier(const TRekordRejestratora& a, const TRekordRejestratora& b) {
  if (a.events.empty() || b.events.empty()) return false;
  return a.events.front().time < b.events.front().time;
}
