/*
 * Compares or writes the art builder's files, and packs named frames into page pictures with a
 * JSON atlas that says where each frame lies. A sheet first collects its frames in a map, then
 * groups them by page, packs and paints each page, and hands pages and atlas to the output object.
 * In check mode that object reads the files already there instead of writing. A difference is only
 * counted, so the run can go on to report others, while a failed write returns false and stops the
 * sheet.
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

// An existing folder is no error here. The error code keeps a failure from throwing, so the
// callers can pass it on as false.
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

// Returns true although something differs: callers return this result, and false would end the
// check at the first difference. The verdict comes from differing() at the end.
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
        // The format has to be set before the size is taken and the read finished: libpng converts
        // to it, whatever the file's own format, so the bytes compare with the canvas's RGBA8.
        image.format = PNG_FORMAT_RGBA;
        std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
        const bool read = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
        // Width and height are compared too, as equal bytes do not prove equal pictures: a blank 2
        // by 8 one has the same bytes as a blank 4 by 4 one.
        if (!read || static_cast<int>(image.width) != canvas.width() ||
            static_cast<int>(image.height) != canvas.height() || pixels != canvas.bytes())
            return differs(name, "differs from its drawing");
        // In a check this counts the files that match, not files written.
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
        // Binary mode keeps line ends as they are, so the comparison is byte for byte. A missing
        // file leaves the stream failed and counts as a difference.
        std::ifstream in(file, std::ios::binary);
        std::stringstream there;
        there << in.rdbuf();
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

void Sheet::add(const std::string& name, const Canvas& canvas) {
    // A second frame of the same name replaces the first.
    frames_.insert_or_assign(name, Frame{canvas, false, canvas.width(), canvas.height(), 0, 0});
}

void Sheet::addTrimmed(const std::string& name, const Canvas& canvas) {
    // Two transparent pixels kept round the visible ones: bilinear sampling at the
    // edge of the kept box then reads only what the whole picture had there.
    constexpr int kMargin = 2;
    // The box starts inside out, so the first visible pixel sets all four sides; x1 still at -1
    // means there was none.
    int x0 = canvas.width(), y0 = canvas.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.at(x, y).a > 0) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    // The margin below still widens this to 3 by 3 where the picture is large enough.
    if (x1 < 0) x0 = y0 = x1 = y1 = 0;  // nothing visible: keep one pixel
    x0 = std::max(0, x0 - kMargin);
    y0 = std::max(0, y0 - kMargin);
    x1 = std::min(canvas.width() - 1, x1 + kMargin);
    y1 = std::min(canvas.height() - 1, y1 + kMargin);
    // Both ends are included, hence the + 1. In a picture 100 pixels square with visible pixels
    // from 10 to 29 both ways, the box runs from 8 to 31 and is 24 wide; the offsets become 8 + 12
    // - 50 = -30 and 50 - (8 + 12) = 30.
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    Canvas kept(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) kept.set(x, y, canvas.at(x0 + x, y0 + y));
    // The atlas's offset: the kept box's centre from the picture's centre, y up.
    const float offsetX = static_cast<float>(x0) + w / 2.0f - canvas.width() / 2.0f;
    const float offsetY = canvas.height() / 2.0f - (static_cast<float>(y0) + h / 2.0f);
    frames_.insert_or_assign(name, Frame{kept, true, canvas.width(), canvas.height(), offsetX, offsetY});
}

namespace {

std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

}  // namespace

bool Sheet::write(Output& out, const std::string& sheetName, int pageWidth) const {
    constexpr int kPad = 2;  // transparent pixels between frames, so sampling never bleeds
    struct Place {
        const std::string* name;
        const Frame* frame;
        int x = 0, y = 0;
    };
    // Frames by page, the sheet's own page ("") first.
    std::map<std::string, std::vector<Place>> pages;
    for (const auto& [name, frame] : frames_)
        pages[pageOf_ ? pageOf_(name) : std::string()].push_back({&name, &frame});
    pages[""];  // the atlas names it even when every frame has a page of its own

    // Packs one page's frames in rows `width` wide; the height of the page.
    auto pack = [](std::vector<Place>& places, int width) {
        // With width 64, two frames of 30 by 20 do not share a row: the second would need 34 + 30
        // + 2 = 66, so it moves to y 24 and the page is 46 high. A frame must be at least 4 pixels
        // narrower than the page, since a new row is no wider.
        int x = kPad, y = kPad, rowHeight = 0;
        for (Place& p : places) {
            const Canvas& c = p.frame->canvas;
            if (x + c.width() + kPad > width) {
                x = kPad;
                y += rowHeight + kPad;
                rowHeight = 0;
            }
            p.x = x;
            p.y = y;
            x += c.width() + kPad;
            rowHeight = std::max(rowHeight, c.height());
        }
        return y + rowHeight + kPad;
    };
    std::vector<std::pair<std::string, const Place*>> atlas;  // page file, place
    // The atlas keeps pointers to the places in these lists, so they live outside the loop and
    // must not be resized or reordered once their page is done.
    std::vector<std::vector<Place>> packed;
    packed.reserve(pages.size());
    for (auto& [word, list] : pages) {
        std::vector<Place>& places = packed.emplace_back(std::move(list));
        // Tallest first, then by name, so the page comes out the same on every run.
        std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
            // Equal heights keep the map's name order, which is why the sort is a stable one.
            return a.frame->canvas.height() > b.frame->canvas.height();
        });
        int width = pageWidth;
        if (!word.empty()) {
            int widest = 0;
            for (const Place& p : places) widest = std::max(widest, p.frame->canvas.width());
            // Four frames of 60 by 60 start at width 64 and stack 250 high; at 128 they stand two
            // by two, 126 high, and the doubling ends.
            width = std::min(pageWidth, widest + 2 * kPad);
            while (width < pageWidth && pack(places, width) > width) width = std::min(pageWidth, 2 * width);
        }
        // Needed even after the loop above, which does not pack once the full page width is
        // reached. These positions are the final ones.
        const int height = pack(places, width);
        Canvas page(width, height);
        for (const Place& p : places) {
            const Canvas& c = p.frame->canvas;
            page.draw(c, p.x, p.y);
            // Repeat the outermost pixels once round the frame: a scaled sprite samples
            // a little past its edge, and pieces that meet edge to edge then show no seam.
            const int w = c.width(), h = c.height();
            for (int i = -1; i <= w; ++i)
                for (int j = -1; j <= h; ++j) {
                    if (i >= 0 && i < w && j >= 0 && j < h) continue;
                    // Each frame uses one pixel of the gap of two, so neighbours' borders touch
                    // but never overwrite each other.
                    page.set(p.x + i, p.y + j, c.at(std::clamp(i, 0, w - 1), std::clamp(j, 0, h - 1)));
                }
        }
        // "match/images/img_candy.plist" with the word "bear" gives
        // "match/images/img_candy_bear.png".
        const std::string pageName = withoutExtension(sheetName) + (word.empty() ? "" : "_" + word) + ".png";
        if (!out.picture(pageName, page)) return false;
        for (const Place& p : places)
            atlas.emplace_back(word.empty() ? std::string() : baseName(pageName), &p);
    }

    std::sort(atlas.begin(), atlas.end(),
              [](const auto& a, const auto& b) { return *a.second->name < *b.second->name; });
    std::string json = "{\n  \"version\": 1,\n  \"page\": \"" +
                       baseName(withoutExtension(sheetName) + ".png") + "\",\n  \"frames\": {\n";
    for (size_t i = 0; i < atlas.size(); ++i) {
        const Place& p = *atlas[i].second;
        const Frame& f = *p.frame;
        // Names go in unescaped, so they must hold no quotes or backslashes.
        json += "    \"" + *p.name + "\": {\"rect\": [" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                ", " + std::to_string(f.canvas.width()) + ", " + std::to_string(f.canvas.height()) + "]";
        if (f.trimmed)
            json += ", \"offset\": [" + number(f.offsetX) + ", " + number(f.offsetY) +
                    "], \"sourceSize\": [" + std::to_string(f.sourceWidth) + ", " +
                    std::to_string(f.sourceHeight) + "]";
        // A frame without this key is on the page named at the top of the atlas.
        if (!atlas[i].first.empty()) json += ", \"page\": \"" + atlas[i].first + "\"";
        json += std::string("}") + (i + 1 < atlas.size() ? ",\n" : "\n");
    }
    json += "  }\n}\n";
    return out.text(sheetName, json);
}

}  // namespace art
