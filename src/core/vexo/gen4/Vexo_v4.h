#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "core/obd/Organised1WireTransmission.h"
#include "core/vexo/gen3/Vexo_v3.h"
#include "core/vexo/gen4/Tables.h"

class TKontrolerVexo_v4;
class TVXAdapterOBDPacket;

// The model of a generation-4 controller and the base of the models of
// generations 5 to 9. Generation 4 widens the memory image to 1346 bytes
// (its settings block to 1007) and the live frame to 81 bytes, adds fifty
// parameters (the OBD adapter's live values and identity, new tuning
// settings, the address tables of the correction map, an OBD correction map,
// the controller's own fuel trims and eight gas-injector bank flags), twelve
// settings writes and a clear-adaptation request, and eleven requests relayed
// to the OBD adapter on the controller's 1-Wire line, with the sequencer that
// starts an adapter firmware update.
class TVexo_v4 : public TVexo_v3, public IAdapterSequenceOwner {
 public:
  static constexpr double kModelVersion = 4.0;

  TVexo_v4(boost::shared_ptr<TAVirtualVexoCommPort> port, const std::string& languageFile);
  ~TVexo_v4() override;

  // The image's information part once it holds 299 bytes; the error list
  // and the settings block once it holds the whole image (true).
  bool DecodeMemoryImage(const std::vector<std::uint8_t>& image) override;
  // The generation-2 frame, then bytes 68 to 80; the OBD values only while
  // the adapter link is active, their neutral values otherwise.
  void DecodeLiveFrame(const std::vector<std::uint8_t>& frame) override;
  boost::shared_ptr<TVirtualVexoInternalParam> GetParamObject(int number) const override;

  // Hooks of the OBD answers; nothing to do in any generation.
  virtual void OnObdAnswerHook() {}
  virtual void OnObdCommandDone() {}
  // An OBD correction-map answer: the map's bounds and steps, then the
  // cells of bank 1 and of bank 2. Returns the cell count per bank; 0,
  // changing nothing, for an answer whose bounds, steps or length cannot
  // describe a map of at most 240 cells.
  virtual int DecodeObdCorrectionMap(const std::vector<std::uint8_t>& answer);
  // The identity request ended: the adapter's version, or 0.0.0 when it
  // failed.
  virtual void OnAdapterIdentity();

  // The framing packets of every adapter sequence.
  boost::shared_ptr<TVirtualVexoTransmissionPacket> GetAdapterOpeningPacket() const override;
  boost::shared_ptr<TVirtualVexoTransmissionPacket> GetAdapterDefaultProbe() const override;
  boost::shared_ptr<TVirtualVexoTransmissionPacket> GetAdapterClosingPacket() const override;

  TVXTransmissionCombinedPacket_v2* GetPacket4(vexo::gen4::Packet packet) const;
  TVXAdapterOBDPacket* GetAdapterPacket(vexo::gen4::AdapterPacket packet) const;
  boost::shared_ptr<TVXAdapterOBDPacket> GetAdapterPacketPtr(vexo::gen4::AdapterPacket packet) const;
  TOrganised1WireTransmission* GetUpdateStartSequencer() const { return update_start_.get(); }
  // The generation-4 controller logic; null before Initialize.
  TKontrolerVexo_v4* GetKontroler4() const;

  // The parameter a table row names, as a raw image; throws
  // std::logic_error for a number without one.
  TVirtualVexoHardParameter& RawParam(int number) const;

 protected:
  TKontrolerVexo_v2* CreateKontroler() override;
  TKontrolerMarkiVexo_v2* CreateKontrolerMarki() override;

  // Composes a packet from items (the address byte first) and closes it.
  void ComposeItems(TVXTransmissionCombinedPacket_v2& packet, std::span<const vexo::gen2::Item> items) const;
  // Hands `data` from `offset` on to the parameters the items name, in the
  // layout the items give a request.
  void PlaceItems(std::span<const vexo::gen2::Item> items, const std::vector<std::uint8_t>& data,
                  std::size_t offset) const;
  void PlaceRows(std::span<const vexo::gen2::Placement> rows, const vexo::gen2::ImageBlockOffsets& offsets,
                 const std::vector<std::uint8_t>& data) const;

 private:
  void CreatePackets();
  void CreateParams();
  void ComposePackets();

  std::vector<boost::shared_ptr<TVXTransmissionCombinedPacket_v2>> packets_;
  std::vector<boost::shared_ptr<TVXAdapterOBDPacket>> adapter_packets_;
  boost::shared_ptr<TOrganised1WireTransmission> update_start_;
  std::vector<boost::shared_ptr<TVirtualVexoInternalParam>> params_;
  std::map<int, boost::shared_ptr<TVirtualVexoInternalParam>> by_number_;
  // The answer tables' targets, found through the newest generation's
  // objects first.
  mutable vexo::gen2::PlacementTargets raw_targets_;
};
