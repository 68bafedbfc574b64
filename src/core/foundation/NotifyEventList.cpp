#include "core/foundation/NotifyEventList.h"

void TNotifyEventList::Fire(void* sender) {
  if (firing_) return;  // a nested fire is dropped, not deferred
  TFiringScope scope(firing_);
  notify_.Walk(sender);
  simple_.Walk();
}
