// The recorder's event log is a text file the recorder writes and anyone
// may change. Whatever its lines, taking them apart must end with a result,
// never read beyond a line, and keep an event only with five non-empty
// fields and a date of numbers; an impossible date gives time 0 and the
// conversion's message.
// Input: the log's content.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/recorder/EventLog.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const std::string& line : vexo::recorder::SplitLines(text)) {
    Check(line.find('\n') == std::string::npos && line.find('\r') == std::string::npos);
    const auto fields = vexo::recorder::SplitText(line, ';');
    const auto event = vexo::recorder::ParseEventLogLine(line);
    if (!event) continue;
    Check(!line.empty() && line[0] == '#');
    Check(fields.size() >= 5);
    Check(!event->path.empty());
    Check(event->path == vexo::recorder::UpperCase(event->path));
    Check(event->date_error.empty() || event->time == 0);
    Check(event->name.find(' ') == std::string::npos);
  }
  return 0;
}
