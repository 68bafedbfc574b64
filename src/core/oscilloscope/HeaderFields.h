#pragma once

// The header fields both ".osc" families share: the magic field, 16-bit
// numbers, and the two map curves stored either as tables of doubles or as
// tables of bytes.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

class TSerializacjaDanych;

namespace vexo::oscilloscope {

inline constexpr const char* kFirstFamilyMagic = "V614Osc";
inline constexpr const char* kSecondFamilyMagic = "VexoOscV2";
// The magic is a short string of this width: a length byte, the text, zero
// fill; 11 bytes in all.
inline constexpr unsigned char kMagicFieldWidth = 10;
// Points of a map curve, entries of a map table.
inline constexpr std::size_t kMapPoints = 256;
// A curve point whose X (or a table entry whose Y) is at most this is absent.
inline constexpr double kAbsentPointLimit = 0.01;
// The text of CurveSizeError.
inline constexpr const char* kCurveSizeError = "error! TStrukturaPlikuOscyloskopu_VexoOscV2_v2";

// Thrown when a header is written from curves that do not hold kMapPoints
// points each. A standard exception, so that whoever saves a recording
// reports it as a failed save.
class CurveSizeError : public std::runtime_error {
 public:
  CurveSizeError() : std::runtime_error(kCurveSizeError) {}
};

std::uint16_t ReadUInt16(TSerializacjaDanych& source);
void WriteUInt16(TSerializacjaDanych& target, std::uint16_t value);
// The low 16 bits of the value truncated toward zero; NaN gives 0.
std::uint16_t LowBits16(double value);

// The petrol and gas map curves of a structure, each as its X and Y vectors.
struct MapCurves {
  std::vector<double>& petrolX;
  std::vector<double>& petrolY;
  std::vector<double>& gasX;
  std::vector<double>& gasY;
};

// Tables of 256 doubles, petrol then gas: entry k is the Y of the point whose
// X is k / 10, and a Y of 0.01 or less marks an absent point (X 0.0). Every
// curve is brought to exactly 256 points.
void ReadDoubleMapTables(TSerializacjaDanych& source, const MapCurves& curves);
// Writes the tables from the curves' present points (X above 0.01); a later
// point with the same entry wins. Throws CurveSizeError when a curve does
// not hold 256 points, and std::out_of_range when a point's X
// falls beyond the table; either before any of the tables is written.
void WriteDoubleMapTables(TSerializacjaDanych& target, const MapCurves& curves);

// Tables of 256 bytes, petrol then gas: entry y holds X × 10 of the point
// whose Y is y; 0 is X = 0.0, an absent point.
void ReadByteMapTables(TSerializacjaDanych& source, const MapCurves& curves);
// Writes every point: the entry is its Y rounded to the nearest integer
// (ties to even) and limited to 0 .. 255, its content X × 10 rounded the same
// way, low 8 bits. A later point with the same entry wins. Throws
// CurveSizeError before the tables are written when a curve does not hold
// 256 points.
void WriteByteMapTables(TSerializacjaDanych& target, const MapCurves& curves);

}  // namespace vexo::oscilloscope
