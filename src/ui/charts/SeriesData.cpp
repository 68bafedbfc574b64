#include "ui/charts/SeriesData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace charts {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Samples a column's end is first looked for one by one.
constexpr std::size_t kWalkSamples = 64;
// Columns far beyond the plot are clamped here, well inside int.
constexpr int kColumnLimit = 1 << 30;

bool Finite(double x, double y) {
  return std::isfinite(x) && std::isfinite(y);
}

}  // namespace

SeriesData::SeriesData() = default;
SeriesData::~SeriesData() = default;

void SeriesData::Clear() {
  blocks_.clear();
  count_ = 0;
  ascending_ = true;
}

void SeriesData::Append(double x, double y, bool null) {
  if (count_ / kBlockSamples == blocks_.size()) {
    auto block = std::make_unique<Block>();
    // Later blocks of a long series fill up: one allocation each.
    if (!blocks_.empty()) {
      block->x.reserve(kBlockSamples);
      block->y.reserve(kBlockSamples);
      block->null.reserve(kBlockSamples);
      block->buckets.reserve(kBlockSamples / kBucketSamples);
    }
    blocks_.push_back(std::move(block));
  }
  if (std::isnan(x) || (count_ > 0 && !(x >= X(count_ - 1)))) ascending_ = false;
  Block& block = *blocks_.back();
  if (Offset(count_) % kBucketSamples == 0) block.buckets.push_back(Bucket{kInfinity, -kInfinity, 0, false});
  block.x.push_back(x);
  block.y.push_back(y);
  block.null.push_back(null ? 1 : 0);
  Bucket& bucket = block.buckets.back();
  if (!bucket.stale && !null && Finite(x, y)) {
    bucket.min = std::min(bucket.min, y);
    bucket.max = std::max(bucket.max, y);
    ++bucket.drawable;
  }
  ++count_;
}

void SeriesData::Delete(std::size_t index) {
  CheckIndex(index);
  for (std::size_t i = index; i + 1 < count_; ++i) {
    const Block& from = BlockOf(i + 1);
    Block& to = BlockOf(i);
    const std::size_t next = Offset(i + 1);
    const std::size_t here = Offset(i);
    to.x[here] = from.x[next];
    to.y[here] = from.y[next];
    to.null[here] = from.null[next];
  }
  MarkStale(index);
  for (std::size_t i = index + kBucketSamples - index % kBucketSamples; i < count_; i += kBucketSamples) MarkStale(i);
  Block& last = *blocks_.back();
  last.x.pop_back();
  last.y.pop_back();
  last.null.pop_back();
  if (last.x.size() % kBucketSamples == 0) last.buckets.pop_back();
  if (last.x.empty()) blocks_.pop_back();
  --count_;
}

void SeriesData::CheckIndex(std::size_t index) const {
  if (index >= count_) throw std::out_of_range("chart series point index out of range");
}

double SeriesData::X(std::size_t index) const {
  CheckIndex(index);
  return BlockOf(index).x[Offset(index)];
}

double SeriesData::Y(std::size_t index) const {
  CheckIndex(index);
  return BlockOf(index).y[Offset(index)];
}

bool SeriesData::IsNull(std::size_t index) const {
  CheckIndex(index);
  return BlockOf(index).null[Offset(index)] != 0;
}

bool SeriesData::IsDrawable(std::size_t index) const {
  CheckIndex(index);
  return DrawableAt(index);
}

void SeriesData::SetX(std::size_t index, double x) {
  CheckIndex(index);
  BlockOf(index).x[Offset(index)] = x;
  if (std::isnan(x) || (index > 0 && !(x >= X(index - 1))) || (index + 1 < count_ && !(X(index + 1) >= x))) {
    ascending_ = false;
  }
  MarkStale(index);
}

void SeriesData::SetY(std::size_t index, double y) {
  CheckIndex(index);
  BlockOf(index).y[Offset(index)] = y;
  MarkStale(index);
}

void SeriesData::SetNull(std::size_t index, bool null) {
  CheckIndex(index);
  BlockOf(index).null[Offset(index)] = null ? 1 : 0;
  MarkStale(index);
}

void SeriesData::ShiftValuesBack() {
  for (std::size_t i = 0; i + 1 < count_; ++i) {
    const Block& from = BlockOf(i + 1);
    Block& to = BlockOf(i);
    to.y[Offset(i)] = from.y[Offset(i + 1)];
    to.null[Offset(i)] = from.null[Offset(i + 1)];
  }
  for (std::size_t i = 0; i < count_; i += kBucketSamples) MarkStale(i);
}

