// What is wrong with a path the command line gives for a file to read or to
// write, found before any work starts, so that the tools can refuse it as a bad
// argument with one line instead of failing (or silently doing nothing) later.
// The glimmerby program checks its own picture and settings paths with these too.
#pragma once

#include <string>

namespace sim {

// Empty when `path` is a plain file; else what it is instead, to follow the path
// in a message: "is a folder, not a file", "does not exist", "is not a plain file".
std::string whyNotAFileToRead(const std::string& path);

// Empty when a file can be created or replaced at `path`; else why not: "is an
// empty name", "is a folder, not a file", "is in a folder that does not exist".
std::string whyNotAFileToWrite(const std::string& path);

}  // namespace sim
