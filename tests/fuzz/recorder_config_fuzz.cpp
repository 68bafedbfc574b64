// The recorder's configuration file lies on a drive anyone may write to.
// Whatever its bytes, reading it must end with a result, never read beyond
// the file, accept it only with the magic and a good CRC, and take the raw
// offset only from an accepted file.
// Input: the file's content.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/recorder/RecorderMailbox.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// The drive's files held in memory.
class MemoryFiles final : public vexo::recorder::IMailboxIo {
 public:
  MemoryFiles(const std::uint8_t* data, std::size_t size) : bytes_(data, data + size) {}
  bool Exists(const platform::DriveFile&) override { return true; }
  bool WriteRequest(const platform::DriveFile&, const vexo::recorder::Bytes&) override { return false; }
  platform::PositionedRead ReadWhole(const platform::DriveFile&, std::size_t limit) override {
    platform::PositionedRead read;
    read.opened = true;
    read.bytes.assign(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(std::min(limit, bytes_.size())));
    return read;
  }

 private:
  vexo::recorder::Bytes bytes_;
};

std::uint32_t U32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemoryFiles files(data, size);
  vexo::recorder::RecorderMailbox mailbox(files);
  mailbox.CheckSettingsFolder("/drive/", "/Rejestrator/Ustawienia/");
  const bool accepted = mailbox.ReadConfigDat(true);
  if (!accepted) {
    Check(mailbox.GetRawOffset() == 0 && mailbox.GetConfigurationValue() == 0);
    return 0;
  }
  Check(size >= 15);
  Check(data[1] == 0x55 && data[2] == 0xAA && data[3] == 0x3C && data[4] == 0x3C);
  Check(mailbox.CalcCrc16(data, 13) == (data[13] | (data[14] << 8)));
  Check(mailbox.GetConfigurationValue() == U32(data + 5));
  Check(mailbox.GetRawOffset() == U32(data + 9));
  return 0;
}
