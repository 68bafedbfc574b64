#include "core/recorder/EventLog.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/foundation/DateTime.h"
#include "core/recorder/CaseFoldedIndex.h"
#include "platform/volume/RawVolume.h"

namespace vexo::recorder {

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

// The modification date of the file `name` of the folder; 0 when it is no
// longer there.
double FileDate(const platform::DriveFolder& folder, const std::string& name) {
  const platform::FoundFile file = folder.Find(name);
  if (!file.IsOpen()) return 0;
  const std::optional<platform::LocalDateTime> stamp = platform::FileModificationTime(file.Path());
  if (!stamp) return 0;
  try {
    return vexo::EncodeDateTime(*stamp);
  } catch (const EConvertError&) {
    return 0;
  }
}

// The regular "*.osc" files among a folder's entries, in its order.
std::vector<std::string> OscFiles(const std::vector<platform::FolderEntry>& entries) {
  std::vector<std::string> files;
  for (const platform::FolderEntry& entry : entries) {
    if (entry.kind == platform::FolderEntry::Kind::kFile && HasOscExtension(entry.name)) files.push_back(entry.name);
  }
  return files;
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
  // `file`: the log found in `folder`. `needle`: a text each line is told
  // to hold or not; empty for none.
  LogLines(const platform::DriveFolder& folder, const platform::FoundFile& file, std::string needle)
      : shown_(folder.Path() + "/" + kEventLogName),
        in_(file.Path(), std::ios::binary),
        needle_(std::move(needle)),
        block_(kLogBlockBytes) {
    if (!in_) throw std::runtime_error("Cannot open file \"" + shown_ + "\"");
  }

  // The next line; false after the last.
  bool Next(LogLine& line) {
    // The text keeps its room from line to line: no allocation a line.
    line.text.clear();
    line.whole = true;
    line.length = 0;
    line.has_needle = false;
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
    if (in_.bad()) throw std::runtime_error("Cannot read file \"" + shown_ + "\"");
    filled_ = static_cast<std::size_t>(in_.gcount());
    return filled_ > 0;
  }

  // The log's path as the installer reads it.
  std::string shown_;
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

// The new log's content, handed to the replacement a block at a time. A
// link under the log's name is replaced, never what it names.
class LogCopy {
 public:
  // `folder` must outlive the copy.
  explicit LogCopy(const platform::DriveFolder& folder)
      : file_(folder.PathOf(kEventLogName), platform::FileReplacement::Temporary::kUnnamedWherePossible,
              platform::FileReplacement::Link::kTakenAsAbsent) {}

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
  // The system's error number of a failed write; 0 while none failed.
  int error() const { return file_.error(); }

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

std::vector<std::string> ListOscFiles(const platform::DriveFolder& folder) {
  std::vector<platform::FolderEntry> entries;
  if (!folder.List(entries)) throw std::runtime_error("Cannot list folder \"" + folder.Path() + "\"");
  return OscFiles(entries);
}

std::string FileOfLogPath(const RecordingsSource& source, const std::string& log_path) {
  if (source.folder_mode) {
    const std::size_t last = log_path.rfind('/');
    return last == std::string::npos ? log_path : log_path.substr(last + 1);
  }
  // "E:/..." on the recorder: its drive letter and colon stand for the
  // drive's mount folder.
  std::string rest = log_path.empty() ? log_path : log_path.substr(1);
  if (!rest.empty() && rest[0] == ':') rest.erase(0, 1);
  return rest;
}

Recordings ReadRecordingList(const RecordingsSource& source) {
  const platform::DriveFolder root(source.root);
  const platform::DriveFolder data(root, source.data_folder);
  // The folder is read once: for its recordings and as the first folder
  // the events' files are looked for in.
  std::vector<platform::FolderEntry> entries;
  if (!data.List(entries)) throw std::runtime_error("Cannot list folder \"" + data.Path() + "\"");
  CaseFoldedIndex index(root);
  index.Add(source.data_folder, entries);

  const std::vector<std::string> files = OscFiles(entries);
  Recordings recordings;
  // The first recording of each name, which a log line of that name goes to.
  std::unordered_map<std::string, TRekordRejestratora*> first_of_name;
  for (const std::string& file : files) {
    auto recording = std::make_shared<TRekordRejestratora>();
    recording->file = source.DataFolderPath() + file;
    recording->path = UpperCase(recording->file);
    recording->name = NameOfPath(recording->path, '/');
    first_of_name.emplace(recording->name, recording.get());
    recordings.push_back(recording);
  }
  if (const platform::FoundFile log = data.Find(kEventLogName); log.IsOpen()) {
    LogLines lines(data, log, std::string());
    LogLine text;
    for (std::uint32_t index_of_line = 0; lines.Next(text); ++index_of_line) {
      if (!text.whole) continue;
      const std::optional<EventLogLine> line = ParseEventLogLine(text.text);
      if (!line) continue;
      if (!line->date_error.empty() && source.show_exception) source.show_exception(line->date_error);
      if (!index.HasFile(FileOfLogPath(source, line->path))) continue;
      const auto owner = first_of_name.find(line->name);
      if (owner == first_of_name.end()) continue;
      TZdarzenieRekordu event(owner->second);
      event.time = line->time;
      event.type = line->type;
      event.line = index_of_line;
      event.parameter = line->parameter;
      event.time_text = vexo::DateTimeToStr(line->time);
      owner->second->events.push_back(std::move(event));
    }
  }
  for (std::size_t i = 0; i < recordings.size(); ++i) recordings[i]->DescribeEvents(FileDate(data, files[i]));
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

bool RemoveLogLines(const platform::DriveFolder& folder, const std::string& name, int* write_error) {
  if (write_error) *write_error = 0;
  const platform::FoundFile log = folder.Find(kEventLogName);
  if (!log.IsOpen()) return false;
  try {
    LogLines lines(folder, log, name);
    std::ifstream long_lines(log.Path(), std::ios::binary);
    LogCopy kept(folder);
    const auto failed = [&kept, write_error] {
      if (write_error) *write_error = kept.error();
      return false;
    };
    LogLine line;
    while (lines.Next(line)) {
      if (!name.empty() && line.has_needle) continue;
      const bool copied = line.whole ? kept.Add(line.text.data(), line.text.size())
                                     : kept.AddFrom(long_lines, line.start, line.length);
      if (!copied || !kept.Add("\r\n", 2)) return failed();
    }
    return kept.Commit() || failed();
  } catch (const std::runtime_error&) {
    return false;
  }
}

}  // namespace vexo::recorder
