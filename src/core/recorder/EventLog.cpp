#include "core/recorder/EventLog.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "core/foundation/DateTime.h"
#include "platform/volume/RawVolume.h"

namespace vexo::recorder {
namespace fs = std::filesystem;

namespace {

// An event line is a date, a path on the recorder's drive and three
// numbers: a line longer than this is none and is not held whole.
constexpr std::size_t kLongestLogLineBytes = 64 * 1024;
// The log is read and copied this much at a time, however long it is.
constexpr std::size_t kLogBlockBytes = 64 * 1024;

bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

bool HasOscExtension(const std::string& name) {
  const std::string ext = kRecordingPattern;
  return name.size() > ext.size() && EqualIgnoringCase(name.substr(name.size() - ext.size()), ext);
}

// The digits of field 0 at 0-based `from`, `count` characters long.
std::optional<long long> DatePart(const std::string& text, std::size_t from, std::size_t count) {
  if (from >= text.size()) return std::nullopt;
  return ParseDecimal(text.substr(from, count));
}

double FileDate(const std::string& path) {
  const std::optional<platform::LocalDateTime> stamp = platform::FileModificationTime(path);
  if (!stamp) return 0;
  try {
    return vexo::EncodeDateTime(*stamp);
  } catch (const EConvertError&) {
    return 0;
  }
}

// The first CR or LF in [begin, end); `end` when there is none.
const char* LineEnd(const char* begin, const char* end) {
  const auto size = static_cast<std::size_t>(end - begin);
  const void* cr = std::memchr(begin, '\r', size);
  const void* lf = std::memchr(begin, '\n', size);
  if (!cr && !lf) return end;
  if (!cr || !lf) return static_cast<const char*>(cr ? cr : lf);
  return std::min(static_cast<const char*>(cr), static_cast<const char*>(lf));
}

// One line of the log as LogLines gives it.
struct LogLine {
  // The line without its end; only its first kLongestLogLineBytes bytes
  // when it is not `whole`.
  std::string text;
  bool whole = true;
  // Where the line starts in the file and how many bytes it has.
  std::uint64_t start = 0;
  std::uint64_t length = 0;
  // Whether the line holds the text looked for.
  bool has_needle = false;
};

// The lines of the log read a block at a time, cut as SplitLines cuts a
// text: a log of any length is gone through in little memory.
class LogLines {
 public:
  // `needle`: a text each line is told to hold or not; empty for none.
  LogLines(const std::string& path, std::string needle)
      : path_(path), in_(path, std::ios::binary), needle_(std::move(needle)), block_(kLogBlockBytes) {
    if (!in_) throw std::runtime_error("Cannot open file \"" + path_ + "\"");
  }

  // The next line; false after the last.
  bool Next(LogLine& line) {
    line = LogLine{};
    line.start = offset_;
    tail_.clear();
    for (;;) {
      if (used_ == filled_ && !Refill()) return line.length > 0;
      if (after_cr_) {
        after_cr_ = false;
        // The LF of a CR LF ends the line before.
        if (block_[used_] == '\n') {
          ++used_;
          line.start = ++offset_;
          continue;
        }
      }
      const char* begin = block_.data() + used_;
      const char* end = block_.data() + filled_;
      const char* stop = LineEnd(begin, end);
      Take(line, begin, static_cast<std::size_t>(stop - begin));
      used_ += static_cast<std::size_t>(stop - begin);
      offset_ += static_cast<std::uint64_t>(stop - begin);
      if (stop != end) {
        after_cr_ = *stop == '\r';
        ++used_;
        ++offset_;
        return true;
      }
    }
  }

 private:
  // A piece of the current line.
  void Take(LogLine& line, const char* data, std::size_t size) {
    line.length += size;
    const std::size_t room = kLongestLogLineBytes - line.text.size();
    if (size > room) line.whole = false;
    line.text.append(data, std::min(size, room));
    if (needle_.empty() || line.has_needle) return;
    std::string joined = tail_;
    joined.append(data, size);
    line.has_needle = joined.find(needle_) != std::string::npos;
    tail_ = joined.substr(joined.size() - std::min(joined.size(), needle_.size() - 1));
  }

  bool Refill() {
    used_ = 0;
    filled_ = 0;
    if (in_.eof()) return false;
    in_.read(block_.data(), static_cast<std::streamsize>(block_.size()));
    if (in_.bad()) throw std::runtime_error("Cannot read file \"" + path_ + "\"");
    filled_ = static_cast<std::size_t>(in_.gcount());
    return filled_ > 0;
  }

