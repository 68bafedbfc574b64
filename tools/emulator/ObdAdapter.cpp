#include "emulator/ObdAdapter.h"

#include <algorithm>

namespace emulator {

std::optional<Bytes> ObdAdapter::Answer(std::uint8_t sub_command, std::uint8_t header_flag, const Bytes& /*data*/) {
  seen_.push_back(Seen{sub_command, header_flag});
  if (!present) return std::nullopt;
  switch (sub_command) {
    case kSubSequence:
    case kSubProbe:
      return Bytes{};
    case kSubIdentity:
      return Bytes{identity.major, identity.minor, identity.board};
    case kSubStoredCodes:
    case kSubPendingCodes: {
      Bytes answer{kCodesHeader};
      const Bytes& codes = sub_command == kSubStoredCodes ? stored_codes : pending_codes;
      answer.insert(answer.end(), codes.begin(), codes.end());
      return answer;
    }
    case kSubClearCodes:
      stored_codes.clear();
      pending_codes.clear();
      return Bytes{};
    default:
      return std::nullopt;
  }
}

int ObdAdapter::CountRequests(std::uint8_t sub_command, std::optional<std::uint8_t> header_flag) const {
  return static_cast<int>(std::count_if(seen_.begin(), seen_.end(), [&](const Seen& seen) {
    return seen.sub_command == sub_command && (!header_flag || seen.header_flag == *header_flag);
  }));
}

}  // namespace emulator
