// The freeze-frame values come from the car through the OBD adapter: a PID
// record must decode any bytes the adapter hands over without crashing or
// reading beyond its data.
// Input: the PID number, then the bytes the adapter sent for it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/obd/OBD_PID.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::vector<std::uint8_t> bytes(data + 1, data + size);
  // Every length up to the input's: the one of the PID's size is taken.
  for (std::size_t length = 0; length <= bytes.size() && length <= 8; ++length) {
    TOBD_PID pid;
    pid.Init(data[0]);
    pid.SetData(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)));
    (void)pid.GetValue();
    (void)pid.GetValue2();
    (void)pid.GetValueText();
    (void)pid.GetUnits();
    (void)pid.GetNamePL();
  }
  return 0;
}
