#pragma once

#include <cstdint>
#include <vector>

#include "core/obd/VXAdapterOBDPacket.h"

// An OBD adapter request for one PID of one freeze frame: the low bytes of
// the PID and of the frame number follow the items. The answer data is a
// status byte, then the PID's data bytes; the single byte 0x82 means "no
// data" and reads as status 0.
class TVXAdapterOBDPacketPobierzRamkeZamrozona : public TVXAdapterOBDPacket {
 public:
  TVXAdapterOBDPacketPobierzRamkeZamrozona(TVirtualVexoTransmissionQueue* queue, unsigned priority,
                                           bool modifiesSettings)
      : TVXAdapterOBDPacket(queue, priority, modifiesSettings) {}
  ~TVXAdapterOBDPacketPobierzRamkeZamrozona() override;

  int GetDataOffset() const override;
  void BuildRequestData(std::vector<std::uint8_t>& request) override;

  std::uint8_t GetStatus() const;
  std::vector<std::uint8_t> GetData() const;

  std::int32_t Pid = 0;
  std::int32_t FrameNumber = 0;
};
