#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/volume/DriveFolder.h"
#include "platform/volume/RawVolume.h"

namespace vexo::recorder {

using Bytes = std::vector<std::uint8_t>;

// The recorder drive's fixed layout: names are compared and paths built
// character for character by plain concatenation (a doubled separator is
// accepted by the file system). Every file and folder of it is reached
// beneath the drive's mount folder without following a symbolic link
// (platform::DriveFolder): any drive can carry the recorder's label.
inline constexpr char kVolumeLabel[] = "VEXO-REJ";
inline constexpr char kSettingsFolder[] = "/Rejestrator/Ustawienia/";
inline constexpr char kDataFolder[] = "/Rejestrator/Dane rejestracji/";
inline constexpr char kRequestFile[] = "SYS.IN";
inline constexpr char kAnswerFile[] = "SYS.OUT";
inline constexpr char kConfigurationFile[] = "CONFIG.DAT";
// The firmware image, in the settings folder.
inline constexpr char kFirmwareImage[] = "firmware.img";

// The frames: 510 bytes of content and its CRC-16, low byte first.
inline constexpr std::size_t kFrameBytes = 512;
inline constexpr std::size_t kFrameContentBytes = 510;
inline constexpr std::size_t kAnswerDataBytes = 509;
inline constexpr std::uint32_t kAnswerTimeoutMs = 1000;
inline constexpr std::uint32_t kAfterWriteSleepMs = 10;

// Answer status byte.
inline constexpr std::uint8_t kStatusNoAnswerYet = 0;
inline constexpr std::uint8_t kStatusDone = 1;

// The configuration file: a byte read and ignored, the magic, the stored
// value, the raw offset of the answer frame, and the CRC of bytes 0..12.
inline constexpr std::size_t kConfigurationBytes = 15;
inline constexpr std::size_t kConfigurationCrcOffset = 13;
inline constexpr std::array<std::uint8_t, 4> kConfigurationMagic = {0x55, 0xAA, 0x3C, 0x3C};

// Commands.
enum Command : std::uint8_t {
  kCommandSetClock = 1,
  kCommandAfterClock = 2,
  kCommandFirmwareVersion = 63,
  kCommandLastError = 69,
  kCommandStartUpdate = 70,
  kCommandErrorHandled = 254,
};
inline constexpr std::size_t kClockPayloadBytes = 6;

// Raw mode from recorder firmware 42.19 on.
inline constexpr int kRawModeMajor = 42;
inline constexpr int kRawModeMinor = 18;

// Recorder time: seconds since 1980-01-01 00:00:00, walked over at most
// 128 years.
inline constexpr int kRecorderEpochYear = 1980;
inline constexpr int kRecorderYears = 128;

// The file access the mailbox goes through: the system's files and block
// devices in the program; tests put a recorder that answers behind it. The
// mailbox files are files of the recorder's drive, reached beneath its
// mount folder only, a link among them counting as no file.
class IMailboxIo {
 public:
  virtual ~IMailboxIo() = default;
  // Whether the file is a regular file.
  virtual bool Exists(const platform::DriveFile& file);
  virtual bool WriteRequest(const platform::DriveFile& file, const Bytes& frame);
  // The recorder writes its answers to its drive behind the system's back,
  // and a mounted drive keeps serving its old blocks from the cache: every
  // answer is read from the drive itself, from the answer file or from the
  // drive's block device.
  virtual platform::PositionedRead ReadAnswer(const platform::DriveFile& file, std::uint64_t offset,
                                              std::size_t length);
  virtual platform::PositionedRead ReadRawAnswer(const std::string& device, std::uint64_t offset, std::size_t length);
  virtual platform::PositionedRead ReadWhole(const platform::DriveFile& file, std::size_t limit);
};

// The system's files, shared by every mailbox that is given no other.
IMailboxIo& SystemMailboxIo();

// The calendar parts of a recorder time.
struct RecorderCalendar {
  int year = kRecorderEpochYear;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The mailbox through which the tool talks to the data recorder: a 512-byte
// request frame written into the request file, a 512-byte answer frame read
// from the answer file or, with newer recorder firmware, from the raw
// volume at the offset the configuration file names. GUI thread only;
// every failure is a false result, never an exception.
class RecorderMailbox {
 public:
  explicit RecorderMailbox(IMailboxIo& io = SystemMailboxIo());

