#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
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

// The points of one chart series: X, Y and a null flag each, kept in blocks
// of fixed size so that a recording of hours appends without moving what it
// holds. Every block keeps the minimum and maximum Y of each bucket of 64
// samples as they arrive; a long series is drawn from those envelopes, one
// bar per pixel column, instead of from every sample.
//
// A null point keeps its X and Y but is not drawn: the line breaks there. A
// point whose X or Y is not a finite number is treated the same way when
// drawing and in the ranges, so a damaged recording cannot poison the axes.
class SeriesData {
 public:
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
  static int ColumnOf(double x, double x_from, double x_to, int columns);

  // One entry per pixel column that holds a drawable sample of the points
  // begin … end − 1 of an ascending series, in column order. Columns whose
  // samples are all undrawable give no entry.
  std::vector<ColumnEnvelope> Decimate(std::size_t begin, std::size_t end, double x_from, double x_to,
                                       int columns) const;

 private:
  struct Bucket {
    double min;
    double max;
    std::uint32_t drawable;
    bool stale;
  };
  struct Block {
    std::vector<double> x;
    std::vector<double> y;
    std::vector<std::uint8_t> null;
    // Recomputed on demand after a change, also by the const readers.
    mutable std::vector<Bucket> buckets;
  };

  const Block& BlockOf(std::size_t index) const { return *blocks_[index / kBlockSamples]; }
  Block& BlockOf(std::size_t index) { return *blocks_[index / kBlockSamples]; }
  static std::size_t Offset(std::size_t index) { return index % kBlockSamples; }
  void CheckIndex(std::size_t index) const;
  // IsDrawable of an index known to be below Count().
  bool DrawableAt(std::size_t index) const {
    const Block& block = BlockOf(index);
    const std::size_t offset = Offset(index);
    return block.null[offset] == 0 && std::isfinite(block.x[offset]) && std::isfinite(block.y[offset]);
  }
  void MarkStale(std::size_t index);
  // The bucket's envelope, recomputed first when a change made it stale.
  const Bucket& Envelope(std::size_t block, std::size_t bucket) const;
  // Minimum and maximum Y of the drawable points begin … end − 1, which
  // hold at least one drawable point.
  void MinMax(std::size_t begin, std::size_t end, double& min, double& max) const;
  // The first index after `from` (and before `end`) in another column.
  std::size_t ColumnEnd(std::size_t from, std::size_t end, int column, double x_from, double x_to, int columns) const;

  std::vector<std::unique_ptr<Block>> blocks_;
  std::size_t count_ = 0;
  bool ascending_ = true;
};

}  // namespace charts
