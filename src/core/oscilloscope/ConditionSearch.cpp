/*
 * Tests condition rows against the sample the channels currently stand on, and collects matching
 * stretches as half-open index ranges. FindRuns knows neither channels nor conditions: the
 * caller's moveTo sets the current sample and matches judges it, so the two must work on the same
 * recording. The other functions keep no state and serve the result list and the value editor.
 */
#include "core/oscilloscope/ConditionSearch.h"

#include <algorithm>
#include <cmath>

namespace vexo::oscilloscope {

namespace {

// The search window's progress bar is repainted after this many samples.
constexpr int kProgressEvery = 11;

}  // namespace

bool IsConditionMet(const SearchCondition& condition) {
  if (!condition.enabled) return true;
  if (!condition.keeper) return false;
  const double v = condition.keeper->GetWartosc();
  // A NaN value fails all three relations, because every comparison with it is false.
  if (condition.relation == "=") return std::fabs(v - condition.value) <= kSearchTolerance;
  if (condition.relation == ">") return v > condition.value + kSearchTolerance;
  if (condition.relation == "<") return v < condition.value - kSearchTolerance;
  return false;
}

bool AreConditionsMet(const std::vector<SearchCondition>& conditions, bool allMustHold) {
  for (const SearchCondition& condition : conditions) {
    // Skipped here because IsConditionMet answers true for an unticked row, which would settle the
    // at-least-one case by itself.
    if (!condition.enabled) continue;
    const bool met = IsConditionMet(condition);
    if (allMustHold && !met) return false;
    if (!allMustHold && met) return true;
  }
  return allMustHold;
}

std::string RunText(const SearchRun& run) {
  return std::to_string(run.start) + " - " + std::to_string(run.end);
}

std::vector<SearchRun> FindRuns(int count, const std::function<bool(int)>& moveTo, const std::function<bool()>& matches,
                                const std::function<void(int)>& progress) {
  std::vector<SearchRun> runs;
  bool open = false;
  int start = 0;
  int end = count;
  for (int i = 0; i < count; ++i) {
    if (progress && i % kProgressEvery == kProgressEvery - 1) progress(i);
    if (!moveTo(i)) {
      end = i;
      break;
    }
    if (matches()) {
      if (!open) {
        open = true;
        start = i;
      }
    } else if (open) {
      open = false;
      runs.push_back({start, i});
    }
  }
  // With a count of 10, a run open since 7 ends at 10; had moveTo failed at 9, it would end at 9.
  if (open) runs.push_back({start, end});
  return runs;
}

ValueEditorSettings EditorSettingsFor(ISearchChannel* keeper) {
  ValueEditorSettings settings;
  if (!keeper) return settings;
  const double step = keeper->GetKrok();
  // A step of 0.05 has a log10 of about -1.3, so e is -1: one decimal and an increment of 0.1.
  // Zero is kept out because its logarithm is minus infinity.
  const int e = step != 0.0 ? static_cast<int>(std::lround(std::log10(std::fabs(step)))) : 0;
  settings.decimals = e < 0 ? -e : 0;
  settings.increment = std::pow(10.0, e);
  settings.minimum = keeper->GetMin();
  settings.maximum = keeper->GetMax();
  return settings;
}

int PreviousResultRow(int row) {
  return std::max(row - 1, 1);
}

int NextResultRow(int row, int results) {
  if (results <= 0) return 1;
  return std::min(row + 1, results);
}

}  // namespace vexo::oscilloscope