  std::string path_;
  std::ifstream in_;
  std::string needle_;
  std::vector<char> block_;
  std::size_t used_ = 0;
  std::size_t filled_ = 0;
  std::uint64_t offset_ = 0;
  bool after_cr_ = false;
  // The line's last bytes, one fewer than the needle has: a needle may
  // begin in them and end in the next piece.
  std::string tail_;
};

// The new log's content, handed to the replacement a block at a time.
class LogCopy {
 public:
  explicit LogCopy(const std::string& path) : file_(path) {}

  bool Add(const char* data, std::size_t size) {
    pending_.append(data, size);
    return pending_.size() < kLogBlockBytes || Flush();
  }
  // A line too long to be held: read again from the old log in blocks.
  bool AddFrom(std::ifstream& in, std::uint64_t start, std::uint64_t length) {
    in.clear();
    in.seekg(static_cast<std::streamoff>(start));
    std::vector<char> block(kLogBlockBytes);
    while (length > 0) {
      const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(length, block.size()));
      if (!in.read(block.data(), static_cast<std::streamsize>(wanted))) return false;
      if (!Add(block.data(), wanted)) return false;
      length -= wanted;
    }
    return true;
  }
  bool Commit() { return Flush() && file_.Commit(); }

 private:
  bool Flush() {
    const bool written = file_.Write(reinterpret_cast<const std::uint8_t*>(pending_.data()), pending_.size());
    pending_.clear();
    return written;
  }

  platform::FileReplacement file_;
  std::string pending_;
};

}  // namespace

std::vector<std::string> SplitText(const std::string& text, char delimiter) {
  std::vector<std::string> fields;
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t end = text.find(delimiter, position);
    if (end == std::string::npos) {
      fields.push_back(text.substr(position));
      break;
    }
    fields.push_back(text.substr(position, end - position));
    position = end + 1;
  }
  return fields;
}

