#pragma once

// The search for conditions: testing condition rows on the current sample and collecting the runs of matching samples.

#include <functional>
#include <string>
#include <vector>

namespace vexo::oscilloscope {

// What the search reads of a channel: its value at the current sample, its
// step and its limits. The oscilloscope's chart keepers are such channels;
// the search itself needs nothing of the charts. Never deleted through this
// interface.
class ISearchChannel {
 public:
  virtual double GetWartosc() = 0;
  virtual double GetKrok() = 0;
  virtual double GetMin() = 0;
  virtual double GetMax() = 0;

 protected:
  ~ISearchChannel() = default;
};

// One condition row of the search window as the search sees it: whether it
// is ticked, the channel's keeper, the relation text and the value.
struct SearchCondition {
  bool enabled = true;
  // Not owned; null while no channel is chosen.
  ISearchChannel* keeper = nullptr;
  std::string relation;
  double value = 0.0;
};

// The tolerance of every comparison, so that a value shown with the
// editor's decimals compares as it reads.
inline constexpr double kSearchTolerance = 0.00001;

// The row's test on the current sample, v being the keeper's value: an
// unticked row holds; "=" holds when |v - value| <= tolerance, ">" when v >
// value + tolerance, "<" when v < value - tolerance; any other relation text
// fails. A ticked row without a channel has no value to test and fails.
bool IsConditionMet(const SearchCondition& condition);

// All ticked rows must hold (true when none is ticked), or, with
// `allMustHold` false, at least one ticked row must (false when none is).
// Rows are tested in order and the test stops as soon as the answer is
// known.
bool AreConditionsMet(const std::vector<SearchCondition>& conditions, bool allMustHold);

// A run of consecutive matching samples: its first sample and the sample
// after its last.
struct SearchRun {
  int start = 0;
  int end = 0;
  friend bool operator==(const SearchRun&, const SearchRun&) = default;
};

// How a run is listed: "5 - 10".
std::string RunText(const SearchRun& run);

// Walks samples 0 to count - 1: moves the recording to each (`moveTo`), asks
// `matches` and collects the runs of matching samples; a run still open
// after the last sample ends at `count`. `moveTo` answers false for a sample
// it could not reach (a file cut short since it was opened): the walk stops
// there, before asking `matches`, and a run still open ends at that sample,
// so that only samples actually read are listed. `progress`, when given,
// hears the sample reached after every 11 samples (10, 21, 32, ...).
std::vector<SearchRun> FindRuns(int count, const std::function<bool(int)>& moveTo, const std::function<bool()>& matches,
                                const std::function<void(int)>& progress = {});

// What the value editor of a row offers for its channel: the decimals shown,
// the step, and the limits (0 and 0 for none).
struct ValueEditorSettings {
  int decimals = 0;
  double increment = 1.0;
  double minimum = 0.0;
  double maximum = 0.0;
};

// From the keeper's step: e = log10 |step| rounded to the nearest integer
// (0 for a step of 0); -e decimals when e is negative, else none; a step of
// 10 to the power e; the keeper's limits. Without a keeper: no decimals, a
// step of 1 and no limits.
ValueEditorSettings EditorSettingsFor(ISearchChannel* keeper);

// The result row to select from row `row` (results are rows 1 to `results`):
// previous stays at 1 or above, next stops at the last result, or row 1
// without results.
int PreviousResultRow(int row);
int NextResultRow(int row, int results);

}  // namespace vexo::oscilloscope
