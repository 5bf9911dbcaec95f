// Inside the storage layer: where the data folder is meant to be, for the
// message when it cannot be made. Each system's ModuleSafe file defines it.
#pragma once

#include <string>

namespace velora::storage::detail {

// The data folder's path (ending in the system's separator) without making it.
std::string IntendedDataFolder();

}  // namespace velora::storage::detail
