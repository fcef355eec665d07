// The element pictures an artist draws: SVG files under content/elements/,
// rendered by librsvg's rsvg-convert into frames of the element sheet
// (content/elements/README.md names the files and the frames they make).
//
// A file `<stem>.svg` makes the frame match/images/candy/elem/<stem>.png at the
// size its width and height give; a file under candy/ makes the frame of its
// path under match/images/candy/ (candy/balloon_1.svg: match/images/candy/balloon_1.png). A file
// `<stem>_N.svg` is drawn in candy colour 1 and makes the seven frames <stem>_1.png … <stem>_7.png: for
// colour k the tones of colour 1 are swapped for those of colour k and the mark `#gem1` for `#gemk` (the
// seven gem marks of content/elements/gems.svg), so every colour keeps its gem's shape as well as its hue.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <png.h>

#include "Art.h"

extern char** environ;

namespace art {

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string hex(const Rgba& c) {
    char buf[8];
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    return buf;
}

std::string lower(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// Replaces every occurrence of `from` (compared without case) by `to`.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    const std::string low = lower(text), key = lower(from);
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    for (size_t hit = low.find(key); hit != std::string::npos; hit = low.find(key, at)) {
        out.append(text, at, hit - at).append(to);
        at = hit + key.size();
    }
    out.append(text, at, std::string::npos);
    text = std::move(out);
}

// The seven gem marks, each an SVG element with id "gemK", out of gems.svg.
std::vector<std::string> gemMarks(const std::string& gems) {
    std::vector<std::string> marks(8);
    const std::regex element(R"re(<(path|circle|polygon|rect)\b[^>]*\bid="gem([1-7])"[^>]*/>)re");
    for (auto it = std::sregex_iterator(gems.begin(), gems.end(), element); it != std::sregex_iterator();
         ++it)
        marks[static_cast<size_t>(std::stoi((*it)[2]))] = (*it)[0];
    return marks;
}

// The picture of candy colour `colour` from the drawing in colour 1.
std::string recoloured(std::string svg, int colour, const std::vector<std::string>& marks) {
    if (colour == 1) return svg;
    for (const PaletteTone& tone : paletteTones())
        replaceAll(svg, hex(tone.of(1)), "\x01" + hex(tone.of(colour)).substr(1));
    replaceAll(svg, "\x01", "#");
    const std::string id = "gem" + std::to_string(colour);
    replaceAll(svg, "\"#gem1\"", "\"#" + id + "\"");
    const size_t end = svg.rfind("</svg>");
    if (end != std::string::npos && !marks[static_cast<size_t>(colour)].empty())
        svg.insert(end, "<defs>" + marks[static_cast<size_t>(colour)] + "</defs>\n");
    return svg;
}

// A drawing `<stem>_N.svg`, made in the seven candy colours.
bool inColours(const fs::path& source) {
    const std::string stem = source.stem().string();
    return stem.size() > 2 && stem.compare(stem.size() - 2, 2, "_N") == 0;
}

bool readPng(const fs::path& file, Canvas* out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> px(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) return false;
    Canvas c(static_cast<int>(image.width), static_cast<int>(image.height));
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const unsigned char* p = &px[(static_cast<size_t>(y) * c.width() + x) * 4];
            c.set(x, y, rgb(p[0], p[1], p[2], p[3] / 255.0f));
        }
    *out = std::move(c);
    return true;
}

struct Job {
    std::string frame;  // the frame's name
    fs::path svg, png;  // what rsvg-convert reads and writes
    pid_t pid = -1;
};

