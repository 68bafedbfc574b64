/*
 * Adds a PID and a frame number to the base request, and splits the answer into a leading status
 * byte and the data bytes after it.
 */
#include "core/obd/VXAdapterOBDPacketPobierzRamkeZamrozona.h"

namespace {

// The answer data of a PID the adapter has no data for.
constexpr std::uint8_t kNoDataAnswer = 0x82;
// The PID and frame-number bytes after the items.
constexpr int kPidBytes = 2;

}  // namespace

TVXAdapterOBDPacketPobierzRamkeZamrozona::~TVXAdapterOBDPacketPobierzRamkeZamrozona() = default;

int TVXAdapterOBDPacketPobierzRamkeZamrozona::GetDataOffset() const {
  return TVXAdapterOBDPacket::GetDataOffset() + kPidBytes;
}

void TVXAdapterOBDPacketPobierzRamkeZamrozona::BuildRequestData(std::vector<std::uint8_t>& request) {
  TVXAdapterOBDPacket::BuildRequestData(request);
  request.push_back(static_cast<std::uint8_t>(Pid & 0xFF));
  request.push_back(static_cast<std::uint8_t>(FrameNumber & 0xFF));
}

std::uint8_t TVXAdapterOBDPacketPobierzRamkeZamrozona::GetStatus() const {
  const std::vector<std::uint8_t> data = GetAnswerData();
  // The size test matters: 0x82 with bytes after it is returned as the status, while alone it
  // gives 0, just as an empty answer does.
  if (data.empty() || (data.size() == 1 && data[0] == kNoDataAnswer)) return 0;
  return data[0];
}

std::vector<std::uint8_t> TVXAdapterOBDPacketPobierzRamkeZamrozona::GetData() const {
  const std::vector<std::uint8_t> data = GetAnswerData();
  if (data.empty()) return {};
  // A lone 0x82 has nothing after its first byte, so it gives an empty result too.
  return std::vector<std::uint8_t>(data.begin() + 1, data.end());
}
