#pragma once

// A data recorder drive made by the test: a folder laid out as the recorder
// lays out its drive, an image file standing in for its raw volume, and the
// recorder's side of the mailbox. The recorder acts when a request frame has
// been written (before the tool's pause after writing), so a whole exchange
// runs on the manual clock; each answer read takes one simulated
// millisecond, so a recorder that never answers runs into the tool's
// deadline.
#include <array>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/recorder/RecorderMailbox.h"
#include "platform/volume/VolumeList.h"
#include "support/FileBytes.h"
#include "support/ManualClock.h"

namespace testing_support {

using RecorderBytes = std::vector<std::uint8_t>;

// CRC-16/XMODEM computed bit by bit, independent of the program's table.
inline std::uint16_t Xmodem(const std::uint8_t* bytes, std::size_t length) {
  std::uint16_t crc = 0;
  for (std::size_t i = 0; i < length; ++i) {
    crc = static_cast<std::uint16_t>(crc ^ (bytes[i] << 8));
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021) : static_cast<std::uint16_t>(crc << 1);
    }
  }
  return crc;
}

// A configuration file: byte 0, the magic, the stored value, the raw
// offset, and the CRC of bytes 0..12.
inline RecorderBytes ConfigurationFile(std::uint32_t value, std::uint32_t raw_offset,
                                       std::array<std::uint8_t, 4> magic = {0x55, 0xAA, 0x3C, 0x3C}) {
  RecorderBytes bytes = {0x01, magic[0], magic[1], magic[2], magic[3]};
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(raw_offset >> (8 * i)));
  const std::uint16_t crc = Xmodem(bytes.data(), 13);
  bytes.push_back(static_cast<std::uint8_t>(crc & 0xFF));
  bytes.push_back(static_cast<std::uint8_t>(crc >> 8));
  return bytes;
}

// An answer frame: status, data, zeros, CRC (spoiled on request).
inline RecorderBytes AnswerFrame(std::uint8_t status, const RecorderBytes& data, bool bad_crc = false) {
  RecorderBytes frame(512, 0);
  frame[0] = status;
  for (std::size_t i = 0; i < data.size() && i < 509; ++i) frame[1 + i] = data[i];
  std::uint16_t crc = Xmodem(frame.data(), 510);
  if (bad_crc) crc = static_cast<std::uint16_t>(crc ^ 0x0101);
  frame[510] = static_cast<std::uint8_t>(crc & 0xFF);
  frame[511] = static_cast<std::uint8_t>(crc >> 8);
  return frame;
}

class FakeRecorder final : public vexo::recorder::IMailboxIo {
 public:
  // How the recorder answers a command.
  enum class Answer { kDone, kSilent, kBadCrc, kFailed, kShort };
  static constexpr std::uint32_t kRawOffset = 0x4000;
  static constexpr std::size_t kImageBytes = 0x8000;

  struct Request {
    std::uint8_t command = 0;
    RecorderBytes payload;  // bytes 1..6
    bool crc_ok = false;
    bool zero_filled = false;
  };
  struct Read {
    std::string path;
    std::uint64_t offset = 0;
    std::size_t length = 0;
  };

  FakeRecorder(std::filesystem::path root, ManualClock& clock) : root_(std::move(root)), clock_(clock) {
    image_ = root_.parent_path() / (root_.filename().string() + ".img");
    Lay();
  }

  // The drive as a new recorder has it: the folders, the mailbox files, the
  // configuration naming kRawOffset, the raw volume; answers all good.
  void Lay() {
    namespace fs = std::filesystem;
    fs::create_directories(SettingsFolder());
    fs::create_directories(DataFolder());
    WriteBytes(SettingsFolder() / "SYS.IN", RecorderBytes(512, 0));
    WriteBytes(SettingsFolder() / "SYS.OUT", RecorderBytes(512, 0));
    WriteBytes(SettingsFolder() / "CONFIG.DAT", ConfigurationFile(0x12345678, kRawOffset));
    WriteBytes(image_, RecorderBytes(kImageBytes, 0xEE));
    answers_.clear();
  }

  std::filesystem::path SettingsFolder() const { return root_ / "Rejestrator" / "Ustawienia"; }
  std::filesystem::path DataFolder() const { return root_ / "Rejestrator" / "Dane rejestracji"; }
  // The mount folder as the system lists it (ending in "/").
  std::string Root() const { return root_.string() + "/"; }
  std::string Image() const { return image_.string(); }
  platform::MountedVolume Volume(const std::string& label = "VEXO-REJ") const {
    return platform::MountedVolume{Root(), label, Image()};
  }