bool start(Job& job, const std::string& program) {
    std::vector<std::string> args = {program,    "--format",       "png",
                                     "--output", job.png.string(), job.svg.string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return posix_spawnp(&job.pid, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
}

bool finish(Job& job) {
    int status = 0;
    if (job.pid < 0 || waitpid(job.pid, &status, 0) != job.pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

const std::vector<PaletteTone>& paletteTones() {
    static const std::vector<PaletteTone> tones = {
        {"light", 1.3f, 0}, {"base", 1.0f, 0}, {"shade", 0.78f, 0}, {"rim", 0.45f, 0}, {"pale", 1.0f, 0.55f},
    };
    return tones;
}

Rgba PaletteTone::of(int colour) const {
    const Rgba c = scaled(candyColour(colour), k);
    return white > 0 ? mix(c, rgb(255, 255, 255), white) : c;
}

std::string rsvgProgram() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const fs::path candidate = fs::path(dir.empty() ? "." : dir) / "rsvg-convert";
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

SvgResult drawSvgElements(Sheet& sheet, const std::string& contentDir) {
    const fs::path dir = fs::path(contentDir) / "elements";
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        std::fprintf(stderr, "glimmerby-assets: no folder %s with the element drawings\n", dir.c_str());
        return SvgResult::Failed;
    }
    const std::vector<std::string> marks = gemMarks(readFile(dir / "gems.svg"));
    std::vector<fs::path> sources;
    for (const auto& entry : fs::recursive_directory_iterator(dir, ec))
        if (entry.path().extension() == ".svg" && entry.path() != dir / "gems.svg")
            sources.push_back(entry.path());
    std::sort(sources.begin(), sources.end());

    // A drawing in the seven colours must carry its gem's mark and colour 1's
    // tones: without them its colours would differ in hue alone, or not at all.
    bool sound =
        marks.size() == 8 && std::all_of(marks.begin() + 1, marks.end(), [](auto& m) { return !m.empty(); });
    if (!sound)
        std::fprintf(stderr, "glimmerby-assets: %s lacks one of the marks gem1 ... gem7\n",
                     (dir / "gems.svg").c_str());
    for (const fs::path& source : sources) {
        if (!inColours(source)) continue;
        const std::string svg = lower(readFile(source));
        if (svg.find("\"#gem1\"") == std::string::npos) {
            std::fprintf(stderr,
                         "glimmerby-assets: %s shows no gem mark (#gem1): a drawing in the seven colours "
                         "carries its colour's shape too\n",
                         source.c_str());
            sound = false;
        }
        const auto& tones = paletteTones();
        if (std::none_of(tones.begin(), tones.end(), [&svg](const PaletteTone& t) {
                return svg.find(hex(t.of(1))) != std::string::npos;
            })) {
            std::fprintf(stderr,
                         "glimmerby-assets: %s uses none of colour 1's tones, so its seven colours would all "
                         "look the same\n",
                         source.c_str());
            sound = false;
        }
    }
    if (!sound) return SvgResult::Failed;
    const std::string program = rsvgProgram();
    if (program.empty()) {
        std::fprintf(stderr,
                     "glimmerby-assets: rsvg-convert not found; it draws the element pictures from %s "
                     "(scripts/bootstrap.sh --art installs it)\n",
                     dir.c_str());
        return SvgResult::NoRenderer;
    }
    const fs::path scratch = fs::temp_directory_path() / ("glimmerby-assets-" + std::to_string(getpid()));
    fs::create_directories(scratch, ec);
    std::vector<Job> jobs;
    for (const fs::path& source : sources) {
        const std::string stem = source.stem().string();
        const fs::path rel = source.lexically_relative(dir).parent_path();
        std::string folder = "match/images/candy/elem/";
        if (!rel.empty() && *rel.begin() == "candy")
            folder = "match/images/" + rel.generic_string() + "/";
        else if (!rel.empty())
            folder += rel.generic_string() + "/";
        // Scratch files are named after their frames, which are unique.
        auto scratchFile = [&scratch](std::string frame, const char* ext) {
            std::replace(frame.begin(), frame.end(), '/', '_');
            return scratch / (frame + ext);
        };
        if (!inColours(source)) {
            const std::string frame = folder + stem + ".png";
            jobs.push_back({frame, source, scratchFile(frame, "")});
            continue;
        }
        const std::string base = stem.substr(0, stem.size() - 1), svg = readFile(source);
        for (int colour = 1; colour <= 7; ++colour) {
            const std::string frame = folder + base + std::to_string(colour) + ".png";
            Job job{frame, scratchFile(frame, ".svg"), scratchFile(frame, "")};
            std::ofstream(job.svg, std::ios::binary) << recoloured(svg, colour, marks);
            jobs.push_back(job);
        }
    }

    // A few renderers at a time: each picture is small, the start-up is most of it.
    bool ok = true;
    constexpr size_t kAtOnce = 8;
    for (size_t first = 0; first < jobs.size(); first += kAtOnce) {
        const size_t last = std::min(jobs.size(), first + kAtOnce);
        for (size_t i = first; i < last; ++i)
            if (!start(jobs[i], program)) jobs[i].pid = -1;
        for (size_t i = first; i < last; ++i) {
            Canvas picture(1, 1);
            if (!finish(jobs[i]) || !readPng(jobs[i].png, &picture)) {
                std::fprintf(stderr, "glimmerby-assets: rsvg-convert could not draw %s\n",
                             jobs[i].svg.c_str());
                ok = false;
                continue;
            }
            sheet.add(jobs[i].frame, picture);
        }
    }
    fs::remove_all(scratch, ec);
    return ok ? SvgResult::Drawn : SvgResult::Failed;
}

}  // namespace art
