// Settings files and demo settings carry parameter records from outside.
// Whatever their bytes, a model's LoadParams must either load the stream to
// its end or stop with a read error: no out-of-bounds access, no endless
// loop, no parameter image changing its size, no bit other than 0 or 1.
// Input: the stream's content.
#include <cstddef>
#include <cstdint>

#include "core/foundation/Exceptions.h"
#include "core/foundation/SerializacjaDanych.h"
#include "core/params/BitParams.h"
#include "core/params/NumericParams.h"
#include "core/params/VirtVexoParamBucket.h"
#include "core/link/VirtualVexoBase.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

// A model with parameters of the kinds a settings stream meets. Built once:
// loading depends only on the registered sizes, not on earlier contents.
struct Model {
  Model() {
    TVirtVexoParamBucket& bucket = model.GetBucket();
    bucket.RegisterParam(&byte, 1, "Par_Fuzz_Bajt");
    bucket.RegisterParam(&word, 5, "Par_Fuzz_Slowo");
    bucket.RegisterParam(&bits, 300, "Par_Fuzz_Bity");
    bucket.RegisterParam(&bit, 7, "Par_Fuzz_Bit");
    bucket.RegisterParam(&disabled, 8, "Par_Fuzz_Wylaczony");
    bucket.DisableParam(&disabled);
  }
  TVirtualVexoBase model{{}, ""};
  TVXPar_template1ByteParam byte{nullptr, 0, 255, 1};
  TVXPar_template2ByteParam word{nullptr, 0, 65535, 1};
  TVXPar_templateMultiBitParam bits{nullptr, 3};
  TVXPar_template1BitParam bit{nullptr, false};
  TVXPar_template1ByteParam disabled{nullptr, 0, 255, 1};
};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Model m;
  TSerializacjaDanych stream;
  if (size > 0) stream.WriteBuffer(data, static_cast<int>(size));
  stream.SetPosition(0);

  try {
    m.model.LoadParams(stream);
    Check(stream.GetRemaining() == 0);
  } catch (const EReadError&) {
    // A corrupt or truncated stream: the load stops.
  }

  Check(m.byte.GetByteCount() == 1 && m.word.GetByteCount() == 2 && m.bits.GetBitCount() == 3 &&
        m.bit.GetBitCount() == 1);
  for (int i = 0; i < m.bits.GetBitCount(); ++i) Check(m.bits.GetBitToSend(static_cast<unsigned>(i)) <= 1);
  Check(m.bit.GetBitToSend(0) <= 1);
  m.model.Process();
  return 0;
}
