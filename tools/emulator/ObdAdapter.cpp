/*
 * Answers relayed requests from plain public fields that a test fills in beforehand and inspects
 * afterwards. Answer picks the reply by sub-command and hands freeze frames and firmware segments
 * to their own helpers. An empty result means silence, while an empty Bytes is a real answer
 * without data.
 */
#include "emulator/ObdAdapter.h"

#include <algorithm>

namespace emulator {

std::optional<Bytes> ObdAdapter::Answer(std::uint8_t command, std::uint8_t sub_command, std::uint8_t header_flag,
                                        const Bytes& data) {
  // Recorded before the presence check, so CountRequests also sees requests made to an absent
  // adapter.
  seen_.push_back(Seen{sub_command, header_flag});
  if (!present) return std::nullopt;
  switch (sub_command) {
    case kSubUpdate:
      // Sub-command 127 serves both steps of an update; the command tells a firmware frame from
      // the opening request.
      if (command == kTransferCommand) return FirmwareFrameAnswer(data);
      update_request = data;
      return Bytes{update_answer};
    case kSubFreezeFrame:
      return FreezeFrameAnswer(data);
    case kSubSequence:
    case kSubProbe:
      return Bytes{};
    case kSubIdentity:
      return Bytes{identity.major, identity.minor, identity.board};
    case kSubStoredCodes:
    case kSubPendingCodes: {
      Bytes answer{sub_command == kSubStoredCodes ? stored_header : pending_header};
      const Bytes& codes = sub_command == kSubStoredCodes ? stored_codes : pending_codes;
      answer.insert(answer.end(), codes.begin(), codes.end());
      return answer;
    }
    case kSubClearCodes:
      stored_codes.clear();
      pending_codes.clear();
      return Bytes{};
    default:
      return std::nullopt;
  }
}

std::optional<Bytes> ObdAdapter::FreezeFrameAnswer(const Bytes& data) const {
  // The request data: the PID, then the frame number.
  if (data.size() < 2) return Bytes{kNoData};
  // The frame number is checked before it indexes the list: with two frames stored, number 2 gets
  // kNoData.
  if (data[1] >= freeze_frames.size()) return Bytes{kNoData};
  const FreezeFrame& frame = freeze_frames[data[1]];
  const auto found = frame.pids.find(data[0]);
  if (found == frame.pids.end()) return Bytes{kNoData};
  Bytes answer{frame.status};
  answer.insert(answer.end(), found->second.begin(), found->second.end());
  return answer;
}

// Each call uses up one plan entry. With kTaken and kSilent planned, the second frame gets no
// answer and the third is taken again. Refused and unanswered segments are recorded too, which
// keeps segments and segments_taken in step.
std::optional<Bytes> ObdAdapter::FirmwareFrameAnswer(const Bytes& data) {
  const FrameAnswer planned = frame_plan.empty() ? FrameAnswer::kTaken : frame_plan.front();
  if (!frame_plan.empty()) frame_plan.pop_front();
  segments.push_back(data);
  segments_taken.push_back(planned == FrameAnswer::kTaken);
  switch (planned) {
    case FrameAnswer::kTaken:
      return Bytes{kFrameTaken};
    case FrameAnswer::kWrongByte:
      return Bytes{kRefused};
    case FrameAnswer::kSilent:
      return std::nullopt;
  }
  return std::nullopt;
}

// Without a header flag, requests with either flag value count.
int ObdAdapter::CountRequests(std::uint8_t sub_command, std::optional<std::uint8_t> header_flag) const {
  return static_cast<int>(std::count_if(seen_.begin(), seen_.end(), [&](const Seen& seen) {
    return seen.sub_command == sub_command && (!header_flag || seen.header_flag == *header_flag);
  }));
}

}  // namespace emulator
