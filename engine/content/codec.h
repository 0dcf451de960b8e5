#pragma once
// Moved to engine/core: field codecs, values and read contexts are part of type descriptions.
#include "engine/core/codec.h"
