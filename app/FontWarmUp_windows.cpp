#include "app/FontWarmUp.h"

namespace velora::app {

// Windows's fonts need no set-up ahead of Qt.
FontWarmUp::FontWarmUp() = default;

void FontWarmUp::Wait() {}

}  // namespace velora::app
