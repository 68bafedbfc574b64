#include "core/recorder/EventLog.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "core/foundation/DateTime.h"
#include "platform/volume/RawVolume.h"

namespace vexo::recorder {
namespace fs = std::filesystem;

namespace {

// The log is a small text file; one far larger is not the recorder's.
constexpr std::uintmax_t kEventLogLimitBytes = 16u * 1024u * 1024u;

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

std::string ReadText(const std::string& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  if (error || size > kEventLogLimitBytes) throw std::runtime_error("Cannot open file \"" + path + "\"");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot open file \"" + path + "\"");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("Cannot read file \"" + path + "\"");
  return text;
}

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
    const std::vector<std::string> lines = SplitLines(ReadText(log));
    for (std::size_t index = 0; index < lines.size(); ++index) {
      const std::optional<EventLogLine> line = ParseEventLogLine(lines[index]);
      if (!line) continue;
      if (!line->date_error.empty() && source.show_exception) source.show_exception(line->date_error);
      if (FindIgnoringCase(FileOfLogPath(source, line->path)).empty()) continue;
      const auto owner = std::find_if(recordings.begin(), recordings.end(),
                                      [&](const auto& recording) { return recording->name == line->name; });
      if (owner == recordings.end()) continue;
      TZdarzenieRekordu event(owner->get());
      event.time = line->time;
      event.type = line->type;
      event.line = static_cast<std::uint32_t>(index);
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
  std::string text;
  try {
    text = ReadText(log_path);
  } catch (const std::runtime_error&) {
    return false;
  }
  std::string kept;
  for (const std::string& line : SplitLines(text)) {
    if (!name.empty() && line.find(name) != std::string::npos) continue;
    kept += line;
    kept += "\r\n";
  }
  return platform::WriteWholeFileSynced(log_path, std::vector<std::uint8_t>(kept.begin(), kept.end()));
}

}  // namespace vexo::recorder
