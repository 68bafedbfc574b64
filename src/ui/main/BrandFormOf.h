#pragma once

#include <boost/shared_ptr.hpp>
#include <string>

#include "ui/main/KontrolerAplikacjiMarkiOgolny.h"

class TAVirtualVexo;

namespace vexo {

// A form or frame in the brand controller's table: its model, its refresh
// (when it has one) and its translator's language file, whether the form
// offers SetLanguageFileName or only its translator (held or pointed to).
template <class Form>
class BrandFormOf final : public IBrandForm {
 public:
  explicit BrandFormOf(Form& form) : form_(form) {}
  QWidget* GetWidget() override { return &form_; }
  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) override { form_.SetVirtualVexo(model); }
  void Process() override {
    if constexpr (requires { form_.Process(); }) form_.Process();
  }
  void SetLanguageFileName(const std::string& file_name) override {
    if constexpr (requires { form_.SetLanguageFileName(file_name); }) {
      form_.SetLanguageFileName(file_name);
    } else if constexpr (requires { form_.LangTranslator->SetLanguageFileName(file_name); }) {
      form_.LangTranslator->SetLanguageFileName(file_name);
    } else if constexpr (requires { form_.LangTranslator.SetLanguageFileName(file_name); }) {
      form_.LangTranslator.SetLanguageFileName(file_name);
    }
    // A form without a translator takes its texts when a model is bound.
  }

 private:
  Form& form_;
};

}  // namespace vexo
