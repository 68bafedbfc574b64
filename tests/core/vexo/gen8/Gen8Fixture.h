#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/params/Par3DMap.h"
#include "core/vexo/gen5/LaterGenFixture.h"
#include "core/vexo/gen8/Vexo_v8.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"

namespace gen8_test {

using later_gen_test::Bytes;
using later_gen_test::Hex;
using Gen8Packet = vexo::gen8::Packet;

// A protocol-2 answer frame: F0, total length high and low byte, the
// command, the data, the 8-bit sum.
inline Bytes AnswerFrame(std::uint8_t command, const Bytes& data) {
  const std::size_t total = data.size() + 5;
  Bytes frame = {0xF0, static_cast<std::uint8_t>(total >> 8), static_cast<std::uint8_t>(total & 0xFF), command};
  frame.insert(frame.end(), data.begin(), data.end());
  unsigned sum = 0;
  for (const std::uint8_t byte : frame) sum += byte;
  frame.push_back(static_cast<std::uint8_t>(sum & 0xFF));
  return frame;
}

// An offline generation-8 model with its logic, in simulated time.
class Gen8Test : public later_gen_test::LaterGenTest<TVexo_v8> {
 protected:
  TVXTransmissionCombinedPacket_v2& Packet8(Gen8Packet packet) { return *model_->GetPacket8(packet); }
  TVXPar_template3DMap& PetrolMap() {
    model_->GetPetrolMap3D()->DecodeRaw();
    return *model_->GetPetrolMap3D();
  }
  TVXPar_template3DMap& GasMap() {
    model_->GetGasMap3D()->DecodeRaw();
    return *model_->GetGasMap3D();
  }
  // Hands an answer's data to a read request as if the controller had sent
  // it: the request's done event runs its handler.
  void Answer(Gen8Packet packet, const Bytes& data) {
    TVXTransmissionCombinedPacket_v2& request = Packet8(packet);
    request.BuildRequest();
    request.SetAnswer(AnswerFrame(request.GetCommand(), data));
  }
  std::uint8_t Bit(int number, unsigned position = 0) { return Hard(number).GetBitToSend(position); }
  std::uint8_t Byte(int number, unsigned position = 0) { return Hard(number).GetByteToSend(position); }
};

}  // namespace gen8_test
