#include "ui/charts/SeriesData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace charts {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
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
  const Block& block = BlockOf(index);
  const std::size_t offset = Offset(index);
  return block.null[offset] == 0 && Finite(block.x[offset], block.y[offset]);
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
  return static_cast<int>(std::floor(t));
}

std::size_t SeriesData::ColumnEnd(std::size_t from, std::size_t end, int column, double x_from, double x_to,
                                  int columns) const {
  auto inColumn = [&](std::size_t i) { return ColumnOf(BlockOf(i).x[Offset(i)], x_from, x_to, columns) == column; };
  // Gallop forward from the column's first sample, then halve the last step.
  std::size_t low = from;
  std::size_t high = end;
  for (std::size_t step = 1;; step *= 2) {
    if (end - low <= step) break;
    if (!inColumn(low + step)) {
      high = low + step;
      break;
    }
    low += step;
  }
  while (high - low > 1) {
    const std::size_t middle = low + (high - low) / 2;
    if (inColumn(middle)) {
      low = middle;
    } else {
      high = middle;
    }
  }
  return high;
}

void SeriesData::MinMax(std::size_t begin, std::size_t end, double& min, double& max) const {
  double low = kInfinity;
  double high = -kInfinity;
  std::size_t i = begin;
  while (i < end) {
    const std::size_t block_index = i / kBlockSamples;
    const Block& block = *blocks_[block_index];
    std::size_t offset = Offset(i);
    const std::size_t stop = std::min(end, i - offset + block.x.size());
    while (i < stop) {
      if (offset % kBucketSamples == 0 && i + kBucketSamples <= stop) {
        const Bucket& bucket = Envelope(block_index, offset / kBucketSamples);
        if (bucket.drawable != 0) {
          low = std::min(low, bucket.min);
          high = std::max(high, bucket.max);
        }
        i += kBucketSamples;
        offset += kBucketSamples;
        continue;
      }
      if (block.null[offset] == 0 && Finite(block.x[offset], block.y[offset])) {
        low = std::min(low, block.y[offset]);
        high = std::max(high, block.y[offset]);
      }
      ++i;
      ++offset;
    }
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
    const int column = ColumnOf(X(i), x_from, x_to, columns);
    const std::size_t next = ColumnEnd(i, end, column, x_from, x_to, columns);
    std::size_t first = i;
    while (first < next && !IsDrawable(first)) ++first;
    if (first > i) gap = true;
    if (first == next) {
      i = next;
      continue;
    }
    std::size_t last = next - 1;
    while (!IsDrawable(last)) --last;
    ColumnEnvelope entry;
    entry.column = column;
    entry.first = Y(first);
    entry.last = Y(last);
    entry.gap_before = gap;
    MinMax(first, last + 1, entry.min, entry.max);
    entries.push_back(entry);
    gap = last + 1 < next;
    i = next;
  }
  return entries;
}

}  // namespace charts
