#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TRekordRejestratora;

// One event of a recording: a line of the recorder's event log, or, for a
// recording the log does not mention, one made from the file's date.
class TZdarzenieRekordu {
 public:
  // The marked event: its parameter is the sample the tab can jump to.
  static constexpr std::uint8_t kMarkedEvent = 4;
  static constexpr std::uint8_t kLastNamedType = 11;

  explicit TZdarzenieRekordu(TRekordRejestratora* owner) : owner(owner) {}

  // The translated text of the type ("563_" and the type), empty for type 0
  // and any type without a text.
  std::string GetTypeName() const;

  TRekordRejestratora* owner;
  double time = 0;
  std::uint8_t type = 0;
  std::uint32_t line = 0;
  std::int32_t parameter = 0;
  bool first_row = false;
  std::string time_text;
  std::string description;
};

// One recording file of the recorder with its events in log order.
class TRekordRejestratora {
 public:
  // Fills the descriptions and the last-parameter text; a recording
  // without events first gets one made from `file_date`.
  void DescribeEvents(double file_date);
  // True when both have events and the first event of a is earlier.
  static bool IsEarlier(const TRekordRejestratora& a, const TRekordRejestratora& b);

  std::string name;
  // The path as the recorder writes it: upper case.
  std::string path;
  // The file as the file system lists it (what is opened and deleted).
  std::string file;
  std::string last_parameter_text;
  std::vector<TZdarzenieRekordu> events;
};
