#include "Programs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace levelcheck {

namespace fs = std::filesystem;

std::string findProgram(const std::string& name) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && fs::is_regular_file(self.parent_path() / name, ec))
        return (self.parent_path() / name).string();
#ifdef GLIMMERBY_BUILT_GAME
    if (name == "glimmerby" && fs::is_regular_file(GLIMMERBY_BUILT_GAME, ec)) return GLIMMERBY_BUILT_GAME;
#endif
#ifdef GLIMMERBY_BUILT_SIM
    if (name == "glimmerby-sim" && fs::is_regular_file(GLIMMERBY_BUILT_SIM, ec)) return GLIMMERBY_BUILT_SIM;
#endif
    return name;  // looked up on PATH
}

int runProgram(const std::vector<std::string>& args, const std::string& logPath, std::string* why) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        *why = args[0] + " cannot be started: " + std::strerror(rc);
        return -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) {
            *why = args[0] + ": lost track of it: " + std::strerror(errno);
            return -1;
        }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    *why = args[0] + " was ended by signal " + std::to_string(WTERMSIG(status));
    return -1;
}

std::string tailOf(const std::string& logPath, int lines) {
    std::ifstream in(logPath);
    std::deque<std::string> last;
    for (std::string line; std::getline(in, line);) {
        last.push_back(line);
        if (static_cast<int>(last.size()) > lines) last.pop_front();
    }
    std::string out;
    for (const std::string& line : last) out += "  " + line + "\n";
    return out;
}

ScratchFolder::ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "glimmerby-levelcheck-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
}

}  // namespace levelcheck
