/*
 * Turns a JSON sprite sheet into named frames and keeps them, along with a record of which sheet
 * added which names. Loading runs in three stages: the JSON becomes plain values, each page
 * picture is found and the rectangles are checked against it, and just then do the frames enter
 * the two maps. A fault in the first two stages returns false with both maps unchanged, so a
 * failed sheet can be tried again. The maps overlap on purpose: a frame's entry names its current
 * owner, and removal trusts that over the sheet's own list.
 */
#include "engine/SpriteFrameCache.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {

// The folder part of a resource path, with its trailing slash ("" for none).
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Formats a frame name as a bracketed JSON path step, so that names with dots or slashes stay
// unambiguous in messages: the name a"b becomes ["a\"b"].
std::string quoted(const std::string& name) {
    std::string out = "[\"";
    for (char c : name) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"]";
}

// Line and column (from 1) of a byte offset, for parse errors.
void lineAndColumn(const std::string& text, size_t offset, int* line, int* column) {
    *line = 1;
    *column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++*line;
            *column = 1;
        } else {
            ++*column;
        }
    }
}

// One frame as the sheet states it, with no texture yet, so that a whole sheet can be parsed and
// refused before a picture is looked up.
struct ParsedFrame {
    std::string name;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size sourceSize;
    std::string page;  // empty: the sheet's page
};

// Reads the sheet's JSON; on a fault `error` receives "<JSON path>: <what is wrong>".
class SheetReader {
public:
    bool read(const rapidjson::Value& root, std::string* pagePath, std::vector<ParsedFrame>* frames) {
        if (!root.IsObject()) return fail("$", "expected an object");
        // The version is checked ahead of the other members, so a sheet of another version is
        // reported as such and not as one with a missing or malformed member.
        const rapidjson::Value* version = member(root, "version", "$");
        if (!version) return false;
        if (!version->IsInt()) return fail("$.version", "expected an integer");
        if (version->GetInt() != SpriteFrameCache::kSheetVersion) {
            return fail("$.version", "version " + std::to_string(version->GetInt()) +
                                         " is not supported (this build reads version " +
                                         std::to_string(SpriteFrameCache::kSheetVersion) + ")");
        }
        const rapidjson::Value* page = member(root, "page", "$");
        if (!page) return false;
        if (!page->IsString() || page->GetStringLength() == 0) return fail("$.page", "expected a file name");
        *pagePath = page->GetString();
        if (pagePath->front() == '/') return fail("$.page", "must be relative to the sheet");
        const rapidjson::Value* list = member(root, "frames", "$");
        if (!list) return false;
        if (!list->IsObject()) return fail("$.frames", "expected an object of frames by name");
        // RapidJSON keeps repeated member names in an object, so duplicates have to be caught
        // here; otherwise the later frame would silently replace the earlier one in the cache.
        std::unordered_set<std::string> seen;
        for (auto it = list->MemberBegin(); it != list->MemberEnd(); ++it) {
            ParsedFrame frame;
            frame.name.assign(it->name.GetString(), it->name.GetStringLength());
            const std::string at = "$.frames" + quoted(frame.name);
            if (frame.name.empty()) return fail(at, "a frame needs a name");
            if (!seen.insert(frame.name).second) return fail(at, "frame named twice");
            if (!readFrame(it->value, at, &frame)) return false;
            frames->push_back(std::move(frame));
        }
        return true;
    }

    const std::string& error() const { return error_; }

private:
    // Returns false so that a check can record its message and leave in one statement. Callers
    // that get false or null from a helper just return, as the message is already set.
    bool fail(const std::string& path, const std::string& what) {
        error_ = path + ": " + what;
        return false;
    }

    // The pointer leads into the parsed document and is valid only as long as that document is.
    const rapidjson::Value* member(const rapidjson::Value& object, const char* key, const std::string& at) {
        auto it = object.FindMember(key);
        if (it == object.MemberEnd()) {
            fail(at, std::string("missing \"") + key + "\"");
            return nullptr;
        }
        return &it->value;
    }

    // An array of exactly n numbers.
    bool numbers(const rapidjson::Value& v, unsigned n, const std::string& at, float* out) {
        if (!v.IsArray() || v.Size() != n)
            return fail(at, "expected an array of " + std::to_string(n) + " numbers");
        for (unsigned i = 0; i < n; ++i) {
            if (!v[i].IsNumber()) return fail(at + "[" + std::to_string(i) + "]", "expected a number");
            out[i] = float(v[i].GetDouble());
        }
        return true;
    }

