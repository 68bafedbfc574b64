// The generation-4 logic's OBD trouble codes (read and cleared through the
// adapter) and the freeze frames of the stored codes: which PIDs each frame
// supports, then the value of every supported PID.
#include "core/vexo/gen4/KontrolerVexo_v4.h"

#include <algorithm>

#include "core/obd/OBD_PID.h"
#include "core/obd/Organised1WireTransmission.h"
#include "core/obd/VXAdapterOBDPacketPobierzRamkeZamrozona.h"
#include "core/obd/VXAdapterOBDPacketPobierzUsterki.h"
#include "core/vexo/gen2/Packets.h"
#include "core/vexo/gen4/Vexo_v4.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"

using vexo::gen4::AdapterPacket;

namespace {

constexpr int kTroubleCodePauses = 3;
constexpr int kFreezeFrames = 50;
constexpr unsigned kFreezeFrameAttempts = 3;
// A "PIDs supported" bitmap: four bytes, PID n + 1 in the top bit of the
// first byte; the lowest bit of the fourth says the next bitmap (n + 0x20)
// exists.
constexpr std::size_t kBitmapBytes = 4;
constexpr std::uint8_t kNextBitmapBit = 0x01;
constexpr int kPidsPerBitmap = 32;
// The bitmaps the scan asks for per frame: PIDs 0x00, 0x20 and 0x40, which
// cover every PID the table knows.
constexpr int kBitmapsPerFrame = 3;

bool IsBitmapPid(int number) {
  return number == 0x00 || number == 0x20 || number == 0x40;
}

// A list counts as read only when the adapter answered it in the sequence
// that ended: a request cut off with the link, or completed by a queue that
// lost its line, still holds the codes of an earlier read.
bool WasListRead(const TVXAdapterOBDPacketPobierzUsterki* packet) {
  return packet && packet->WasAnswered() && packet->WasSuccessful();
}

}  // namespace

// ---- Trouble codes ------------------------------------------------------------

void TKontrolerVexo_v4::ReadTroubleCodes() {
  if (!model4_ || !own_sequencer_) return;
  own_sequencer_->Clear();
  own_sequencer_->AddPacket(model4_->GetAdapterPacketPtr(AdapterPacket::kStoredCodes));
  own_sequencer_->AddPacket(model4_->GetAdapterPacketPtr(AdapterPacket::kPendingCodes));
  RunTroubleCodeSequence();
}

void TKontrolerVexo_v4::ClearTroubleCodes() {
  if (!model4_ || !own_sequencer_) return;
  own_sequencer_->Clear();
  own_sequencer_->AddPacket(model4_->GetAdapterPacketPtr(AdapterPacket::kClearCodes));
  // The car's computer needs its time before the codes are read again.
  for (int i = 0; i < kTroubleCodePauses; ++i) own_sequencer_->AddPause();
  own_sequencer_->AddPacket(model4_->GetAdapterPacketPtr(AdapterPacket::kStoredCodes));
  own_sequencer_->AddPacket(model4_->GetAdapterPacketPtr(AdapterPacket::kPendingCodes));
  RunTroubleCodeSequence();
}

void TKontrolerVexo_v4::RunTroubleCodeSequence() {
  own_sequencer_->Prepare();
  // Listening first: a queue that refuses the opening packet (paused, say
  // while the warranty notice holds the line) ends the sequence inside Start.
  own_sequencer_->OnFinished.AddEvent(this, &TKontrolerVexo_v4::OnTroubleCodesFinished);
  own_sequencer_->Start();
}

void TKontrolerVexo_v4::OnTroubleCodesFinished() {
  EventTroubleCodes.Fire();
}

void TKontrolerVexo_v4::GetTroubleCodesHeader(std::string& header) {
  header = "??";
  if (!model4_ || !own_sequencer_ || !own_sequencer_->GetResult()) return;
  auto* stored =
      dynamic_cast<TVXAdapterOBDPacketPobierzUsterki*>(model4_->GetAdapterPacket(AdapterPacket::kStoredCodes));
  auto* pending =
      dynamic_cast<TVXAdapterOBDPacketPobierzUsterki*>(model4_->GetAdapterPacket(AdapterPacket::kPendingCodes));
  if (!stored || !pending) return;
  header = WasListRead(stored) ? stored->GetHeaderHex() : pending->GetHeaderHex();
}

