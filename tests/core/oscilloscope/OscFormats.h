#pragma once

// The recording formats as the tests know them, written down from the format
// descriptions independently of the program's own tables: header and record
// lengths per version, every record field with its offset, storage and
// scale, and builders that put files together byte by byte from them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/oscilloscope/StrukturaPlikuOscyloskopu.h"
#include "support/FileBytes.h"

namespace osc_test {

using Bytes = std::vector<std::uint8_t>;
using Structure = TStrukturaPlikuOscyloskopu;

// The program version the hand-made files carry in their headers.
inline constexpr int kProgramVersion = 517;

// Writes `bytes` as the whole file `path`.
using testing_support::WriteBytes;

enum class Stored { kU8, kU16, kU32, kS8, kDouble, kByte };
int Width(Stored stored);

// One channel of a structure class, reached through a loaded structure of
// that class or a later one.
struct Channel {
  std::function<std::size_t(Structure&)> size;
  std::function<double(Structure&, std::size_t)> at;
  std::function<void(Structure&, double)> push;
};

template <class C>
Channel Of(std::vector<double> C::*member) {
  return {[member](Structure& s) { return (dynamic_cast<C&>(s).*member).size(); },
          [member](Structure& s, std::size_t i) { return (dynamic_cast<C&>(s).*member).at(i); },
          [member](Structure& s, double v) { (dynamic_cast<C&>(s).*member).push_back(v); }};
}

template <class C>
Channel Of(std::vector<std::uint8_t> C::*member) {
  return {[member](Structure& s) { return (dynamic_cast<C&>(s).*member).size(); },
          [member](Structure& s, std::size_t i) { return static_cast<double>((dynamic_cast<C&>(s).*member).at(i)); },
          [member](Structure& s, double v) { (dynamic_cast<C&>(s).*member).push_back(static_cast<std::uint8_t>(v)); }};
}

// A record field: the versions that store it this way, where and how.
struct Field {
  int since;
  int until;
  int offset;
  Stored stored;
  double scale;  // channel value = stored integer × scale (1 for doubles and bytes)
  std::string name;
  Channel channel;
};

enum class Family { kFirst, kSecond };

struct Version {
  Family family;
  int version;
  int headerBytes;
  int recordBytes;
  const std::type_info* type;
  std::function<std::unique_ptr<Structure>()> make;
  // The curves are in the header: tables of doubles (true) or of bytes.
  bool curves;
  bool doubleTables;
};

const std::vector<Version>& Versions();
const Version& VersionOf(Family family, int version);
// The fields a version's record holds, in record order.
std::vector<Field> FieldsOf(const Version& version);
std::string Name(const Version& version);

// The stored number of field `index` in record `record`: distinct per field
// and record, filling every byte of its width, negative for signed fields.
double StoredValue(const Field& field, std::size_t index, int record);
// What the loaded channel holds for that stored number.
double ChannelValue(const Field& field, double stored);

// The map tables of a header: 256 doubles or 256 bytes per curve.
struct MapTables {
  std::array<double, 256> petrolDoubles{};
  std::array<double, 256> gasDoubles{};
  std::array<std::uint8_t, 256> petrolBytes{};
  std::array<std::uint8_t, 256> gasBytes{};
};

// Tables with a few present points of each kind, absent points included.
MapTables SampleTables();

// The header of a version, byte by byte.
Bytes Header(const Version& version, int programVersion, const MapTables& tables);
// Record `record` of a version with every field at its StoredValue.
Bytes Record(const Version& version, int record);
// Header, `records` records and `tail` bytes of one more.
Bytes File(const Version& version, int programVersion, const MapTables& tables, int records, int tail = 0);

void PutLittleEndian(Bytes& bytes, std::size_t offset, std::uint64_t value, int width);

}  // namespace osc_test
