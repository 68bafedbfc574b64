// The trouble-code description tables are read by character positions: any
// resource text, however its lines are cut, must load without reading
// outside a line, and every text must land inside the table.
// Input: the resource bytes; the first byte picks the code page.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/obd/TroubleCodeTexts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view resource(reinterpret_cast<const char*>(data + 1), size - 1);
  TTroubleCodeTexts texts;
  texts.Load(resource, (data[0] & 1) != 0 ? "CP1250" : nullptr);
  (void)texts.GetText("P0133");
  (void)texts.GetText(TTroubleCodeTexts::kTableSize - 1);
  if (texts.CountTexts() > static_cast<int>(size)) __builtin_trap();
  return 0;
}
