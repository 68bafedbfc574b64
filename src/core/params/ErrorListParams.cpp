/*
 * Scans the raw error area once per pending decode and builds a list that reads then index
 * directly. Element 0 is reserved first and filled with the count last.
 */
#include "core/params/ErrorListParams.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::uint8_t kEndOfRecords = 0xFF;
constexpr std::uint8_t kExtendedRecord = 0x00;
constexpr std::uint8_t kLastPlainCode = 12;
constexpr std::size_t kExtendedRecordBytes = 3;
constexpr double kExtendedEntry = 100.0;
constexpr double kFirstFlagEntry = 101.0;

}  // namespace

TVXPar_templateListaBledow::TVXPar_templateListaBledow(int byteCount) : TVirtualVexoScalarParam(nullptr) {
  raw_bytes_.assign(static_cast<std::size_t>(std::max(byteCount, 0)), 0);
}

double TVXPar_templateListaBledow::GetValue(unsigned index) const {
  return index < error_list_.size() ? error_list_[index] : 0.0;
}

void TVXPar_templateListaBledow::SetValue(unsigned index, double value) {
  if (index != 0 || value != 0.0) return;
  error_list_.assign(1, 0.0);
  // Leaves an area that a later decode also reads as empty.
  std::fill(raw_bytes_.begin(), raw_bytes_.end(), kEndOfRecords);
}

void TVXPar_templateListaBledow::DecodeRaw() {
  if (!decode_pending_) return;
  decode_pending_ = false;
  error_list_.assign(1, 0.0);
  const std::size_t size = raw_bytes_.size();
  std::size_t i = 0;
  while (i < size) {
    const std::uint8_t b = raw_bytes_[i];
    if (b == kEndOfRecords) {
      // This closing 0 is counted as an entry too.
      if (i != 0) error_list_.push_back(0.0);
      break;
    }
    if (b >= 1 && b <= kLastPlainCode) {
      error_list_.push_back(b);
      ++i;
    } else if (b == kExtendedRecord) {
      error_list_.push_back(kExtendedEntry);
      if (i + 1 < size) {
        const std::uint8_t flags = raw_bytes_[i + 1];
        for (int k = 0; k < 8; ++k) {
          if ((flags & (1u << k)) == 0) error_list_.push_back(kFirstFlagEntry + k);
        }
      }
      // Skips the third byte unread, so an FF there does not end the scan.
      i += kExtendedRecordBytes;
    } else {
      ++i;
    }
  }
  // Bytes 03 00 FA 00 FF give 3, 100, 101, 103 and 0 (FA has bits 0 and 2 clear), so the count is
  // 5.
  error_list_[0] = static_cast<double>(error_list_.size() - 1);
}