bool TKontrolerVexo_v4::GetStoredTroubleCodes(std::vector<std::string>& codes) {
  if (!model4_ || !own_sequencer_ || !own_sequencer_->GetResult()) return false;
  auto* packet =
      dynamic_cast<TVXAdapterOBDPacketPobierzUsterki*>(model4_->GetAdapterPacket(AdapterPacket::kStoredCodes));
  if (!WasListRead(packet)) return false;
  codes = packet->GetTroubleCodes();
  return true;
}

bool TKontrolerVexo_v4::GetPendingTroubleCodes(std::vector<std::string>& codes) {
  if (!model4_ || !own_sequencer_ || !own_sequencer_->GetResult()) return false;
  auto* packet =
      dynamic_cast<TVXAdapterOBDPacketPobierzUsterki*>(model4_->GetAdapterPacket(AdapterPacket::kPendingCodes));
  if (!WasListRead(packet)) return false;
  codes = packet->GetTroubleCodes();
  return true;
}

// ---- Freeze frames ----------------------------------------------------------

boost::shared_ptr<TVXAdapterOBDPacketPobierzRamkeZamrozona> TKontrolerVexo_v4::NewFreezeFrameRequest(int pid,
                                                                                                     int frame) {
  boost::shared_ptr<TVXAdapterOBDPacketPobierzRamkeZamrozona> request(
      new TVXAdapterOBDPacketPobierzRamkeZamrozona(main_queue_, vexo::gen2::kPacketPriority, false));
  request->SetLengthInAnswer(true);
  request->SubCommand = model4_->GetAdapterPacket(AdapterPacket::kFreezeFrame)->SubCommand;
  request->SetMaxAttempts(kFreezeFrameAttempts);
  request->AssignEnd();
  request->Pid = pid;
  request->FrameNumber = frame;
  return request;
}

void TKontrolerVexo_v4::SendScanRequest(int pid) {
  boost::shared_ptr<TVXAdapterOBDPacketPobierzRamkeZamrozona> request = NewFreezeFrameRequest(pid, frame_index_);
  scan_packets_[static_cast<std::size_t>(frame_index_)].push_back(request);
  SendListened(*request, &TKontrolerVexo_v4::OnFreezeFrameScanAnswer);
}

void TKontrolerVexo_v4::ReadFreezeFrame() {
  // The packets of a read in flight must outlive their answers.
  if (!model4_ || !main_queue_ || ff_reading_) return;
  ff_reading_ = true;
  ff_abort_ = false;
  SendAdapterPacket(static_cast<int>(AdapterPacket::kOpening));
  SendAdapterPacket(static_cast<int>(AdapterPacket::kIdentityProbe));
  Retire(value_packet_);
  Retire(previous_value_packet_);
  value_packet_.reset();
  previous_value_packet_.reset();
  for (auto& row : scan_packets_) {
    for (auto& request : row) Retire(request);
  }
  scan_packets_.assign(kFreezeFrames, {});
  frame_index_ = 0;
  bitmap_index_ = 0;
  SendScanRequest(0x00);
}

void TKontrolerVexo_v4::AbortFreezeFrame() {
  if (ff_reading_) ff_abort_ = true;
}

void TKontrolerVexo_v4::OnFreezeFrameScanAnswer() {
  if (ff_abort_) {
    FinishFreezeFrameFailed();
    return;
  }
  const auto& row = scan_packets_[static_cast<std::size_t>(frame_index_)];
  const TVXAdapterOBDPacketPobierzRamkeZamrozona& request = *row[static_cast<std::size_t>(bitmap_index_)];
  const std::vector<std::uint8_t> data = request.GetData();
  if (!request.WasSuccessful() || data.size() < kBitmapBytes) {
    // A frame that is not there ends the scan; a bitmap of a frame that
    // answered before cannot be missing.
    if (request.Pid != 0x00) {
      FinishFreezeFrameFailed();
    } else {
      BuildFreezeFramePids();
    }
    return;
  }
  const std::uint32_t bitmap =
      data[0] | std::uint32_t{data[1]} << 8 | std::uint32_t{data[2]} << 16 | std::uint32_t{data[3]} << 24;
  if ((data[3] & kNextBitmapBit) != 0 && bitmap_index_ + 1 < kBitmapsPerFrame) {
    // The frame supports PIDs beyond this bitmap: its next bitmap.
    ++bitmap_index_;
    SendScanRequest(bitmap_index_ * kPidsPerBitmap);
    return;
  }
  if (frame_index_ + 1 < kFreezeFrames && (request.Pid != 0 || bitmap != 0)) {
    ++frame_index_;
    bitmap_index_ = 0;
    SendScanRequest(0x00);
    return;
  }
  BuildFreezeFramePids();
}

