#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/vexo/gen5/Vexo_v5.h"
#include "core/vexo/gen6/Tables.h"

class TKontrolerVexo_v6;

// The model of a generation-6 controller and the base of the models of
// generations 7 to 9. Generation 6 adds the lambda-probe emulation (switch
// 900 and threshold 901, written by command 88), the target resulting OBD
// correction of each bank (910, 911: written by command 89, read with the
// image and answered by the calibration-result request), the accepted
// correction ranges the logic works out (914 to 917, never sent), the OBD
// no-loop-information flag (687), four injector types, and a settings block
// of 1011 bytes (image 1350 bytes).
class TVexo_v6 : public TVexo_v5 {
 public:
  static constexpr double kModelVersion = 6.0;

  TVexo_v6(boost::shared_ptr<TAVirtualVexoCommPort> port, const std::string& languageFile);
  ~TVexo_v6() override;

  // The generation-5 fields, then 900, 901, 910 and 911 once the image
  // holds 1350 bytes.
  bool DecodeMemoryImage(const std::vector<std::uint8_t>& image) override;
  // The generation-5 frame, then the no-loop-information flag.
  void DecodeLiveFrame(const std::vector<std::uint8_t>& frame) override;
  boost::shared_ptr<TVirtualVexoInternalParam> GetParamObject(int number) const override;
  // The calibration-result request ended well: its two data bytes are the
  // target corrections of bank 1 and bank 2.
  virtual void OnCommand2Answer();

  TVXTransmissionCombinedPacket_v2* GetPacket6(vexo::gen6::Packet packet) const;
  // The generation-6 controller logic; null before Initialize.
  TKontrolerVexo_v6* GetKontroler6() const;

 protected:
  TKontrolerVexo_v2* CreateKontroler() override;
  TKontrolerMarkiVexo_v2* CreateKontrolerMarki() override;

 private:
  std::vector<boost::shared_ptr<TVXTransmissionCombinedPacket_v2>> packets_;
  std::vector<boost::shared_ptr<TVirtualVexoInternalParam>> params_;
  std::map<int, boost::shared_ptr<TVirtualVexoInternalParam>> by_number_;
};