    // Only "rect" is required. Optional members are looked up with FindMember directly, because
    // member() would record an error for an absent one.
    bool readFrame(const rapidjson::Value& v, const std::string& at, ParsedFrame* frame) {
        if (!v.IsObject()) return fail(at, "expected an object");
        const rapidjson::Value* rect = member(v, "rect", at);
        if (!rect) return false;
        float r[4];
        if (!numbers(*rect, 4, at + ".rect", r)) return false;
        if (r[0] < 0 || r[1] < 0) return fail(at + ".rect", "x and y must not be negative");
        if (r[2] <= 0 || r[3] <= 0) return fail(at + ".rect", "width and height must be positive");
        frame->rect = {r[0], r[1], r[2], r[3]};

        if (auto it = v.FindMember("rotated"); it != v.MemberEnd()) {
            if (!it->value.IsBool()) return fail(at + ".rotated", "expected true or false");
            frame->rotated = it->value.GetBool();
        }
        if (auto it = v.FindMember("offset"); it != v.MemberEnd()) {
            float o[2];
            if (!numbers(it->value, 2, at + ".offset", o)) return false;
            frame->offset = {o[0], o[1]};
        }
        // Set before the optional member is read: a frame without "sourceSize" counts as untrimmed
        // and measures exactly its rectangle.
        frame->sourceSize = frame->rect.size;
        if (auto it = v.FindMember("sourceSize"); it != v.MemberEnd()) {
            float s[2];
            if (!numbers(it->value, 2, at + ".sourceSize", s)) return false;
            // Both sizes describe the upright picture, so nothing is swapped for a rotated frame:
            // a 40 x 20 rect needs a source of at least 40 x 20 either way.
            if (s[0] < r[2] || s[1] < r[3]) return fail(at + ".sourceSize", "smaller than the rect");
            frame->sourceSize = {s[0], s[1]};
        }
        if (auto it = v.FindMember("page"); it != v.MemberEnd()) {
            if (!it->value.IsString() || it->value.GetStringLength() == 0)
                return fail(at + ".page", "expected a file name");
            frame->page = it->value.GetString();
            if (frame->page.front() == '/') return fail(at + ".page", "must be relative to the sheet");
        }
        return true;
    }

    std::string error_;
};

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache instance;
    return &instance;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetPath) {
    // Checked before the file is read, so asking again for a loaded sheet costs one lookup. The
    // same check in addSpriteFramesWithData serves callers that bring their own JSON.
    if (isSpriteFramesWithFileLoaded(sheetPath)) return true;
    std::string json;
    if (!FileUtils::getInstance()->getContents(sheetPath, &json)) {
        logWarning("sprite sheet '%s' not found", sheetPath.c_str());
        return false;
    }
    return addSpriteFramesWithData(json, sheetPath);
}

