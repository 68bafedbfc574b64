#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/recorder/RekordRejestratora.h"
#include "platform/volume/DriveFolder.h"

namespace vexo::recorder {

inline constexpr char kEventLogName[] = "INFO.LOG";
inline constexpr char kRecordingPattern[] = ".osc";
inline constexpr int kEventLogFields = 5;

// Splits at every delimiter: "a;;b" gives three fields, a trailing delimiter
// adds no empty field, an empty text gives none.
std::vector<std::string> SplitText(const std::string& text, char delimiter);

// Blanks (spaces and control characters) taken off both ends.
std::string Trim(const std::string& text);
// ASCII letters in upper case.
std::string UpperCase(std::string text);

// The name of a path: after its last separator up to its first blank,
// trimmed; empty when the file name has no blank.
std::string NameOfPath(const std::string& path, char separator = '/');

// A decimal number as the log writes it: blanks around, an optional sign,
// digits; nothing else.
std::optional<long long> ParseDecimal(const std::string& text);

// One event line of the log taken apart.
struct EventLogLine {
  // The date and time fields; time stays 0 and `date_error` holds the
  // conversion's message when they make no valid date or time.
  double time = 0;
  std::string date_error;
  std::string path;  // field 1, trimmed, upper case
  std::string name;  // its name by the name rule
  std::uint8_t type = 0;
  std::int32_t parameter = 0;
};

// An event line ("#" first, five non-empty fields, a date of numbers), or
// nothing for a line the log reader skips.
std::optional<EventLogLine> ParseEventLogLine(const std::string& line);

// The lines of a text file as a line list loads them: CR LF, LF or CR end a
// line; a last line without an end counts.
std::vector<std::string> SplitLines(const std::string& text);

// Where the recordings are and how events are tied to files.
struct RecordingsSource {
  // The folder nothing is read, listed or changed outside of: the
  // recorder drive's mount folder, or in folder mode the chosen folder
  // (each ending with a separator). Everything beneath it is reached
  // without following a link (platform::DriveFolder).
  std::string root;
  // The folder holding the recordings and the log, beneath the root: the
  // drive's data folder; empty in folder mode.
  std::string data_folder;
  // Folder mode: the events' files are looked for in the chosen folder by
  // file name. Otherwise the drive letter that the log's paths begin with
  // stands for the root.
  bool folder_mode = false;
  // Shows the message of an impossible date; the event is kept with time 0.
  std::function<void(const std::string& message)> show_exception;

  // The data folder's path as the installer reads it.
  std::string DataFolderPath() const { return root + data_folder; }
};

using Recordings = std::vector<std::shared_ptr<TRekordRejestratora>>;

// The names of the regular "*.osc" files of a folder (extension in any
// letter case), in the order the folder lists them; a link is none. Throws
// std::runtime_error when the folder cannot be listed.
std::vector<std::string> ListOscFiles(const platform::DriveFolder& folder);

// The file a log path points at, as a path beneath the source's root: in
// folder mode the file name, otherwise the path on the recorder drive
// without its drive letter and colon.
std::string FileOfLogPath(const RecordingsSource& source, const std::string& log_path);

// Reads the recordings of the data folder with the events of its log,
// described and ordered oldest first. An event counts when the file its
// path names is there, letter case aside, as the recorder's own file
// system finds files: each folder on the way is read once for the whole
// log. Throws std::runtime_error when the folder cannot be listed or a log
// that exists cannot be read.
Recordings ReadRecordingList(const RecordingsSource& source);

// The events shown as grid rows: each recording's first event, then its
// later marked events in log order.
std::vector<TZdarzenieRekordu*> GridRows(const Recordings& recordings);

// Removes from the log of `folder` every line that contains `name` (an
// empty name removes nothing) and writes the log back whole. False when
// the log cannot be read or written; when it could not be written,
// *write_error (when given) holds the system's error number, otherwise 0.
bool RemoveLogLines(const platform::DriveFolder& folder, const std::string& name, int* write_error = nullptr);

}  // namespace vexo::recorder
