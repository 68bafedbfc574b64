#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "emulator/Vexo8Controller.h"

namespace emulator {

// A generation-9 controller: the generation-8 controller (firmware 8.7's
// gas injection-time limit of three bytes) whose F0 76 00 answers eight
// bytes of characteristic masks (characteristics 0 to 63) and which reports
// the highest injector-type code it supports with F0 7D 00 (0: none).
class Vexo9Controller : public Vexo8Controller {
 public:
  // `options.generation` is taken as 9.
  explicit Vexo9Controller(Vexo2ControllerOptions options = {});

  // Throws std::invalid_argument unless 8 bytes (characteristic 8 j + k in
  // bit k of byte j).
  void SetInjectorCharacteristics9(const Bytes& masks);
  void SetMaxInjectorIndex(std::uint8_t index);
  // The times F0 7D 00 was answered.
  int GetMaxInjectorIndexReads() const;

 protected:
  std::optional<Bytes> Handle(const protocol2::Request& request) override;

 private:
  Bytes characteristics9_;
  std::uint8_t max_injector_index_ = 0;
  int max_index_reads_ = 0;
};

}  // namespace emulator