  // Stores the paths of the request, answer and configuration files of the
  // folder `folder` beneath the drive's mount folder `drive_root` whatever
  // the result; true when both the request and the answer file are there.
  bool CheckSettingsFolder(const std::string& drive_root, const std::string& folder);
  void InitCrc16Table();
  std::uint16_t CalcCrc16(const std::uint8_t* bytes, std::size_t length) const;
  bool IsCommandAllowed(std::uint8_t command) const;
  // The request frame of a command: command, payload, zeros, CRC.
  Bytes BuildRequest(std::uint8_t command, const Bytes& payload) const;
  // Writes the request and, unless no-reply is set, waits up to 1000 ms for
  // a status; true for status 1.
  bool SendCommand(std::uint8_t command, const Bytes& payload = {});
  bool ReadResponse(std::uint8_t& status, std::uint16_t& stored_crc, Bytes& data);
  bool ReadResponseData(Bytes& data);
  // `present`: whether the tab counts the recorder as present.
  bool ReadConfigDat(bool present);
  bool IsCrcValid(const Bytes& buffer) const;
  static bool IsRawModeFirmware(int major, int minor);
  void SetRawModeByFirmware(int major, int minor);
  // The raw volume is there but this user may not read it (a desktop user
  // has no access to a drive's block device without a rule that grants it).
  bool IsRawVolumeDenied();
  bool ReadLastError(int& code, std::string& text);

  static std::string FormatRecorderTime(std::uint32_t seconds);
  static RecorderCalendar SplitRecorderTime(std::uint32_t seconds);
  static bool IsLeapYear(int year);

  // The state the tab keeps.
  std::string GetRequestPath() const { return request_.Path(); }
  std::string GetAnswerPath() const { return answer_.Path(); }
  std::string GetConfigurationPath() const { return configuration_.Path(); }
  // The block device of the recognised recorder drive, read in raw mode;
  // empty in folder mode (raw reads then fail).
  void SetRawDevice(std::string device) { raw_device_ = std::move(device); }
  const std::string& GetRawDevice() const { return raw_device_; }
  bool IsRawMode() const { return raw_mode_; }
  void SetRawModeOff() { raw_mode_ = false; }
  std::uint32_t GetRawOffset() const { return raw_offset_; }
  std::uint32_t GetConfigurationValue() const { return configuration_value_; }
  void SetNoReply() { no_reply_ = true; }
  bool IsNoReply() const { return no_reply_; }
  int GetFirmwareMajor() const { return firmware_major_; }
  int GetFirmwareMinor() const { return firmware_minor_; }
  void SetFirmwareVersion(int major, int minor) {
    firmware_major_ = major;
    firmware_minor_ = minor;
  }
  // Whether the last settings folder tested held both mailbox files. A
  // request is only ever written into a folder so recognised.
  bool IsMailboxRecognised() const { return recognised_; }

 private:
  IMailboxIo& io_;
  platform::DriveFile request_;
  platform::DriveFile answer_;
  platform::DriveFile configuration_;
  std::string raw_device_;
  bool recognised_ = false;
  bool raw_mode_ = false;
  std::uint32_t raw_offset_ = 0;
  std::uint32_t configuration_value_ = 0;
  int firmware_major_ = 0;
  int firmware_minor_ = 0;
  bool no_reply_ = false;
  std::array<std::uint16_t, 256> crc_table_{};
};

}  // namespace vexo::recorder
