#pragma once

#include <string>
#include <vector>

#include "core/obd/VXAdapterOBDPacket.h"

// An OBD adapter request whose answer is read as trouble codes: the answer
// data is a first byte, then the codes in pairs (bits 7-6 of a pair's first
// byte the letter P, C, B or U, its bits 5-0 and the second byte the four
// digits). A pair 00 00 is no code; a byte without a partner is ignored.
class TVXAdapterOBDPacketPobierzUsterki : public TVXAdapterOBDPacket {
 public:
  TVXAdapterOBDPacketPobierzUsterki(TVirtualVexoTransmissionQueue* queue, unsigned priority, bool modifiesSettings)
      : TVXAdapterOBDPacket(queue, priority, modifiesSettings) {}
  ~TVXAdapterOBDPacketPobierzUsterki() override;

  // The codes of the last answer in answer order, such as "P0133".
  std::vector<std::string> GetTroubleCodes() const;
  // The first data byte as two upper-case hexadecimal digits when the
  // answer holds a code; "???" otherwise.
  std::string GetHeaderHex() const;
};
