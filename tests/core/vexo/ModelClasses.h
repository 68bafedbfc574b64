#pragma once

// The model class of each generation the program serves, from the first
// on; a generation's class joins this table with its model.
#include <typeindex>
#include <typeinfo>

#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/gen3/Vexo_v3.h"
#include "core/vexo/gen4/Vexo_v4.h"
#include "core/vexo/gen5/Vexo_v5.h"
#include "core/vexo/gen6/Vexo_v6.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "core/vexo/gen8/Vexo_v8.h"
#include "core/vexo/gen9/Vexo_v9.h"

namespace vexo_test {

inline constexpr int kFirstGeneration = 2;

inline const std::type_index kModelClasses[] = {typeid(TVexo_v2), typeid(TVexo_v3), typeid(TVexo_v4), typeid(TVexo_v5),
                                                typeid(TVexo_v6), typeid(TVexo_v7), typeid(TVexo_v8), typeid(TVexo_v9)};

}  // namespace vexo_test
