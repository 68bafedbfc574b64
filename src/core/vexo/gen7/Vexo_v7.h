#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/vexo/gen6/Vexo_v6.h"
#include "core/vexo/gen7/Tables.h"

class TKontrolerVexo_v7;
class TVXPar_template3DMap;

// The model of a generation-7 controller and the base of the models of
// generations 8 and 9. Generation 7 adds the NDR4 adaptation (its short-term
// trim in the live frame, the adaptation assistant and its LED), the petrol
// and gas 3-D maps the controller learns (read with F0 5A, written with
// F0 5B and F0 5C, streamed four cells at a time in the live frame), the
// lock map of the auto-adaptation (F0 5E, F0 5F), the pressure windows of
// map collection (F0 69), reducer emptying, the Wankel-engine and
// camshaft-pulse options, the OBD adaptation options, the counter of starts
// in failure mode (F0 6A, F0 6B), the level-sensor read (F0 6E), 79
// settings bytes (image 1429 bytes) and a live frame of 80 bytes with a
// layout of its own. The update and can-approximate flags of the
// two-dimensional maps are switched off; the 3-D maps replace them.
//
// Every answer handler takes the answer of its request whole or not at all:
// data of another length than the request's answer leaves every parameter
// as it was.
class TVexo_v7 : public TVexo_v6 {
 public:
  static constexpr double kModelVersion = vexo::gen7::kModelVersion;

  TVexo_v7(boost::shared_ptr<TAVirtualVexoCommPort> port, const std::string& languageFile);
  ~TVexo_v7() override;

  // Queues the erase-map requests of both maps (unless the controller is
  // held for a firmware update), then the factory restore of generation 2.
  bool RestoreFactorySettings() override;
  // Nothing unless the image holds all 1429 bytes; then the generation-6
  // fields and the 79 bytes of generation 7.
  bool DecodeMemoryImage(const std::vector<std::uint8_t>& image) override;
  // The whole 80-byte frame; a shorter frame changes nothing. The frames of
  // earlier generations are not decoded.
  void DecodeLiveFrame(const std::vector<std::uint8_t>& frame) override;
  boost::shared_ptr<TVirtualVexoInternalParam> GetParamObject(int number) const override;

  // The done events of the seven read requests.
  virtual void OnGasMap3DAnswer();
  virtual void OnPetrolMap3DAnswer();
  virtual void OnRpmCorrectionMapAnswer();
  virtual void OnAdaptationLockMapAnswer();
  virtual void OnAdaptationPressureAnswer();
  virtual void OnFailureStartsAnswer();
  virtual void OnLevelSensorAnswer();

  TVXTransmissionCombinedPacket_v2* GetPacket7(vexo::gen7::Packet packet) const;
  TVXPar_template3DMap* GetPetrolMap3D() const;
  TVXPar_template3DMap* GetGasMap3D() const;
  // The generation-7 controller logic; null before Initialize.
  TKontrolerVexo_v7* GetKontroler7() const;

 protected:
  TKontrolerVexo_v2* CreateKontroler() override;
  TKontrolerMarkiVexo_v2* CreateKontrolerMarki() override;

  // Parts of the live frame that later generations decode as generation 7
  // does: the live cells of both 3-D maps (bytes 57 to 65, for the chunk
  // byte 56 names) and the OBD values (bytes 68 to 74, or their neutral
  // values while the adapter link is down).
  void DecodeLiveMapCells(const std::vector<std::uint8_t>& frame);
  void DecodeLiveObd(const std::vector<std::uint8_t>& frame);

 private:
  void CreatePackets();
  void CreateParams();
  void AdjustOlderRequests();
  void ComposePackets();
  void BindAnswerHandler(TVXTransmissionCombinedPacket_v2& packet, vexo::gen7::AnswerHandler handler);
  // The answer data of a read request when they are exactly as long as the
  // request's answer, else nothing.
  bool TakeAnswer(vexo::gen7::Packet packet, std::vector<std::uint8_t>& data) const;
  void TakeMapAnswer(vexo::gen7::Packet packet, int number);

  std::vector<boost::shared_ptr<TVXTransmissionCombinedPacket_v2>> packets_;
  std::vector<boost::shared_ptr<TVirtualVexoInternalParam>> params_;
  std::map<int, boost::shared_ptr<TVirtualVexoInternalParam>> by_number_;
  TVXPar_template3DMap* petrol_map_ = nullptr;
  TVXPar_template3DMap* gas_map_ = nullptr;
};
