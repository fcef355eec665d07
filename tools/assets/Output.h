// Where the art builder puts what it makes: picture files under resource names
// ("match/images/board/wall_3.png") and sprite sheets (docs/sprite-sheet-format.md)
// whose frames carry the resource names the game asks for.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Canvas.h"

namespace art {

class Output {
public:
    // With `check`, nothing is written: each file is compared with what is already
    // there (pictures by their pixels), and differences are counted and reported.
    explicit Output(std::string root, bool check = false) : root_(std::move(root)), check_(check) {}

    // Writes `canvas` as the picture file of resource name `name`.
    bool picture(const std::string& name, const Canvas& canvas);
    // Writes a text file under resource name `name`.
    bool text(const std::string& name, const std::string& contents);
    const std::string& root() const { return root_; }
    int written() const { return written_; }
    int differing() const { return differing_; }

private:
    bool differs(const std::string& name, const std::string& why);
    std::string root_;
    bool check_ = false;
    int written_ = 0;
    int differing_ = 0;
};

// Frames packed in rows into pages. A frame added whole keeps its full size; one
// added trimmed keeps only the box round its visible pixels (and a transparent
// margin) and is shown at its original size through the atlas's offset.
class Sheet {
public:
    // Which page a frame goes to: "" for the sheet's own page, otherwise a word
    // that names a page of its own ("bear" puts img_candy.plist's frame in
    // img_candy_bear.png). Frames a scene never draws then never reach the GPU.
    using PageOf = std::function<std::string(const std::string& name)>;

    void add(const std::string& name, const Canvas& canvas);
    void addTrimmed(const std::string& name, const Canvas& canvas);
    void setPages(PageOf pageOf) { pageOf_ = std::move(pageOf); }
    bool has(const std::string& name) const { return frames_.count(name) != 0; }
    // The frame of that name (trimmed, for a trimmed one), or null.
    const Canvas* find(const std::string& name) const {
        const auto it = frames_.find(name);
        return it == frames_.end() ? nullptr : &it->second.canvas;
    }
    // Packs the frames and writes the pages and the atlas: `sheetName` is the atlas's
    // resource name ("match/images/img_candy.plist"), the pages go beside it. The
    // sheet's own page is `pageWidth` wide; a page of its own is as wide as its
    // widest frame, doubled until the page is not taller than wide (at most
    // `pageWidth`).
    bool write(Output& out, const std::string& sheetName, int pageWidth) const;
    size_t size() const { return frames_.size(); }

private:
    struct Frame {
        Canvas canvas;
        bool trimmed = false;
        int sourceWidth = 0, sourceHeight = 0;
        float offsetX = 0, offsetY = 0;  // y up, as the atlas has it
    };
    std::map<std::string, Frame> frames_;
    PageOf pageOf_;
};

}  // namespace art
