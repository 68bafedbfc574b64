#pragma once

#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/VirtualVexoEvent.h"
#include "core/link/AVirtualVexo.h"

class TAVirtualVexoCommPort;
class TAVirtualVexoCommPortSocket;
class TInicjalizatorWersji;
class TSerializacjaDanych;
class TVirtVexoLangTranslator;
class TVirtVexoParamBucket;
class TVirtualVexoInternalParam;
class TVirtualVexoTransmissionQueue;

// The base of every controller model: the model interface that controls and
// screens see, and the machinery every generation shares: the port and one
// logical channel on it, the parameter table, a transmission queue on that
// channel, the translator of parameter texts, and the settings stream of
// parameter images.
//
// A generation derives from it, creates its packets and parameters in its
// constructor (registering every parameter in the table), may put a queue of
// its own in place of this one (ReplaceQueue), and overrides the operations
// that need its protocol.
//
// Parameter save stream: records with no header, count or terminator, each
//   number (32-bit), image length L (32-bit), raw image record of L bytes
//   (bit count N, byte count M, N bit bytes, M bytes; L = 8 + N + M).
class TVirtualVexoBase : public TAVirtualVexo {
 public:
  static constexpr unsigned kParamCapacity = 10000;
  // The port waits this long after a failed transfer on the model's channel.
  static constexpr unsigned kChannelFailurePauseMs = 500;

  // The port may be empty: the default model shown before a controller is
  // recognised and the playback model have none.
  TVirtualVexoBase(boost::shared_ptr<TAVirtualVexoCommPort> port, const std::string& languageFile);
  ~TVirtualVexoBase() override;
  TVirtualVexoBase(const TVirtualVexoBase&) = delete;
  TVirtualVexoBase& operator=(const TVirtualVexoBase&) = delete;

  // With a port: marks the model connected, result false. Without one: not
  // connected, result true.
  bool Connect() override;
  // With a port its open state, otherwise the connected mark.
  bool IsConnected() override;
  // When marked connected: clears the mark, clears the queue (queued packets
  // fail; the packet in flight is cancelled and its channel released, so its
  // parameters roll back), detaches the queue from the channel and closes the
  // port; false when the port closed, true when it could not. Not marked
  // connected: true, nothing happens. The queue stays detached: later edits
  // are committed locally.
  bool Disconnect() override;
  bool IsTransmitting() override;
  void InitializeParams() override;
  void Process() override;
  bool GetParamHandler(int number, TAVirtualVexoParamHandler*& out) override;
  bool GetScalarParam(int number, TAVirtualVexoScalarParam*& out) override;
  bool GetCommandHandler(int number, TAVirtualVexoCommandHandler*& out) override;
  bool Get2DParam(int number, TAVirtualVexo2DParam*& out) override;
  bool GetParamWithString(int number, TAVirtualVexoParamWithString*& out) override;
  bool ParamExists(int number) override;
  bool GetParamInfo(int number, TAVirtualVexoParamHandler*& handler, char& state, std::string& name,
                    bool& taken) override;

  // True without a port; otherwise whether the connected mark agrees with
  // the port's open state.
  virtual bool IsPortStateConsistent();
  virtual std::string Translate(const std::string& key);
  // Post-construction set-up, called once by whoever built the model: the
  // language texts. Generations call this first, then set up their
  // controller logic (to which they hand the owner).
  virtual void Initialize(TInicjalizatorWersji* owner);
  // New language file: every string parameter is translated again, then
  // OnLanguageChanged fires.
  virtual void SetLanguageFile(const std::string& fileName);
  virtual std::string GetLanguageFile();
  // The requests of a generation's protocol; false here.
  virtual bool ReadMemoryImage();
  virtual bool RequestLiveFrame();
  virtual bool RestoreFactorySettings();
  // One record per active parameter, in ascending number order.
  virtual void SaveParams(TSerializacjaDanych& stream);
  // Loads records up to the end of the stream into the active parameters of
  // their numbers and skips the others by their length. A record whose
  // length is below 8, reaches past the end, or disagrees with its own bit
  // and byte counts makes the stream corrupt: loading stops with EReadError
  // (records before it stay loaded). A stream that ends inside a record
  // header throws EReadError as well.
  virtual void LoadParams(TSerializacjaDanych& stream);
  // One record per number that has an active parameter, in the given order.
  virtual void SaveParamsByNumber(TSerializacjaDanych& stream, const std::vector<int>& numbers);
  // One record per parameter, in the given order, without any lookup.
  virtual void SaveParamList(TSerializacjaDanych& stream, const std::vector<TVirtualVexoInternalParam*>& params);

  // The parts a generation builds on.
  TVirtVexoParamBucket& GetBucket() { return *bucket_; }
  TVirtualVexoTransmissionQueue* GetQueue() { return queue_.get(); }
  // The translator that the string kinds of this model are given.
  TVirtVexoLangTranslator* GetTranslator() { return translator_.get(); }
  // The model's logical channel; null without a port.
  TAVirtualVexoCommPortSocket* GetChannel() { return channel_.get(); }
  const boost::shared_ptr<TAVirtualVexoCommPort>& GetPort() const { return port_; }

  // Fired at the end of every SetLanguageFile; the screens relabel.
  TVirtualVexoEvent OnLanguageChanged;

 protected:
  // Puts a generation's own queue in place of the model's queue; the new
  // queue serves the model's channel. Only while the model is being built:
  // the old queue must have started no packet.
  void ReplaceQueue(std::unique_ptr<TVirtualVexoTransmissionQueue> queue);

 private:
  template <class Interface>
  bool Lookup(int number, Interface*& out);
  void WriteRecord(TSerializacjaDanych& stream, TVirtualVexoInternalParam& param);

  bool connected_ = false;
  boost::shared_ptr<TAVirtualVexoCommPort> port_;
  // Owned here; the port keeps it registered until it is destroyed, which
  // happens before the model lets go of the port.
  std::unique_ptr<TAVirtualVexoCommPortSocket> channel_;
  std::unique_ptr<TVirtVexoParamBucket> bucket_;
  std::unique_ptr<TVirtualVexoTransmissionQueue> queue_;
  std::unique_ptr<TVirtVexoLangTranslator> translator_;
};
