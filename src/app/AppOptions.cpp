#include "app/AppOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace app {

namespace {

constexpr int kMaxSide = 8192;  // pixels; larger pictures are surely a typo

bool parseInt(const std::string& text, int* out) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return false;
    *out = value;
    return true;
}

bool parseSize(const std::string& text, int* w, int* h) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    int pw = 0, ph = 0;
    if (!parseInt(text.substr(0, x), &pw) || !parseInt(text.substr(x + 1), &ph)) return false;
    if (pw < 1 || ph < 1 || pw > kMaxSide || ph > kMaxSide) return false;
    *w = pw;
    *h = ph;
    return true;
}

bool endsWithPng(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
}

}  // namespace

bool parseAppOptions(int argc, const char* const* argv, AppOptions* out, std::string* error) {
    AppOptions o;
    bool sizeGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string* v) {
            if (i + 1 >= argc) {
                *error = arg + " needs a value";
                return false;
            }
            *v = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--gallery") {
            o.gallery = true;
        } else if (arg == "--software") {
            o.software = true;
        } else if (arg == "--no-vsync") {
            o.vsync = false;
        } else if (arg == "--frames") {
            if (!value(&v)) return false;
            if (!parseInt(v, &o.frames) || o.frames < 1) {
                *error = "--frames wants a whole number of at least 1, not '" + v + "'";
                return false;
            }
        } else if (arg == "--screenshot") {
            if (!value(&o.screenshot)) return false;
            if (!endsWithPng(o.screenshot)) {
                *error =
                    "--screenshot writes PNG files: give a name ending in .png, not '" + o.screenshot + "'";
                return false;
            }
        } else if (arg == "--size") {
            if (!value(&v)) return false;
            if (!parseSize(v, &o.width, &o.height)) {
                *error = "--size wants WIDTHxHEIGHT in pixels (1 to 8192), not '" + v + "'";
                return false;
            }
            sizeGiven = true;
        } else if (arg == "--settings") {
            if (!value(&o.settings)) return false;
        } else if (arg == "--assets") {
            if (!value(&o.assets)) return false;
        } else {
            *error = "unknown option '" + arg + "'";
            return false;
        }
    }
    if (o.help) {
        *out = o;
        return true;
    }
    if (o.headless && o.frames == 0) {
        *error = "--headless needs --frames N (how many steps to draw)";
        return false;
    }
    if (o.headless && !sizeGiven) {
        o.width = 1280;
        o.height = 720;
    }
    *out = o;
    return true;
}

const char* appUsage() {
    return "usage: glimmerby [options]\n"
           "  --gallery            the developer gallery of every node type, easing and action\n"
           "  --headless           no display: draw offscreen, steps back to back (needs --frames)\n"
           "  --frames N           run N steps of 1/60 s, then stop\n"
           "  --screenshot F.png   write the last frame drawn to F.png\n"
           "  --size WxH           window size, or picture size when headless (default 960x480;\n"
           "                       1280x720 headless)\n"
           "  --software           draw with SDL's software renderer instead of OpenGL ES 2\n"
           "  --no-vsync           do not wait for the display\n"
           "  --settings PATH      the settings file (default: the per-user Glimmerby folder;\n"
           "                       headless runs keep settings in memory)\n"
           "  --assets DIR         where the game's resources are\n"
           "  --help               this text\n";
}

}  // namespace app
