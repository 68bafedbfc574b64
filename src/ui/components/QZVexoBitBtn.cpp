/*
 * Looks the command up when the button is initialized and keeps its handler for the click. A click
 * uses only that kept pointer, so after the source changes Initialize has to run before the next
 * click.
 */
#include "ui/components/QZVexoBitBtn.h"

#include "core/link/AVirtualVexo.h"
#include "ui/components/BoundControl.h"
#include "ui/components/QZVirtualVexoSource.h"

using vexo::components::Translated;

TQZVexoBitBtn::TQZVexoBitBtn(QWidget* parent) : vcl::BitButton(parent) {
  SetOnClick(MakeClosure(this, &TQZVexoBitBtn::OnClickEvent));
}

void TQZVexoBitBtn::Initialize() {
  if (auto caption = Translated(lang_, caption_key_)) SetCaption(*caption);
  if (auto hint = Translated(lang_, hint_key_)) SetHint(*hint);
  // Cleared first, so that without a model a click runs nothing rather than the command found
  // earlier.
  command_ = nullptr;
  if (TAVirtualVexo* model = vexo::components::ModelOf(source_)) {
    model->GetCommandHandler(static_cast<int>(command_number_), command_);
  }
}

void TQZVexoBitBtn::OnClickEvent(QObject*) {
  if (send_on_click_ && command_) command_->Execute();
}

void TQZVexoBitBtn::SetSendCommandNumber(std::uint32_t number) {
  command_number_ = number;
  Initialize();
}
