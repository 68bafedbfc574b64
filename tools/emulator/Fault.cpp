/*
 * Turns a fault kind into a short fixed word. The switch has no default, so a value outside the
 * enumerators falls through to "?"; callers get string literals and free nothing.
 */
#include "emulator/Fault.h"

namespace emulator {

const char* FaultKindName(FaultKind kind) {
  switch (kind) {
    case FaultKind::kNone:
      return "none";
    case FaultKind::kSilence:
      return "silence";
    case FaultKind::kLateAnswer:
      return "late";
    case FaultKind::kWrongChecksum:
      return "checksum";
    case FaultKind::kWrongLength:
      return "length";
    case FaultKind::kLeadingGarbage:
      return "garbage";
    case FaultKind::kSplitAnswer:
      return "split";
    case FaultKind::kDropMidFrame:
      return "drop";
  }
  return "?";
}

}  // namespace emulator
