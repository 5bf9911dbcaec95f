// What velora-native-host needs of the system it runs on, one implementation
// per system (HostSystem_linux.cpp, HostSystem_windows.cpp, chosen in CMake):
// its standard streams, reading the browser's pipe with a bound on the wait,
// and starting the program. StartDetached (NativeHost.h) is there too.
#pragma once

#include <chrono>
#include <cstddef>

namespace velora::host::sys {

enum class ReadResult {
  Data,      // `got` bytes, at least one
  End,       // end of input
  TimedOut,  // nothing for `idle`
  Failed,    // a read error
};

// Reads up to size bytes from the descriptor fd, waiting at most `idle` for
// the first of them. Never blocks longer than that, whatever fd is open on.
ReadResult ReadSome(int fd, char* buffer, std::size_t size, std::chrono::milliseconds idle, std::size_t& got);

// Writes all of data; false when the reader has gone.
bool WriteAll(int fd, const char* data, std::size_t size);

// Programs started earlier that have ended are not left behind (zombies on
// Linux; nothing to do on Windows).
void ReapEnded();

// Standard input and output made fit for binary frames.
void PrepareStdio();

}  // namespace velora::host::sys
