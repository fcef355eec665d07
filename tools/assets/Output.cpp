/*
 * Stores pictures and texts below a root folder, or in check mode compares them with the files
 * already there, and packs named frames into sprite sheets. A sheet collects its frames first;
 * writing it lays them out, draws the page and passes page and atlas to the same output object as
 * single files. That object keeps the running counts, which the caller reads once everything has
 * gone through. In check mode a difference raises a count but does not return failure, so one run
 * can report them all.
 */
#include "Output.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <png.h>

namespace art {

namespace {

// Folders that already exist are no error. The error_code overload reports failure through ec
// instead of throwing.
bool prepare(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        std::fprintf(stderr, "glimmerby-assets: cannot create %s: %s\n", file.parent_path().c_str(),
                     ec.message().c_str());
        return false;
    }
    return true;
}

std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string withoutExtension(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

}  // namespace

// Returns true so that picture and text can pass it on as their result and the caller's chain goes
// on to the next file. The failure shows only in differing().
bool Output::differs(const std::string& name, const std::string& why) {
    std::fprintf(stderr, "glimmerby-assets: %s/%s %s\n", root_.c_str(), name.c_str(), why.c_str());
    ++differing_;
    return true;
}

bool Output::picture(const std::string& name, const Canvas& canvas) {
    const std::filesystem::path file = std::filesystem::path(root_) / name;
    if (check_) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, file.c_str()))
            return differs(name, "is missing or unreadable");
        // Has to be set between the two read calls: it makes libpng convert to 8-bit RGBA, the
        // layout of Canvas::bytes(), and PNG_IMAGE_SIZE below depends on it.
        image.format = PNG_FORMAT_RGBA;
        std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
        const bool read = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
        // The sizes are compared as well because the bytes alone can't tell a 4 by 2 picture from
        // a 2 by 4 one.
        if (!read || static_cast<int>(image.width) != canvas.width() ||
            static_cast<int>(image.height) != canvas.height() || pixels != canvas.bytes())
            return differs(name, "differs from its drawing");
        // In check mode this counts the files that match.
        ++written_;
        return true;
    }
    if (!prepare(file) || !canvas.writePng(file.string())) return false;
    ++written_;
    return true;
}

bool Output::text(const std::string& name, const std::string& contents) {
    const std::filesystem::path file = std::filesystem::path(root_) / name;
    if (check_) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream there;
        there << in.rdbuf();
        // A file that could not be opened leaves the stream failed, so a missing file is reported
        // as a difference too.
        if (!in || there.str() != contents) return differs(name, "differs from what the tool writes");
        ++written_;
        return true;
    }
    if (!prepare(file)) return false;
    std::ofstream stream(file, std::ios::binary);
    stream << contents;
    if (!stream) {
        std::fprintf(stderr, "glimmerby-assets: cannot write %s\n", file.c_str());
        return false;
    }
    ++written_;
    return true;
}

// Keeps its own copy of the canvas; a second frame under the same name replaces the first.
void Sheet::add(const std::string& name, const Canvas& canvas) { frames_.insert_or_assign(name, canvas); }

// Fills rows from left to right and starts a new one when a frame and its padding no longer fit.
// With a page width of 128, frames 60 wide go to x = 2 and x = 64, and the third wraps. pageWidth
// must be at least the widest frame plus 4.
bool Sheet::write(Output& out, const std::string& sheetName, int pageWidth) const {
    constexpr int kPad = 2;  // transparent pixels between frames, so sampling never bleeds
    struct Place {
        const std::string* name;
        const Canvas* canvas;
        int x = 0, y = 0;
    };
    std::vector<Place> places;
    // The pointers lead into frames_, which stays unchanged during this call. The map yields names
    // in order, and the stable sort below keeps that order among equal heights.
    for (const auto& [name, canvas] : frames_) places.push_back({&name, &canvas});
    // Tallest first, then by name, so the page comes out the same on every run.
    std::stable_sort(places.begin(), places.end(),
                     [](const Place& a, const Place& b) { return a.canvas->height() > b.canvas->height(); });
    int x = kPad, y = kPad, rowHeight = 0;
    for (Place& p : places) {
        if (x + p.canvas->width() + kPad > pageWidth) {
            x = kPad;
            y += rowHeight + kPad;
            rowHeight = 0;
        }
        p.x = x;
        p.y = y;
        x += p.canvas->width() + kPad;
        rowHeight = std::max(rowHeight, p.canvas->height());
    }
    Canvas page(pageWidth, y + rowHeight + kPad);
    for (const Place& p : places) {
        page.draw(*p.canvas, p.x, p.y);
        // Repeat the outermost pixels once round the frame: a scaled sprite samples
        // a little past its edge, and pieces that meet edge to edge then show no seam.
        const int w = p.canvas->width(), h = p.canvas->height();
        for (int i = -1; i <= w; ++i)
            for (int j = -1; j <= h; ++j) {
                if (i >= 0 && i < w && j >= 0 && j < h) continue;
                // Clamping picks the nearest edge pixel, corners included: in a frame 10 wide, i =
                // -1 reads column 0 and i = 10 reads column 9. The ring is one pixel wide, so two
                // neighbours' rings just fit in the padding of 2.
                page.set(p.x + i, p.y + j, p.canvas->at(std::clamp(i, 0, w - 1), std::clamp(j, 0, h - 1)));
            }
    }

    const std::string pageName = withoutExtension(sheetName) + ".png";
    if (!out.picture(pageName, page)) return false;
    // The positions are fixed by now, so sorting by name only changes the order of the atlas
    // entries.
    std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return *a.name < *b.name; });
    std::string json = "{\n  \"version\": 1,\n  \"page\": \"" + baseName(pageName) + "\",\n  \"frames\": {\n";
    for (size_t i = 0; i < places.size(); ++i) {
        const Place& p = places[i];
        json += "    \"" + *p.name + "\": {\"rect\": [" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                ", " + std::to_string(p.canvas->width()) + ", " + std::to_string(p.canvas->height()) + "]}" +
                (i + 1 < places.size() ? ",\n" : "\n");
    }
    json += "  }\n}\n";
    return out.text(sheetName, json);
}

}  // namespace art
