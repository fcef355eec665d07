// Where the art builder puts what it makes: picture files under resource names
// ("match/images/board/wall_3.png") and sprite sheets (docs/sprite-sheet-format.md)
// whose frames carry the resource names the game asks for.
#pragma once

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

// Frames packed in rows into one page; each frame keeps its full size (no trimming).
class Sheet {
public:
    void add(const std::string& name, const Canvas& canvas);
    bool has(const std::string& name) const { return frames_.count(name) != 0; }
    // The frame of that name, or null.
    const Canvas* find(const std::string& name) const {
        const auto it = frames_.find(name);
        return it == frames_.end() ? nullptr : &it->second;
    }
    // Packs the frames and writes the page and the atlas: `sheetName` is the atlas's
    // resource name ("match/images/img_candy.plist"), the page goes beside it.
    bool write(Output& out, const std::string& sheetName, int pageWidth) const;
    size_t size() const { return frames_.size(); }

private:
    std::map<std::string, Canvas> frames_;
};

}  // namespace art
