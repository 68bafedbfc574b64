#include "ui/charts/SeriesData.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace charts {

namespace {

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
  consecutive_ = true;
}

void SeriesData::Append(double x, double y, bool null) {
  if (count_ / kBlockSamples == blocks_.size()) {
    auto block = std::make_unique<Block>();
    // Later blocks of a long series fill up: one allocation each.
    if (!blocks_.empty()) {
      block->x.reserve(kBlockSamples);
      block->y.reserve(kBlockSamples);
      block->null.reserve(kBlockSamples);
      block->fine.Reserve(kBlockSamples / kFineSamples);
      block->buckets.Reserve(kBlockSamples / kBucketSamples);
    }
    blocks_.push_back(std::move(block));
  }
  if (std::isnan(x) || (count_ > 0 && !(x >= X(count_ - 1)))) ascending_ = false;
  if (count_ == 0) {
    first_x_ = x;
    consecutive_ = std::isfinite(x);
  } else if (consecutive_ && !(x == ConsecutiveX(count_))) {
    consecutive_ = false;
  }
  Block& block = *blocks_.back();
  if (Offset(count_) % kFineSamples == 0) block.fine.Push();
  if (Offset(count_) % kBucketSamples == 0) block.buckets.Push();
  block.x.push_back(x);
  block.y.push_back(y);
  block.null.push_back(null ? 1 : 0);
  if (!null && Finite(x, y)) {
    block.fine.Take(y);
    block.buckets.Take(y);
  }
  ++count_;
}

void SeriesData::Delete(std::size_t index) {
  CheckIndex(index);
  // The X values after the point move down one index each.
  if (index + 1 < count_) consecutive_ = false;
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
  for (std::size_t i = index + kFineSamples - index % kFineSamples; i < count_; i += kFineSamples) MarkStale(i);
  Block& last = *blocks_.back();
  last.x.pop_back();
  last.y.pop_back();
  last.null.pop_back();
  if (last.x.size() % kFineSamples == 0) last.fine.Pop();
  if (last.x.size() % kBucketSamples == 0) last.buckets.Pop();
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
  if (consecutive_ && !(x == ConsecutiveX(index))) consecutive_ = false;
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
  for (std::size_t i = 0; i < count_; i += kFineSamples) MarkStale(i);
}

void SeriesData::MarkStale(std::size_t index) {
  Block& block = BlockOf(index);
  block.fine.drawable[Offset(index) / kFineSamples] = Envelopes::kStale;
  block.buckets.drawable[Offset(index) / kBucketSamples] = Envelopes::kStale;
}

