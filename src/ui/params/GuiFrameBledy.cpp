/*
 * Turns a model's error and message parameters into numbered lines in three memos, and empties
 * them when the clear button is pressed. SetControls has to come first, because SetVirtualVexo
 * writes to the memos at once. SetVirtualVexo looks the parameters up and keeps raw pointers to
 * them, which Process then polls, rewriting a memo when there is something new to show. The
 * registered errors are the exception: they are read once per SetVirtualVexo call and not polled.
 * Each memo's tag holds its last line number, so emptying and numbering have to go through the
 * same two helpers.
 */
#include "ui/params/GuiFrameBledy.h"

#include <string>

#include "core/foundation/TranslateKey.h"
#include "core/link/AVirtualVexo.h"
#include "core/params/DisableValueParams.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/foundation/ControlsChanger.h"
#include "ui/vcl/Memo.h"

namespace {

constexpr int kMessageParams[] = {1501, 1511, 1512};
constexpr int kGeneralParams[TGuiFrameBledy::kGeneralErrors] = {1502, 1503, 1504, 1505, 1506,
                                                                1507, 1508, 1509, 1510, 1513};
// The injector error first, then injectors 1 to 8.
constexpr int kInjectorParams[TGuiFrameBledy::kInjectorErrors] = {1500, 1521, 1522, 1523, 1524, 1525, 1526, 1527, 1528};
constexpr int kAllowedStarts = 1355;
constexpr int kExecutedStarts = 1356;
constexpr int kErrorList = 80;
// In the error list: the injector error, followed by the injectors
// concerned as 101 to 108.
constexpr int kEndOfRecords = 0;
constexpr int kInjectorErrorCode = 100;
constexpr int kFirstInjectorCode = 101;
constexpr int kLastInjectorCode = 108;

// A null parameter, or one without texts, gives an empty string, because the cast then yields
// null.
QString TextOf(TAVirtualVexoScalarParam* param, double value) {
  auto* texts = dynamic_cast<TAVirtualVexoParamWithString*>(param);
  return texts ? QString::fromStdString(texts->GetTextOfValue(value)) : QString();
}

// Only the exact value 1 counts as set; a parameter the model does not have counts as not set.
bool IsSet(const TAVirtualVexoScalarParam* param) {
  return param && param->GetFirstValue() == 1.0;
}

}  // namespace

TGuiFrameBledy::~TGuiFrameBledy() = default;

void TGuiFrameBledy::SetControls(vcl::Memo* current, vcl::Memo* registered, TQZVexoBitBtn* clear, vcl::Memo* messages) {
  current_ = current;
  registered_ = registered;
  clear_ = clear;
  messages_ = messages;
}

void TGuiFrameBledy::Empty(vcl::Memo* memo) {
  memo->ClearLines();
  memo->SetTag(0);
}

void TGuiFrameBledy::AddNumbered(vcl::Memo* memo, const QString& text) {
  memo->SetTag(memo->GetTag() + 1);
  memo->AddLine(QString::number(memo->GetTag()) + ". " + text);
}

void TGuiFrameBledy::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  // The memos are used here without a null test, so they must exist whenever a model is set, even
  // an empty one.
  for (vcl::Memo* memo : {current_.data(), registered_.data(), messages_.data()}) memo->SetReadOnly(true);
  model_ = model;
  TVCLControlsChanger(clear_).SetOnClick(TNotifyEvent(this, &TGuiFrameBledy::OnKasujClick));
  BindCurrentErrors();
  FillRegisteredErrors();
  BindMessages();
}

void TGuiFrameBledy::BindCurrentErrors() {
  Empty(current_);
  for (int i = 0; i < kGeneralErrors; ++i) {
    // Cleared before the lookup, so that without a model no slot keeps a pointer into the previous
    // one.
    general_[i] = nullptr;
    if (model_) model_->GetScalarParam(kGeneralParams[i], general_[i]);
  }
  for (int i = 0; i < kInjectorErrors; ++i) {
    injectors_[i] = nullptr;
    if (model_) model_->GetScalarParam(kInjectorParams[i], injectors_[i]);
  }
}

void TGuiFrameBledy::FillRegisteredErrors() {
  Empty(registered_);
  TAVirtualVexoScalarParam* list = nullptr;
  if (!model_ || !model_->GetScalarParam(kErrorList, list)) return;
  // Element 0 counts the entries that follow it: entries 1 to n, every one
  // of them an error, up to the entry 0 that marks the end of the records
  // when the controller's area is not full.
  const int n = static_cast<int>(list->GetValue(0));
  for (int j = 1; j <= n; ++j) {
    const int code = static_cast<int>(list->GetValue(static_cast<unsigned>(j)));
    if (code == kEndOfRecords) break;
    if (code == kInjectorErrorCode) {
      QString line = TextOf(list, kInjectorErrorCode) + ":";
      // Takes the injector codes that follow into the same line and moves j past them. With the
      // list 4, 100, 101, 103, 7 the first line ends in ": 1 3", and 7 then gets a line of its
      // own. An end mark of 0 also stops this loop, as it lies below 101.
      while (j + 1 <= n) {
        const int next = static_cast<int>(list->GetValue(static_cast<unsigned>(j + 1)));
        if (next < kFirstInjectorCode || next > kLastInjectorCode) break;
        line += " " + QString::number(next - kInjectorErrorCode);
        ++j;
      }
      AddNumbered(registered_, line);
    } else {
      AddNumbered(registered_, TextOf(list, code));
    }
    EventsChanged.Fire(this);
  }
}

