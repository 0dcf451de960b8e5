#pragma once
// Horizontal alignment of a text label.

#include "engine/core/enum_names.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

}  // namespace engine
