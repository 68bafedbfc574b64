#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "emulator/Vexo7Controller.h"

namespace emulator {

// A generation-8 controller: the generation-7 controller with a 1567-byte
// image (settings of 1228 bytes, also the payload of the settings block),
// read with F0 0C 01 as with F0 0C 00, and the requests of generation 8,
// each applied to what the controller keeps so that a later read returns it:
// - the lambda-probe threshold (F0 70 write, F0 71 00 read, image 1394);
// - the pressure-correction map and its anchors (F0 73, image 1429..1564);
// - the options auto stop, hot start, OBD correction reduction and valve
//   off while petrol is silent (F0 74, 75, 77, 7C), kept in image byte 1566
//   with the petrol-map-invalid flag and reported by F0 7A 00;
// - the open-loop correction map (F0 78 write, F0 6F 00 read), kept apart
//   from the image;
// - the masks of built-in injector characteristics (F0 76 00);
// - the gas injection-time limit (F0 7B): no data before firmware 8.6, time
//   and reducer temperature from 8.6 on, the engine speed too from 8.7 on;
// - the gas temperature of the calibration alone (F0 72) and the manifold
//   pressure that ends the calibration-end request (command 2);
// - F0 79 01, answered with one byte.
// Erasing the petrol map leaves the petrol-map-invalid flag as it is;
// clearing the errors clears the gas-pressure-sensor error of the live frame
// too.
class Vexo8Controller : public Vexo7Controller {
 public:
  // `options.generation` is taken as 8.
  explicit Vexo8Controller(Vexo2ControllerOptions options = {});

  // Throws std::invalid_argument unless 96 bytes.
  void SetOpenLoopMap(const Bytes& map);
  Bytes GetOpenLoopMap() const;
  // Throws std::invalid_argument unless 5 bytes (characteristic 8 j + k in
  // bit k of byte j).
  void SetInjectorCharacteristics(const Bytes& masks);
  void SetPetrolMapInvalid(bool invalid);
  // The maps' second status flags (complete), which the frames whose chunk
  // number has bit 0 alone carry; until set they follow SetMapStatus.
  void SetMapSecondFlags(bool petrol, bool gas);
  // Live-frame bits: running in open loop, waiting for the engine to warm
  // up, the gas-pressure sensor failed.
  void SetLiveStates(bool open_loop, bool waiting_for_warm_up, bool pressure_sensor_error);

 protected:
  // A later generation's controller: its image length and the requests it
  // knows.
  Vexo8Controller(Vexo2ControllerOptions options, int generation, protocol2::PayloadLengthFunction payload_length);

  std::optional<Bytes> Handle(const protocol2::Request& request) override;
  std::uint8_t MapStatusByte(std::size_t chunk) const override;

 private:
  void ApplyGen8Writes(const protocol2::Request& request);

  std::optional<std::uint8_t> second_flags_;
  Bytes open_loop_map_;
  Bytes characteristics_;
};

}  // namespace emulator
