#pragma once

#include <QPointer>
#include <QString>
#include <array>
#include <boost/shared_ptr.hpp>
#include <vector>

#include "core/foundation/NotifyEventList.h"

class TAVirtualVexo;
class TAVirtualVexoScalarParam;
class TQZVexoBitBtn;
class TVXPar_template1OffsetByteWithDisable;

namespace vcl {
class Memo;
}

// The errors tab's logic: the errors present now, the errors the controller
// registered earlier and the messages, each list as numbered lines in its
// memo, and the clearing of the errors. It tells the main window (through
// its change list) whenever a memo was rewritten.
class TGuiFrameBledy {
 public:
  static constexpr int kGeneralErrors = 10;
  static constexpr int kInjectorErrors = 9;

  TGuiFrameBledy() = default;
  virtual ~TGuiFrameBledy();
  TGuiFrameBledy(const TGuiFrameBledy&) = delete;
  TGuiFrameBledy& operator=(const TGuiFrameBledy&) = delete;

  void SetControls(vcl::Memo* current, vcl::Memo* registered, TQZVexoBitBtn* clear, vcl::Memo* messages);
  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process();

  bool HasCurrentErrors() const;
  bool HasMessages() const;

  void OnKasujClick(void* sender);

  // Fired whenever a memo is rewritten.
  TNotifyEventList EventsChanged;

 private:
  void BindCurrentErrors();
  void FillRegisteredErrors();
  void BindMessages();
  void UpdateCurrentErrors();
  void UpdateMessages();
  // Empties the memo and its running line number.
  static void Empty(vcl::Memo* memo);
  // Raises the memo's running number and adds "number. text".
  static void AddNumbered(vcl::Memo* memo, const QString& text);

  boost::shared_ptr<TAVirtualVexo> model_;
  QPointer<vcl::Memo> current_;
  QPointer<vcl::Memo> registered_;
  QPointer<vcl::Memo> messages_;
  QPointer<TQZVexoBitBtn> clear_;
  std::vector<TAVirtualVexoScalarParam*> message_list_;
  std::array<TAVirtualVexoScalarParam*, kGeneralErrors> general_ = {};
  std::array<TAVirtualVexoScalarParam*, kInjectorErrors> injectors_ = {};
  TVXPar_template1OffsetByteWithDisable* allowed_starts_ = nullptr;
  TAVirtualVexoScalarParam* executed_starts_ = nullptr;
  // The messages memo shows that the allowed starts are used up.
  bool used_up_shown_ = false;
};
