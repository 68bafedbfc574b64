#include "ui/components/QZVexoRXSpinEdit.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>

#include "core/params/AVirtualVexoParams.h"
#include "ui/components/QZVirtualVexoSource.h"

using vexo::components::Translated;

namespace {

// Beyond every parameter's limits: Home and End write these, the parameter
// clamps them to its minimum and maximum.
constexpr double kBelowEveryMinimum = -9999999.0;
constexpr double kAboveEveryMaximum = 9999999.0;

// The keys after which the edit shows the parameter's value again.
bool IsActionKey(int key) {
  namespace k = vcl::key;
  switch (key) {
    case k::kReturn:
    case k::kHome:
    case k::kEnd:
    case k::kPrior:
    case k::kNext:
    case k::kUp:
    case k::kDown:
      return true;
    default:
      return false;
  }
}

}  // namespace

TQZVexoRXSpinEdit::TQZVexoRXSpinEdit(QWidget* parent) : vcl::SpinEdit(parent) {
  SetHintTranslate("");
  SetOnKeyDown(MakeClosure(this, &TQZVexoRXSpinEdit::OnKeyDownEvent));
  SetOnTopClick(MakeClosure(this, &TQZVexoRXSpinEdit::OnTopClickEvent));
  SetOnBottomClick(MakeClosure(this, &TQZVexoRXSpinEdit::OnBottomClickEvent));
  connect(lineEdit(), &QLineEdit::textEdited, this, [this] { typing_ = true; });
}

void TQZVexoRXSpinEdit::Initialize() {
  param_ = vexo::components::LookUpScalar(source_, number_, index_);
  if (auto hint = Translated(lang_, hint_key_)) SetHint(*hint);
}

void TQZVexoRXSpinEdit::Process() {
  if (!param_ || !param_->IsChanged()) return;
  if (typing_) {
    TakeValue();
  } else {
    Przerysuj();
  }
}

void TQZVexoRXSpinEdit::TakeValue() {
  if (param_) value_ = param_->GetValue(static_cast<unsigned>(index_));
  if (GetMinValue() != GetMaxValue()) {
    if (value_ < GetMinValue()) value_ = GetMinValue();
    if (value_ > GetMaxValue()) value_ = GetMaxValue();
  }
}

void TQZVexoRXSpinEdit::Przerysuj() {
  TakeValue();
  typing_ = false;
  vcl::SpinEdit::SetValue(value_);
}

void TQZVexoRXSpinEdit::SetLang(TQZVexoLangTranslator* translator) {
  lang_ = translator;
  Initialize();
  Przerysuj();
}

void TQZVexoRXSpinEdit::SetParameterNumber(int number) {
  number_ = number;
  Initialize();
  Przerysuj();
}

void TQZVexoRXSpinEdit::SetParameterScalarIndex(int index) {
  index_ = index;
  Initialize();
  Przerysuj();
}

void TQZVexoRXSpinEdit::SetValue(double value) {
  if (param_) param_->SetValue(static_cast<unsigned>(index_), value);
}

void TQZVexoRXSpinEdit::SetIncrementByVexo(bool by_vexo) {
  increment_by_vexo_ = by_vexo;
  Initialize();
  Przerysuj();
}

void TQZVexoRXSpinEdit::AskAfterWrite(double old_value) {
  bool allow = true;
  double new_value = param_->GetValue(static_cast<unsigned>(index_));
  if (on_value_set_) on_value_set_(allow, new_value);
  if (!allow) param_->SetValue(static_cast<unsigned>(index_), old_value);
}

void TQZVexoRXSpinEdit::OnKeyDownEvent(QObject*, int& key, vcl::ShiftState) {
  if (on_key_down_vx_) on_key_down_vx_(this);
  // Unbound, the key only reaches the screen; selecting the text to type
  // over it changes nothing.
  if (!param_ || selecting_) return;
  const auto index = static_cast<unsigned>(index_);
  const double old_value = param_->GetValue(index);
  const double page = GetIncrement() * GetPageUpDownIncrement();
  switch (key) {
    case vcl::key::kReturn: {
      const std::optional<double> typed = TypedValue();
      if (!typed) {
        // A typo is no value: nothing goes to the controller.
        Przerysuj();
        return;
      }
      param_->SetValue(index, *typed);
      break;
    }
    case vcl::key::kHome:
      param_->SetValue(index, kBelowEveryMinimum);
      break;
    case vcl::key::kEnd:
      param_->SetValue(index, kAboveEveryMaximum);
      break;
    case vcl::key::kPrior:
    case vcl::key::kNext: {
      const bool up = key == vcl::key::kPrior;
      if (increment_by_vexo_) {
        // The count is taken anew before each step.
        for (int step = 0; step < static_cast<int>(page_increment_); ++step) {
          if (up) {
            param_->StepUp();
          } else {
            param_->StepDown();
          }
        }
      } else {
        if (!TypedValue()) Przerysuj();
        param_->SetValue(index, GetValue() + (up ? page : -page));
      }
      break;
    }
    default:
      break;
  }
  AskAfterWrite(old_value);
  if (IsActionKey(key)) {
    Przerysuj();
  } else {
    // The installer may be typing: the text stays as typed.
    TakeValue();
  }
  SetValue(value_);
}

void TQZVexoRXSpinEdit::ArrowClicked(const vcl::NotifyEvent& vx_event, bool up) {
  if (vx_event) vx_event(this);
  if (!param_) return;
  const auto index = static_cast<unsigned>(index_);
  const double old_value = param_->GetValue(index);
  if (increment_by_vexo_) {
    if (up) {
      param_->StepUp();
    } else {
      param_->StepDown();
    }
  } else {
    param_->SetValue(index, GetValue());
  }
  AskAfterWrite(old_value);
  Przerysuj();
  SetValue(value_);
}

void TQZVexoRXSpinEdit::OnTopClickEvent(QObject*) {
  ArrowClicked(on_top_click_vx_, true);
}

void TQZVexoRXSpinEdit::OnBottomClickEvent(QObject*) {
  ArrowClicked(on_bottom_click_vx_, false);
}

void TQZVexoRXSpinEdit::stepBy(int steps) {
  // The arrows step from the parameter's value when the text is no value.
  if (param_ && !TypedValue()) Przerysuj();
  vcl::SpinEdit::stepBy(steps);
}

void TQZVexoRXSpinEdit::keyPressEvent(QKeyEvent* event) {
  // Ctrl+A, and Home or End with Shift held, select text: they are no
  // request for the parameter's minimum or maximum.
  const bool home_or_end = event->key() == Qt::Key_Home || event->key() == Qt::Key_End;
  selecting_ = event->matches(QKeySequence::SelectAll) || (home_or_end && (event->modifiers() & Qt::ShiftModifier));
  vcl::SpinEdit::keyPressEvent(event);
  selecting_ = false;
}

void TQZVexoRXSpinEdit::focusOutEvent(QFocusEvent* event) {
  vcl::SpinEdit::focusOutEvent(event);
  // A number typed without Enter is not written: the edit shows the
  // parameter's value again.
  if (typing_) Przerysuj();
}
