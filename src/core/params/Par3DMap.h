#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/foundation/VirtualVexoEvent.h"
#include "core/params/VirtualVexo2DParam.h"

class TAVirtualVexo;

// A grid of one-byte cells that the controller fills by itself while the
// engine runs, over two operating quantities (one along the columns, one
// along the rows). Cells are numbered row by row, n = column + row x columns;
// through the two-dimensional interface index n is cell n, GetX its X and
// GetY its Y coordinate. The program never writes the grid.
//
// The grid arrives in two ways:
//  - as a whole image: a 29-byte bitmap of filled cells (cell n in bit n mod 8
//    of byte n div 8) followed by one byte per cell, put into the raw image
//    byte by byte by the model's packet answer or a settings load;
//  - in the live frame, four cells at a time: SetLiveChunk, a status setter,
//    PutLiveByte for the chunk's bytes and SetFlagBitFromStatus for its
//    filled flags; the next DecodeRaw copies the chunk in.
//
// A cell's value is byte x factor + offset, clamped to [min, max]. Every
// decode also derives two layers (FitMap): straight-line values across gaps
// of one or two cells in a row, and a surface of least-squares lines, first
// along the rows with enough collected cells, then along the columns.
class TVXPar_template3DMap : public TVirtualVexo2DParam {
 public:
  // The grid must have at least one column and one row and at most as many
  // cells as the bitmap holds; the chunk size is 1 to 4 (chunks start four
  // cells apart). Anything else throws std::invalid_argument.
  TVXPar_template3DMap(int chunkSize, int columns, int rows);

  static constexpr int kBitmapBytes = 29;
  static constexpr int kMaxCells = kBitmapBytes * 8;
  // Cells between the starts of two live chunks.
  static constexpr int kChunkStride = 4;
  // Pass counters stop here.
  static constexpr int kMaxPasses = 1000;
  // OnStatusCheck fires at this chunk selection.
  static constexpr int kStatusCheckSelection = 5;
  // A row gets a least-squares line only with at least this many filled cells.
  static constexpr int kMinRowPoints = 8;
  // The degree of the fitted polynomial: straight lines.
  static constexpr int kFitDegree = 1;

  void SetOffset(double offset) { offset_ = offset; }
  void SetFactor(double factor) { factor_ = factor; }
  void SetMinMax(double min, double max) {
    min_ = min;
    max_ = max;
  }
  void SetStepX(double step);
  void SetStepY(double step);
  void SetOriginX(double origin);
  void SetOriginY(double origin);
  double GetStepX() const { return x_step_; }
  double GetStepY() const { return y_step_; }
  double GetOriginX() const { return x_origin_; }
  double GetOriginY() const { return y_origin_; }
  int GetCellCount() const { return static_cast<int>(cell_values_.size()); }
  int GetColumnCount() const { return columns_; }
  int GetRowCount() const { return rows_; }
  int GetCellRow(unsigned n) const { return cell_rows_.at(n); }
  // Coordinates of every cell from the axes; the live chunk starts at 0 again.
  void RebuildAxes();
  // Selects the live chunk starting at cell 4 x index; chunk 0 begins a new
  // pass. A chunk past the grid is ignored but still counts as a selection.
  void SetLiveChunk(std::uint8_t chunkIndex);
  // Ignored while the hard part is send-pending.
  void PutLiveByte(unsigned position, std::uint8_t byte);
  void SetFlagBitFromStatus(unsigned position, std::uint8_t status, std::uint8_t mask);
  // Fitting enabled follows the bit; disabling restarts pass counter B.
  void SetEnabledFromStatus(std::uint8_t status, std::uint8_t mask);
  void SetSecondFlagFromStatus(std::uint8_t status, std::uint8_t mask);
  // Rebuilds the gap and fitted layers, at most once per pass and only while
  // fitting is enabled and two passes have begun since.
  void FitMap();

  // The setters of the two-dimensional interface write nothing.
  void SetX(unsigned, double) override {}
  void SetY(unsigned, double) override {}
  void RefreshChangedFlag() override;
  std::string GetClassName() const override { return "TVXPar_template3DMap"; }
  // A changed raw image is decoded whole (a chunk selected meanwhile is
  // dropped); otherwise a new live chunk is copied in.
  void DecodeRaw() override;
  void EncodeRaw() override { encode_pending_ = false; }