void TGuiFrameBledy::BindMessages() {
  Empty(messages_);
  used_up_shown_ = false;
  // The old pointers go before the return for a missing model, since UpdateMessages uses the
  // entries of this list without a null test.
  message_list_.clear();
  allowed_starts_ = nullptr;
  executed_starts_ = nullptr;
  if (!model_) return;
  for (int number : kMessageParams) {
    TAVirtualVexoScalarParam* param = nullptr;
    if (model_->GetScalarParam(number, param)) message_list_.push_back(param);
  }
  TAVirtualVexoParamHandler* handler = nullptr;
  if (model_->GetParamHandler(kAllowedStarts, handler)) {
    // If the parameter is of another kind the cast leaves null, and the used-up notice is then
    // never raised.
    allowed_starts_ = dynamic_cast<TVXPar_template1OffsetByteWithDisable*>(handler);
  }
  model_->GetScalarParam(kExecutedStarts, executed_starts_);
}

void TGuiFrameBledy::Process() {
  UpdateCurrentErrors();
  UpdateMessages();
}

void TGuiFrameBledy::UpdateCurrentErrors() {
  bool changed = false;
  for (TAVirtualVexoScalarParam* param : general_) changed |= param && param->IsChanged();
  for (int i = 1; i < kInjectorErrors; ++i) changed |= injectors_[i] && injectors_[i]->IsChanged();
  if (!changed) return;
  // One change rewrites the whole list, so the numbering starts again at 1 and errors that have
  // gone leave no gap.
  Empty(current_);
  for (TAVirtualVexoScalarParam* param : general_) {
    if (IsSet(param)) AddNumbered(current_, TextOf(param, 1));
  }
  // The line needs both the common injector error and at least one injector. With injectors 2 and
  // 5 set, " 2 5" is appended to the common error's text.
  if (IsSet(injectors_[0])) {
    QString injectors;
    for (int k = 1; k < kInjectorErrors; ++k) {
      if (IsSet(injectors_[k])) injectors += " " + QString::number(k);
    }
    if (!injectors.isEmpty()) AddNumbered(current_, TextOf(injectors_[0], 1) + injectors);
  }
  EventsChanged.Fire(this);
}

void TGuiFrameBledy::UpdateMessages() {
  bool changed = false;
  for (TAVirtualVexoScalarParam* param : message_list_) changed |= param->IsChanged();
  // The 0.001 absorbs rounding in the scaled values: 5 allowed and 5 executed gives 5 <= 5.001,
  // used up, while 4 executed gives 5 <= 4.001, not yet.
  const bool used_up = allowed_starts_ && executed_starts_ && allowed_starts_->IsEnabled() &&
                       allowed_starts_->GetFirstValue() <= executed_starts_->GetFirstValue() + 0.001;
  // A notice shown is taken away once the starts are no longer used up (the
  // counter cleared, more starts allowed, the limit switched off), not only
  // when a message changes.
  if (!changed && !used_up && !used_up_shown_) return;
  Empty(messages_);
  for (TAVirtualVexoScalarParam* param : message_list_) {
    if (IsSet(param)) AddNumbered(messages_, TextOf(param, 1));
  }
  if (used_up) AddNumbered(messages_, QString::fromStdString(TranslateKey("48")));
  used_up_shown_ = used_up;
  EventsChanged.Fire(this);
}

// The memo's lines are themselves the state, so the answer turns false as soon as the memo is
// emptied.
bool TGuiFrameBledy::HasCurrentErrors() const {
  return current_ && current_->GetLineCount() > 0;
}

bool TGuiFrameBledy::HasMessages() const {
  return messages_ && messages_->GetLineCount() > 0;
}

// Only a model of type TVexo_v2 is asked to clear its errors, but the memos are emptied for every
// model. If the allowed starts are still used up, the next Process call puts that notice back.
void TGuiFrameBledy::OnKasujClick(void*) {
  if (auto* generation2 = dynamic_cast<TVexo_v2*>(model_.get())) {
    if (TKontrolerVexo_v2* logic = generation2->GetKontroler()) logic->ClearErrors();
  }
  Empty(messages_);
  used_up_shown_ = false;
  Empty(current_);
  Empty(registered_);
  // The main window takes the errors tab's colour away.
  EventsChanged.Fire(this);
}