bool SpriteFrameCache::addSpriteFramesWithData(const std::string& json, const std::string& sheetPath,
                                               std::string* error) {
    auto failed = [&](const std::string& message) {
        const std::string line = "sprite sheet '" + sheetPath + "': " + message;
        // The message goes through "%s" because it can contain names from the sheet, and a percent
        // sign in one must not be taken as a format.
        logError("%s", line.c_str());
        if (error) *error = line;
        return false;
    };
    if (isSpriteFramesWithFileLoaded(sheetPath)) return true;

    rapidjson::Document doc;
    // Iterative, so that a sheet nested deep is refused instead of running the stack out.
    doc.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (doc.HasParseError()) {
        int line = 0;
        int column = 0;
        lineAndColumn(json, doc.GetErrorOffset(), &line, &column);
        return failed("not valid JSON at line " + std::to_string(line) + ", column " +
                      std::to_string(column) + ": " + rapidjson::GetParseError_En(doc.GetParseError()));
    }
    SheetReader reader;
    std::string page;
    std::vector<ParsedFrame> parsed;
    if (!reader.read(doc, &page, &parsed)) return failed(reader.error());

    // The sheet's page and the pages frames name for themselves: each picture is
    // looked up once, and only its header is read here (its pixels wait for a draw).
    std::unordered_map<std::string, Texture2D*> pages;
    // Resolves a page name to its texture, or reports the fault under the JSON path given in `at`.
    // Results are kept by the name as written, so many frames sharing a page cost one lookup.
    auto pageTexture = [&](const std::string& name, const std::string& at, Texture2D** texture) {
        if (auto it = pages.find(name); it != pages.end()) {
            *texture = it->second;
            return true;
        }
        // Pages are found beside the sheet: "menu.png" in "ui/menu.plist" becomes "ui/menu.png".
        const std::string pagePath = folderOf(sheetPath) + name;
        if (!FileUtils::getInstance()->isFileExist(pagePath)) {
            return failed(at + ": page picture '" + pagePath + "' not found");
        }
        *texture = TextureCache::getInstance()->addImage(pagePath);
        if (!*texture) return failed(at + ": page picture '" + pagePath + "' cannot be read");
        pages[name] = *texture;
        return true;
    };
    Texture2D* texture = nullptr;
    if (!pageTexture(page, "$.page", &texture)) return false;

    // Every frame must lie inside its page; checked before anything is added.
    std::vector<Texture2D*> frameTextures;
    // Runs parallel to `parsed`: entry i is the page of frame i, which the adding loop below
    // relies on.
    frameTextures.reserve(parsed.size());
    for (const ParsedFrame& f : parsed) {
        Texture2D* own = texture;
        if (!f.page.empty() && !pageTexture(f.page, "$.frames" + quoted(f.name) + ".page", &own))
            return false;
        frameTextures.push_back(own);
        const Size pageSize = own->getContentSize();
        // A rotated frame covers its height in columns and its width in rows. A 40 x 20 rect at
        // (100, 0) on a 128 x 64 page fits when rotated (right edge 120, bottom edge 40) but not
        // upright (right edge 140). Touching the page's edge is allowed.
        const float areaW = f.rotated ? f.rect.size.height : f.rect.size.width;
        const float areaH = f.rotated ? f.rect.size.width : f.rect.size.height;
        if (f.rect.origin.x + areaW > pageSize.width || f.rect.origin.y + areaH > pageSize.height) {
            return failed("$.frames" + quoted(f.name) + ".rect: reaches outside the " +
                          std::to_string(int(pageSize.width)) + " x " + std::to_string(int(pageSize.height)) +
                          " page");
        }
    }

    // Creating this record is what marks the sheet as loaded, even one with no frames, so it must
    // come after the last check that can fail.
    std::vector<std::string>& names = sheets_[sheetPath];
    for (size_t i = 0; i < parsed.size(); ++i) {
        const ParsedFrame& f = parsed[i];
        SpriteFrame* frame = SpriteFrame::create(frameTextures[i], f.rect, f.rotated, f.offset, f.sourceSize);
        // A new name gets an empty entry here, which the null frame test below recognises. An
        // entry from addSpriteFrame has no sheet and is replaced without a warning.
        Entry& entry = frames_[f.name];
        if (entry.frame && !entry.sheet.empty() && entry.sheet != sheetPath) {
            logWarning("sprite sheet '%s': frame '%s' replaces the one of '%s'", sheetPath.c_str(),
                       f.name.c_str(), entry.sheet.c_str());
        }
        entry.frame = frame;
        entry.sheet = sheetPath;
        names.push_back(f.name);
    }
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& sheetPath) const {
    return sheets_.count(sheetPath) != 0;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& sheetPath) {
    auto sheet = sheets_.find(sheetPath);
    if (sheet == sheets_.end()) return;
    for (const std::string& name : sheet->second) {
        auto it = frames_.find(name);
        // The name may since have been removed or taken over. If sheets A and B both add "coin", B
        // last, removing A keeps B's frame; removing B then drops it, and A's does not return.
        if (it != frames_.end() && it->second.sheet == sheetPath) frames_.erase(it);
    }
    // Erased last, since the loop above reads the names out of this record.
    sheets_.erase(sheet);
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // The empty sheet name detaches the entry from any sheet that had added it, so removing that
    // sheet later leaves this frame in place.
    frames_[name] = Entry{frame, std::string()};
}

// The sheet that added the frame still counts as loaded, so adding it again does not bring the
// frame back unless the sheet is removed first.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    // Uses find, so probing for an unknown name leaves no empty entry behind.
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.frame.get();
}

void SpriteFrameCache::removeAll() {
    // Both maps must be emptied together: a sheet left on record would count as loaded, and adding
    // it again would return true without restoring its frames.
    frames_.clear();
    sheets_.clear();
}

}  // namespace engine
