#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "emulator/ObdAdapter.h"
#include "emulator/Vexo2Controller.h"

namespace emulator {

// A generation-4 controller: the generation-2 controller with a 1346-byte
// image (settings block of 1007 bytes, written whole by command 26), an
// 81-byte live frame, the new settings writes applied to the image at their
// offsets (so a later image read returns them), the clear-adaptation request
// and the requests it relays to an OBD adapter on its 1-Wire line.
class Vexo4Controller : public Vexo2Controller {
 public:
  // `options.generation` is taken as 4.
  explicit Vexo4Controller(Vexo2ControllerOptions options = {});

  // The adapter behind the controller; absent until the test plugs it in.
  void SetAdapterPresent(bool present);
  void SetAdapterIdentity(const ObdAdapter::Identity& identity);
  // Changes the adapter (its codes, freeze frames, update answers) under the
  // controller's lock, and a copy of it as it is now.
  void ConfigureAdapter(const std::function<void(ObdAdapter&)>& change);
  ObdAdapter GetAdapter() const;
  int CountAdapterRequests(std::uint8_t sub_command, std::optional<std::uint8_t> header_flag = std::nullopt) const;
  // Image offsets 339..1345.
  Bytes GetSettings4() const;

 protected:
  // A later generation's controller: its image length and the requests it
  // knows.
  Vexo4Controller(Vexo2ControllerOptions options, int generation, protocol2::PayloadLengthFunction payload_length);

  std::optional<Bytes> Handle(const protocol2::Request& request) override;

 private:
  std::optional<Bytes> Relay(const Bytes& payload);

  ObdAdapter adapter_;
};

}  // namespace emulator
