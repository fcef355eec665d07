// Layout documents: reading and caching, the node tree, the timeline and the
// checks that go with them.
//
//   1. The loader's state: readers, cached documents, the stack of documents
//      being built (to cut cycles)
//   2. Value helpers and LayoutObject
//   3. Reading a document: the JSON, the timeline
//   4. Building: nodes, common properties, embedded documents, track checks
//   5. The public entry points
#include "engine/LayoutLoader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <string_view>

#include "engine/FileUtils.h"
#include "engine/LayoutReaders.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/Timeline.h"
#include "rapidjson/document.h"
#include "rapidjson/error/en.h"

namespace engine {

// ================================================================ 1. state

namespace {

// The error texts in readDocument() spell the number 1 out, so a new value here needs those
// messages changed with it.
constexpr int kFormatVersion = 1;
// Nodes nest at most this deep in one document (the shipped ones reach 4). Every
// level costs stack in the build, in drawing and in the node's destruction; a
// deeper node is skipped and reported.
constexpr int kMaxNodeDepth = 64;
// A tree built from a document, embedded documents included, has at most this
// many nodes (the largest shipped one has 121): adding children in z order costs
// a move of the siblings each, and 800 KB of sibling nodes held the layout
// fuzzer 25 s. The nodes past the limit are left out, with one report.
constexpr int kMaxTreeNodes = 10000;
// A timeline has at most this many animations and tracks each (the shipped ones
// have up to 26 and 21): each animation's name is checked against those before
// it, here and in every timeline made from the document, and each track's node
// is looked for among its siblings; 25,000 animations held the layout fuzzer
// 18 s, and 5,000 tracks on as many nodes 2.4 s.
constexpr size_t kMaxTimelineEntries = 1000;

// A track whose keyframes have been read but whose node path has not been matched to a node yet.
// readTrack() fills these in, and checkTracks() copies the ones that resolve into
// Document::tracks.
struct CandidateTrack {
    TimelineTrack track;
    std::string jsonPath;  // of the track object, for messages
    std::string nodeText;  // the path as written
};

// One document as read from its file; shared by every tree built from it.
struct Document {
    std::string file;
    bool usable = false;
    std::string failure;  // the one line logged for an unusable document
    rapidjson::Document json;

    // Becomes true once "timeline" turns out to be an object. Faults inside it drop single entries
    // or values and leave this set.
    bool hasTimeline = false;
    // In frames: the duration as written or, if that is missing or unusable, the highest frame
    // used by an accepted keyframe or animation.
    int duration = 0;
    float speed = 1.0f;
    // Taken straight from the JSON, so that createTimeline() can tag a timeline without having a
    // root node at hand.
    int rootTag = Node::kInvalidTag;
    std::vector<AnimationInfo> animations;
    std::vector<CandidateTrack> candidates;  // checked against the first tree built
    bool tracksChecked = false;
    bool built = false;  // a tree has been built (every node fault is known)
    // Null until checkTracks() has run, so makeTimeline() must come after that for a document with
    // a timeline. The list is const because every timeline made from the document is handed the
    // same one.
    std::shared_ptr<const std::vector<TimelineTrack>> tracks;

    std::vector<std::string> messages;
    std::set<std::string> reported;

