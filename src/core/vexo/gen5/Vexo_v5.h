#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/vexo/gen4/Vexo_v4.h"
#include "core/vexo/gen5/Tables.h"

class TKontrolerVexo_v5;

// The model of a generation-5 controller and the base of the models of
// generations 6 to 9. Generation 5 adds the OBD adaptation switch-on
// threshold (730, written by command 85 and carried as the last byte of the
// settings block, so the memory image grows to 1347 bytes), the substitute
// 731 that later firmware shows in its place, the OBD open-loop flag of the
// live frame (686), two injector types, one reducer temperature sensor and
// two gas-level sensors.
class TVexo_v5 : public TVexo_v4 {
 public:
  static constexpr double kModelVersion = 5.0;

  TVexo_v5(boost::shared_ptr<TAVirtualVexoCommPort> port, const std::string& languageFile);
  ~TVexo_v5() override;

  // The generation-4 fields, then 730 once the image holds 1347 bytes.
  bool DecodeMemoryImage(const std::vector<std::uint8_t>& image) override;
  // The generation-4 frame, then the open-loop flag.
  void DecodeLiveFrame(const std::vector<std::uint8_t>& frame) override;
  boost::shared_ptr<TVirtualVexoInternalParam> GetParamObject(int number) const override;

  // The command-85 request.
  TVXTransmissionCombinedPacket_v2* GetThresholdPacket() const { return threshold_packet_.get(); }
  // The generation-5 controller logic; null before Initialize.
  TKontrolerVexo_v5* GetKontroler5() const;

 protected:
  TKontrolerVexo_v2* CreateKontroler() override;
  TKontrolerMarkiVexo_v2* CreateKontrolerMarki() override;

  // Adds the entries to their choice lists: each list's codes, then its
  // texts. A code a list already holds leaves it unchanged.
  void AddListEntries(std::span<const vexo::gen5::ListEntry> entries);

 private:
  boost::shared_ptr<TVXTransmissionCombinedPacket_v2> threshold_packet_;
  std::vector<boost::shared_ptr<TVirtualVexoInternalParam>> params_;
  std::map<int, boost::shared_ptr<TVirtualVexoInternalParam>> by_number_;
};
