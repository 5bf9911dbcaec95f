#include "app/Display.h"

namespace velora::app {

// A Windows desktop always has a screen to show windows on.
DisplayCheck::DisplayCheck() : available_(true) {}
DisplayCheck::~DisplayCheck() = default;

}  // namespace velora::app
