// Layout documents: the screens, dialogs and effects of the game, written in our
// own JSON format (docs/layout-format.md) under names ending in ".csb".
//
// A document is a tree of nodes and an optional timeline. The loader reads a
// document once and keeps it by its resource path; every createNode() builds a
// fresh node tree from it and every createTimeline() a fresh timeline. Each node
// type has one reader, registered by its type name ("Sprite", "Label", ...).
//
// Faults are reported through the log, one line each, naming the file and the
// JSON path ("match/scene/GameScene.csb: /nodes/3/children/0/position: expected
// [x, y]"), once per document. A document that cannot be read or is not a layout
// document at all gives null; a fault inside a document skips only the piece it
// is in (a property, a node's own type, a keyframe, a track, an animation), so
// that a typo never takes a screen down.
//
// Ownership: the nodes and timelines handed out are autoreleased, like every
// create(). Embedded documents ("ProjectNode") run their own timeline on their
// node from the moment they are built, so a tree that holds one is released by
// cleanup() (removeFromParent does it) or by leaving a scene, like any node that
// runs actions.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Types.h"
#include "rapidjson/fwd.h"

namespace engine {

class Node;
class Timeline;
struct LayoutBuild;

// One node's JSON object as its type's reader sees it. The getters read an
// optional key: false (and *out untouched) when the key is absent, and when its
// value has the wrong type, which is then reported. Every key a reader (or the
// loader, for the common properties) did not read is reported as unknown.
class LayoutObject {
public:
    LayoutObject(const rapidjson::Value& value, std::string jsonPath, LayoutBuild* build);

    // The document's resource path and the JSON path of this object ("/nodes/3").
    const std::string& getFile() const;
    const std::string& getJsonPath() const { return jsonPath_; }

    bool has(const char* key) const;
    bool getString(const char* key, std::string* out);
    bool getFloat(const char* key, float* out);
    bool getInt(const char* key, int* out);
    bool getBool(const char* key, bool* out);
    bool getVec2(const char* key, Vec2* out);        // [x, y]
    bool getSize(const char* key, Size* out);        // [width, height], neither negative
    bool getColor(const char* key, Color3B* out);    // [r, g, b], 0..255 each
    bool getOpacity(const char* key, uint8_t* out);  // a whole number 0..255
    // As getString, and a missing key is reported too.
    bool requireString(const char* key, std::string* out);

    // Builds the node description under `key` (an object, e.g. a clipping
    // stencil) with its children, like a child node; null when absent (no report)
    // or unusable (reported).
    Node* buildNode(const char* key);
    // Builds the document named by the text at `key` (required) as part of this
    // one: an embedded document. A document that would include itself, directly
    // or through others, is cut there and reported; so is one that cannot be
    // loaded. *timeline receives the document's timeline, not started (null when
    // it has none).
    Node* buildDocument(const char* key, Timeline** timeline);

    // Children of this node are added here instead of to the node itself (the
    // inner container of a scroll view, say).
    void setChildContainer(Node* container) { childContainer_ = container; }
    Node* getChildContainer() const { return childContainer_; }
    // Children of this node are handed to `add` instead (a list that lays out its
    // items); takes precedence over the child container.
    void setChildAdder(std::function<void(Node* child)> add) { childAdder_ = std::move(add); }
    // Runs once the node has its common properties and its children.
    void whenBuilt(std::function<void(Node*)> callback) { whenBuilt_ = std::move(callback); }

    // True while the loader only checks the document (validate(), or a timeline
    // made before any tree): readers then start nothing that outlives the tree,
    // such as actions.
    bool isCheckOnly() const;

    // Reports a fault at `key` of this object (null: at the object itself).
    void report(const char* key, const std::string& message);
    // Reports a whole line that already names the file and the JSON path (from a
    // parser of an embedded description).
    void reportLine(const std::string& line);
    // Takes a key as read (so it is not reported as unknown).
    void markUsed(const char* key);

    // ---- used by the loader
    const rapidjson::Value& getValue() const { return value_; }
    LayoutBuild* getBuild() const { return build_; }
    void reportUnknownKeys();
    void addChild(Node* node, Node* child);
    void finish(Node* node);

private:
    const rapidjson::Value* member(const char* key);
    std::string pathOf(const char* key) const;

    const rapidjson::Value& value_;
    std::string jsonPath_;
    LayoutBuild* build_;
    std::vector<std::string> used_;
    Node* childContainer_ = nullptr;
    std::function<void(Node*)> childAdder_;
    std::function<void(Node*)> whenBuilt_;
};

// Creates the node of one type from its JSON object; null when it cannot (it
// reports why), and the loader puts a plain node in its place.
using LayoutReader = std::function<Node*(LayoutObject& object)>;

class LayoutLoader {
public:
    // A fresh node tree of the document, or null (and one log line naming the
    // file) when the document is missing or is not a usable layout document.
    static Node* createNode(const std::string& path);
    // A fresh timeline of the document, not started, or null when the document has
    // none (or cannot be loaded). Its tag is the tag of the document's root node,
    // so that Timeline::findOnNode(root) finds it once it runs on the root.
    static Timeline* createTimeline(const std::string& path);
    // Both; *timeline may be null afterwards. `timeline` itself may be null.
    static Node* createNodeWithTimeline(const std::string& path, Timeline** timeline);
    // As createNodeWithTimeline, but a document that cannot be used gives the
    // placeholder checker (a Sprite named after the path) instead of null, after
    // the same one log line: a screen whose layout is missing shows the hole and
    // goes on.
    static Node* createNodeOrPlaceholder(const std::string& path, Timeline** timeline = nullptr);

    // Every fault of the document, one line each, as logged; a single line when
    // it cannot be loaded at all. Empty for a clean document. For tools and tests.
    static std::vector<std::string> validate(const std::string& path);

    // The reader of a node type; a later registration of the same name replaces
    // the earlier one.
    static void registerType(const std::string& typeName, LayoutReader reader);
    static bool isTypeRegistered(const std::string& typeName);

    // Forgets every document read so far and the file lookups behind them
    // (FileUtils::clearLookupCache): content changed on disk; tests.
    static void clearCache();
};

}  // namespace engine
