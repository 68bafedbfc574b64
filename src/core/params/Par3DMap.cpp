/*
 * Holds the decoded cells of a grid map and keeps them in line with a raw image made of a
 * filled-cell bitmap and one byte per cell. Status setters and PutLiveByte only collect a chunk;
 * DecodeRaw then takes in either the whole image or that chunk, refreshes the fitted layers and
 * notifies listeners. The chunk must be selected before decoding, as its start decides where the
 * collected bytes land. Axis changes recompute only coordinates and rows, and leave the cell
 * values alone.
 */
#include "core/params/Par3DMap.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/link/AVirtualVexo.h"
#include "core/params/ParamRounding.h"

TVXPar_template3DMap::TVXPar_template3DMap(int chunkSize, int columns, int rows)
    : TVirtualVexo2DParam(nullptr), columns_(columns), rows_(rows) {
  // The bitmap carries at most 232 filled flags, and the live path puts four
  // bytes per chunk: a grid or chunk outside that would lose cells or mix
  // chunks. The models build their maps from constants, so this is a
  // programming error.
  if (columns < 1 || rows < 1 || static_cast<long long>(columns) * rows > kMaxCells || chunkSize < 1 ||
      chunkSize > kChunkStride) {
    throw std::invalid_argument("Error! TVXPar_template3DMap@TVXPar_template3DMap()");
  }
  const auto cells = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
  // The bitmap has a fixed size whatever the grid, so a map of 16 by 14 cells has 29 + 224 = 253
  // raw bytes.
  raw_bytes_.assign(cells + kBitmapBytes, 0);
  x_values_.assign(cells, 0.0);
  y_values_.assign(cells, 0.0);
  cell_values_.assign(cells, 0.0);
  filled_.assign(cells, false);
  cell_rows_.assign(cells, 0);
  fitted_values_.assign(cells, 0.0);
  row_fitted_.assign(cells, false);
  // No cell has gap neighbours before the first fit.
  gap_left_.assign(cells, -1);
  gap_right_.assign(cells, -1);
  gap_values_.assign(cells, 0.0);
  live_bytes_.assign(static_cast<std::size_t>(chunkSize), 0);
  live_flags_.assign(static_cast<std::size_t>(chunkSize), false);
  // Fills the row number of each cell too; the coordinates stay 0 until steps or origins are set.
  RebuildAxes();
}

void TVXPar_template3DMap::SetStepX(double step) {
  x_step_ = step;
  RebuildAxes();
}

void TVXPar_template3DMap::SetStepY(double step) {
  y_step_ = step;
  RebuildAxes();
}

void TVXPar_template3DMap::SetOriginX(double origin) {
  x_origin_ = origin;
  RebuildAxes();
}

void TVXPar_template3DMap::SetOriginY(double origin) {
  y_origin_ = origin;
  RebuildAxes();
}

void TVXPar_template3DMap::RebuildAxes() {
  live_chunk_start_ = 0;
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < columns_; ++c) {
      const std::size_t n = CellIndex(static_cast<unsigned>(c), static_cast<unsigned>(r));
      x_values_[n] = c * x_step_ + x_origin_;
      y_values_[n] = r * y_step_ + y_origin_;
      cell_rows_[n] = r;
    }
  }
}

std::size_t TVXPar_template3DMap::CellIndex(unsigned column, unsigned row) const {
  // In 64 bits, so a huge row cannot wrap around into the grid.
  const std::uint64_t n = std::uint64_t{column} + std::uint64_t{row} * static_cast<std::uint64_t>(columns_);
  // Only the combined number is tested, so with 16 columns, column 16 of row 0 is accepted as cell
  // 16, the first of row 1.
  if (n >= cell_values_.size()) throw std::out_of_range("TVXPar_template3DMap: cell outside the map");
  return static_cast<std::size_t>(n);
}

double TVXPar_template3DMap::GetCellValueAt(unsigned column, unsigned row) const {
  return cell_values_[CellIndex(column, row)];
}

bool TVXPar_template3DMap::IsCellSet(unsigned n) const {
  const double value = cell_values_.at(n);
  // A filled cell whose value is exactly 0.0 or not a number counts as not set; IsCellFilled looks
  // at the flag alone.
  return value != 0.0 && !std::isnan(value) && filled_.at(n);
}

bool TVXPar_template3DMap::IsCellSetAt(unsigned column, unsigned row) const {
  return IsCellSet(static_cast<unsigned>(CellIndex(column, row)));
}

bool TVXPar_template3DMap::IsNearFilled(unsigned n) const {
  const long long cells = GetCellCount();
  const long long cell = n;
  // Signed arithmetic lets candidates fall below zero, where the range test drops them. With 16
  // columns, cell 20 looks at cells 3, 19, 4 and itself.
  for (const long long candidate : {cell - columns_ - 1, cell - 1, cell - columns_, cell}) {
    if (candidate >= 0 && candidate < cells && filled_[static_cast<std::size_t>(candidate)]) return true;
  }
  return false;
}

void TVXPar_template3DMap::SetLiveChunk(std::uint8_t chunkIndex) {
  const int start = kChunkStride * chunkIndex;
  if (start < GetCellCount()) {
    live_chunk_start_ = start;
    // The selection alone makes the next DecodeRaw copy the chunk, with whatever bytes and flags
    // were collected by then.
    new_live_data_ = true;
    if (start == 0) {  // a new pass through the map
      if (passes_b_ < kMaxPasses) ++passes_b_;
      if (passes_a_ < kMaxPasses) ++passes_a_;
    }
  }
  // The counter stops at its limit, which is what keeps the event from firing a second time.
  if (chunk_selections_ < kStatusCheckSelection) {
    ++chunk_selections_;
    if (chunk_selections_ == kStatusCheckSelection && !(fitting_enabled_ && second_flag_)) OnStatusCheck.Notify();
  }
}

