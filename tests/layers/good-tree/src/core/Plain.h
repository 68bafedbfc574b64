#pragma once
#include <vector>
#include "core/foundation/Query.h"