void TKontrolerVexo_v4::BuildFreezeFramePids() {
  pid_table_.assign(scan_packets_.size(), {});
  if (ff_abort_) {
    FinishFreezeFrameFailed();
    return;
  }
  for (std::size_t frame = 0; frame < scan_packets_.size(); ++frame) {
    for (const auto& request : scan_packets_[frame]) {
      const std::vector<std::uint8_t> data = request->GetData();
      if (!request->WasSuccessful() || data.size() < kBitmapBytes) continue;
      int number = request->Pid + 1;
      for (std::size_t byte = 0; byte < kBitmapBytes; ++byte) {
        for (int bit = 7; bit >= 0; --bit, ++number) {
          if ((data[byte] & (1u << bit)) == 0 || IsBitmapPid(number)) continue;
          boost::shared_ptr<TOBD_PID> pid(new TOBD_PID);
          pid->Init(static_cast<std::uint8_t>(number));
          pid_table_[frame].push_back(pid);
        }
      }
    }
  }
  // The values are read from the first frame that supports any PID on.
  const auto first = std::find_if(pid_table_.begin(), pid_table_.end(), [](const PidRow& row) { return !row.empty(); });
  if (first == pid_table_.end()) {
    FinishFreezeFrameOk();
    return;
  }
  value_row_ = static_cast<std::int32_t>(first - pid_table_.begin());
  value_index_ = 0;
  Retire(value_packet_);
  value_packet_.reset();
  OnFreezeFramePidValue();
}

void TKontrolerVexo_v4::OnFreezeFramePidValue() {
  if (ff_abort_) {
    FinishFreezeFrameFailed();
    return;
  }
  if (value_packet_) {
    if (!value_packet_->WasSuccessful()) {
      FinishFreezeFrameFailed();
      return;
    }
    TOBD_PID& pid = *pid_table_[static_cast<std::size_t>(value_row_)][static_cast<std::size_t>(value_index_)];
    pid.SetStatus(value_packet_->GetStatus());
    pid.SetData(value_packet_->GetData());
    // The next record; frames without supported PIDs are passed over.
    if (static_cast<std::size_t>(value_index_ + 1) < pid_table_[static_cast<std::size_t>(value_row_)].size()) {
      ++value_index_;
    } else {
      value_index_ = 0;
      do {
        ++value_row_;
      } while (static_cast<std::size_t>(value_row_) < pid_table_.size() &&
               pid_table_[static_cast<std::size_t>(value_row_)].empty());
      if (static_cast<std::size_t>(value_row_) >= pid_table_.size()) {
        FinishFreezeFrameOk();
        return;
      }
    }
  }
  const TOBD_PID& pid = *pid_table_[static_cast<std::size_t>(value_row_)][static_cast<std::size_t>(value_index_)];
  Retire(previous_value_packet_);
  previous_value_packet_ = value_packet_;
  value_packet_ = NewFreezeFrameRequest(pid.GetNumber(), value_row_);
  SendListened(*value_packet_, &TKontrolerVexo_v4::OnFreezeFramePidValue);
}

void TKontrolerVexo_v4::FinishFreezeFrameOk() {
  FinishFreezeFrame(true);
}

void TKontrolerVexo_v4::FinishFreezeFrameFailed() {
  FinishFreezeFrame(false);
}

void TKontrolerVexo_v4::FinishFreezeFrame(bool ok) {
  ff_result_ = ok;
  ff_reading_ = false;
  ff_abort_ = false;
  SendAdapterPacket(static_cast<int>(AdapterPacket::kClosing));
  EventFreezeFrame.Fire();
}

void TKontrolerVexo_v4::Retire(boost::shared_ptr<TVirtualVexoTransmissionPacket> packet) {
  if (packet) retired_.push_back(std::move(packet));
}

void TKontrolerVexo_v4::DropRetiredPackets() {
  if (retired_.empty() || !main_queue_) return;
  const TVirtualVexoTransmissionPacket* current = main_queue_->GetCurrentPacket();
  std::erase_if(retired_, [&](const boost::shared_ptr<TVirtualVexoTransmissionPacket>& packet) {
    return packet.get() != current && !main_queue_->ContainsPacket(packet.get());
  });
}