std::uint8_t SeriesData::Recompute(const Block& block, Envelopes& envelopes, std::size_t bucket, std::size_t size) {
  Extremes extremes{kInfinity, -kInfinity};
  std::uint8_t drawable = 0;
  const std::size_t begin = bucket * size;
  const std::size_t end = std::min(begin + size, block.x.size());
  for (std::size_t i = begin; i < end; ++i) {
    if (block.null[i] != 0 || !Finite(block.x[i], block.y[i])) continue;
    extremes.min = std::min(extremes.min, block.y[i]);
    extremes.max = std::max(extremes.max, block.y[i]);
    ++drawable;
  }
  envelopes.extremes[bucket] = extremes;
  envelopes.drawable[bucket] = drawable;
  return drawable;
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
    const Block& block = *blocks_[b];
    for (std::size_t k = 0; k < block.buckets.drawable.size(); ++k) {
      if (Fresh(block, block.buckets, k, kBucketSamples) == 0) continue;
      low = std::min(low, block.buckets.extremes[k].min);
      high = std::max(high, block.buckets.extremes[k].max);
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

std::size_t SeriesData::ColumnEnd(std::size_t from, std::size_t end, int column, double x_from, double x_to,
                                  int columns, double column_width, std::size_t guess, int& next_column) const {
  auto xAt = [&](std::size_t i) { return XAt(i); };
  // The next column starts about here; rounding may put a sample right at
  // it on either side, which the exact test at the end settles.
  const double next_x = x_from + (static_cast<double>(column) + 1.0) * column_width;
  // The first sample from `next_x` on: neighbouring columns hold about as
  // many samples each, so the guess mostly lands next to it, and from there
  // a gallop in the direction it lies and a halving of the last step.
  std::size_t low = from;
  std::size_t high = end;
  if (guess > 0 && from + guess < end) {
    const std::size_t probe = from + guess;
    if (xAt(probe) < next_x) {
      low = probe;
    } else {
      high = probe;
      for (std::size_t step = 1; high - low > step; step *= 2) {
        if (xAt(high - step) < next_x) {
          low = high - step;
          break;
        }
        high -= step;
      }
    }
  }
  for (std::size_t step = 1; high - low > step; step *= 2) {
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
  return SettleColumnEnd(from, end, high, column, x_from, x_to, columns, xAt, next_column);
}

void SeriesData::MinMax(std::size_t begin, std::size_t end, double& min, double& max) const {
  double low = kInfinity;
  double high = -kInfinity;
  auto take = [&](const Block& block, Envelopes& envelopes, std::size_t bucket, std::size_t size) {
    if (Fresh(block, envelopes, bucket, size) == 0) return;
    low = std::min(low, envelopes.extremes[bucket].min);
    high = std::max(high, envelopes.extremes[bucket].max);
  };
  std::size_t i = begin;
  while (i < end) {
    const std::size_t block_index = i / kBlockSamples;
    const Block& block = *blocks_[block_index];
    const std::size_t block_start = block_index * kBlockSamples;
    const std::size_t size = block.x.size();
    const std::size_t stop = std::min(end - block_start, size);
    const double* y = block.y.data();
    // Samples o … e − 1 of one bucket of kFineSamples: each on its own,
    // without the test of every one when the whole bucket is drawable.
    auto samples = [&](std::size_t o, std::size_t e) {
      const std::size_t fine = o / kFineSamples;
      const std::uint8_t drawable = Fresh(block, block.fine, fine, kFineSamples);
      if (drawable == 0) return;
      if (drawable == std::min(kFineSamples, size - fine * kFineSamples)) {
        for (std::size_t k = o; k < e; ++k) {
          low = y[k] < low ? y[k] : low;
          high = y[k] > high ? y[k] : high;
        }
        return;
      }
      for (std::size_t k = o; k < e; ++k) {
        if (block.null[k] != 0 || !(consecutive_ || std::isfinite(block.x[k])) || !std::isfinite(y[k])) continue;
        low = std::min(low, y[k]);
        high = std::max(high, y[k]);
      }
    };
    std::size_t o = i - block_start;
    // Up to the next whole bucket of kFineSamples, then whole ones of those
    // up to a whole bucket of kBucketSamples, as many of them as fit, and
    // the same steps down again at the end.
    if (o % kFineSamples != 0) {
      const std::size_t e = std::min(stop, o - o % kFineSamples + kFineSamples);
      samples(o, e);
      o = e;
    }
    for (; o + kFineSamples <= stop && o % kBucketSamples != 0; o += kFineSamples) {
      take(block, block.fine, o / kFineSamples, kFineSamples);
    }
    for (; o + kBucketSamples <= stop; o += kBucketSamples) {
      take(block, block.buckets, o / kBucketSamples, kBucketSamples);
    }
    for (; o + kFineSamples <= stop; o += kFineSamples) take(block, block.fine, o / kFineSamples, kFineSamples);
    if (o < stop) samples(o, stop);
    i = block_start + stop;
  }
  min = low;
  max = high;
}

bool SeriesData::NoneDrawable(const Block& block, std::size_t from, std::size_t to) {
  constexpr std::size_t kFinePerBucket = kBucketSamples / kFineSamples;
  const std::size_t last = (to - 1) / kFineSamples;
  for (std::size_t f = from / kFineSamples; f <= last;) {
    if (f % kFinePerBucket == 0 && f + kFinePerBucket <= last) {
      if (Fresh(block, block.buckets, f / kFinePerBucket, kBucketSamples) != 0) return false;
      f += kFinePerBucket;
    } else {
      if (Fresh(block, block.fine, f, kFineSamples) != 0) return false;
      ++f;
    }
  }
  return true;
}

bool SeriesData::WhollyDrawable(const Block& block, std::size_t from, std::size_t to, double& min, double& max) {
  const std::size_t size = block.x.size();
  const std::size_t first = from / kFineSamples;
  const std::size_t last = (to - 1) / kFineSamples;
  const std::uint8_t* fine_drawable = block.fine.drawable.data();
  // The first and the last fine envelope may reach beyond the samples:
  // only their counts are read, and the samples themselves. A stale count
  // matches none.
  for (const std::size_t f : {first, last}) {
    if (fine_drawable[f] != std::min(kFineSamples, size - f * kFineSamples)) return false;
  }
  // Extremes kept in locals and taken with plain comparisons, so that they
  // stay in registers.
  double low = kInfinity;
  double high = -kInfinity;
  auto whole = [&low, &high](const Envelopes& envelopes, std::size_t k, std::uint8_t samples) {
    if (envelopes.drawable[k] != samples) return false;
    const double envelope_min = envelopes.extremes[k].min;
    const double envelope_max = envelopes.extremes[k].max;
    low = envelope_min < low ? envelope_min : low;
    high = envelope_max > high ? envelope_max : high;
    return true;
  };
  // The whole envelopes in between: fine ones up to a coarse one, coarse
  // ones where they fit, and fine ones again.
  constexpr std::size_t kFinePerBucket = kBucketSamples / kFineSamples;
  std::size_t f = first + 1;
  for (; f < last && f % kFinePerBucket != 0; ++f) {
    if (!whole(block.fine, f, kFineSamples)) return false;
  }
  for (; f + kFinePerBucket <= last; f += kFinePerBucket) {
    if (!whole(block.buckets, f / kFinePerBucket, kBucketSamples)) return false;
  }
  for (; f < last; ++f) {
    if (!whole(block.fine, f, kFineSamples)) return false;
  }
  const double* y = block.y.data();
  auto samples = [y, &low, &high](std::size_t begin, std::size_t end) {
    double l = low;
    double h = high;
    for (std::size_t k = begin; k < end; ++k) {
      const double v = y[k];
      l = v < l ? v : l;
      h = v > h ? v : h;
    }
    low = l;
    high = h;
  };
  const std::size_t head_end = std::min(to, (first + 1) * kFineSamples);
  samples(from, head_end);
  samples(std::max(head_end, last * kFineSamples), to);
  min = low;
  max = high;
  return true;
}

std::vector<ColumnEnvelope> SeriesData::Decimate(std::size_t begin, std::size_t end, double x_from, double x_to,
                                                 int columns, ColumnEnds* shared) const {
  std::vector<ColumnEnvelope> entries;
  end = std::min(end, count_);
  if (begin >= end || columns <= 0 || !(x_to > x_from)) return entries;
  ColumnEnds* ends = consecutive_ ? shared : nullptr;
  if (ends != nullptr && (!ends->known_ || ends->first_x_ != first_x_ || ends->x_from_ != x_from ||
                          ends->x_to_ != x_to || ends->columns_ != columns)) {
    ends->known_ = true;
    ends->first_x_ = first_x_;
    ends->x_from_ = x_from;
    ends->x_to_ = x_to;
    ends->columns_ = columns;
    ends->ends_.assign(static_cast<std::size_t>(columns) + 2, 0);
    ends->next_columns_.resize(static_cast<std::size_t>(columns) + 2);
  }
  entries.reserve(static_cast<std::size_t>(columns) + 2);
  bool gap = false;
  std::size_t guess = 0;
  const double column_width = (x_to - x_from) / columns;
  int next_column = ColumnOf(XAt(begin), x_from, x_to, columns);
  std::size_t i = begin;
  while (i < end) {
    const int column = next_column;
    std::size_t next;
    // The first sample of a later column lies after this column's first
    // one, so a known end is never 0. Of the columns the decimation reaches
    // beyond the plot, only the one on either side is kept.
    const std::size_t shared_column = static_cast<std::size_t>(column) + 1;
    if (ends != nullptr && column >= -1 && column <= columns && ends->ends_[shared_column] != 0) {
      next = std::min(ends->ends_[shared_column], end);
      next_column = ends->next_columns_[shared_column];
    } else if (consecutive_) {
      next = ConsecutiveColumnEnd(i, end, column, x_from, x_to, columns, next_column);
      // An end at `end` may only be where this series stops.
      if (ends != nullptr && column >= -1 && column <= columns && next < end) {
        ends->ends_[shared_column] = next;
        ends->next_columns_[shared_column] = next_column;
      }
    } else {
      next = ColumnEnd(i, end, column, x_from, x_to, columns, column_width, guess, next_column);
    }
    guess = next - i;
    // What the column after the next one reads is far from what this one
    // reads: asked for now, its first and its last samples (and the
    // envelopes there) are at hand when its turn comes. Its first sample
    // lies next to the last one asked for the column before, unless the
    // X values must be searched for its start.
    if (next + 3 * guess < end) {
      if (!consecutive_) Prefetch(next + 2 * guess);
      Prefetch(next + 3 * guess - 1);
    }
    // Most columns lie within one block and their samples are all drawable
    // or none is: the envelopes tell which, and give the extremes, without
    // a look at each sample.
    if ((next - 1) / kBlockSamples == i / kBlockSamples) {
      const Block& block = BlockOf(i);
      const std::size_t from = Offset(i);
      const std::size_t to = from + (next - i);
      ColumnEnvelope entry;
      if (WhollyDrawable(block, from, to, entry.min, entry.max)) {
        entry.column = column;
        entry.first = block.y[from];
        entry.last = block.y[to - 1];
        entry.gap_before = gap;
        entries.push_back(entry);
        gap = false;
        i = next;
        continue;
      }
      if (NoneDrawable(block, from, to)) {
        gap = true;
        i = next;
        continue;
      }
    }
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
