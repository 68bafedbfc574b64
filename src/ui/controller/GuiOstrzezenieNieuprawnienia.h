#pragma once

#include <boost/shared_ptr.hpp>

class QObject;
class TAVirtualVexo;
class TKontrolerVexo_v2;

namespace vcl {
class Button;
class Form;
}  // namespace vcl

// The warranty notice's controller: when the controller's settings were
// last changed from another PC, the first write of this PC waits for the
// installer's answer; OK lets the writes go, Cancel ends the program, and
// closing the notice otherwise leaves every write refused.
class TGuiOstrzezenieNieuprawnienia {
 public:
  TGuiOstrzezenieNieuprawnienia() = default;
  ~TGuiOstrzezenieNieuprawnienia();
  TGuiOstrzezenieNieuprawnienia(const TGuiOstrzezenieNieuprawnienia&) = delete;
  TGuiOstrzezenieNieuprawnienia& operator=(const TGuiOstrzezenieNieuprawnienia&) = delete;

  void SetForm(vcl::Form* form);
  void SetButtons(vcl::Button* ok, vcl::Button* cancel);
  // Throws the text "error! TFormOstrzezenieNieuprawnienia" (a standard
  // string) for a model that is no generation-2 model or later.
  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process() {}

  // The logic's PC-changed event: the notice, modally.
  void OnPcChanged();
  void OnFormShow(QObject* sender);
  void OnOkClick(QObject* sender);
  void OnCancelClick(QObject* sender);

 private:
  void Unsubscribe();

  boost::shared_ptr<TAVirtualVexo> model_;
  // The logic that the PC-changed handler is subscribed to.
  TKontrolerVexo_v2* subscribed_ = nullptr;
  vcl::Form* form_ = nullptr;
  vcl::Button* ok_ = nullptr;
  vcl::Button* cancel_ = nullptr;
};
