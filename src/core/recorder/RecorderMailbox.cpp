/*
 * Exchanges fixed 512-byte frames with the recorder through files on its drive.
 * CheckSettingsFolder has to run first, because it stores the paths that requests, answers and
 * configuration use. SendCommand then builds a frame, writes it and polls ReadResponse for a
 * status, and ReadResponseData fetches the payload with a further read. ReadConfigDat supplies the
 * offset that raw-mode reads use in place of the answer file. Requests, answers and configuration
 * share one CRC table, filled by the constructor.
 */
#include "core/recorder/RecorderMailbox.h"

#include <string>

#include "platform/clock/Clock.h"

namespace vexo::recorder {
namespace {

constexpr std::uint16_t kCrcPolynomial = 0x1021;
constexpr std::uint32_t kSecondsPerDay = 86400;
// Common-year lengths; SplitRecorderTime adds the leap day to February itself.
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// A configuration file is read whole, but never more than this.
constexpr std::size_t kConfigurationReadLimit = 64 * 1024;

// A read of a drive file that is not there (or only a link is).
platform::PositionedRead NotFound(const platform::FoundFile& found) {
  platform::PositionedRead read;
  read.open_error = found.error();
  return read;
}

// Low byte first: 78 56 34 12 gives 0x12345678. Each byte is widened before its shift, so a top
// byte of 0x80 or more does not shift into the sign of an int.
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

bool IMailboxIo::Exists(const platform::DriveFile& file) {
  return platform::DriveFolder(file.root).Find(file.relative).IsOpen();
}

// Writes over the start of a file that is already there; a request file that cannot be found is a
// failure and is not created.
bool IMailboxIo::WriteRequest(const platform::DriveFile& file, const Bytes& frame) {
  const platform::FoundFile found = platform::DriveFolder(file.root).Find(file.relative);
  return found.IsOpen() && platform::WriteAtSynced(found.Path(), 0, frame);
}

platform::PositionedRead IMailboxIo::ReadAnswer(const platform::DriveFile& file, std::uint64_t offset,
                                                std::size_t length) {
  const platform::FoundFile found = platform::DriveFolder(file.root).Find(file.relative);
  if (!found.IsOpen()) return NotFound(found);
  return platform::ReadAtUncached(found.Path(), offset, length);
}

platform::PositionedRead IMailboxIo::ReadRawAnswer(const std::string& device, std::uint64_t offset,
                                                   std::size_t length) {
  return platform::ReadAtUncached(device, offset, length);
}

platform::PositionedRead IMailboxIo::ReadWhole(const platform::DriveFile& file, std::size_t limit) {
  const platform::FoundFile found = platform::DriveFolder(file.root).Find(file.relative);
  if (!found.IsOpen()) return NotFound(found);
  return platform::ReadAt(found.Path(), 0, limit);
}

// Built at the first call and kept until the program ends, so the reference a mailbox holds stays
// valid.
IMailboxIo& SystemMailboxIo() {
  static IMailboxIo io;
  return io;
}

RecorderMailbox::RecorderMailbox(IMailboxIo& io) : io_(io) {
  InitCrc16Table();
}

bool RecorderMailbox::CheckSettingsFolder(const std::string& drive_root, const std::string& folder) {
  request_ = {drive_root, folder + kRequestFile};
  answer_ = {drive_root, folder + kAnswerFile};
  configuration_ = {drive_root, folder + kConfigurationFile};
  recognised_ = io_.Exists(request_) && io_.Exists(answer_);
  return recognised_;
}

// Entry i is the CRC of the single byte i, worked out bit by bit from the top. For i = 1 the set
// bit reaches the top only in the eighth round, so crc_table_[1] is the bare polynomial 0x1021.
void RecorderMailbox::InitCrc16Table() {
  for (unsigned i = 0; i < 256; ++i) {
    std::uint16_t crc = 0;
    std::uint16_t c = static_cast<std::uint16_t>(i << 8);
    for (int bit = 0; bit < 8; ++bit) {
      if ((crc ^ c) & 0x8000) {
        crc = static_cast<std::uint16_t>((crc << 1) ^ kCrcPolynomial);
      } else {
        crc = static_cast<std::uint16_t>(crc << 1);
      }
      c = static_cast<std::uint16_t>(c << 1);
    }
    crc_table_[i] = crc;
  }
}

std::uint16_t RecorderMailbox::CalcCrc16(const std::uint8_t* bytes, std::size_t length) const {
  std::uint16_t crc = 0;
  for (std::size_t i = 0; i < length; ++i) {
    // The high byte of the running CRC and the next input byte pick the table entry, and the low
    // byte moves up. The start value is 0, so an empty input gives 0.
    crc = static_cast<std::uint16_t>(crc_table_[(bytes[i] ^ (crc >> 8)) & 0xFF] ^ (crc << 8));
  }
  return crc;
}

// Outside raw mode four commands pass; the others, kCommandLastError among them, are refused
// before anything is written.
bool RecorderMailbox::IsCommandAllowed(std::uint8_t command) const {
  if (raw_mode_) return true;
  return command == kCommandSetClock || command == kCommandAfterClock || command == kCommandFirmwareVersion ||
         command == kCommandStartUpdate;
}

Bytes RecorderMailbox::BuildRequest(std::uint8_t command, const Bytes& payload) const {
  Bytes frame;
  frame.reserve(kFrameBytes);
  frame.push_back(command);
  // Content stops at 510 bytes with the command counted, so a payload beyond 509 bytes is cut
  // without an error.
  for (std::size_t i = 0; i < payload.size() && frame.size() < kFrameContentBytes; ++i) frame.push_back(payload[i]);
  frame.resize(kFrameContentBytes, 0);
  const std::uint16_t crc = CalcCrc16(frame.data(), kFrameContentBytes);
  frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
  frame.push_back(static_cast<std::uint8_t>(crc >> 8));
  return frame;
}

bool RecorderMailbox::SendCommand(std::uint8_t command, const Bytes& payload) {
  if (!IsCommandAllowed(command)) return false;
  const Bytes frame = BuildRequest(command, payload);
  // Taken before the write, so the write and the sleep after it use up part of the 1000 ms.
  const platform::Tick start = platform::GetTickCount();
  // Only into a folder that held both mailbox files when it was last
  // tested: a drive that merely carries the label gets nothing written.
  if (!recognised_ || request_.relative.empty() || !io_.WriteRequest(request_, frame)) {
    // The no-reply mark covers one request. A failed write uses it up too, so it cannot make a
    // later command skip its wait; a command refused above leaves it set.
    no_reply_ = false;
    return false;
  }
  platform::SleepMs(kAfterWriteSleepMs);
  if (no_reply_) {
    no_reply_ = false;
    return true;
  }
  // Polled back to back; only the status byte decides, a frame that fails
  // its CRC still ends the wait with the status it carries.
  std::uint8_t status = kStatusNoAnswerYet;
  for (;;) {
    std::uint8_t read_status = kStatusNoAnswerYet;
    std::uint16_t stored_crc = 0;
    Bytes data;
    ReadResponse(read_status, stored_crc, data);
    status = read_status;
    if (status != kStatusNoAnswerYet) break;
    // Tested after a read, so the answer is looked at at least once even when the write alone
    // outlasted the timeout.
    if (platform::HasDeadlinePassed(platform::GetTickCount(), start + kAnswerTimeoutMs)) break;
  }
  return status == kStatusDone;
}

// Status and CRC are handed out as soon as a byte was read, even when the result is false, which
// SendCommand's polling relies on. They stay untouched when nothing could be read, and data
// changes only on success. A short frame reports a stored CRC of 0.
bool RecorderMailbox::ReadResponse(std::uint8_t& status, std::uint16_t& stored_crc, Bytes& data) {
  platform::PositionedRead read;
  if (raw_mode_) {
    if (raw_device_.empty()) return false;
    // Exactly the answer frame at the configured place, nothing around it.
    read = io_.ReadRawAnswer(raw_device_, raw_offset_, kFrameBytes);
  } else {
    if (answer_.relative.empty()) return false;
    read = io_.ReadAnswer(answer_, 0, kFrameBytes);
  }
  if (!read.opened) return false;
  const Bytes& frame = read.bytes;
  if (frame.empty()) return false;
  status = frame[0];
  std::uint16_t crc = 0;
  if (frame.size() >= kFrameBytes) {
    crc = static_cast<std::uint16_t>(frame[kFrameContentBytes] | (frame[kFrameContentBytes + 1] << 8));
  }
  stored_crc = crc;
  const bool valid = frame.size() == kFrameBytes && !read.failed && status == kStatusDone &&
                     CalcCrc16(frame.data(), kFrameContentBytes) == crc;
  if (!valid) return false;
  // Drops the status byte and the CRC, leaving 509 bytes; ReadLastError indexes them without a
  // size test for that reason.
  data.assign(frame.begin() + 1, frame.begin() + static_cast<std::ptrdiff_t>(kFrameContentBytes));
  return true;
}

bool RecorderMailbox::ReadResponseData(Bytes& data) {
  std::uint8_t status = 0;
  std::uint16_t crc = 0;
  return ReadResponse(status, crc, data);
}

bool RecorderMailbox::ReadConfigDat(bool present) {
  if (!present || configuration_.relative.empty()) return false;
  const platform::PositionedRead read = io_.ReadWhole(configuration_, kConfigurationReadLimit);
  if (!read.opened || read.failed) return false;
  const Bytes& file = read.bytes;
  // Must come before the indexing below: it also rejects files shorter than 15 bytes. Longer files
  // pass, with the bytes after the CRC ignored.
  if (!IsCrcValid(file)) return false;
  for (std::size_t i = 0; i < kConfigurationMagic.size(); ++i) {
    if (file[1 + i] != kConfigurationMagic[i]) return false;
  }
  // Assigned only after CRC and magic have matched, so a bad file leaves the earlier value and
  // offset in place.
  configuration_value_ = U32(file.data() + 5);
  raw_offset_ = U32(file.data() + 9);
  return true;
}

bool RecorderMailbox::IsCrcValid(const Bytes& buffer) const {
  if (buffer.size() < kConfigurationBytes) return false;
  const std::uint16_t stored =
      static_cast<std::uint16_t>(buffer[kConfigurationCrcOffset] | (buffer[kConfigurationCrcOffset + 1] << 8));
  return CalcCrc16(buffer.data(), kConfigurationCrcOffset) == stored;
}

// Compares major first: 42.18 is false, 42.19 and 43.0 are true.
bool RecorderMailbox::IsRawModeFirmware(int major, int minor) {
  return major > kRawModeMajor || (major == kRawModeMajor && minor > kRawModeMinor);
}

// Only switches raw mode on; an older version leaves the mode as it is, and SetRawModeOff ends it.
void RecorderMailbox::SetRawModeByFirmware(int major, int minor) {
  if (IsRawModeFirmware(major, minor)) raw_mode_ = true;
}

bool RecorderMailbox::IsRawVolumeDenied() {
  if (raw_device_.empty()) return false;
  return io_.ReadRawAnswer(raw_device_, raw_offset_, kFrameBytes).IsAccessDenied();
}

// False means either that the exchange failed or that the recorder reported code 0. Data bytes 5,
// 2, 16, 1 and a zero time give "5/2/272/1980-1-1 0:0:0".
bool RecorderMailbox::ReadLastError(int& code, std::string& text) {
  code = 0;
  text.clear();
  if (!SendCommand(kCommandLastError)) return false;
  Bytes data;
  if (!ReadResponseData(data)) return false;
  code = data[0];
  if (code == 0) return false;
  const int byte_detail = data[1];
  const int word_detail = data[2] | (data[3] << 8);
  const std::uint32_t time = U32(data.data() + 4);
  text = std::to_string(code) + "/" + std::to_string(byte_detail) + "/" + std::to_string(word_detail) + "/" +
         FormatRecorderTime(time);
  return true;
}

bool RecorderMailbox::IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Takes whole years off the day count, then whole months. 5097600 seconds are 59 days: 1980 has
// 366, so the year stays; January takes 31, and the 28 left are fewer than February's 29, giving
// 1980-2-29.
RecorderCalendar RecorderMailbox::SplitRecorderTime(std::uint32_t seconds) {
  RecorderCalendar calendar;
  std::uint32_t days = seconds / kSecondsPerDay;
  std::uint32_t rest = seconds % kSecondsPerDay;
  int year = kRecorderEpochYear;
  // Times past the last year of the walk stay in that year with days past
  // its end counted on in its months and days.
  for (int i = 0; i < kRecorderYears - 1; ++i) {
    const std::uint32_t length = IsLeapYear(year) ? 366 : 365;
    if (days < length) break;
    days -= length;
    ++year;
  }
  int month = 1;
  // Stops after November, so December takes whatever days are left.
  for (int m = 0; m < 11; ++m) {
    const std::uint32_t length = static_cast<std::uint32_t>(kMonthDays[m] + (m == 1 && IsLeapYear(year) ? 1 : 0));
    if (days < length) break;
    days -= length;
    ++month;
  }
  calendar.year = year;
  calendar.month = month;
  calendar.day = static_cast<int>(days) + 1;
  calendar.hour = static_cast<int>(rest / 3600);
  rest %= 3600;
  calendar.minute = static_cast<int>(rest / 60);
  calendar.second = static_cast<int>(rest % 60);
  return calendar;
}

// Numbers are not padded with zeros: 0 seconds gives "1980-1-1 0:0:0".
std::string RecorderMailbox::FormatRecorderTime(std::uint32_t seconds) {
  const RecorderCalendar c = SplitRecorderTime(seconds);
  return std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day) + " " +
         std::to_string(c.hour) + ":" + std::to_string(c.minute) + ":" + std::to_string(c.second);
}

}  // namespace vexo::recorder