void TVXPar_template3DMap::PutLiveByte(unsigned position, std::uint8_t byte) {
  if (send_pending_) return;
  // A position at or beyond the chunk size throws, since the buffer holds exactly one chunk.
  live_bytes_.at(position) = byte;
  new_live_data_ = true;
}

void TVXPar_template3DMap::SetFlagBitFromStatus(unsigned position, std::uint8_t status, std::uint8_t mask) {
  // The flag waits in the chunk buffer and does not request a decode by itself; the chunk
  // selection or a live byte does that.
  live_flags_.at(position) = TestBit(status, mask) == 1;
}

void TVXPar_template3DMap::SetEnabledFromStatus(std::uint8_t status, std::uint8_t mask) {
  if (TestBit(status, mask) == 1) {
    fitting_enabled_ = true;
  } else {
    fitting_enabled_ = false;
    // A fit after re-enabling must wait for new passes, so it does not rest on passes counted
    // before fitting was switched off.
    passes_b_ = 0;
  }
}

void TVXPar_template3DMap::SetSecondFlagFromStatus(std::uint8_t status, std::uint8_t mask) {
  second_flag_ = TestBit(status, mask) == 1;
}

void TVXPar_template3DMap::RefreshChangedFlag() {
  TVirtualVexo2DParam::RefreshChangedFlag();
  live_chunk_changed_ = false;
}

double TVXPar_template3DMap::CellValueOfByte(std::uint8_t byte) const {
  // With factor 0.5, offset -20 and a maximum of 25, byte 100 gives 30 and is held at 25.
  return vexo::ClampToLimits(byte * factor_ + offset_, min_, max_);
}

void TVXPar_template3DMap::DecodeRaw() {
  if (decode_pending_) {
    DecodeWholeImage();
  } else if (new_live_data_) {
    DecodeLiveChunk();
  }
}

void TVXPar_template3DMap::DecodeWholeImage() {
  decode_pending_ = false;
  new_live_data_ = false;  // a chunk selected meanwhile is dropped
  // A whole map stands where a pass begins: its users take it as they take
  // the first chunk of a live pass.
  live_chunk_start_ = 0;
  const std::size_t cells = cell_values_.size();
  for (std::size_t n = 0; n < cells; ++n) {
    // Cell 10 has its flag in bit 2 of raw byte 1 and its value in raw byte 39.
    filled_[n] = ((raw_bytes_[n / 8] >> (n % 8)) & 1) != 0;
    cell_values_[n] = CellValueOfByte(raw_bytes_[kBitmapBytes + n]);
  }
  FitMap();
  changed_ = true;
  // Listeners are told last, so they find cells, flags and fitted layers already updated.
  ChangeEvent.Notify();
}

void TVXPar_template3DMap::DecodeLiveChunk() {
  new_live_data_ = false;
  live_chunk_changed_ = false;
  const std::size_t cells = cell_values_.size();
  for (std::size_t k = 0; k < live_bytes_.size(); ++k) {
    const std::size_t n = static_cast<std::size_t>(live_chunk_start_) + k;
    // The last chunk may reach past the grid: with 50 cells, chunk 12 starts at 48 and only two of
    // its four bytes are used.
    if (n >= cells) break;
    raw_bytes_[kBitmapBytes + n] = live_bytes_[k];
    const double value = CellValueOfByte(live_bytes_[k]);
    // Values are compared after clamping, so two different bytes held at the same limit do not
    // count as a change.
    if (value != cell_values_[n]) {
      cell_values_[n] = value;
      live_chunk_changed_ = true;
    }
    if (live_flags_[k] != filled_[n]) {
      filled_[n] = live_flags_[k];
      live_chunk_changed_ = true;
    }
  }
  // The bitmap keeps up with the flags, so the image saved in a settings file
  // is whole; bits past the last cell are left as they are.
  for (std::size_t n = 0; n < cells; ++n) {
    const auto bit = static_cast<std::uint8_t>(1u << (n % 8));
    std::uint8_t& byte = raw_bytes_[n / 8];
    // Only the bit of cell n is touched, so the other flags in the same byte survive.
    byte = filled_[n] ? static_cast<std::uint8_t>(byte | bit) : static_cast<std::uint8_t>(byte & ~bit);
  }
  FitMap();
  // Set for each decoded chunk, even one equal to the old cells; live_chunk_changed_ tells whether
  // a value or flag really differed.
  changed_ = true;
  ChangeEvent.Notify();
}

void TVXPar_template3DMap::ClearCells() {
  // Only decoded data is cleared. The raw image keeps its bytes, so a later whole decode fills the
  // cells from it again.
  std::fill(cell_values_.begin(), cell_values_.end(), 0.0);
  std::fill(filled_.begin(), filled_.end(), false);
  std::fill(fitted_values_.begin(), fitted_values_.end(), 0.0);
  std::fill(row_fitted_.begin(), row_fitted_.end(), false);
  passes_b_ = 0;
  fit_done_ = false;
}

TVXPar_template3DMap* Find3DMap(TAVirtualVexo* model, int number) {
  TAVirtualVexoParamHandler* handler = nullptr;
  if (!model || !model->GetParamHandler(number, handler)) return nullptr;
  // The cast gives null both for a null handler and for a parameter of another kind, so callers
  // need just one test.
  return dynamic_cast<TVXPar_template3DMap*>(handler);
}
