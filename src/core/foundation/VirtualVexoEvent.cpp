#include "core/foundation/VirtualVexoEvent.h"

void TVirtualVexoEvent::Fire() {
  if (firing_) return;  // a nested fire is dropped, not queued
  TFiringScope scope(firing_);
  if (enabled_) closures_.Walk();
}
