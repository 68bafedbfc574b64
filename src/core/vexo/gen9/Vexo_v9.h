#pragma once

#include <boost/shared_ptr.hpp>
#include <map>
#include <string>
#include <vector>

#include "core/vexo/gen8/Vexo_v8.h"
#include "core/vexo/gen9/Tables.h"

class TKontrolerVexo_v9;

// The model of a generation-9 controller, the newest generation, and the
// model the program works with while no controller is recognised and for
// oscilloscope playback. Generation 9 keeps everything of generation 8 and
// adds four injector types (31 to 34), the value -1 for an injector-type
// byte the list lacks, three more masks of built-in characteristics in the
// 8-byte answer of F0 76, and the highest injector-type code the firmware
// supports (F0 7D 00), whose answer trims the injector-type list.
class TVexo_v9 : public TVexo_v8 {
 public:
  static constexpr double kModelVersion = vexo::gen9::kModelVersion;

  TVexo_v9(boost::shared_ptr<TAVirtualVexoCommPort> port, const std::string& languageFile);
  ~TVexo_v9() override;

  boost::shared_ptr<TVirtualVexoInternalParam> GetParamObject(int number) const override;

  // Generation 8's masks, then the three of generation 9; an answer of
  // another length than 8 bytes changes none of them.
  void OnInjectorCharacteristicsAnswer() override;
  // The highest code into 2301 at once, then the list is trimmed to it.
  virtual void OnMaxInjectorIndexAnswer();

  TVXTransmissionCombinedPacket_v2* GetMaxInjectorIndexPacket() const { return max_index_packet_.get(); }
  // The generation-9 controller logic; null before Initialize.
  TKontrolerVexo_v9* GetKontroler9() const;

 protected:
  TKontrolerVexo_v2* CreateKontroler() override;
  TKontrolerMarkiVexo_v2* CreateKontrolerMarki() override;

 private:
  boost::shared_ptr<TVXTransmissionCombinedPacket_v2> max_index_packet_;
  std::vector<boost::shared_ptr<TVirtualVexoInternalParam>> params_;
  std::map<int, boost::shared_ptr<TVirtualVexoInternalParam>> by_number_;
};