void SeriesData::MarkStale(std::size_t index) {
  BlockOf(index).buckets[Offset(index) / kBucketSamples].stale = true;
}

const SeriesData::Bucket& SeriesData::Envelope(std::size_t block_index, std::size_t bucket_index) const {
  const Block& block = *blocks_[block_index];
  Bucket& bucket = block.buckets[bucket_index];
  if (bucket.stale) {
    bucket = Bucket{kInfinity, -kInfinity, 0, false};
    const std::size_t begin = bucket_index * kBucketSamples;
    const std::size_t end = std::min(begin + kBucketSamples, block.x.size());
    for (std::size_t i = begin; i < end; ++i) {
      if (block.null[i] != 0 || !Finite(block.x[i], block.y[i])) continue;
      bucket.min = std::min(bucket.min, block.y[i]);
      bucket.max = std::max(bucket.max, block.y[i]);
      ++bucket.drawable;
    }
  }
  return bucket;
}

bool SeriesData::XRange(double& min, double& max) const {
  double low = kInfinity;
  double high = -kInfinity;
  if (ascending_) {
    for (std::size_t i = 0; i < count_; ++i) {
      if (IsDrawable(i)) {
        low = X(i);
        break;
      }
    }
    for (std::size_t i = count_; i > 0; --i) {
      if (IsDrawable(i - 1)) {
        high = X(i - 1);
        break;
      }
    }
  } else {
    for (std::size_t i = 0; i < count_; ++i) {
      if (!IsDrawable(i)) continue;
      low = std::min(low, X(i));
      high = std::max(high, X(i));
    }
  }
  if (low > high) return false;
  min = low;
  max = high;
  return true;
}

bool SeriesData::YRange(double& min, double& max) const {
  double low = kInfinity;
  double high = -kInfinity;
  for (std::size_t b = 0; b < blocks_.size(); ++b) {
    for (std::size_t k = 0; k < blocks_[b]->buckets.size(); ++k) {
      const Bucket& bucket = Envelope(b, k);
      if (bucket.drawable == 0) continue;
      low = std::min(low, bucket.min);
      high = std::max(high, bucket.max);
    }
  }
  if (low > high) return false;
  min = low;
  max = high;
  return true;
}

