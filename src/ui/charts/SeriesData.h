#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace charts {

// One pixel column of a decimated series: the Y of its first and last
// drawable sample (where the lines from the neighbouring columns join) and
// the smallest and largest Y of all its drawable samples.
struct ColumnEnvelope {
  // Pixel column counted from the left end of the decimated range; samples
  // beyond either end of the range fall into columns below 0 or from the
  // column count on.
  int column = 0;
  double first = 0.0;
  double min = 0.0;
  double max = 0.0;
  double last = 0.0;
  // A sample that cannot be drawn lies between the previous entry's last
  // sample (or the start of the range) and this entry's first one: the line
  // breaks here.
  bool gap_before = false;
};

// Allocates on cache-line boundaries: a block's Y values then lie one
// bucket of kFineSamples to a cache line, and the samples a redraw reads
// where a pixel column starts and ends, in the bucket across that edge,
// come in one line from memory instead of two.
template <typename T>
struct CacheLineAllocator {
  using value_type = T;
  static constexpr std::size_t kLine = 64;
  CacheLineAllocator() = default;
  template <typename U>
  CacheLineAllocator(const CacheLineAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(::operator new (n * sizeof(T), std::align_val_t{kLine})); }
  void deallocate(T* p, std::size_t) { ::operator delete (p, std::align_val_t{kLine}); }
  friend bool operator==(const CacheLineAllocator&, const CacheLineAllocator&) { return true; }
};

// Where the pixel columns of one redraw end, as found while decimating one
// series, for the series after it whose X values are the same sample
// numbers: a recording's channels share theirs, and finding a column's last
// sample costs a column more than its extremes do. Cleared at the start of
// every redraw.
class ColumnEnds {
 public:
  void Clear() { known_ = false; }

 private:
  friend class SeriesData;
  // What the ends hold good for: the first sample's X of a series whose X
  // values are consecutive, and the range and columns decimated.
  bool known_ = false;
  double first_x_ = 0.0;
  double x_from_ = 0.0;
  double x_to_ = 0.0;
  int columns_ = 0;
  // By column + 1, for the columns −1 … columns: the index of the first
  // sample in a later column, 0 while not known, and that later column.
  std::vector<std::size_t> ends_;
  std::vector<int> next_columns_;
};

// The points of one chart series: X, Y and a null flag each, kept in blocks
// of fixed size so that a recording of hours appends without moving what it
// holds. Every block keeps the minimum and maximum Y of each bucket of 8
// samples and of each bucket of 64 as they arrive; a long series is drawn
// one bar per pixel column, each bar's extremes taken from the largest
// envelopes that lie wholly inside its column and from the few samples at
// its ends, instead of from every sample.
//
// A null point keeps its X and Y but is not drawn: the line breaks there. A
// point whose X or Y is not a finite number is treated the same way when
// drawing and in the ranges, so a damaged recording cannot poison the axes.
class SeriesData {
 public:
  static constexpr std::size_t kFineSamples = 8;
  static constexpr std::size_t kBucketSamples = 64;
  static constexpr std::size_t kBlockSamples = 4096;

  SeriesData();
  ~SeriesData();
  SeriesData(const SeriesData&) = delete;
  SeriesData& operator=(const SeriesData&) = delete;

  std::size_t Count() const { return count_; }
  void Clear();
  void Append(double x, double y, bool null = false);
  // Removes the point; the points after it move one index down.
  void Delete(std::size_t index);

  // An index at or past Count() throws std::out_of_range.
  double X(std::size_t index) const;
  double Y(std::size_t index) const;
  bool IsNull(std::size_t index) const;
  void SetX(std::size_t index, double x);
  void SetY(std::size_t index, double y);
  void SetNull(std::size_t index, bool null);
  // Every Y value and null mark moves one index down, the X values staying
  // where they are; the last point keeps its own. A moving window of a
  // fixed number of points shifts this way, in one pass.
  void ShiftValuesBack();

  // Not null, and both coordinates finite.
  bool IsDrawable(std::size_t index) const;
  // The point's X and Y, and whether it is drawable, in one look-up, for
  // loops over many points; the index must lie below Count().
  bool PointAt(std::size_t index, double& x, double& y) const {
    const Block& block = BlockOf(index);
    const std::size_t offset = Offset(index);
    x = block.x[offset];
    y = block.y[offset];
    return block.null[offset] == 0 && std::isfinite(x) && std::isfinite(y);
  }
  // Whether every X so far is at least the one before it (true for an empty
  // series); only such a series is searched and decimated by X.
  bool IsAscending() const { return ascending_; }

