#pragma once

// The parameter tabs bound to a model of one generation, fed by the emulated
// controller of that generation on a pseudo-terminal (ScreenRig), in a
// language and at a screen density of the test's choice.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPoint>
#include <QWidget>
#include <cstddef>
#include <memory>
#include <string>

#include "ScreenRig.h"
#include "support/qt/WidgetDriver.h"
#include "ui/params/DesignScale.h"
#include "ui/params/FrameTabParametry.h"

namespace params_test {

// Offsets of settings in the emulated controller's memory image (the same
// in every generation).
inline constexpr std::size_t kSettings = 339;
inline constexpr std::size_t kReducerTemperatureByte = kSettings + 14;  // 105: degrees
inline constexpr std::size_t kMinimumPressureByte = kSettings + 19;     // 107: hundredths of a bar

// A click on the mark of a check box or radio button.
inline void ClickMark(QWidget* button) {
  testing_support::MouseClick(button, QPoint(7, button->height() / 2));
}

template <class Model, class Controller>
class FrameFixture : public ::testing::Test {
 protected:
  FrameFixture() {
    PrepareController(controller_);
    controller_.SetImageByte(kReducerTemperatureByte, 42);
    controller_.SetImageByte(kMinimumPressureByte, 60);
  }

  void SetUp() override {
    rig_.Connect();
    Show(96);
  }

  void TearDown() override {
    if (frame_) frame_->SetVirtualVexo(nullptr);
    rig_.screens = nullptr;
  }

  // The frame for a screen of `ppi` pixels per inch in the language of
  // `language_file`, bound to the model.
  void Show(int ppi, const std::string& language_file = EnglishFile()) {
    if (frame_) frame_->SetVirtualVexo(nullptr);
    keys_.SetLanguageFile(language_file);
    rig_.model->SetLanguageFile(language_file);
    frame_ = std::make_unique<TFrameTabParametry>(nullptr, vexo::params::DesignScale(ppi));
    frame_->SetLanguageFileName(language_file);
    frame_->SetVirtualVexo(rig_.Shared());
    rig_.screens = [this] { frame_->Process(); };
    rig_.model->InitializeParams();
    frame_->Process();
    frame_->show();
    QApplication::processEvents();
  }

  template <class T>
  T* Find(const char* name) {
    T* control = frame_->Find<T>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  // Shown on its page (the page being active).
  bool Shown(const char* name) {
    auto* control = frame_->Find<QWidget>(name);
    return control && control->isVisibleTo(frame_.get());
  }

  LanguageKeys keys_;
  ScriptedDialogs dialogs_;
  Controller controller_{ControllerOptions<Controller>()};
  ScreenRig<Model, Controller> rig_{controller_};
  std::unique_ptr<TFrameTabParametry> frame_;
};

}  // namespace params_test
