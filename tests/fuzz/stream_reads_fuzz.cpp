// Settings and firmware files reach the typed stream from outside. Whatever
// their bytes, the stream's reads and the parameters' raw image records must
// fail cleanly: no out-of-bounds access, no position moved backwards by a
// record, no endless record loop.
// Input: a script length byte n, n script bytes (one operation each), then
// the stream's content.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "core/foundation/SerializacjaDanych.h"
#include "core/params/BitParams.h"
#include "core/params/NumericParams.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// Reads records the way a settings load does, until the stream ends.
void LoadAllRecords(TSerializacjaDanych& stream, TVirtualVexoHardParameter& param) {
  while (stream.GetRemaining() > 0) {
    const std::int64_t before = stream.GetPosition();
    param.LoadRaw(stream);
    Check(stream.GetPosition() >= before + 8);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t scriptLength = std::min<std::size_t>(data[0] % 32, size - 1);
  const std::uint8_t* script = data + 1;
  TSerializacjaDanych stream;
  if (size > 1 + scriptLength) stream.WriteBuffer(script + scriptLength, static_cast<int>(size - 1 - scriptLength));
  stream.SetPosition(0);

  TVXPar_template2ByteParam word(nullptr, 0, 65535, 1);
  TVXPar_templateMultiBitParam bits(nullptr, 3);
  for (std::size_t i = 0; i < scriptLength; ++i) {
    const std::uint8_t op = script[i];
    try {
      switch (op % 14) {
        case 0:
          stream.ReadByte();
          break;
        case 1:
          stream.ReadChar();
          break;
        case 2:
          stream.ReadInt();
          break;
        case 3:
          stream.ReadDouble();
          break;
        case 4:
          Check(stream.ReadString().size() <= TSerializacjaDanych::kMaxStringLength);
          break;
        case 5:
          stream.ReadShortString(op);
          break;
        case 6:
          Check(stream.ReadFixedString(op).size() <= op);
          break;
        case 7:
          stream.Skip(static_cast<std::int8_t>(op));
          break;
        case 8:
          stream.SetPosition(op / 14);
          break;
        case 9: {
          const std::int64_t before = stream.GetPosition();
          try {
            word.LoadRaw(stream);
          } catch (...) {
            Check(stream.GetPosition() >= before);
            throw;
          }
          Check(stream.GetPosition() >= before + 8);
          break;
        }
        case 10: {
          const std::int64_t before = stream.GetPosition();
          try {
            bits.SkipRaw(stream);
          } catch (...) {
            Check(stream.GetPosition() >= before);
            throw;
          }
          Check(stream.GetPosition() >= before + 8);
          break;
        }
        case 11:
          LoadAllRecords(stream, bits);
          break;
        case 12:
          LoadAllRecords(stream, word);
          break;
        case 13: {
          std::uint8_t buffer[64];
          stream.ReadBuffer(buffer, op % 65);
          break;
        }
      }
    } catch (const std::exception&) {
      // Hostile bytes are allowed to fail, but only with an exception.
    }
  }
  bits.DecodeRaw();
  for (int i = 0; i < bits.GetBitCount(); ++i) Check(bits.GetBitToSend(static_cast<unsigned>(i)) <= 1);
  return 0;
}
