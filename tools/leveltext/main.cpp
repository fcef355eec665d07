// glimmerby-leveltext to-text|to-json IN [OUT]
//
// Turns a level file (the game's JSON) into its text form, where each board is
// drawn as grids of symbols with a legend of readable features, and the text form
// back into the game's JSON. The trip is exact both ways (src/level/LevelText.h);
// docs/level-format.md describes the text form. Writes OUT (through a temporary
// file and a rename, so a failed run leaves an old OUT as it was) or stdout.
// Exit code 0 done, 1 the input is not a level of that form, 2 a usage error.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "level/LevelText.h"

namespace {

const char* const kUsage =
    "usage: glimmerby-leveltext to-text LEVEL.txt [OUT]\n"
    "       glimmerby-leveltext to-json LEVEL.text [OUT]\n"
    "\n"
    "to-text  a level file (the game's JSON) in the text form: each board drawn as\n"
    "         a grid of cells ('map') and a grid of what stands on them ('layout'),\n"
    "         each with a legend of readable features; goals, colours, generated\n"
    "         kinds and tutorial steps by name\n"
    "to-json  the text form back in the game's JSON, as the shipped files are laid out\n"
    "\n"
    "Both ways are exact: a level turned into text and back is the same JSON. The\n"
    "output goes to OUT, or to stdout without it; an input of - is stdin.\n"
    "docs/level-format.md describes the text form; glimmerby-levelcheck, glimmerby\n"
    "--level-file and glimmerby-sim read either form.\n"
    "\n"
    "Exit code: 0 done, 1 the input has faults (one line each on stderr), 2 a usage error.\n";

// The input's text: "-" is stdin; a folder is no input.
bool readFile(const std::string& path, std::string* out) {
    std::ostringstream ss;
    if (path == "-") {
        ss << std::cin.rdbuf();
        *out = std::move(ss).str();
        return !std::cin.bad();
    }
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    ss << in.rdbuf();
    *out = std::move(ss).str();
    return in.good() || in.eof();
}

// Writes beside the target and renames it into place.
bool writeFile(const std::string& path, const std::string& text, std::string* why) {
    const std::string temp = path + ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            *why = "cannot be written";
            std::filesystem::remove(temp);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        *why = "cannot be written: " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr,
                     "glimmerby-leveltext: expected to-text or to-json, the input and an optional output "
                     "(see --help)\n");
        return 2;
    }
    const std::string command = argv[1], input = argv[2];
    if (command != "to-text" && command != "to-json") {
        std::fprintf(stderr, "glimmerby-leveltext: unknown command %s: to-text or to-json (see --help)\n",
                     command.c_str());
        return 2;
    }
    std::string text;
    if (!readFile(input, &text)) {
        std::fprintf(stderr, "glimmerby-leveltext: %s: cannot be read\n", input.c_str());
        return 1;
    }
    const bool toText = command == "to-text";
    if (LevelText::isTextForm(text) == toText) {
        std::fprintf(stderr, "glimmerby-leveltext: %s: is %s already (see --help)\n", input.c_str(),
                     toText ? "in the text form" : "JSON");
        return 1;
    }
    LevelReport report(input);
    std::string out;
    const bool ok = toText ? LevelText::toText(text, &out, report) : LevelText::toJson(text, &out, report);
    for (const LevelFinding& f : report.findings())
        std::fprintf(stderr, "%s: %s: %s%s\n", input.c_str(),
                     f.severity == FindingSeverity::Error ? "error" : "warning",
                     f.path.empty() ? "" : (f.path + ": ").c_str(), f.message.c_str());
    if (!ok) return 1;
    if (argc == 4) {
        std::string why;
        if (!writeFile(argv[3], out, &why)) {
            std::fprintf(stderr, "glimmerby-leveltext: %s: %s\n", argv[3], why.c_str());
            return 1;
        }
    } else {
        std::cout << out;
    }
    return 0;
}
