#pragma once
// LayerColor lives with Layer.
#include "platform/engine/Layer.h"