std::size_t SeriesData::LowerBound(double x) const {
  std::size_t low = 0;
  std::size_t high = count_;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (BlockOf(middle).x[Offset(middle)] < x) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

std::size_t SeriesData::UpperBound(double x) const {
  std::size_t low = 0;
  std::size_t high = count_;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (BlockOf(middle).x[Offset(middle)] <= x) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

int SeriesData::ColumnOf(double x, double x_from, double x_to, int columns) {
  const double t = (x - x_from) / (x_to - x_from) * columns;
  if (!(t > -kColumnLimit)) return -kColumnLimit;
  if (t >= kColumnLimit) return kColumnLimit;
  // floor(t) within the limits, without a call to the library.
  const int truncated = static_cast<int>(t);
  return truncated > t ? truncated - 1 : truncated;
}

std::size_t SeriesData::ColumnEnd(std::size_t from, std::size_t end, int column, double x_from, double x_to,
                                  int columns) const {
  auto xAt = [&](std::size_t i) { return BlockOf(i).x[Offset(i)]; };
  // The next column starts about here; rounding may put a sample right at
  // it on either side, which the exact test at the end settles.
  const double next_x = x_from + (static_cast<double>(column) + 1.0) / columns * (x_to - x_from);
  // A column of a long series holds some dozens of samples: a short walk
  // over them first, then a gallop forward and a halving of its last step.
  std::size_t low = from;
  std::size_t high = end;
  const std::size_t walk_end = std::min(end, from + kWalkSamples);
  while (low + 1 < walk_end && xAt(low + 1) < next_x) ++low;
  if (low + 1 < walk_end) high = low + 1;
  for (std::size_t step = 1; high == end; step *= 2) {
    if (end - low <= step) break;
    if (!(xAt(low + step) < next_x)) {
      high = low + step;
      break;
    }
    low += step;
  }
  while (high - low > 1) {
    const std::size_t middle = low + (high - low) / 2;
    if (xAt(middle) < next_x) {
      low = middle;
    } else {
      high = middle;
    }
  }
  // The column of a sample is what ColumnOf says; X ascends, and so do the
  // columns, so only the samples next to the estimate need a look.
  while (high > from + 1 && ColumnOf(xAt(high - 1), x_from, x_to, columns) != column) --high;
  while (high < end && ColumnOf(xAt(high), x_from, x_to, columns) == column) ++high;
  return high;
}

void SeriesData::MinMax(std::size_t begin, std::size_t end, double& min, double& max) const {
  double low = kInfinity;
  double high = -kInfinity;
  std::size_t i = begin;
  while (i < end) {
    const std::size_t block_index = i / kBlockSamples;
    const Block& block = *blocks_[block_index];
    const std::size_t block_start = i - Offset(i);
    const std::size_t stop = std::min(end, block_start + block.x.size()) - block_start;
    std::size_t offset = Offset(i);
    while (offset < stop) {
      const std::size_t bucket_index = offset / kBucketSamples;
      const std::size_t bucket_start = bucket_index * kBucketSamples;
      const std::size_t bucket_size = std::min(kBucketSamples, block.x.size() - bucket_start);
      const std::size_t bucket_stop = std::min(bucket_start + bucket_size, stop);
      const Bucket& bucket = Envelope(block_index, bucket_index);
      if (offset == bucket_start && bucket_stop == bucket_start + bucket_size) {
        // A whole bucket: its envelope.
        if (bucket.drawable != 0) {
          low = std::min(low, bucket.min);
          high = std::max(high, bucket.max);
        }
      } else if (bucket.drawable == bucket_size) {
        // Part of a bucket whose samples are all drawable: four running
        // extremes each, so that the comparisons need not wait on one
        // another.
        const double* y = block.y.data();
        double lows[4] = {low, low, low, low};
        double highs[4] = {high, high, high, high};
        std::size_t k = offset;
        for (; k + 4 <= bucket_stop; k += 4) {
          for (int lane = 0; lane < 4; ++lane) {
            lows[lane] = y[k + lane] < lows[lane] ? y[k + lane] : lows[lane];
            highs[lane] = y[k + lane] > highs[lane] ? y[k + lane] : highs[lane];
          }
        }
        for (; k < bucket_stop; ++k) {
          lows[0] = y[k] < lows[0] ? y[k] : lows[0];
          highs[0] = y[k] > highs[0] ? y[k] : highs[0];
        }
        low = std::min(std::min(lows[0], lows[1]), std::min(lows[2], lows[3]));
        high = std::max(std::max(highs[0], highs[1]), std::max(highs[2], highs[3]));
      } else if (bucket.drawable != 0) {
        for (std::size_t k = offset; k < bucket_stop; ++k) {
          if (block.null[k] != 0 || !Finite(block.x[k], block.y[k])) continue;
          low = std::min(low, block.y[k]);
          high = std::max(high, block.y[k]);
        }
      }
      offset = bucket_stop;
    }
    i = block_start + stop;
  }
  min = low;
  max = high;
}

std::vector<ColumnEnvelope> SeriesData::Decimate(std::size_t begin, std::size_t end, double x_from, double x_to,
                                                 int columns) const {
  std::vector<ColumnEnvelope> entries;
  end = std::min(end, count_);
  if (begin >= end || columns <= 0 || !(x_to > x_from)) return entries;
  entries.reserve(static_cast<std::size_t>(columns) + 2);
  bool gap = false;
  std::size_t i = begin;
  while (i < end) {
    const int column = ColumnOf(BlockOf(i).x[Offset(i)], x_from, x_to, columns);
    const std::size_t next = ColumnEnd(i, end, column, x_from, x_to, columns);
    std::size_t first = i;
    while (first < next && !DrawableAt(first)) ++first;
    if (first > i) gap = true;
    if (first == next) {
      i = next;
      continue;
    }
    std::size_t last = next - 1;
    while (!DrawableAt(last)) --last;
    ColumnEnvelope entry;
    entry.column = column;
    entry.first = BlockOf(first).y[Offset(first)];
    entry.last = BlockOf(last).y[Offset(last)];
    entry.gap_before = gap;
    MinMax(first, last + 1, entry.min, entry.max);
    entries.push_back(entry);
    gap = last + 1 < next;
    i = next;
  }
  return entries;
}

}  // namespace charts
