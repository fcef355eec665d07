/*
 * Turns one JSON node description into a live engine node, with one reader per type name, each
 * registered with the loader by that name. A reader pulls its optional keys through the
 * LayoutObject getters, falls back to a default when a key is absent or unusable, and hands back
 * the new node. Faults are reported on the object and usually cost just the property they are in;
 * a null result makes the loader put a plain node in place. Position, tag and the like are not
 * read here, since the loader applies the common properties and children afterwards. Work that
 * depends on those steps is left behind as a child adder or a whenBuilt callback.
 */
#include "engine/LayoutReaders.h"

#include <algorithm>
#include <string_view>

#include "engine/ClippingNode.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/LayoutLoader.h"
#include "engine/MotionStreak.h"
#include "engine/Node.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "rapidjson/document.h"

namespace engine {

// A later registration under the same name replaces the earlier one, so a game that wants its own
// "Button" has to register it after this call. The strings are the type names that documents use;
// renaming one breaks the layouts that mention it.
void registerBuiltinLayoutReaders() {
    LayoutLoader::registerType("Node", layout_readers::readNode);
    LayoutLoader::registerType("Layer", layout_readers::readLayer);
    LayoutLoader::registerType("LayerColor", layout_readers::readLayerColor);
    LayoutLoader::registerType("ProjectNode", layout_readers::readProjectNode);
    LayoutLoader::registerType("Sprite", layout_readers::readSprite);
    LayoutLoader::registerType("Label", layout_readers::readLabel);
    LayoutLoader::registerType("ClippingNode", layout_readers::readClippingNode);
    LayoutLoader::registerType("ParticleSystem", layout_readers::readParticleSystem);
    LayoutLoader::registerType("MotionStreak", layout_readers::readMotionStreak);
    LayoutLoader::registerType("ScrollView", layout_readers::readScrollView);
    LayoutLoader::registerType("ListView", layout_readers::readListView);
    LayoutLoader::registerType("Button", layout_readers::readButton);
    LayoutLoader::registerType("LoadingBar", layout_readers::readLoadingBar);
}

namespace {

bool endsWith(std::string_view text, std::string_view tail) {
    // The size test comes first because the subtraction is unsigned and would wrap for a text
    // shorter than the tail. "main.fnt" has 8 characters, so the last 4 are compared with ".fnt".
    // Case counts: "main.FNT" does not match.
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// "blend": "alpha" (straight alpha, the default), "premultiplied" or "additive".
bool readBlend(LayoutObject& object, BlendFunc* out) {
    std::string name;
    // Returns false with *out untouched, so callers may pass an uninitialised BlendFunc as long as
    // they use it only after true.
    if (!object.getString("blend", &name)) return false;
    if (name == "alpha") {
        *out = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    } else if (name == "premultiplied") {
        *out = BlendFunc::ALPHA_PREMULTIPLIED;
    } else if (name == "additive") {
        *out = BlendFunc::ADDITIVE;
    } else {
        object.report("blend", "unknown blend \"" + name + "\" (alpha, premultiplied or additive)");
        return false;
    }
    return true;
}

// Looks the text at the key up in a table of name and value pairs. True means *out was set; on
// false it keeps what the caller put there, which is how callers supply defaults. An absent key is
// silent, a wrong type is reported by getString, and an unknown word is reported here.
template <typename Enum, size_t N>
bool readChoice(LayoutObject& object, const char* key, const std::pair<const char*, Enum> (&choices)[N],
                Enum* out) {
    std::string name;
    if (!object.getString(key, &name)) return false;
    std::string all;
    for (const auto& [text, value] : choices) {
        if (name == text) {
            *out = value;
            return true;
        }
        // Collects the names passed over so far. The list is complete only when nothing matched,
        // which is the one case that uses it: "up" for a scroll direction reports "horizontal,
        // vertical, both".
        all += std::string(all.empty() ? "" : ", ") + text;
    }
    object.report(key, "unknown value \"" + name + "\" (" + all + ")");
    return false;
}

// These tables define both the accepted words and the list shown in the fault message, so a new
// entry needs no other change in readChoice.
constexpr std::pair<const char*, ParticleSystem::PositionType> kPositionTypes[] = {
    {"free", ParticleSystem::PositionType::Free},
    {"relative", ParticleSystem::PositionType::Relative},
    {"grouped", ParticleSystem::PositionType::Grouped}};
constexpr std::pair<const char*, ScrollDirection> kDirections[] = {
    {"horizontal", ScrollDirection::Horizontal},
    {"vertical", ScrollDirection::Vertical},
    {"both", ScrollDirection::Both}};

constexpr std::pair<const char*, TextureResType> kPictureTypes[] = {{"frame", TextureResType::Plist},
                                                                    {"file", TextureResType::Local}};
constexpr std::pair<const char*, LoadingBar::Direction> kBarDirections[] = {
    {"left", LoadingBar::Direction::Left}, {"right", LoadingBar::Direction::Right}};

// Widgets name their pictures as sprite frames of the loaded sheets unless
// "pictureType" says "file".
TextureResType readPictureType(LayoutObject& object) {
    // The result of readChoice can be ignored: an absent or unknown word leaves the sprite frame
    // default in place.
    TextureResType type = TextureResType::Plist;
    (void)readChoice(object, "pictureType", kPictureTypes, &type);
    return type;
}

// The name the container of a scroll view gets, so that track paths can reach
// its items ("map/content/seg1").
constexpr const char* kScrollContentName = "content";

// What scroll views and lists share.
void readScrolling(LayoutObject& object, ScrollView* view) {
    bool b = true;
    // The variable is shared, but each setter runs only after its own getter succeeded and wrote
    // it. An absent key therefore leaves the view's own setting alone.
    if (object.getBool("bounce", &b)) view->setBounceable(b);
    if (object.getBool("touchEnabled", &b)) view->setTouchEnabled(b);
    // A container that already has a name keeps it; track paths then have to use that name
    // instead.
    if (view->getContainer()->getName().empty()) view->getContainer()->setName(kScrollContentName);
}

Size readViewSize(LayoutObject& object) {
    Size size;
    // getSize says nothing about an absent key, so the absence is reported here. A value of the
    // wrong type is left to getSize to report. In both cases the default-constructed size is
    // returned and the view is still created.
    if (!object.has("viewSize")) {
        object.markUsed("viewSize");
        object.report("viewSize", "missing; the view is empty until the game sizes it");
    }
    (void)object.getSize("viewSize", &size);
    return size;
}

constexpr std::pair<const char*, TextHAlignment> kHAlign[] = {
    {"left", TextHAlignment::Left}, {"center", TextHAlignment::Center}, {"right", TextHAlignment::Right}};
constexpr std::pair<const char*, TextVAlignment> kVAlign[] = {
    {"top", TextVAlignment::Top}, {"center", TextVAlignment::Center}, {"bottom", TextVAlignment::Bottom}};

}  // namespace

namespace layout_readers {

Node* readNode(LayoutObject& /*object*/) { return Node::create(); }

Node* readLayer(LayoutObject& /*object*/) { return Layer::create(); }

// Starts white and opaque like every other node; "color" and "opacity" tint it.
Node* readLayerColor(LayoutObject& /*object*/) { return LayerColor::create(Color4B::WHITE); }

Node* readSprite(LayoutObject& object) {
    std::string frame;
    std::string picture;
    // Both keys are read even though one is used, so that the losing one is reported as a conflict
    // and not as an unknown key.
    const bool hasFrame = object.getString("frame", &frame);
    const bool hasPicture = object.getString("picture", &picture);
    if (hasFrame && hasPicture) object.report("picture", "a sprite shows one picture: \"frame\" is used");
    Sprite* sprite = hasFrame     ? Sprite::createWithSpriteFrameName(frame)
                     : hasPicture ? Sprite::create(picture)
                                  : Sprite::create();
    if (!sprite) return nullptr;
    bool flip = false;
    if (object.getBool("flipX", &flip)) sprite->setFlippedX(flip);
    if (object.getBool("flipY", &flip)) sprite->setFlippedY(flip);
    BlendFunc blend;
    if (readBlend(object, &blend)) sprite->setBlendFunc(blend);
    return sprite;
}

// Gathers the values before creating anything, because the two factories take different sets of
// them: the system font one takes size, dimensions and both alignments at once, while the bitmap
// one takes just the horizontal alignment and needs the rest set afterwards.
Node* readLabel(LayoutObject& object) {
    std::string text;
    (void)object.getString("text", &text);
    std::string font;
    const bool hasFont = object.getString("font", &font);
    TextHAlignment h = TextHAlignment::Left;
    (void)readChoice(object, "align", kHAlign, &h);
    TextVAlignment v = TextVAlignment::Top;
    (void)readChoice(object, "valign", kVAlign, &v);
    float fontSize = Label::kDefaultFontSize;
    // getFloat has already overwritten the default when the range test runs, so a value such as -3
    // has to be put back to the default by hand.
    if (object.getFloat("fontSize", &fontSize) && fontSize <= 0.0f) {
        object.report("fontSize", "expected a size above 0");
        fontSize = Label::kDefaultFontSize;
    }
    Size dimensions;
    (void)object.getSize("dimensions", &dimensions);
    // The ending of the font name alone picks the kind of label. Without a usable "font" the label
    // is a system font one with an empty font name.
    const bool bitmap = hasFont && endsWith(font, ".fnt");
    if (bitmap && object.has("fontSize"))
        object.report("fontSize", "a bitmap font has its own size; ignored");
    Label* label = bitmap ? Label::createWithBMFont(font, text, h)
                          : Label::createWithSystemFont(text, hasFont ? font : std::string(), fontSize,
                                                        dimensions, h, v);
    if (!label) return nullptr;
    if (bitmap) {
        label->setAlignment(h, v);
        // Dimensions reach a bitmap label only with a width above 0; [200, 0] is applied, [0, 40]
        // is not.
        if (dimensions.width > 0.0f) label->setDimensions(dimensions.width, dimensions.height);
    }
    float f = 0.0f;
    // A negative width is raised to 0 without a report.
    if (object.getFloat("maxLineWidth", &f)) label->setMaxLineWidth(std::max(f, 0.0f));
    if (object.getFloat("lineSpacing", &f)) label->setLineSpacing(f);
    Color3B textColor;
    if (object.getColor("textColor", &textColor)) label->setTextColor(Color4B(textColor, 255));
    return label;
}

Node* readClippingNode(LayoutObject& object) {
    ClippingNode* clip = ClippingNode::create();
    if (!clip) return nullptr;
    // buildNode gives null both for an absent stencil and for an unusable one, which it has
    // reported itself; the clipping node is then returned without a stencil.
    if (Node* stencil = object.buildNode("stencil")) clip->setStencil(stencil);
    float threshold = 1.0f;
    if (object.getFloat("alphaThreshold", &threshold)) {
        // Both ends are accepted. Outside them the setter is skipped, so the node keeps the
        // threshold it was created with.
        if (threshold < 0.0f || threshold > 1.0f) {
            object.report("alphaThreshold", "expected a number from 0 to 1; 1 used");
        } else {
            clip->setAlphaThreshold(threshold);
        }
    }
    bool inverted = false;
    if (object.getBool("inverted", &inverted)) clip->setInverted(inverted);
    return clip;
}

// Fills a ParticleDescription from a separate file or from the inline "particles" object, with the
// file winning when both are there, and then builds the system from it. Unlike most properties, a
// description that cannot be read, parsed or accepted costs the whole node: null is returned after
// the report.
Node* readParticleSystem(LayoutObject& object) {
    std::string file;
    const bool hasFile = object.getString("file", &file);
    const bool hasInline = object.has("particles");
    // The inline object is taken through getValue() and has(), neither of which records a key as
    // read, so it is marked by hand to keep it from being reported as unknown.
    object.markUsed("particles");
    ParticleDescription description;
    std::string error;
    if (hasFile) {
        if (hasInline) object.report("particles", "a particle system has one description: \"file\" is used");
        std::string text;
        if (!FileUtils::getInstance()->getContents(file, &text)) {
            object.report("file", "cannot read the particle file \"" + file + "\"");
            return nullptr;
        }
        if (!ParticleSystem::parseDescription(text, file, &description, &error)) {
            // The parser was given the file name and returns a finished line, hence reportLine;
            // report() would put this object's path in front of it again.
            object.reportLine(error);
            return nullptr;
        }
    } else if (hasInline) {
        // Indexing is allowed only because has() found the key: rapidjson's operator[] requires
        // the member to exist. The path passed along, such as "/nodes/3/particles", lets the
        // parser's messages point into this document.
        if (!ParticleSystem::parseDescription(object.getValue()["particles"], object.getFile(),
                                              object.getJsonPath() + "/particles", &description, &error)) {
            object.reportLine(error);
            return nullptr;
        }
    } else if (!object.has("file")) {
        // Only a truly absent "file" is reported here; one of the wrong type already was, and a
        // second line would repeat it.
        object.report("file", "missing (or a \"particles\" description in its place)");
        return nullptr;
    } else {
        return nullptr;  // "file" of the wrong type, reported
    }
    (void)readChoice(object, "positionType", kPositionTypes, &description.positionType);
    // Checked after "positionType" has overridden the description's own value, so the check sees
    // exactly what create() receives.
    const std::string unusable = ParticleSystem::checkDescription(description);
    if (!unusable.empty()) {
        object.report(hasFile ? "file" : "particles", unusable);
        return nullptr;
    }
    ParticleSystem* particles = ParticleSystem::create(description);
    if (!particles) return nullptr;
    bool autoRemove = false;
    if (object.getBool("autoRemove", &autoRemove)) particles->setAutoRemoveOnFinish(autoRemove);
    return particles;
}

Node* readMotionStreak(LayoutObject& object) {
    float fade = 0.5f;
    float minSegment = 2.0f;
    float stroke = 8.0f;
    // Each of the three numbers is reset after a bad value because the getter has already replaced
    // the default. The limits differ: "minSegment" may be 0, while "fade" and "stroke" must be
    // above it.
    if (object.getFloat("fade", &fade) && fade <= 0.0f) {
        object.report("fade", "expected seconds above 0; 0.5 used");
        fade = 0.5f;
    }
    if (object.getFloat("minSegment", &minSegment) && minSegment < 0.0f) {
        object.report("minSegment", "expected points, not negative; 2 used");
        minSegment = 2.0f;
    }
    if (object.getFloat("stroke", &stroke) && stroke <= 0.0f) {
        object.report("stroke", "expected points above 0; 8 used");
        stroke = 8.0f;
    }
    std::string texture;
    MotionStreak* streak = object.getString("texture", &texture)
                               ? MotionStreak::create(fade, minSegment, stroke, Color3B::WHITE, texture)
                               : MotionStreak::create(fade, minSegment, stroke, Color3B::WHITE);
    if (!streak) return nullptr;
    BlendFunc blend;
    if (readBlend(object, &blend)) streak->setBlendFunc(blend);
    return streak;
}

Node* readScrollView(LayoutObject& object) {
    ScrollView* view = ScrollView::create(readViewSize(object));
    if (!view) return nullptr;
    ScrollDirection direction = ScrollDirection::Both;
    // The setter runs only for a recognised word, so the initial value above is never applied;
    // without the key the view keeps its own direction.
    if (readChoice(object, "direction", kDirections, &direction)) view->setDirection(direction);
    readScrolling(object, view);
    return view;
}

Node* readListView(LayoutObject& object) {
    ListView* list = ListView::create(readViewSize(object));
    if (!list) return nullptr;
    float margin = 0.0f;
    if (object.getFloat("itemsMargin", &margin)) list->setItemsMargin(margin);
    readScrolling(object, list);
    // Children go in as list items instead of through the loader's usual adding, and the adder
    // takes precedence over a child container. The lambda holds a plain pointer, so it may be used
    // only while the list is alive, as it is during the build.
    object.setChildAdder([list](Node* item) { list->pushBackCustomItem(item); });
    return list;
}

Node* readButton(LayoutObject& object) {
    std::string normal;
    std::string pressed;
    std::string disabled;
    (void)object.getString("normal", &normal);
    (void)object.getString("pressed", &pressed);
    (void)object.getString("disabled", &disabled);
    // Picture names that are absent go in as empty strings without a report. "pictureType" is read
    // once and applies to all three.
    Button* button = Button::create(normal, pressed, disabled, readPictureType(object));
    if (!button) return nullptr;
    std::string text;
    if (object.getString("titleFont", &text)) button->setTitleFontName(text);
    float size = 0.0f;
    if (object.getFloat("titleFontSize", &size)) {
        if (size > 0.0f) {
            button->setTitleFontSize(size);
        } else {
            object.report("titleFontSize", "expected a size above 0");
        }
    }
    Color3B color;
    if (object.getColor("titleColor", &color)) button->setTitleColor(color);
    if (object.getString("title", &text)) button->setTitleText(text);
    bool b = true;
    // These run in this order whatever the order of keys in the document, so an explicit "bright"
    // or "touchEnabled" is applied after "enabled".
    if (object.getBool("enabled", &b)) button->setEnabled(b);
    if (object.getBool("bright", &b)) button->setBright(b);
    if (object.getBool("touchEnabled", &b)) button->setTouchEnabled(b);
    if (object.getBool("pressedAction", &b)) button->setPressedActionEnabled(b);
    if (object.getBool("swallowTouches", &b)) button->setSwallowTouches(b);
    return button;
}

Node* readLoadingBar(LayoutObject& object) {
    std::string picture;
    (void)object.requireString("picture", &picture);
    float percent = 0.0f;
    // Both 0 and 100 are accepted. A value outside, say 120, is reported and becomes 0; it is not
    // clamped to the nearer end.
    if (object.getFloat("percent", &percent) && (percent < 0.0f || percent > 100.0f)) {
        object.report("percent", "expected a number from 0 to 100; 0 used");
        percent = 0.0f;
    }
    LoadingBar* bar = LoadingBar::create(picture, readPictureType(object), percent);
    if (!bar) return nullptr;
    LoadingBar::Direction direction = LoadingBar::Direction::Left;
    if (readChoice(object, "direction", kBarDirections, &direction)) bar->setDirection(direction);
    return bar;
}

// Builds the embedded document, then arranges for its timeline to start once the node is complete.
// The option keys are read before the early returns, so they count as known even when the document
// is unusable or has no timeline.
Node* readProjectNode(LayoutObject& object) {
    Timeline* timeline = nullptr;
    Node* node = object.buildDocument("file", &timeline);
    std::string animation;
    const bool named = object.getString("animation", &animation);
    bool loop = true;
    (void)object.getBool("loop", &loop);
    bool autoPlay = true;
    (void)object.getBool("autoPlay", &autoPlay);
    // Zero stands for "no speed given": a usable speed is above 0, so the test further down leaves
    // the document's own speed alone for an absent or rejected value.
    float speed = 0.0f;
    if (object.getFloat("speed", &speed) && speed <= 0.0f) {
        object.report("speed", "expected a speed above 0; the document's own speed used");
        speed = 0.0f;
    }
    // An empty node still gives the loader something to put this object's common properties and
    // children on.
    if (!node) return Node::create();  // reported by buildDocument
    if (!timeline) {
        if (named) object.report("animation", "the embedded document has no timeline");
        return node;
    }
    if (speed > 0.0f) timeline->setTimeSpeed(speed);
    if (named && !timeline->hasAnimation(animation)) {
        object.report("animation", "the embedded document has no animation \"" + animation +
                                       "\"; its timeline plays from frame 0");
    }
    // Leaves only after the animation name has been checked, so validation still reports a wrong
    // name, while no action is started on a tree that is about to be dropped.
    if (object.isCheckOnly()) return node;
    // Registered under the node's final tag, once the common properties are set.
    const RefPtr<Timeline> held(timeline);
    object.whenBuilt([held, animation, named, loop, autoPlay](Node* built) {
        held->setTag(built->getTag());
        // With "animation" set to "idle" and "loop" false, this plays "idle" once. A name the
        // timeline lacks falls through to playing from frame 0, as the report above announced.
        if (!autoPlay) {
            held->gotoFrameAndPause(0);
        } else if (named && held->hasAnimation(animation)) {
            held->play(animation, loop);
        } else {
            held->gotoFrameAndPlay(0, loop);
        }
        // Runs even when "autoPlay" is false: the timeline is then paused at frame 0 but attached
        // to the node, where Timeline::findOnNode can find it by the tag set above.
        built->runAction(held.get());
    });
    return node;
}

}  // namespace layout_readers
}  // namespace engine
