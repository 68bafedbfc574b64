#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/params/Par3DMap.h"
#include "core/vexo/gen5/LaterGenFixture.h"
#include "core/vexo/gen8/Vexo_v8.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"

namespace gen8_test {

using later_gen_test::AnswerFrame;
using later_gen_test::Bytes;
using later_gen_test::Hex;
using Gen8Packet = vexo::gen8::Packet;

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
