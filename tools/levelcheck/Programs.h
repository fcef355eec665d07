// The game's other programs as the checker runs them: glimmerby (to draw a level)
// and glimmerby-sim (to play a quick sample of games). Each is found beside the
// checker (an installed set of programs), else where this build made it, else on
// PATH; it runs with its arguments as they are (no shell) and its output goes to
// a log file, which is shown when it fails.
#pragma once

#include <string>
#include <vector>

namespace levelcheck {

// The program to run for one of "glimmerby" or "glimmerby-sim".
std::string findProgram(const std::string& name);

// Runs args[0] with the rest as its arguments, stdout and stderr into logPath;
// its exit code, or -1 with the reason when it could not start or was killed.
int runProgram(const std::vector<std::string>& args, const std::string& logPath, std::string* why);

// The last lines of a log, for a message (at most `lines`).
std::string tailOf(const std::string& logPath, int lines);

// A folder of this run's own under the system's temporary folder, removed with
// everything in it when the object goes.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    bool made() const { return !path_.empty(); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace levelcheck