    void report(const std::string& jsonPath, const std::string& message) {
        reportLine(file + ": " + (jsonPath.empty() ? std::string("/") : jsonPath) + ": " + message);
    }
    // Insertion into the set fails for a line already seen, so a fault met again in a later build
    // is neither logged nor stored twice. The set takes its own copy first, which leaves the line
    // free to be moved into messages, where the order of discovery is kept.
    void reportLine(std::string line) {
        if (reported.insert(line).second) {
            logWarning("%s", line.c_str());
            messages.push_back(std::move(line));
        }
    }
};

// One state for the whole loader. The two tree fields count for the outermost document and
// everything embedded in it, and buildTree() resets them when it finds the building stack empty.
struct LoaderState {
    std::map<std::string, LayoutReader> readers;
    // Unusable documents stay in here too, together with their failure line, so a broken file is
    // parsed once and then answered from the cache until clearCache().
    std::map<std::string, std::shared_ptr<Document>> cache;
    std::vector<std::string> building;  // files being built, outermost first
    int treeNodes = 0;                  // nodes of the tree being built so far
    bool treeLimitReported = false;
    bool builtinsRegistered = false;
};

// The built-in readers go in on the first use of the loader. A registerType() call from elsewhere
// therefore finds them already in place, and its own reader replaces a built-in one of the same
// name.
LoaderState& state() {
    static LoaderState s;
    if (!s.builtinsRegistered) {
        s.builtinsRegistered = true;  // first: registering comes back here
        registerBuiltinLayoutReaders();
    }
    return s;
}

}  // namespace

// What a build hands down to every LayoutObject of one document.
struct LayoutBuild {
    // Shared ownership keeps the document, and the JSON values the LayoutObjects refer to, alive
    // for the whole build even if a reader clears the cache meanwhile.
    std::shared_ptr<Document> document;
    // Only checks the document: readers start nothing.
    bool checkOnly = false;
    // Keeps track of the keys read, to report the unknown ones. Only the first tree
    // of a document needs it: every later one reads the same keys of the same JSON.
    bool checkKeys = true;
    // Nodes being built above the current one.
    int depth = 0;
};

namespace {

Node* buildTree(const std::shared_ptr<Document>& doc, bool checkOnly);
Node* buildNodeBody(LayoutObject& obj, const rapidjson::Value& value, const std::string& path,
                    LayoutBuild* build);
std::shared_ptr<Document> loadDocument(const std::string& path);
Timeline* makeTimeline(const Document& doc, int tag);

// ================================================================ 2. values

std::string indexPath(const std::string& parent, const char* key, size_t index) {
    // For example "/timeline", "tracks" and 2 give "/timeline/tracks/2", and an empty parent with
    // "nodes" and 0 gives "/nodes/0".
    return parent + "/" + key + "/" + std::to_string(index);
}

// Accepts whole numbers written with a fraction part: 3.0 passes, 3.5 does not. The range test
// refuses 2147483648, one more than an int holds, so the cast in wholeNumber() is defined for
// everything let through here.
bool isWholeNumber(const rapidjson::Value& v) {
    if (v.IsInt()) return true;
    if (!v.IsNumber()) return false;
    const double d = v.GetDouble();
    return std::isfinite(d) && d == std::floor(d) && d >= INT_MIN && d <= INT_MAX;
}

// Call it only on a value that isWholeNumber() has accepted; anything else may not fit an int or
// may not be a number at all.
int wholeNumber(const rapidjson::Value& v) {
    return v.IsInt() ? v.GetInt() : static_cast<int>(v.GetDouble());
}

// The length has to match exactly: [1, 2, 3] is refused where two numbers are wanted, instead of
// its tail being dropped.
bool isNumberArray(const rapidjson::Value& v, unsigned count) {
    if (!v.IsArray() || v.Size() != count) return false;
    for (unsigned i = 0; i < count; ++i)
        if (!v[i].IsNumber() || !std::isfinite(v[i].GetDouble())) return false;
    return true;
}

// The whole-number test stands first in the condition because wholeNumber() relies on it. What
// passes fits a uint8_t without loss: 255 and 255.0 do, 256 and -1 do not.
bool isByteArray(const rapidjson::Value& v, unsigned count) {
    if (!v.IsArray() || v.Size() != count) return false;
    for (unsigned i = 0; i < count; ++i)
        if (!isWholeNumber(v[i]) || wholeNumber(v[i]) < 0 || wholeNumber(v[i]) > 255) return false;
    return true;
}

}  // namespace

// The JSON value is referred to, not copied, and the build is shared by all LayoutObjects of one
// document, so both must outlive this object. Sharing it is what lets the depth and the flags
// carry from a node to its children.
LayoutObject::LayoutObject(const rapidjson::Value& value, std::string jsonPath, LayoutBuild* build)
    : value_(value), jsonPath_(std::move(jsonPath)), build_(build) {}

const std::string& LayoutObject::getFile() const { return build_->document->file; }

// A null key stands for the object itself. In "/nodes/0", the key "size" gives "/nodes/0/size".
// The document's root has an empty path, which Document::report() prints as "/".
std::string LayoutObject::pathOf(const char* key) const { return key ? jsonPath_ + "/" + key : jsonPath_; }

void LayoutObject::report(const char* key, const std::string& message) {
    build_->document->report(pathOf(key), message);
}

bool LayoutObject::isCheckOnly() const { return build_->checkOnly; }

void LayoutObject::reportLine(const std::string& line) { build_->document->reportLine(line); }

// An adder function takes precedence over a container node, and the node itself receives the child
// when neither is set.
void LayoutObject::addChild(Node* node, Node* child) {
    if (childAdder_) {
        childAdder_(child);
    } else {
        (childContainer_ ? childContainer_ : node)->addChild(child);
    }
}

// Whatever reads a key without going through member() has to call this itself, or
// reportUnknownKeys() will call a valid key unknown. It does nothing on later builds of a
// document, where keys are no longer checked.
void LayoutObject::markUsed(const char* key) {
    if (!build_->checkKeys) return;
    if (std::find(used_.begin(), used_.end(), key) == used_.end()) used_.emplace_back(key);
}

// Does not mark the key as used. A key holding null counts as present, so it later fails the type
// check instead of being treated as missing.
bool LayoutObject::has(const char* key) const { return value_.IsObject() && value_.HasMember(key); }

// Marks the key even when it is absent, which does no harm since unknown keys are looked for among
// those present. FindMember() is used because rapidjson's operator[] must not be given a missing
// key.
const rapidjson::Value* LayoutObject::member(const char* key) {
    markUsed(key);
    if (!value_.IsObject()) return nullptr;
    auto it = value_.FindMember(key);
    return it == value_.MemberEnd() ? nullptr : &it->value;
}

// The getters below share this contract: false means absent (silent) or unfit (reported), and in
// both cases *out keeps its old value, so a default set by the caller stands. The length is passed
// along so that a text with a zero character inside is not cut short.
bool LayoutObject::getString(const char* key, std::string* out) {
    const rapidjson::Value* v = member(key);
    if (!v) return false;
    if (!v->IsString()) {
        report(key, "expected a text");
        return false;
    }
    out->assign(v->GetString(), v->GetStringLength());
    return true;
}

// Presence is tested first because getString() says nothing about a missing key. Either way there
// is one message: "missing" here or the wrong type there.
bool LayoutObject::requireString(const char* key, std::string* out) {
    if (!has(key)) {
        markUsed(key);
        report(key, "missing");
        return false;
    }
    return getString(key, out);
}

bool LayoutObject::getFloat(const char* key, float* out) {
    const rapidjson::Value* v = member(key);
    if (!v) return false;
    if (!v->IsNumber() || !std::isfinite(v->GetDouble())) {
        report(key, "expected a number");
        return false;
    }
    *out = static_cast<float>(v->GetDouble());
    return true;
}

// 5.0 is accepted and read as 5; 5.5 is reported.
bool LayoutObject::getInt(const char* key, int* out) {
    const rapidjson::Value* v = member(key);
    if (!v) return false;
    if (!isWholeNumber(*v)) {
        report(key, "expected a whole number");
        return false;
    }
    *out = wholeNumber(*v);
    return true;
}

bool LayoutObject::getBool(const char* key, bool* out) {
    const rapidjson::Value* v = member(key);
    if (!v) return false;
    if (!v->IsBool()) {
        report(key, "expected true or false");
        return false;
    }
    *out = v->GetBool();
    return true;
}

bool LayoutObject::getVec2(const char* key, Vec2* out) {
    const rapidjson::Value* v = member(key);
    if (!v) return false;
    if (!isNumberArray(*v, 2)) {
        report(key, "expected [x, y]");
        return false;
    }
    *out = Vec2(static_cast<float>((*v)[0].GetDouble()), static_cast<float>((*v)[1].GetDouble()));
    return true;
}

// Zero is allowed. The sign tests may call GetDouble() because isNumberArray() has already
// established two numbers by then.
bool LayoutObject::getSize(const char* key, Size* out) {
    const rapidjson::Value* v = member(key);
    if (!v) return false;
    if (!isNumberArray(*v, 2) || (*v)[0].GetDouble() < 0 || (*v)[1].GetDouble() < 0) {
        report(key, "expected [width, height], neither negative");
        return false;
    }
    *out = Size(static_cast<float>((*v)[0].GetDouble()), static_cast<float>((*v)[1].GetDouble()));
    return true;
}

bool LayoutObject::getColor(const char* key, Color3B* out) {
    const rapidjson::Value* v = member(key);
    if (!v) return false;
    if (!isByteArray(*v, 3)) {
        report(key, "expected [r, g, b], whole numbers 0 to 255");
        return false;
    }
    *out = Color3B(static_cast<uint8_t>(wholeNumber((*v)[0])), static_cast<uint8_t>(wholeNumber((*v)[1])),
                   static_cast<uint8_t>(wholeNumber((*v)[2])));
    return true;
}

bool LayoutObject::getOpacity(const char* key, uint8_t* out) {
    const rapidjson::Value* v = member(key);
    if (!v) return false;
    if (!isWholeNumber(*v) || wholeNumber(*v) < 0 || wholeNumber(*v) > 255) {
        report(key, "expected a whole number from 0 to 255");
        return false;
    }
    *out = static_cast<uint8_t>(wholeNumber(*v));
    return true;
}

// Has to run after the last read of this object, since a key not marked by then is reported. It
// looks at this object's own keys; the objects inside are checked by LayoutObjects of their own.
void LayoutObject::reportUnknownKeys() {
    if (!build_->checkKeys || !value_.IsObject()) return;
    for (auto it = value_.MemberBegin(); it != value_.MemberEnd(); ++it) {
        const std::string key(it->name.GetString(), it->name.GetStringLength());
        if (key == "comment") continue;  // designers' notes
        if (std::find(used_.begin(), used_.end(), key) == used_.end())
            build_->document->report(jsonPath_ + "/" + key, "unknown property; ignored");
    }
}

// buildNodeBody() calls this last, so the callback sees the node with its common properties
// applied and its children added.
void LayoutObject::finish(Node* node) {
    if (whenBuilt_) whenBuilt_(node);
}

// ================================================================ 3. reading

namespace {

// Reads the numbers or text of one keyframe value; false when the value does not
// fit the property (reported).
bool readKeyframeValue(LayoutObject& key, TimelineProperty property, TimelineKeyframe* out) {
    const char* kValue = "value";
    // The value is taken from the JSON directly below, as its expected type depends on the
    // property, so the key has to be marked by hand.
    key.markUsed(kValue);
    if (!key.has(kValue)) {
        key.report(kValue, "missing");
        return false;
    }
    const rapidjson::Value& v = key.getValue()[kValue];
    switch (property) {
        case TimelineProperty::Position:
        case TimelineProperty::Scale:
        case TimelineProperty::Anchor:
            if (!isNumberArray(v, 2)) {
                key.report(kValue, property == TimelineProperty::Scale ? "expected [scaleX, scaleY]"
                                                                       : "expected [x, y]");
                return false;
            }
            // Numbers go into value[] from slot 0 on: x then y here, r, g, b for a colour, one
            // slot for a single number. Names of pictures and events go into text instead.
            out->value[0] = static_cast<float>(v[0].GetDouble());
            out->value[1] = static_cast<float>(v[1].GetDouble());
            return true;
        case TimelineProperty::Color:
            if (!isByteArray(v, 3)) {
                key.report(kValue, "expected [r, g, b], whole numbers 0 to 255");
                return false;
            }
            for (unsigned c = 0; c < 3; ++c) out->value[c] = static_cast<float>(wholeNumber(v[c]));
            return true;
        case TimelineProperty::Opacity:
            if (!isWholeNumber(v) || wholeNumber(v) < 0 || wholeNumber(v) > 255) {
                key.report(kValue, "expected a whole number from 0 to 255");
                return false;
            }
            out->value[0] = static_cast<float>(wholeNumber(v));
            return true;
        case TimelineProperty::Visible:
            if (!v.IsBool()) {
                key.report(kValue, "expected true or false");
                return false;
            }
            // Stored as a number like the rest: 1 for visible, 0 for hidden.
            out->value[0] = v.GetBool() ? 1.0f : 0.0f;
            return true;
        case TimelineProperty::ZOrder:
            if (!isWholeNumber(v)) {
                key.report(kValue, "expected a whole number");
                return false;
            }
            out->value[0] = static_cast<float>(wholeNumber(v));
            return true;
        case TimelineProperty::Picture:
        case TimelineProperty::Event:
            if (!v.IsString() || v.GetStringLength() == 0) {
                key.report(kValue, property == TimelineProperty::Event ? "expected the event's name (a text)"
                                                                       : "expected a picture name (a text)");
                return false;
            }
            out->text.assign(v.GetString(), v.GetStringLength());
            return true;
        case TimelineProperty::PositionX:
        case TimelineProperty::PositionY:
        case TimelineProperty::ScaleX:
        case TimelineProperty::ScaleY:
        case TimelineProperty::Rotation:
            if (!v.IsNumber() || !std::isfinite(v.GetDouble())) {
                key.report(kValue, "expected a number");
                return false;
            }
            out->value[0] = static_cast<float>(v.GetDouble());
            return true;
    }
    // A property without a case above ends here and loses its keyframes without a message about
    // the value, so a new TimelineProperty needs a case of its own.
    return false;
}

// Splits "panel/title" into names; false for empty names ("a//b", "/a").
bool splitNodePath(const std::string& text, std::vector<std::string>* out) {
    // An empty text is valid and gives no names, which checkTracks() takes as the root itself.
    // "panel/title" gives two names. "a/" fails because the part after the last slash is empty. On
    // failure the list may hold the names found so far.
    out->clear();
    if (text.empty()) return true;
    size_t start = 0;
    while (true) {
        const size_t slash = text.find('/', start);
        const std::string part =
            text.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty()) return false;
        out->push_back(part);
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

// `duration` is -1 while unknown: bounds are then checked by the caller.
void readTrack(LayoutObject& obj, int duration, std::vector<CandidateTrack>* out, int* lastFrameUsed) {
    CandidateTrack candidate;
    candidate.jsonPath = obj.getJsonPath();
    std::string propertyName;
    // Both are read before either is judged, so a track lacking both gets both reports in one
    // pass.
    const bool hasNode = obj.requireString("node", &candidate.nodeText);
    const bool hasProperty = obj.requireString("property", &propertyName);
    if (hasNode && !splitNodePath(candidate.nodeText, &candidate.track.nodePath)) {
        obj.report("node", "\"" + candidate.nodeText +
                               "\" is not a node path (names joined by \"/\"); track skipped");
        return;
    }
    if (hasProperty && !timelinePropertyFromName(propertyName, &candidate.track.property)) {
        obj.report("property", "unknown property \"" + propertyName + "\"; track skipped");
        return;
    }
    // Marked ahead of the unknown-key check because the array is then read directly from the JSON.
    obj.markUsed("keyframes");
    obj.reportUnknownKeys();
    const rapidjson::Value& v = obj.getValue();
    if (!v.HasMember("keyframes") || !v["keyframes"].IsArray()) {
        obj.report("keyframes", v.HasMember("keyframes") ? "expected an array of keyframes" : "missing");
        return;
    }
    // Without a property the type of the values is not known, so the keyframes are left unread.
    // Waiting until here still lets a missing or wrong "keyframes" be reported.
    if (!hasNode || !hasProperty) return;
    const rapidjson::Value& keys = v["keyframes"];
    // Starting at -1 lets frame 0 through the "comes after" test below. Only kept keyframes move
    // it, so the frames 0, 10, 10, 5, 20 leave 0, 10, 20: strictly rising and without duplicates.
    int previous = -1;
    for (unsigned i = 0; i < keys.Size(); ++i) {
        const std::string keyPath = indexPath(obj.getJsonPath(), "keyframes", i);
        LayoutObject key(keys[i], keyPath, obj.getBuild());
        if (!keys[i].IsObject()) {
            key.report(nullptr, "expected a keyframe {\"frame\": ..., \"value\": ...}; skipped");
            continue;
        }
        TimelineKeyframe k;
        key.markUsed("value");  // read below, or not at all when the frame is unusable
        key.markUsed("easing");
        if (!key.has("frame")) {
            key.markUsed("frame");
            key.report("frame", "missing; keyframe skipped");
            key.reportUnknownKeys();
            continue;
        }
        if (!key.getInt("frame", &k.frame)) {
            key.reportUnknownKeys();
            continue;
        }
        // Value and easing are read before the frame is judged, so a keyframe with several faults
        // has them reported together. An unknown easing does not cost the keyframe; an unfit value
        // does.
        bool ok = readKeyframeValue(key, candidate.track.property, &k);
        std::string easing;
        if (key.getString("easing", &easing) && !easingFromName(easing, &k.easing))
            key.report("easing", "unknown easing \"" + easing + "\"; linear used");
        key.reportUnknownKeys();
        if (!ok) continue;
        // The last frame is included: with a duration of 60, frame 60 is kept and 61 is skipped.
        // While the duration is unknown (-1) only negative frames are refused here, and the
        // highest kept one feeds lastFrameUsed.
        if (k.frame < 0 || (duration >= 0 && k.frame > duration)) {
            key.report("frame", "frame " + std::to_string(k.frame) + " is outside the timeline (0 to " +
                                    std::to_string(duration) + "); keyframe skipped");
            continue;
        }
        if (k.frame <= previous) {
            key.report("frame", "frame " + std::to_string(k.frame) +
                                    " does not come after the previous keyframe (" +
                                    std::to_string(previous) + "); keyframe skipped");
            continue;
        }
        previous = k.frame;
        *lastFrameUsed = std::max(*lastFrameUsed, k.frame);
        candidate.track.keyframes.push_back(std::move(k));
    }
    // Also catches an empty array. A track that gets past this has at least one keyframe.
    if (candidate.track.keyframes.empty()) {
        obj.report("keyframes", "no usable keyframe; track skipped");
        return;
    }
    out->push_back(std::move(candidate));
}

// Gathers the faults of all three fields in ok before giving up, then checks the range and the
// name. An animation counts towards lastFrameUsed only once accepted, so a skipped one cannot
// lengthen the timeline.
void readAnimation(LayoutObject& obj, int duration, Document* doc, int* lastFrameUsed) {
    AnimationInfo info;
    bool ok = obj.requireString("name", &info.name);
    if (ok && info.name.empty()) {
        obj.report("name", "an animation needs a name; skipped");
        ok = false;
    }
    // getInt() is silent about a missing key, so absence is reported here.
    for (const char* key : {"start", "end"}) {
        if (!obj.has(key)) {
            obj.markUsed(key);
            obj.report(key, "missing");
            ok = false;
        }
    }
    // getInt() stands on the left so that it runs even when ok is already false. The other way
    // round && would skip the call, leaving a wrong type unreported and the key unmarked, to be
    // called unknown just below.
    ok = obj.getInt("start", &info.startIndex) && ok;
    ok = obj.getInt("end", &info.endIndex) && ok;
    obj.reportUnknownKeys();
    if (!ok) return;
    const std::string range = std::to_string(info.startIndex) + " to " + std::to_string(info.endIndex);
    // Start and end may be equal, which makes an animation of a single frame.
    if (info.startIndex < 0 || info.endIndex < info.startIndex) {
        obj.report(nullptr, "\"" + info.name + "\": frames " + range + " are not a range; animation skipped");
        return;
    }
    // The end is inclusive: with a duration of 120, "0 to 120" fits and "0 to 121" does not.
    if (duration >= 0 && info.endIndex > duration) {
        obj.report("end", "\"" + info.name + "\": frames " + range + " run past the end of the timeline (" +
                              std::to_string(duration) + "); animation skipped");
        return;
    }
    // Names are compared with accepted animations, so one skipped for a bad range does not block
    // its name for a later entry. Past this loop the names in the list are unique.
    for (const AnimationInfo& a : doc->animations) {
        if (a.name == info.name) {
            obj.report("name", "a second animation \"" + info.name + "\"; skipped (the first one is kept)");
            return;
        }
    }
    *lastFrameUsed = std::max(*lastFrameUsed, info.endIndex);
    doc->animations.push_back(std::move(info));
}

void readTimeline(const std::shared_ptr<Document>& doc) {
    auto it = doc->json.FindMember("timeline");
    if (it == doc->json.MemberEnd()) return;
    // The key check keeps its default of true: a timeline is read once, when its document is
    // loaded, so this is where its unknown keys get reported.
    LayoutBuild build{doc, true};
    LayoutObject obj(it->value, "/timeline", &build);
    if (!it->value.IsObject()) {
        obj.report(nullptr, "expected a timeline object; the document has no timeline");
        return;
    }
    doc->hasTimeline = true;
    // The value is compared and reported but not stored: a document saying 30 is still read in
    // 60ths of a second, not rescaled.
    int fps = kTimelineFps;
    if (obj.getInt("fps", &fps) && fps != kTimelineFps)
        obj.report("fps", "timelines run at 60 frames per second; frames are taken as 60ths of a second");
    // -1 stands for unknown from here on. A missing, wrongly typed or negative duration all end up
    // as -1 and are settled after the lists have been read.
    int duration = -1;
    if (!obj.has("duration")) {
        obj.markUsed("duration");
        obj.report("duration", "missing; taken as the last frame used");
    } else if (obj.getInt("duration", &duration) && duration < 0) {
        obj.report("duration",
                   "expected a whole number of frames, not negative; taken as the last frame used");
        duration = -1;
    }
    float speed = 1.0f;
    // Zero or a negative speed leaves the document's default of 1 in place.
    if (obj.getFloat("speed", &speed)) {
        if (speed > 0.0f) {
            doc->speed = speed;
        } else {
            obj.report("speed", "expected a speed above 0; 1 used");
        }
    }
    int lastFrameUsed = 0;
    // Both lists raise the same lastFrameUsed. Without a duration, an animation ending at 90 and a
    // last keyframe at 120 give a timeline of 120 frames.
    for (const char* list : {"animations", "tracks"}) {
        obj.markUsed(list);
        auto m = it->value.FindMember(list);
        if (m == it->value.MemberEnd()) continue;
        if (!m->value.IsArray()) {
            obj.report(list, "expected an array; ignored");
            continue;
        }
        for (unsigned i = 0; i < m->value.Size(); ++i) {
            LayoutObject entry(m->value[i], indexPath("/timeline", list, i), &build);
            const bool animations = std::string_view(list) == "animations";
            // Counts the entries kept so far, not the position in the array, so skipped ones do
            // not use up the limit. It is tested before an entry is read: once 1000 are kept, the
            // next one is reported and the loop ends.
            if ((animations ? doc->animations.size() : doc->candidates.size()) >= kMaxTimelineEntries) {
                entry.report(nullptr, "more than " + std::to_string(kMaxTimelineEntries) + " " + list +
                                          "; this one and the rest are left out");
                break;
            }
            if (!m->value[i].IsObject()) {
                entry.report(nullptr, "expected an object; skipped");
            } else if (animations) {
                readAnimation(entry, duration, doc.get(), &lastFrameUsed);
            } else {
                readTrack(entry, duration, &doc->candidates, &lastFrameUsed);
            }
        }
    }
    obj.reportUnknownKeys();
    doc->duration = duration >= 0 ? duration : lastFrameUsed;
}

// Faults that make the whole document unusable set failure and return with usable still false;
// milder ones are left to report(). The failure line is not logged here, because the caller
// decides whether it goes to the log or into an embedding document's report.
void readDocument(const std::shared_ptr<Document>& doc, const std::string& text) {
    Document& d = *doc;
    // Iterative, so that a document nested deep is refused instead of running the stack out.
    d.json.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (d.json.HasParseError()) {
        const size_t offset = d.json.GetErrorOffset();
        const size_t line = 1 + static_cast<size_t>(std::count(
                                    text.begin(), text.begin() + std::min(offset, text.size()), '\n'));
        d.failure = d.file + ": line " + std::to_string(line) + ": not valid JSON (" +
                    rapidjson::GetParseError_En(d.json.GetParseError()) + ")";
        return;
    }
    // Comes before the lookups below because FindMember() may only be called on an object.
    if (!d.json.IsObject()) {
        d.failure = d.file + ": /: expected a layout document (a JSON object)";
        return;
    }
    auto version = d.json.FindMember("version");
    if (version == d.json.MemberEnd()) {
        d.failure = d.file + ": /version: missing (this game reads layout version 1)";
        return;
    }
    if (!isWholeNumber(version->value) || wholeNumber(version->value) != kFormatVersion) {
        d.failure = d.file + ": /version: expected 1 (this game reads layout version 1)";
        return;
    }
    // Missing nodes are fine and give a root without children. Refusing anything but an array here
    // lets buildTree() index the value without testing it again.
    auto nodes = d.json.FindMember("nodes");
    if (nodes != d.json.MemberEnd() && !nodes->value.IsArray()) {
        d.failure = d.file + ": /nodes: expected an array of nodes";
        return;
    }
    auto tag = d.json.FindMember("tag");
    // A tag of the wrong type is passed over in silence here, since buildTree() reads the same key
    // and reports it.
    if (tag != d.json.MemberEnd() && isWholeNumber(tag->value)) d.rootTag = wholeNumber(tag->value);
    // Set before the timeline is read: whatever is wrong in there, the nodes can still be built.
    d.usable = true;
    readTimeline(doc);
}

// Null means the file could not be read. A file that was read but is broken comes back as a
// document with usable false, so callers have to test both, as usableDocument() does.
std::shared_ptr<Document> loadDocument(const std::string& path) {
    LoaderState& s = state();
    auto it = s.cache.find(path);
    if (it != s.cache.end()) return it->second;
    std::string text;
    // Not kept: it may appear later (after clearCache(), which has the file lookups forgotten too).
    if (!FileUtils::getInstance()->getContents(path, &text)) return nullptr;
    auto doc = std::make_shared<Document>();
    doc->file = path;
    s.cache[path] = doc;
    readDocument(doc, text);
    return doc;
}

// ================================================================ 4. building

void applyCommon(LayoutObject& obj, Node* n) {
    // Runs after the type's reader, so what the document states replaces what the reader has set,
    // such as a size. A key that is absent or unfit leaves the reader's value alone.
    std::string name;
    if (obj.getString("name", &name)) n->setName(name);
    int i = 0;
    if (obj.getInt("tag", &i)) n->setTag(i);
    Size size;
    if (obj.getSize("size", &size)) n->setContentSize(size);
    Vec2 v;
    if (obj.getVec2("anchor", &v)) n->setAnchorPoint(v);
    if (obj.getVec2("position", &v)) n->setPosition(v);
    // Takes one number for both axes or a pair, which none of the getters covers, so the value is
    // read directly and marked by hand: 2 scales both axes by 2, [2, 1] only the width.
    if (obj.has("scale")) {
        obj.markUsed("scale");
        const rapidjson::Value& s = obj.getValue()["scale"];
        if (s.IsNumber() && std::isfinite(s.GetDouble())) {
            n->setScale(static_cast<float>(s.GetDouble()));
        } else if (isNumberArray(s, 2)) {
            n->setScale(static_cast<float>(s[0].GetDouble()), static_cast<float>(s[1].GetDouble()));
        } else {
            obj.report("scale", "expected a number or [scaleX, scaleY]");
        }
    }
    float f = 0.0f;
    if (obj.getFloat("rotation", &f)) n->setRotation(f);
    // Set before the caller adds the node to its parent, so the z order is known when the node
    // takes its place among the siblings.
    if (obj.getInt("z", &i)) n->setLocalZOrder(i);
    bool b = true;
    if (obj.getBool("visible", &b)) n->setVisible(b);
    uint8_t opacity = 255;
    if (obj.getOpacity("opacity", &opacity)) n->setOpacity(opacity);
    Color3B color;
    if (obj.getColor("color", &color)) n->setColor(color);
    if (obj.getBool("cascadeOpacity", &b)) n->setCascadeOpacityEnabled(b);
    if (obj.getBool("cascadeColor", &b)) n->setCascadeColorEnabled(b);
}

Node* buildNode(const rapidjson::Value& value, const std::string& path, LayoutBuild* build) {
    LayoutObject obj(value, path, build);
    if (!value.IsObject()) {
        obj.report(nullptr, "expected a node (a JSON object); skipped");
        return nullptr;
    }
    // Top-level nodes arrive with depth 0, so the depths 0 to 63 are built and the 65th level is
    // refused. The depth is counted per document; an embedded one starts again at 0.
    if (build->depth >= kMaxNodeDepth) {
        obj.report(nullptr, "nodes nest deeper than " + std::to_string(kMaxNodeDepth) + "; skipped");
        return nullptr;
    }
    LoaderState& s = state();
    // Unlike the depth, this count runs on through embedded documents. The root that buildTree()
    // makes for each document is not included in it.
    if (s.treeNodes >= kMaxTreeNodes) {
        if (!s.treeLimitReported) {
            obj.report(nullptr, "more than " + std::to_string(kMaxTreeNodes) +
                                    " nodes in one tree; this one and the rest are left out");
        }
        s.treeLimitReported = true;
        return nullptr;
    }
    ++s.treeNodes;
    // Raised for the children alone and lowered again afterwards, so siblings all see the same
    // depth. The node count is not lowered, as it measures the whole tree.
    ++build->depth;
    Node* n = buildNodeBody(obj, value, path, build);
    --build->depth;
    return n;
}

// The order matters: the reader creates the node, the common properties go on top, the children
// follow, then unknown keys are reported once everyone has read theirs, and finish() closes. The
// result is not null, even for an unknown type.
Node* buildNodeBody(LayoutObject& obj, const rapidjson::Value& value, const std::string& path,
                    LayoutBuild* build) {
    std::string type = "Node";
    if (!obj.has("type")) {
        obj.markUsed("type");
        obj.report("type", "missing; built as a plain Node");
    } else if (!obj.getString("type", &type)) {
        type = "Node";
    }
    LoaderState& s = state();
    auto reader = s.readers.find(type);
    if (reader == s.readers.end()) {
        obj.report("type", "unknown node type \"" + type + "\"; built as a plain Node");
        reader = s.readers.find("Node");
    }
    // Adding another type would leave the map's iterator valid, but registering this same name
    // again would assign over the function while it runs.
    const LayoutReader read = reader->second;  // a reader may register others
    Node* n = read ? read(obj) : nullptr;
    // A reader may return null, or be empty itself. A plain node takes its place so that the
    // properties and children still have somewhere to go.
    if (!n) n = Node::create();
    applyCommon(obj, n);
    obj.markUsed("children");
    auto children = value.FindMember("children");
    if (children != value.MemberEnd()) {
        if (!children->value.IsArray()) {
            obj.report("children", "expected an array of nodes");
        } else {
            for (unsigned i = 0; i < children->value.Size(); ++i) {
                if (Node* child = buildNode(children->value[i], indexPath(path, "children", i), build))
                    obj.addChild(n, child);
            }
        }
    }
    obj.reportUnknownKeys();
    obj.finish(n);
    return n;
}

// Names the place where a search stopped: for panel/title/icon, a count of 2 gives "panel/title"
// in quotes, and 0 gives the root.
std::string describeNodePath(const std::vector<std::string>& names, size_t count) {
    if (count == 0) return "the root";
    std::string s = "\"";
    for (size_t i = 0; i < count; ++i) s += (i ? "/" : "") + names[i];
    return s + "\"";
}

// Keeps the tracks whose node path names exactly one node of the tree.
void checkTracks(Document& doc, Node* root) {
    auto tracks = std::make_shared<std::vector<TimelineTrack>>();
    for (CandidateTrack& c : doc.candidates) {
        // Walks down one name at a time from the root. With no names the loop does not run, and
        // the track is kept for the root.
        const std::vector<std::string>& names = c.track.nodePath;
        Node* at = root;
        bool ok = true;
        for (size_t i = 0; i < names.size() && ok; ++i) {
            int count = 0;
            Node* found = nullptr;
            // Goes through all children instead of stopping at the first match, because a second
            // one of the same name makes the path ambiguous and costs the track.
            for (Node* child : at->getChildren()) {
                if (child->getName() != names[i]) continue;
                if (++count == 1) found = child;
            }
            if (count == 0) {
                doc.report(c.jsonPath + "/node",
                           "no node \"" + c.nodeText + "\" in the document (nothing named \"" + names[i] +
                               "\" under " + describeNodePath(names, i) + "); track skipped");
                ok = false;
            } else if (count > 1) {
                doc.report(c.jsonPath + "/node", std::to_string(count) + " nodes named \"" + names[i] +
                                                     "\" under " + describeNodePath(names, i) +
                                                     "; a track needs one: track skipped");
                ok = false;
            }
            // May be null after a failure, but ok is false then and ends the loop before it is
            // used.
            at = found;
        }
        if (ok) tracks->push_back(c.track);
    }
    doc.tracks = std::move(tracks);
    doc.tracksChecked = true;
}

Node* buildTree(const std::shared_ptr<Document>& doc, bool checkOnly) {
    // The last flag has unknown keys looked for in the first build of a document only.
    LayoutBuild build{doc, checkOnly, !doc->built};
    LoaderState& s = state();
    // An embedded document finds the outer file on the stack and keeps counting, so the node limit
    // covers the whole tree. This depends on each push below being matched by the pop.
    if (s.building.empty()) {  // the outermost document: a new tree
        s.treeNodes = 0;
        s.treeLimitReported = false;
    }
    s.building.push_back(doc->file);
    LayoutObject obj(doc->json, "", &build);
    // These are handled outside this LayoutObject, by readDocument(), readTimeline() and the loop
    // below, and would otherwise be reported as unknown.
    for (const char* key : {"version", "nodes", "timeline"}) obj.markUsed(key);
    Node* root = Node::create();
    std::string name;
    if (obj.getString("name", &name)) root->setName(name);
    int tag = Node::kInvalidTag;
    if (obj.getInt("tag", &tag)) root->setTag(tag);
    Size size;
    if (obj.getSize("size", &size)) root->setContentSize(size);
    auto nodes = doc->json.FindMember("nodes");
    if (nodes != doc->json.MemberEnd()) {
        for (unsigned i = 0; i < nodes->value.Size(); ++i)
            if (Node* child = buildNode(nodes->value[i], indexPath("", "nodes", i), &build))
                root->addChild(child);
    }
    obj.reportUnknownKeys();
    s.building.pop_back();
    // From here on later builds skip the key check, and validate() can answer from the stored
    // messages.
    doc->built = true;
    // One check is enough, since later trees come from the same JSON. It needs the finished tree,
    // as a track may point at any node in it.
    if (doc->hasTimeline && !doc->tracksChecked) checkTracks(*doc, root);
    return root;
}

// Expects checkTracks() to have run, which buildTree() sees to. The tag is that of the document's
// root, so that the node and its timeline carry the same one.
Timeline* makeTimeline(const Document& doc, int tag) {
    Timeline* t = Timeline::create();
    t->setDuration(doc.duration);
    t->setTimeSpeed(doc.speed);
    for (const AnimationInfo& a : doc.animations) t->addAnimationInfo(a);
    t->setTracks(doc.tracks);
    t->setTag(tag);
    return t;
}

// The document ready to build from, or null with the one line to log.
std::shared_ptr<Document> usableDocument(const std::string& path, std::string* failure) {
    std::shared_ptr<Document> doc = loadDocument(path);
    if (!doc) {
        *failure = path + ": cannot read the layout document";
        return nullptr;
    }
    if (!doc->usable) {
        *failure = doc->failure;
        return nullptr;
    }
    return doc;
}

}  // namespace

Node* LayoutObject::buildNode(const char* key) {
    const rapidjson::Value* v = member(key);
    if (!v) return nullptr;
    // The engine:: prefix is needed, because the plain name would find this member function.
    // Passing the same build on continues the depth count. The node is returned without being
    // added anywhere.
    return engine::buildNode(*v, pathOf(key), build_);
}

Node* LayoutObject::buildDocument(const char* key, Timeline** timeline) {
    // Cleared first so that every early return below leaves the caller with a null timeline.
    if (timeline) *timeline = nullptr;
    std::string path;
    if (!requireString(key, &path)) return nullptr;
    LoaderState& s = state();
    // Looks at the files being built right now, not at all those used, so one document may be
    // embedded twice side by side. Paths are compared as text.
    if (std::find(s.building.begin(), s.building.end(), path) != s.building.end()) {
        std::string chain;
        // The chain starts where the loop does. With main, a and b on the stack and a asked for
        // again, the message shows a -> b -> a and leaves main out.
        auto first = std::find(s.building.begin(), s.building.end(), path);
        for (auto it = first; it != s.building.end(); ++it) chain += *it + " -> ";
        report(key, "\"" + path + "\" would include itself (" + chain + path + "); left empty");
        return nullptr;
    }
    std::string failure;
    std::shared_ptr<Document> doc = usableDocument(path, &failure);
    if (!doc) {
        // Reported at the key of the embedding document, so validating that one shows the failure.
        // Faults inside a usable embedded document go to that document's own messages.
        report(key, "cannot use the embedded document (" + failure + "); left empty");
        return nullptr;
    }
    Node* n = buildTree(doc, build_->checkOnly);
    // Has to follow buildTree(), which checks the tracks and gives the root its tag.
    if (timeline && doc->hasTimeline) *timeline = makeTimeline(*doc, n->getTag());
    return n;
}

// ================================================================ 5. entry points

Node* LayoutLoader::createNode(const std::string& path) { return createNodeWithTimeline(path, nullptr); }

Node* LayoutLoader::createNodeWithTimeline(const std::string& path, Timeline** timeline) {
    if (timeline) *timeline = nullptr;
    std::string failure;
    std::shared_ptr<Document> doc = usableDocument(path, &failure);
    if (!doc) {
        logWarning("%s", failure.c_str());
        return nullptr;
    }
    Node* root = buildTree(doc, false);
    if (timeline && doc->hasTimeline) *timeline = makeTimeline(*doc, root->getTag());
    return root;
}

// The timeline stays null with a placeholder, as createNodeWithTimeline() has cleared it. The path
// becomes the node's name, which shows in the tree which document failed.
Node* LayoutLoader::createNodeOrPlaceholder(const std::string& path, Timeline** timeline) {
    if (Node* root = createNodeWithTimeline(path, timeline)) return root;
    Sprite* placeholder = Sprite::createWithTexture(Texture2D::getPlaceholder());
    placeholder->setName(path);
    return placeholder;
}

Timeline* LayoutLoader::createTimeline(const std::string& path) {
    std::string failure;
    std::shared_ptr<Document> doc = usableDocument(path, &failure);
    if (!doc) {
        logWarning("%s", failure.c_str());
        return nullptr;
    }
    // A document without a timeline is not a fault, so this null comes without a log line, unlike
    // the one above.
    if (!doc->hasTimeline) return nullptr;
    if (!doc->tracksChecked) buildTree(doc, true);  // the tree is only looked at; the pool frees it
    // The tag comes from the JSON because there may be no tree here. It matches the root's: both
    // take a whole number and otherwise keep kInvalidTag.
    return makeTimeline(*doc, doc->rootTag);
}

// An unusable document gives its one failure line. Otherwise the list holds what loading and the
// first build have found, in that order; if a tree exists already, no second build is needed.
std::vector<std::string> LayoutLoader::validate(const std::string& path) {
    std::string failure;
    std::shared_ptr<Document> doc = usableDocument(path, &failure);
    if (!doc) return {failure};
    if (!doc->built) buildTree(doc, true);
    return doc->messages;
}

void LayoutLoader::registerType(const std::string& typeName, LayoutReader reader) {
    // Replaces a reader already registered under the name. Nodes built before keep what the old
    // one made.
    state().readers[typeName] = std::move(reader);
}

bool LayoutLoader::isTypeRegistered(const std::string& typeName) {
    return state().readers.count(typeName) != 0;
}

void LayoutLoader::clearCache() {
    // Builds under way and timelines already made hold their own shared pointers and are not
    // affected. The record of reported lines goes with the documents, so a fault still in a file
    // is logged again after the next load. The registered readers stay.
    state().cache.clear();
    FileUtils::getInstance()->clearLookupCache();
}

}  // namespace engine
