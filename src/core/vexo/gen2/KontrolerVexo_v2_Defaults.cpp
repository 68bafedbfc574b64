// Defined starting values of every settings parameter.
#include "core/vexo/gen2/KontrolerVexo_v2.h"

#include "core/params/AVirtualVexoParams.h"
#include "core/link/VirtualVexoTransmissionQueue.h"
#include "core/vexo/gen2/LogicTables.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"

void TKontrolerVexo_v2::SetDefaults() {
  if (!main_queue_) return;
  // Every value set below, and every preset it runs, completes its edit
  // locally: nothing reaches the controller and nothing is rolled back.
  main_queue_->PauseCompleting();
  for (const vexo::logic2::DefaultValue& entry : vexo::logic2::kDefaultValues) {
    TAVirtualVexoScalarParam* param = Scalar(entry.number);
    if (!param) continue;
    if (entry.every_value) {
      for (unsigned i = 0; i < param->GetValueCount(); ++i) param->SetValue(i, entry.value);
    } else {
      param->SetFirstValue(entry.value);
    }
  }
  main_queue_->Resume();
}
