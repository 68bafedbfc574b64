/*
 * Plays a controller's bootloader: bytes arrive in Consume, which sends them to the command parser
 * or, once an update is open, to the frame collector. An information request or OpenUpdate
 * switches to frames; a long enough silence or Restart switches back. Frames are cut purely by
 * byte count, and the running number frames_ decides through FaultOf which of them the plan
 * spoils. The public methods take mutex_ for the state they share with the receiving side.
 */
#include "emulator/FirmwareBootloader.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "emulator/RecognitionDevices.h"
#include "emulator/Vexo2Layout.h"

namespace emulator {

FirmwareBootloader::FirmwareBootloader(std::uint32_t listen_baud)
    : EmulatedDevice(listen_baud), parser_(protocol2::kControllerAddress), record_(vexo2::DefaultBootloaderInfo()) {}

void FirmwareBootloader::SetRecord(const Bytes& record) {
  if (record.size() != vexo2::kBootloaderInfoBytes) {
    throw std::invalid_argument("a bootloader record has 15 bytes, not " + std::to_string(record.size()));
  }
  std::lock_guard lock(mutex_);
  record_ = record;
}

Bytes FirmwareBootloader::GetRecord() const {
  std::lock_guard lock(mutex_);
  return record_;
}

void FirmwareBootloader::PlanFrameFault(FrameFault fault, std::size_t first, int count) {
  std::lock_guard lock(mutex_);
  plan_fault_ = fault;
  plan_first_ = first;
  plan_count_ = count;
}

bool FirmwareBootloader::IsReceivingFirmware() const {
  std::lock_guard lock(mutex_);
  return receiving_;
}

Bytes FirmwareBootloader::GetReceivedImage() const {
  std::lock_guard lock(mutex_);
  return image_;
}

std::size_t FirmwareBootloader::CountFrames() const {
  std::lock_guard lock(mutex_);
  return frames_;
}

std::size_t FirmwareBootloader::CountStoredFrames() const {
  std::lock_guard lock(mutex_);
  return stored_;
}

std::size_t FirmwareBootloader::CountInformationRequests() const {
  std::lock_guard lock(mutex_);
  return information_requests_;
}

// The record, the fault plan and the count of information requests survive. As frames_ returns to
// 0, a plan for frame 0 can strike again.
void FirmwareBootloader::Restart() {
  std::lock_guard lock(mutex_);
  receiving_ = false;
  frame_.clear();
  discard_ = 0;
  image_.clear();
  frames_ = 0;
  stored_ = 0;
  parser_.Reset();
}

// Unlike Restart, this keeps frames_ running, so a plan's frame numbers go on across updates.
void FirmwareBootloader::OpenUpdate() {
  std::lock_guard lock(mutex_);
  receiving_ = true;
  image_.clear();
  stored_ = 0;
  parser_.Reset();
  frame_.clear();
  discard_ = 0;
  // Without a fresh tick, Consume could take the first firmware bytes for the end of an abandoned
  // update and parse them as commands.
  last_byte_tick_ = platform::GetTickCount();
}

void FirmwareBootloader::Consume(const Bytes& in, platform::Tick now, std::vector<Answer>& answers) {
  // The silence is measured only when bytes arrive, so IsReceivingFirmware stays true through a
  // pause until the next byte comes.
  if (receiving_ && platform::ElapsedMs(last_byte_tick_, now) > kAbandonUpdateMs) {
    // The update was broken off: these bytes are commands again.
    receiving_ = false;
    frame_.clear();
    discard_ = 0;
    parser_.Reset();
  }
  if (receiving_) {
    ConsumeFrames(in, now, answers);
  } else {
    ConsumeCommands(in, now, answers);
  }
}

void FirmwareBootloader::ConsumeCommands(const Bytes& in, platform::Tick now, std::vector<Answer>& answers) {
  for (const protocol2::Request& request : parser_.Feed(in, now)) {
    if (IsSilenced(request.command)) continue;
    const bool identification = request.command == vexo2::kCmdMemoryImage && request.IsOnlySub(vexo2::kSubImage);
    if (IsIgnoredProbeCopy(identification, now)) continue;
    const bool probe = request.command == vexo2::kCmdMemoryImage && request.IsOnlySub(vexo2::kSubImageKeepResets);
    const bool information =
        request.command == vexo2::kCmdBootloaderInfo && request.IsOnlySub(vexo2::kSubBootloaderInfo);
    if (!identification && !probe && !information) continue;
    // All three requests get a command-8 answer, even those sent as command 12; only the first
    // field keeps the request's own command.
    answers.push_back(Answer{
        request.command, protocol2::BuildAnswer(protocol2::kControllerAddress, vexo2::kCmdBootloaderInfo, record_)});
    if (information) {
      ++information_requests_;
      // Whatever follows the exchange is firmware, of a new image.
      receiving_ = true;
      image_.clear();
      stored_ = 0;
      parser_.Reset();
      frame_.clear();
      discard_ = 0;
      last_byte_tick_ = now;
      // Requests parsed after this one in the same batch are dropped, since the line now carries
      // firmware.
      return;
    }
  }
}

void FirmwareBootloader::ConsumeFrames(const Bytes& in, platform::Tick now, std::vector<Answer>& answers) {
  // A dropped tail counts as unfinished too: its kept first half would otherwise be joined to the
  // next frame's bytes.
  if ((!frame_.empty() || discard_ > 0) &&
      platform::ElapsedMs(last_byte_tick_, now) > protocol2::RequestParser::kStaleFrameMs) {
    // A frame broken off: the next bytes start a new one.
    frame_.clear();
    discard_ = 0;
  }
  last_byte_tick_ = now;
  for (const std::uint8_t byte : in) {
    if (discard_ > 0) {
      --discard_;
      continue;
    }
    frame_.push_back(byte);
    // Half of 273 is 136, so the fault strikes at byte 136 and the next 137 are discarded. The
    // frame is counted here because it never reaches the full size below.
    if (frame_.size() == kFrameBytes / 2 && FaultOf(frames_) == FrameFault::kDropped) {
      // The rest of this frame never arrives.
      ++frames_;
      discard_ = kFrameBytes - frame_.size();
      continue;
    }
    if (frame_.size() < kFrameBytes) continue;
    // Looked up before the count goes up, because the first frame is number 0.
    const FrameFault fault = FaultOf(frames_);
    ++frames_;
    const Bytes frame = std::move(frame_);
    frame_.clear();
    if (fault == FrameFault::kSilence) continue;
    if (fault == FrameFault::kTwoByteAnswer) {
      answers.push_back(Answer{0, Bytes{kAck, kAck}, false});
      continue;
    }
    // The sum covers the 272 image bytes; the last byte of the frame is the sum sent with it.
    const bool sum_ok = protocol2::Checksum(frame.data(), kSegmentBytes) == frame.back();
    // A planned kWrongAck ends up here and is refused even when its sum is right.
    const bool accepted = sum_ok && fault == FrameFault::kNone;
    if (accepted) {
      image_.insert(image_.end(), frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(kSegmentBytes));
      ++stored_;
    }
    answers.push_back(Answer{0, Bytes{accepted ? kAck : kNak}, false});
  }
}

// With first 2 and count 3, frames 2, 3 and 4 are hit; for frame 5 the difference 3 reaches the
// count. Testing against plan_first_ first keeps the unsigned subtraction from wrapping.
FrameFault FirmwareBootloader::FaultOf(std::size_t frame) const {
  if (plan_fault_ == FrameFault::kNone || frame < plan_first_) return FrameFault::kNone;
  if (plan_count_ >= 0 && frame - plan_first_ >= static_cast<std::size_t>(plan_count_)) return FrameFault::kNone;
  return plan_fault_;
}

// An open update stays open and keeps its stored image; only the partly received request or frame
// is forgotten.
void FirmwareBootloader::ResetReceiver() {
  parser_.Reset();
  frame_.clear();
  discard_ = 0;
}

}  // namespace emulator
