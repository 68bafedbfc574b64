#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/vexo/gen7/Vexo_v7.h"
#include "core/vexo/gen8/Tables.h"

class TKontrolerVexo_v8;

// The model of a generation-8 controller and the base of the model of
// generation 9. Generation 8 adds more of the NDR4 adaptation (open-loop
// operation and its correction map, F0 6F / F0 78; waiting for the engine to
// warm up; the lambda-probe voltage threshold, F0 70 / F0 71; automatic
// stop; the petrol map marked invalid), the correction map by gas pressure
// (F0 73), the manifold pressure recorded at calibration (the last byte of
// the calibration-end request), hot start, the gas injection-time limit on a
// cold engine (F0 7B, completed by the logic by firmware), closing the gas
// valve while petrol is silent, the gas-pressure-sensor error, the masks of
// the controller's built-in injector characteristics (F0 76) and the option
// flags read with F0 7A. Its memory image has 1567 bytes and is read with
// F0 0C 01; the settings block of command 26 carries its 1228 settings
// bytes. The live frame keeps the 80 bytes of generation 7 and four more of
// its bits. Injector types 2, 4, 5, 10 and 14 leave the list; 23 to 30 join.
//
// Every answer handler takes the answer of its request whole or not at all:
// data of another length than the request's answer leaves every parameter
// as it was.
class TVexo_v8 : public TVexo_v7 {
 public:
  static constexpr double kModelVersion = vexo::gen8::kModelVersion;

  TVexo_v8(boost::shared_ptr<TAVirtualVexoCommPort> port, const std::string& languageFile);
  ~TVexo_v8() override;

  // The language file's texts, then those of injector types 0 and 27.
  void SetLanguageFile(const std::string& fileName) override;
  // Nothing unless the image holds all 1567 bytes; then the fields of
  // generations 2 to 6 and generation 8's settings bytes 1011 to 1227 (the
  // layout generation 7 had there is not read).
  bool DecodeMemoryImage(const std::vector<std::uint8_t>& image) override;
  // The whole 80-byte frame as generation 7 reads it, with generation 8's
  // bits and the adaptation assistant of the status byte; a shorter frame
  // changes nothing.
  void DecodeLiveFrame(const std::vector<std::uint8_t>& frame) override;
  boost::shared_ptr<TVirtualVexoInternalParam> GetParamObject(int number) const override;

  // The done events of the four read requests with an answer to keep.
  virtual void OnLambdaThresholdAnswer();
  virtual void OnInjectorCharacteristicsAnswer();
  virtual void OnOpenLoopCorrectionMapAnswer();
  virtual void OnOptionFlagsAnswer();

  TVXTransmissionCombinedPacket_v2* GetPacket8(vexo::gen8::Packet packet) const;
  // The generation-8 controller logic; null before Initialize.
  TKontrolerVexo_v8* GetKontroler8() const;

 protected:
  TKontrolerVexo_v2* CreateKontroler() override;
  TKontrolerMarkiVexo_v2* CreateKontrolerMarki() override;

  // The answer data of a generation-8 read request when they are exactly as
  // long as the request's answer, else nothing.
  bool TakeAnswer(vexo::gen8::Packet packet, std::vector<std::uint8_t>& data) const;

 private:
  void CreatePackets();
  void CreateParams();
  void EditInjectorTypes();
  void AdjustOlderRequests();
  void ComposePackets();
  void BindAnswerHandler(TVXTransmissionCombinedPacket_v2& packet, vexo::gen8::AnswerHandler handler);

  std::vector<boost::shared_ptr<TVXTransmissionCombinedPacket_v2>> packets_;
  std::vector<boost::shared_ptr<TVirtualVexoInternalParam>> params_;
  std::map<int, boost::shared_ptr<TVirtualVexoInternalParam>> by_number_;
};