  // The range of the drawable points' X or Y; false, leaving the arguments
  // alone, when no point is drawable.
  bool XRange(double& min, double& max) const;
  bool YRange(double& min, double& max) const;

  // Of an ascending series: the first index whose X is not below x, and the
  // first index whose X is above x (Count() when there is none).
  std::size_t LowerBound(double x) const;
  std::size_t UpperBound(double x) const;

  // The pixel column of x when the range x_from … x_to spans `columns`
  // columns: floor((x − x_from) / (x_to − x_from) × columns), the same
  // arithmetic as the chart's data-to-pixel mapping.
  static int ColumnOf(double x, double x_from, double x_to, int columns) {
    const double t = (x - x_from) / (x_to - x_from) * columns;
    if (!(t > -kColumnLimit)) return -kColumnLimit;
    if (t >= kColumnLimit) return kColumnLimit;
    // floor(t) within the limits, without a call to the library.
    const int truncated = static_cast<int>(t);
    return truncated > t ? truncated - 1 : truncated;
  }
  // Columns far beyond the plot are clamped here, well inside int.
  static constexpr int kColumnLimit = 1 << 30;

  // One entry per pixel column that holds a drawable sample of the points
  // begin … end − 1 of an ascending series, in column order. Columns whose
  // samples are all undrawable give no entry. Column ends found are kept in
  // `shared`, and those kept there by another series are used, when both
  // series' X values are the same consecutive sample numbers.
  std::vector<ColumnEnvelope> Decimate(std::size_t begin, std::size_t end, double x_from, double x_to, int columns,
                                       ColumnEnds* shared = nullptr) const;

 private:
  static constexpr double kInfinity = std::numeric_limits<double>::infinity();
  // The smallest and largest Y of the drawable samples of one envelope.
  struct Extremes {
    double min;
    double max;
  };
  // The envelopes of one size over a block: extremes, and apart from them
  // how many samples of each are drawable, so that a look at the counts
  // alone does not pull the extremes into the cache, and an envelope takes
  // 16 bytes, four to a cache line.
  struct Envelopes {
    // A count no envelope reaches: a change made the envelope stale, to be
    // recomputed before it is read.
    static constexpr std::uint8_t kStale = 0xFF;
    std::vector<Extremes> extremes;
    std::vector<std::uint8_t> drawable;

    void Reserve(std::size_t size) {
      extremes.reserve(size);
      drawable.reserve(size);
    }
    void Push() {
      extremes.push_back(Extremes{kInfinity, -kInfinity});
      drawable.push_back(0);
    }
    void Pop() {
      extremes.pop_back();
      drawable.pop_back();
    }
    // Takes in a new drawable sample of the last envelope.
    void Take(double y) {
      if (drawable.back() == kStale) return;
      Extremes& last = extremes.back();
      last.min = std::min(last.min, y);
      last.max = std::max(last.max, y);
      ++drawable.back();
    }
  };
  static_assert(kBucketSamples < Envelopes::kStale, "a count must not read as stale");
  struct Block {
    std::vector<double> x;
    std::vector<double, CacheLineAllocator<double>> y;
    std::vector<std::uint8_t> null;
    // Of every kFineSamples and every kBucketSamples samples; recomputed on
    // demand after a change, also by the const readers.
    mutable Envelopes fine;
    mutable Envelopes buckets;
  };

