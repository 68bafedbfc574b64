#pragma once

// The indicators column beside the real oscilloscope frame, as the main
// window joins them: the column follows the oscilloscope's playback and its
// check boxes and caption colours drive the oscilloscope's curves. The
// application's model is a generation-7 model without a port, whose values
// the test sets; the oscilloscope's timers run on a manual clock.
#include <gtest/gtest.h>

#include <QApplication>
#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>

#include "core/foundation/DialogBox.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/InicjalizatorWersji.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"
#include "support/ScopedKeyTranslator.h"
#include "support/ScriptedMessageBoxSink.h"
#include "support/TestPaths.h"
#include "support/qt/OscilloscopeFrame.h"
#include "ui/charts/Chart.h"
#include "ui/charts/Series.h"
#include "ui/indicators/FrameWskazniki.h"
#include "ui/indicators/FrameWskaznikiCzasuWtr.h"
#include "ui/oscilloscope/FrameOscyloskop.h"
#include "ui/oscilloscope/GuiOscyloskop.h"
#include "ui/oscilloscope/LiveChannels.h"
#include "ui/params/DesignScale.h"
#include "ui/vcl/FileDialog.h"
#include "ui/vcl/Form.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/Panel.h"

namespace indicators_test {

namespace osc = vexo::oscilloscope;

inline boost::shared_ptr<TVexo_v7> NewModel() {
  boost::shared_ptr<TVexo_v7> model(new TVexo_v7(boost::shared_ptr<TAVirtualVexoCommPort>(), ""));
  model->Initialize(nullptr);
  return model;
}

// The caption as the program writes numbers, with either decimal mark.
inline std::string Shown(const vcl::Label* label) {
  std::string text = label->GetCaption().toStdString();
  for (char& c : text)
    if (c == ',') c = '.';
  return text;
}

class OscilloscopeRig : public ::testing::Test {
 protected:
  OscilloscopeRig() {
    DialogBox.reset(new TDialogBox(boxes_));
    model_ = NewModel();
    oscilloscope_ = testing_support::NewOscilloscopeFrame(
        [this] { return boost::shared_ptr<TAVirtualVexo>(model_); },
        [] { return boost::shared_ptr<TVexo_v2>(NewModel()); }, initializer_);
    oscilloscope_->resize(TFrameOscyloskop::kDesignWidth, TFrameOscyloskop::kDesignHeight);
    oscilloscope_->ChartOscyloskop->EnsureLayout();
    Gui().SetDialogRunner([this](bool save) {
      if (save || open_.empty()) return false;
      Gui().GetOpenDialog().SetFileName(QString::fromStdString(open_));
      return true;
    });
    oscilloscope_->SetVirtualVexo(model_);
    BuildColumn();
  }
  ~OscilloscopeRig() override {
    DropColumn();
    oscilloscope_.reset();
    DialogBox.reset();
  }

  // The column as the main window makes it: the indicators frame, then the
  // per-cylinder frame in its panel, both joined to the oscilloscope and
  // bound to the application's model.
  void BuildColumn() {
    window_ = std::make_unique<vcl::Form>();
    window_->SetClientWidth(165);
    window_->SetClientHeight(TFrameWskazniki::kDesignHeight);
    frame_ = new TFrameWskazniki(nullptr, vexo::params::DesignScale(96));
    frame_->SetParent(window_.get());
    frame_->SetAlign(vcl::Align::Client);
    frame_->SetVisible(true);
    times_ = new TFrameWskaznikiCzasuWtr(nullptr, vexo::params::DesignScale(96));
    times_->SetParent(frame_->PanelCzasWtr);
    times_->SetAlign(vcl::Align::Client);
    times_->SetVisible(true);
    const auto current = [this] { return boost::shared_ptr<TAVirtualVexo>(model_); };
    frame_->SetOscyloskop(&Gui(), current);
    times_->SetOscyloskop(&Gui(), current);
    Bind(model_);
  }
  // The main window unjoins the column before the oscilloscope goes.
  void DropColumn() {
    if (!window_) return;
    frame_->SetOscyloskop(nullptr, {});
    times_->SetOscyloskop(nullptr, {});
    window_.reset();
    frame_ = nullptr;
    times_ = nullptr;
  }
  // The brand controller's binding of the screens.
  void Bind(const boost::shared_ptr<TVexo_v7>& model) {
    frame_->SetVirtualVexo(model);
    times_->SetVirtualVexo(model);
  }
  // The application's refresh tick.
  void Refresh() {
    frame_->Process();
    times_->Process();
  }

  TGuiOscyloskop& Gui() const { return oscilloscope_->GetGui(); }
  charts::Series& SeriesOf(osc::Keeper k) const { return *oscilloscope_->Wykresy.at(static_cast<std::size_t>(k)); }
  void Set(int number, double value) const {
    TAVirtualVexoScalarParam* param = nullptr;
    ASSERT_TRUE(model_->GetScalarParam(number, param)) << number;
    param->SetFirstValue(value);
  }

  testing_support::ScopedManualClock clock_{1000};
  testing_support::ManualTimerScheduler timers_{clock_};
  testing_support::ScriptedMessageBoxSink boxes_;
  testing_support::TempDir dir_;
  TInicjalizatorWersji initializer_;
  boost::shared_ptr<TVexo_v7> model_;
  std::unique_ptr<TFrameOscyloskop> oscilloscope_;
  std::unique_ptr<vcl::Form> window_;
  TFrameWskazniki* frame_ = nullptr;
  TFrameWskaznikiCzasuWtr* times_ = nullptr;
  std::string open_;
};

}  // namespace indicators_test
