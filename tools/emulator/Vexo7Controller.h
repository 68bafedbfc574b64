#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "emulator/Vexo6Controller.h"

namespace emulator {

// A generation-7 controller: the generation-6 controller with a 1429-byte
// image (settings block of 1090 bytes), an 80-byte live frame of its own
// layout, and the requests of generation 7, each applied to what the
// controller keeps so that a later read returns it:
// - the petrol and gas 3-D maps (F0 5A 01 / 02 read, F0 5B / 5C write), kept
//   apart from the image and streamed four cells a live frame, chunk after
//   chunk, with their filled flags and the maps' status bits;
// - the RPM correction map (F0 5D, from the image) and the lock map (F0 5E
//   read, F0 5F write, image 1350..1392);
// - the single settings 97 to 104, 108 and 109 (109 only from firmware 7.5
//   on; earlier firmware keeps quiet), and command 77 with its three
//   adaptation bits;
// - the failure-start limit (F0 6A 00) and its clear button (F0 6A 01, which
//   also clears the counter that F0 6B 00 reads);
// - the pressure limits of the auto-adaptation map (F0 69 00) and the
//   level-sensor read (F0 6E 00: the LED thresholds and the sensor kind);
// - the erase-map requests (F0 2A 01 / 02), each of which empties one
//   learned map (the adaptation reset, command 79, is answered as in
//   generation 4 and leaves both maps as they are);
// - clearing the errors also clears the started-in-failure-mode flag.
class Vexo7Controller : public Vexo6Controller {
 public:
  enum class Map { kPetrol, kGas };

  // The state of the link to the car's OBD interface, as live-frame byte 67
  // reports it.
  struct ObdLink {
    bool active = false;
    bool new_frame = false;
    bool impossible = false;
    bool connecting = false;
    bool open_loop = false;
    bool no_loop_information = false;
  };

  // `options.generation` is taken as 7.
  explicit Vexo7Controller(Vexo2ControllerOptions options = {});

  // Throws std::invalid_argument unless 257 bytes.
  void SetMap3D(Map map, const Bytes& image);
  Bytes GetMap3D(Map map) const;
  // The status bits of the maps that the live frame reports.
  void SetMapStatus(bool petrol, bool gas);
  // Throws std::invalid_argument unless 25 bytes.
  void SetAdaptationPressures(const Bytes& pressures);
  void SetFailureStarts(std::uint8_t count);
  std::uint8_t GetFailureStarts() const;
  // Live-frame byte 67: the OBD link; the other bits of the byte are kept.
  void SetObdLink(const ObdLink& link);
  // The loop flags of the OBD link; hides the earlier generations' helper,
  // whose byte 69 carries the OBD short-term trim from generation 7 on.
  void SetObdLoopFlags(bool open_loop, bool no_loop_information);
  // The chunk the next live frame carries.
  std::size_t GetNextLiveChunk() const;

 protected:
  // A later generation's controller: its image length and the requests it
  // knows.
  Vexo7Controller(Vexo2ControllerOptions options, int generation, protocol2::PayloadLengthFunction payload_length);

  std::optional<Bytes> Handle(const protocol2::Request& request) override;
  // Live-frame byte 56 of the frame that carries `chunk`: the chunk number
  // and the maps' status bits.
  virtual std::uint8_t MapStatusByte(std::size_t chunk) const;

 private:
  bool HasAdaptationLedCommand() const;
  void ApplyGen7Writes(const protocol2::Request& request);
  // Bytes 56 to 65 of the next live frame: the next chunk of both maps.
  void StreamMaps();

  Bytes petrol_map_;
  Bytes gas_map_;
  Bytes adaptation_pressures_;
  std::uint8_t failure_starts_ = 0;
  std::uint8_t map_status_ = 0;
  std::size_t next_chunk_ = 0;
};

}  // namespace emulator