  virtual double GetCellValue(unsigned n) const { return cell_values_.at(n); }
  // Only the combined index is checked.
  virtual double GetCellValueAt(unsigned column, unsigned row) const;
  // Every cell empty and unfitted; pass counter B restarts.
  virtual void ClearCells();
  virtual bool IsFitDone() const { return fit_done_; }
  virtual bool IsFittingEnabled() const { return fitting_enabled_; }
  virtual bool IsSecondFlagSet() const { return second_flag_; }
  virtual double GetFittedValue(unsigned n) const { return fitted_values_.at(n); }
  virtual double GetGapValue(unsigned n) const { return gap_values_.at(n); }
  virtual bool IsLiveChunkChanged() const { return live_chunk_changed_; }
  // Filled and not 0.0.
  virtual bool IsCellSet(unsigned n) const;
  virtual bool IsCellSetAt(unsigned column, unsigned row) const;
  virtual bool IsCellFilled(unsigned n) const { return filled_.at(n); }
  virtual bool HasGapValue(unsigned n) const { return gap_left_.at(n) != -1 && gap_right_.at(n) != -1; }
  // Cell n or one of its neighbours up, left and up-left (by plain index
  // arithmetic) is filled.
  virtual bool IsNearFilled(unsigned n) const;
  virtual bool HasTwoPasses() const { return passes_a_ >= 2; }
  // The first cell of the live chunk last selected; 0 after a whole image
  // was decoded.
  virtual int GetLiveChunkStart() const { return live_chunk_start_; }

  // Fits y = p0 + p1 x to the points and writes the line's value at every
  // evaluation position into `results`. No points: results untouched; one
  // point: the horizontal line through it. Uses no state of the map.
  static void FitLine(const std::vector<double>& pointX, const std::vector<double>& pointY,
                      std::vector<double>& results, const std::vector<double>& positions);
  // p0 + sum of pk x^k for k = 1 .. kFitDegree.
  static double EvaluatePolynomial(double x, std::span<const double> parameters);

  // Fired once in the map's life, at the fifth chunk selection, unless
  // fitting is enabled and the second status flag is set at that moment.
  TVirtualVexoEvent OnStatusCheck;

 protected:
  // Passes through the map (selections of chunk 0), each up to kMaxPasses:
  // A since construction, B since fitting was last enabled or the cells
  // cleared.
  int passes_a_ = 0;
  int passes_b_ = 0;

 private:
  std::size_t CellIndex(unsigned column, unsigned row) const;
  double CellValueOfByte(std::uint8_t byte) const;
  double ClampFitted(double value) const;
  void DecodeWholeImage();
  void DecodeLiveChunk();
  void BuildGapLayer();
  void FitRows(std::vector<double>& pointX, std::vector<double>& pointY, std::vector<double>& positions,
               std::vector<double>& results);
  void FitColumns(std::vector<double>& pointX, std::vector<double>& pointY, std::vector<double>& positions,
                  std::vector<double>& results);

  int live_chunk_start_ = 0;
  bool new_live_data_ = false;
  std::vector<std::uint8_t> live_bytes_;
  std::vector<bool> live_flags_;
  bool live_chunk_changed_ = false;
  std::vector<double> cell_values_;
  std::vector<bool> filled_;
  std::vector<int> cell_rows_;
  int columns_;
  int rows_;
  double x_step_ = 0.0;
  double y_step_ = 0.0;
  double factor_ = 0.0;
  double x_origin_ = 0.0;
  double y_origin_ = 0.0;
  double offset_ = 0.0;
  double min_ = -999999.0;
  double max_ = 999999.0;
  bool fitting_enabled_ = false;
  bool fit_done_ = false;
  std::vector<double> fitted_values_;
  std::vector<bool> row_fitted_;
  std::vector<int> gap_left_;
  std::vector<int> gap_right_;
  std::vector<double> gap_values_;
  int chunk_selections_ = 0;
  bool second_flag_ = false;
};

// The model's 3-D map with the parameter number `number`; null when there is
// no model or the model has no 3-D map of that number.
TVXPar_template3DMap* Find3DMap(TAVirtualVexo* model, int number);