  // The recorder's firmware; from 42.19 on it answers on the raw volume.
  void SetFirmware(int major, int minor) {
    major_ = major;
    minor_ = minor;
  }
  bool AnswersRaw() const { return major_ > 42 || (major_ == 42 && minor_ > 18); }
  void SetAnswer(std::uint8_t command, Answer answer) { answers_[command] = answer; }
  // The last-error record: code, byte, u16 and u32 recorder time.
  void SetLastError(std::uint8_t code, std::uint8_t detail, std::uint16_t number, std::uint32_t time) {
    last_error_ = {code, detail, static_cast<std::uint8_t>(number & 0xFF), static_cast<std::uint8_t>(number >> 8)};
    for (int i = 0; i < 4; ++i) last_error_.push_back(static_cast<std::uint8_t>(time >> (8 * i)));
  }
  // Error 254 clears the error.
  const std::vector<Request>& requests() const { return requests_; }
  std::vector<std::uint8_t> Commands() const {
    std::vector<std::uint8_t> commands;
    for (const Request& r : requests_) commands.push_back(r.command);
    return commands;
  }
  const std::vector<Read>& reads() const { return reads_; }
  void ClearLog() {
    requests_.clear();
    reads_.clear();
  }
  // The drive pulled: every file of it is gone.
  void Pull() { std::filesystem::remove_all(root_); }

  // A drive mounted read-only refuses every write as the system does.
  bool read_only = false;
  // The raw volume refuses this user, as a drive's block device does
  // without a rule that grants a desktop user access.
  bool raw_denied = false;

  bool WriteRequest(const platform::DriveFile& file, const RecorderBytes& frame) override {
    if (read_only || !IMailboxIo::WriteRequest(file, frame)) return false;
    if (file.Path() != (SettingsFolder() / "SYS.IN").string() &&
        file.Path() != Root() + "/Rejestrator/Ustawienia/SYS.IN") {
      return true;
    }
    const RecorderBytes written = ReadBytes(SettingsFolder() / "SYS.IN");
    Request request;
    request.command = written.at(0);
    request.payload.assign(written.begin() + 1, written.begin() + 7);
    request.crc_ok = Xmodem(written.data(), 510) == (written[510] | (written[511] << 8));
    request.zero_filled = true;
    requests_.push_back(request);
    Respond(request);
    return true;
  }

  platform::PositionedRead ReadAnswer(const platform::DriveFile& file, std::uint64_t offset,
                                      std::size_t length) override {
    Note(file.Path(), offset, length);
    return IMailboxIo::ReadAnswer(file, offset, length);
  }
  platform::PositionedRead ReadRawAnswer(const std::string& device, std::uint64_t offset, std::size_t length) override {
    Note(device, offset, length);
    if (raw_denied && device == Image()) {
      platform::PositionedRead refused;
      refused.open_error = EACCES;
      return refused;
    }
    return IMailboxIo::ReadRawAnswer(device, offset, length);
  }

 private:
  // Every answer read takes a simulated millisecond.
  void Note(const std::string& path, std::uint64_t offset, std::size_t length) {
    clock_.Advance(1);
    reads_.push_back(Read{path, offset, length});
  }

  // Answers go into the answer file; a recorder of the newer firmware puts
  // them into its raw answer place as well.
  void Put(const RecorderBytes& frame) {
    WriteBytes(SettingsFolder() / "SYS.OUT", frame);
    if (AnswersRaw()) {
      std::fstream image(image_, std::ios::binary | std::ios::in | std::ios::out);
      image.seekp(kRawOffset);
      image.write(reinterpret_cast<const char*>(frame.data()), static_cast<std::streamsize>(frame.size()));
    }
  }

  // The answer data of a command: the firmware version, the last error.
  RecorderBytes AnswerData(std::uint8_t command) const {
    if (command == 69) return last_error_;
    RecorderBytes data(2, 0);
    if (command == 63) {
      data[0] = static_cast<std::uint8_t>(major_);
      data[1] = static_cast<std::uint8_t>(minor_);
    }
    return data;
  }

  void Respond(const Request& request) {
    // Taking a request, the recorder first clears the answer's status.
    Put(RecorderBytes(512, 0));
    if (request.command == 70 || request.command == 254) {
      if (request.command == 254) last_error_.assign(8, 0);
      return;
    }
    const auto it = answers_.find(request.command);
    const Answer answer = it == answers_.end() ? Answer::kDone : it->second;
    const RecorderBytes data = AnswerData(request.command);
    switch (answer) {
      case Answer::kDone:
        Put(AnswerFrame(1, data));
        break;
      case Answer::kSilent:
        break;
      case Answer::kBadCrc:
        Put(AnswerFrame(1, data, true));
        break;
      case Answer::kFailed:
        Put(AnswerFrame(2, data));
        break;
      case Answer::kShort: {
        RecorderBytes frame = AnswerFrame(1, data);
        frame.resize(300);
        WriteBytes(SettingsFolder() / "SYS.OUT", frame);
        break;
      }
    }
  }

  std::filesystem::path root_;
  std::filesystem::path image_;
  ManualClock& clock_;
  int major_ = 42;
  int minor_ = 18;
  std::map<std::uint8_t, Answer> answers_;
  RecorderBytes last_error_ = RecorderBytes(8, 0);
  std::vector<Request> requests_;
  std::vector<Read> reads_;
};

// Mounted volumes the test lists.
class FakeVolumes final : public platform::IVolumeList {
 public:
  std::vector<platform::MountedVolume> List() const override { return volumes; }
  std::vector<platform::MountedVolume> volumes;
};

}  // namespace testing_support
