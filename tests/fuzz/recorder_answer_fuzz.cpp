// The recorder's answer frame is read from its drive or its raw volume,
// where anything may lie. Whatever the bytes, reading an answer must end,
// hand out data only for a whole frame of status 1 and a good CRC, read
// only the 512 bytes at the configured place, and take the last error
// apart without reading beyond the frame.
// Input: the bytes found at the answer's place.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/recorder/RecorderMailbox.h"
#include "platform/clock/Clock.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// Each look at the clock takes a millisecond, so a wait for a status that
// never comes ends at its deadline without real time passing.
class BusyClock final : public platform::IClock {
 public:
  platform::Tick NowMs() const override { return now_.fetch_add(1); }
  void Sleep(platform::Tick ms) const override { now_.fetch_add(ms); }

 private:
  mutable std::atomic<platform::Tick> now_{0};
};

class MemoryVolume final : public vexo::recorder::IMailboxIo {
 public:
  MemoryVolume(const std::uint8_t* data, std::size_t size) : bytes_(data, data + size) {}
  bool Exists(const platform::DriveFile&) override { return true; }
  bool WriteRequest(const platform::DriveFile&, const vexo::recorder::Bytes&) override { return true; }
  platform::PositionedRead ReadAnswer(const platform::DriveFile&, std::uint64_t offset, std::size_t length) override {
    Check(offset == 0);
    return Frame(length);
  }
  platform::PositionedRead ReadRawAnswer(const std::string& device, std::uint64_t offset, std::size_t length) override {
    Check(device == "raw" && offset == kOffset);
    return Frame(length);
  }
  platform::PositionedRead ReadWhole(const platform::DriveFile&, std::size_t) override {
    // A configuration naming kOffset.
    platform::PositionedRead read;
    read.opened = true;
    read.bytes = {0, 0x55, 0xAA, 0x3C, 0x3C, 0, 0, 0, 0, kOffset & 0xFF, kOffset >> 8, 0, 0};
    vexo::recorder::RecorderMailbox crc;
    const std::uint16_t sum = crc.CalcCrc16(read.bytes.data(), 13);
    read.bytes.push_back(static_cast<std::uint8_t>(sum & 0xFF));
    read.bytes.push_back(static_cast<std::uint8_t>(sum >> 8));
    return read;
  }
  static constexpr std::uint32_t kOffset = 0x1200;

 private:
  platform::PositionedRead Frame(std::size_t length) const {
    Check(length == 512);
    platform::PositionedRead read;
    read.opened = true;
    read.bytes.assign(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(std::min(length, bytes_.size())));
    return read;
  }

  vexo::recorder::Bytes bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static BusyClock clock;
  platform::SetClock(&clock);
  MemoryVolume volume(data, size);
  vexo::recorder::RecorderMailbox mailbox(volume);
  mailbox.CheckSettingsFolder("", "settings/");

  vexo::recorder::Bytes answer;
  const bool valid = mailbox.ReadResponseData(answer);
  const bool whole = size >= 512 && data[0] == 1 && mailbox.CalcCrc16(data, 510) == (data[510] | (data[511] << 8));
  Check(valid == whole);
  Check(valid ? answer.size() == 509 : answer.empty());

  // File mode: only the status decides a send.
  const bool sent = mailbox.SendCommand(63);
  Check(sent == (size > 0 && data[0] == 1));

  // Raw mode: the last error taken apart.
  Check(mailbox.ReadConfigDat(true));
  mailbox.SetRawModeByFirmware(43, 0);
  mailbox.SetRawDevice("raw");
  int code = 0;
  std::string text;
  const bool error = mailbox.ReadLastError(code, text);
  Check(error == (whole && data[1] != 0));
  Check(error ? !text.empty() && code == data[1] : text.empty() && code == 0);
  platform::SetClock(nullptr);
  return 0;
}