  const Block& BlockOf(std::size_t index) const { return *blocks_[index / kBlockSamples]; }
  Block& BlockOf(std::size_t index) { return *blocks_[index / kBlockSamples]; }
  static std::size_t Offset(std::size_t index) { return index % kBlockSamples; }
  void CheckIndex(std::size_t index) const;
  // IsDrawable of an index known to be below Count().
  bool DrawableAt(std::size_t index) const {
    const Block& block = BlockOf(index);
    const std::size_t offset = Offset(index);
    return block.null[offset] == 0 && (consecutive_ || std::isfinite(block.x[offset])) &&
           std::isfinite(block.y[offset]);
  }
  // The X of a point of a series whose X values are consecutive.
  double ConsecutiveX(std::size_t index) const { return first_x_ + static_cast<double>(index); }
  // The X of an index known to be below Count(), read only when it cannot
  // be known otherwise.
  double XAt(std::size_t index) const { return consecutive_ ? ConsecutiveX(index) : BlockOf(index).x[Offset(index)]; }
  // Marks the envelopes that hold the point for recomputing.
  void MarkStale(std::size_t index);
  // How many of the `size` samples from the block's sample `bucket` ×
  // `size` (kFineSamples in `fine`, kBucketSamples in `buckets`) are
  // drawable; their extremes are then up to date.
  static std::uint8_t Fresh(const Block& block, Envelopes& envelopes, std::size_t bucket, std::size_t size) {
    const std::uint8_t drawable = envelopes.drawable[bucket];
    if (drawable != Envelopes::kStale) return drawable;
    return Recompute(block, envelopes, bucket, size);
  }
  // Recomputes the envelope `bucket` of `size` samples; gives its count.
  static std::uint8_t Recompute(const Block& block, Envelopes& envelopes, std::size_t bucket, std::size_t size);
  // Asks the memory for what a column reads around the point. Inlined
  // always: the compiler takes a function that only asks the memory for
  // something to do nothing, and drops the call before it would inline it.
  [[gnu::always_inline]] void Prefetch(std::size_t index) const {
    const Block& block = BlockOf(index);
    const std::size_t offset = Offset(index);
    __builtin_prefetch(block.y.data() + offset);
    __builtin_prefetch(block.fine.extremes.data() + offset / kFineSamples);
    if (!consecutive_) __builtin_prefetch(block.x.data() + offset);
  }
  // Minimum and maximum Y of the drawable points begin … end − 1, which
  // hold at least one drawable point.
  void MinMax(std::size_t begin, std::size_t end, double& min, double& max) const;
  // Of the block's samples `from` … `to` − 1: true, with their smallest
  // and largest Y, when every one is drawable and no envelope over them is
  // stale (false tells nothing more); and whether none is drawable.
  static bool WhollyDrawable(const Block& block, std::size_t from, std::size_t to, double& min, double& max);
  static bool NoneDrawable(const Block& block, std::size_t from, std::size_t to);
  // Of a series whose X values are not consecutive: the first index after
  // `from` (and before `end`) in another column, and that column in
  // `next_column` (when the index is below `end`); `guess`
  // is how many samples the column probably holds (0: unknown), and a
  // column is about `column_width` wide in X.
  std::size_t ColumnEnd(std::size_t from, std::size_t end, int column, double x_from, double x_to, int columns,
                        double column_width, std::size_t guess, int& next_column) const;

  // ColumnEnd of a series whose X values are consecutive, inlined into
  // the loop over the columns: the index of the first sample from the next
  // column's X on is known but for rounding.
  std::size_t ConsecutiveColumnEnd(std::size_t from, std::size_t end, int column, double x_from, double x_to,
                                   int columns, int& next_column) const {
    const double index = x_from + (static_cast<double>(column) + 1.0) * ((x_to - x_from) / columns) - first_x_;
    std::size_t high = end;
    if (!(index > static_cast<double>(from))) {
      high = from + 1;
    } else if (index < static_cast<double>(end)) {
      // Rounded up.
      high = static_cast<std::size_t>(index);
      if (static_cast<double>(high) < index) ++high;
    }
    return SettleColumnEnd(
        from, end, high, column, x_from, x_to, columns, [this](std::size_t i) { return ConsecutiveX(i); }, next_column);
  }
  // The end of the column from the estimate `high` (from + 1 … end): the
  // column of a sample is what ColumnOf says; X ascends, and so do the
  // columns, so only the samples next to the estimate need a look.
  template <typename XOf>
  static std::size_t SettleColumnEnd(std::size_t from, std::size_t end, std::size_t high, int column, double x_from,
                                     double x_to, int columns, XOf x_of, int& next_column) {
    bool known = false;
    while (high > from + 1) {
      const int before = ColumnOf(x_of(high - 1), x_from, x_to, columns);
      if (before == column) break;
      next_column = before;
      known = true;
      --high;
    }
    while (!known && high < end) {
      next_column = ColumnOf(x_of(high), x_from, x_to, columns);
      if (next_column != column) break;
      ++high;
    }
    return high;
  }

  std::vector<std::unique_ptr<Block>> blocks_;
  std::size_t count_ = 0;
  bool ascending_ = true;
  // Whether every X is the first one plus its index (and finite), as the
  // sample numbers of a recording are: a column's ends are then found
  // without reading the X values, which a long series holds far apart.
  bool consecutive_ = true;
  double first_x_ = 0.0;
};

}  // namespace charts
