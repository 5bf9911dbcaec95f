// Standard streams of a console program that a browser starts with pipes:
// raw bytes both ways, and a read that waits for the first byte within a
// bound. An anonymous pipe's handle cannot be waited on, so a pipe is polled
// with PeekNamedPipe; a file or the NUL device is read at once (it never
// waits); a console is no browser, so it reads as the end of input rather
// than waiting for a line. Descriptors are the C runtime's (0 and 1 are
// standard input and output); the reads and writes go to their handles
// directly, with no text translation.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velora::platform::win {

// Standard input and output in binary mode: "\n" stays one byte and "\x1A"
// does not end the input.
void UseBinaryStdio();

enum class StreamRead { Data, End, TimedOut, Failed };

StreamRead ReadWithin(int fd, char* buffer, std::size_t size, std::chrono::milliseconds idle,
                      std::size_t& got);

// False when the reader has gone.
bool WriteAllTo(int fd, const char* data, std::size_t size);

// Starts `program` (a full path) with `arguments` and lets it go: quoted as
// StartProgram quotes, no handle of ours inherited, no console, out of our
// job object when the job allows it (a browser ends its host's job, and what
// the host started must outlive it). Returns 0, or the system's error code.
std::uint32_t StartDetachedProgram(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace velora::platform::win