std::string Trim(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::string UpperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string NameOfPath(const std::string& path, char separator) {
  const std::size_t last = path.rfind(separator);
  const std::string file = last == std::string::npos ? path : path.substr(last + 1);
  const std::size_t blank = file.find(' ');
  if (blank == std::string::npos) return "";
  return Trim(file.substr(0, blank));
}

std::optional<long long> ParseDecimal(const std::string& text) {
  const std::string trimmed = Trim(text);
  std::size_t i = 0;
  bool negative = false;
  if (i < trimmed.size() && (trimmed[i] == '+' || trimmed[i] == '-')) {
    negative = trimmed[i] == '-';
    ++i;
  }
  if (i >= trimmed.size()) return std::nullopt;
  long long value = 0;
  for (; i < trimmed.size(); ++i) {
    const char c = trimmed[i];
    if (c < '0' || c > '9') return std::nullopt;
    if (value > (std::numeric_limits<std::int32_t>::max)()) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

std::optional<EventLogLine> ParseEventLogLine(const std::string& line) {
  if (line.empty() || line[0] != '#') return std::nullopt;
  const std::vector<std::string> fields = SplitText(line, ';');
  if (fields.size() < static_cast<std::size_t>(kEventLogFields)) return std::nullopt;
  for (int i = 0; i < kEventLogFields; ++i) {
    if (Trim(fields[static_cast<std::size_t>(i)]).empty()) return std::nullopt;
  }
  // "#DD-MM-YYYY hh:mm:ss": fixed places, the separators not looked at.
  std::string stamp = fields[0];
  stamp.erase(0, 1);
  stamp = Trim(stamp);
  const auto day = DatePart(stamp, 0, 2);
  const auto month = DatePart(stamp, 3, 2);
  const auto year = DatePart(stamp, 6, 4);
  const auto hour = DatePart(stamp, 11, 2);
  const auto minute = DatePart(stamp, 14, 2);
  const auto second = DatePart(stamp, 17, 2);
  if (!day || !month || !year || !hour || !minute || !second) return std::nullopt;

  EventLogLine event;
  try {
    event.time = vexo::EncodeDateTime(static_cast<int>(*year), static_cast<int>(*month), static_cast<int>(*day),
                                      static_cast<int>(*hour), static_cast<int>(*minute), static_cast<int>(*second), 0);
  } catch (const EConvertError& error) {
    event.time = 0;
    event.date_error = error.what();
  }
  event.path = UpperCase(Trim(fields[1]));
  event.name = NameOfPath(event.path, '/');
  // A type that is not a number or no byte reads 0; a parameter that is
  // not a 32-bit number reads 0.
  if (const auto type = ParseDecimal(fields[2]); type && *type >= 0 && *type <= 255) {
    event.type = static_cast<std::uint8_t>(*type);
  }
  if (const auto parameter = ParseDecimal(fields[3]); parameter &&
                                                      *parameter >= (std::numeric_limits<std::int32_t>::min)() &&
                                                      *parameter <= (std::numeric_limits<std::int32_t>::max)()) {
    event.parameter = static_cast<std::int32_t>(*parameter);
  }
  return event;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string current;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(current);
      current.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) lines.push_back(current);
  return lines;
}

std::vector<std::string> ListOscFiles(const std::string& folder) {
  std::vector<std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    std::error_code error;
    if (HasOscExtension(name) && entry.is_regular_file(error)) files.push_back(folder + name);
  }
  return files;
}

std::string FindIgnoringCase(const std::string& path) {
  std::error_code error;
  if (fs::is_regular_file(path, error)) return path;
  // Walk the path from its root, matching each part in its folder.
  const fs::path wanted(path);
  fs::path found = wanted.root_path();
  for (const fs::path& part : wanted.relative_path()) {
    if (part.empty() || part == ".") continue;
    if (fs::exists(found / part, error)) {
      found /= part;
      continue;
    }
    bool matched = false;
    for (const fs::directory_entry& entry : fs::directory_iterator(found.empty() ? "." : found, error)) {
      if (EqualIgnoringCase(entry.path().filename().string(), part.string())) {
        found = entry.path();
        matched = true;
        break;
      }
    }
    if (!matched) return "";
  }
  return fs::is_regular_file(found, error) ? found.string() : "";
}

std::string FileOfLogPath(const RecordingsSource& source, const std::string& log_path) {
  if (source.folder_mode) {
    const std::size_t last = log_path.rfind('/');
    const std::string file_name = last == std::string::npos ? log_path : log_path.substr(last + 1);
    return source.user_folder + file_name;
  }
  // "E:/..." on the recorder: its drive letter and colon stand for the
  // drive's mount folder.
  std::string rest = log_path.empty() ? log_path : log_path.substr(1);
  if (!rest.empty() && rest[0] == ':') rest.erase(0, 1);
  return source.drive_root + rest;
}

Recordings ReadRecordingList(const RecordingsSource& source) {
  Recordings recordings;
  for (const std::string& file : ListOscFiles(source.data_folder)) {
    auto recording = std::make_shared<TRekordRejestratora>();
    recording->file = file;
    recording->path = UpperCase(file);
    recording->name = NameOfPath(recording->path, '/');
    recordings.push_back(recording);
  }
  const std::string log = source.data_folder + "/" + kEventLogName;
  if (platform::RegularFileExists(log)) {
    LogLines lines(log, std::string());
    LogLine text;
    for (std::uint32_t index = 0; lines.Next(text); ++index) {
      if (!text.whole) continue;
      const std::optional<EventLogLine> line = ParseEventLogLine(text.text);
      if (!line) continue;
      if (!line->date_error.empty() && source.show_exception) source.show_exception(line->date_error);
      if (FindIgnoringCase(FileOfLogPath(source, line->path)).empty()) continue;
      const auto owner = std::find_if(recordings.begin(), recordings.end(),
                                      [&](const auto& recording) { return recording->name == line->name; });
      if (owner == recordings.end()) continue;
      TZdarzenieRekordu event(owner->get());
      event.time = line->time;
      event.type = line->type;
      event.line = index;
      event.parameter = line->parameter;
      event.time_text = vexo::DateTimeToStr(line->time);
      (*owner)->events.push_back(event);
    }
  }
  for (const auto& recording : recordings) recording->DescribeEvents(FileDate(recording->file));
  std::stable_sort(recordings.begin(), recordings.end(),
                   [](const auto& a, const auto& b) { return TRekordRejestratora::IsEarlier(*a, *b); });
  return recordings;
}

std::vector<TZdarzenieRekordu*> GridRows(const Recordings& recordings) {
  std::vector<TZdarzenieRekordu*> rows;
  for (const auto& recording : recordings) {
    for (std::size_t i = 0; i < recording->events.size(); ++i) {
      TZdarzenieRekordu& event = recording->events[i];
      if (i == 0 || event.type == TZdarzenieRekordu::kMarkedEvent) rows.push_back(&event);
    }
  }
  return rows;
}

bool RemoveLogLines(const std::string& log_path, const std::string& name) {
  try {
    LogLines lines(log_path, name);
    std::ifstream long_lines(log_path, std::ios::binary);
    LogCopy kept(log_path);
    LogLine line;
    while (lines.Next(line)) {
      if (!name.empty() && line.has_needle) continue;
      const bool copied = line.whole ? kept.Add(line.text.data(), line.text.size())
                                     : kept.AddFrom(long_lines, line.start, line.length);
      if (!copied || !kept.Add("\r\n", 2)) return false;
    }
    return kept.Commit();
  } catch (const std::runtime_error&) {
    return false;
  }
}

}  // namespace vexo::recorder
