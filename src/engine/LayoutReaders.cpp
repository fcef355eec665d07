#include "engine/LayoutReaders.h"

#include <algorithm>
#include <string_view>

#include "engine/Label.h"
#include "engine/LayoutLoader.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Timeline.h"

namespace engine {

void registerBuiltinLayoutReaders() {
    LayoutLoader::registerType("Node", layout_readers::readNode);
    LayoutLoader::registerType("Layer", layout_readers::readLayer);
    LayoutLoader::registerType("LayerColor", layout_readers::readLayerColor);
    LayoutLoader::registerType("ProjectNode", layout_readers::readProjectNode);
    LayoutLoader::registerType("Sprite", layout_readers::readSprite);
    LayoutLoader::registerType("Label", layout_readers::readLabel);
}

namespace {

bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// "blend": "alpha" (straight alpha, the default), "premultiplied" or "additive".
bool readBlend(LayoutObject& object, BlendFunc* out) {
    std::string name;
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
        all += std::string(all.empty() ? "" : ", ") + text;
    }
    object.report(key, "unknown value \"" + name + "\" (" + all + ")");
    return false;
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
    if (object.getFloat("fontSize", &fontSize) && fontSize <= 0.0f) {
        object.report("fontSize", "expected a size above 0");
        fontSize = Label::kDefaultFontSize;
    }
    Size dimensions;
    (void)object.getSize("dimensions", &dimensions);
    const bool bitmap = hasFont && endsWith(font, ".fnt");
    if (bitmap && object.has("fontSize"))
        object.report("fontSize", "a bitmap font has its own size; ignored");
    Label* label = bitmap ? Label::createWithBMFont(font, text, h)
                          : Label::createWithSystemFont(text, hasFont ? font : std::string(), fontSize,
                                                        dimensions, h, v);
    if (!label) return nullptr;
    if (bitmap) {
        label->setAlignment(h, v);
        if (dimensions.width > 0.0f) label->setDimensions(dimensions.width, dimensions.height);
    }
    float f = 0.0f;
    if (object.getFloat("maxLineWidth", &f)) label->setMaxLineWidth(std::max(f, 0.0f));
    if (object.getFloat("lineSpacing", &f)) label->setLineSpacing(f);
    Color3B textColor;
    if (object.getColor("textColor", &textColor)) label->setTextColor(Color4B(textColor, 255));
    return label;
}

Node* readProjectNode(LayoutObject& object) {
    Timeline* timeline = nullptr;
    Node* node = object.buildDocument("file", &timeline);
    std::string animation;
    const bool named = object.getString("animation", &animation);
    bool loop = true;
    (void)object.getBool("loop", &loop);
    bool autoPlay = true;
    (void)object.getBool("autoPlay", &autoPlay);
    float speed = 0.0f;
    if (object.getFloat("speed", &speed) && speed <= 0.0f) {
        object.report("speed", "expected a speed above 0; the document's own speed used");
        speed = 0.0f;
    }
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
    // Registered under the node's final tag, once the common properties are set.
    const RefPtr<Timeline> held(timeline);
    object.whenBuilt([held, animation, named, loop, autoPlay](Node* built) {
        held->setTag(built->getTag());
        if (!autoPlay) {
            held->gotoFrameAndPause(0);
        } else if (named && held->hasAnimation(animation)) {
            held->play(animation, loop);
        } else {
            held->gotoFrameAndPlay(0, loop);
        }
        built->runAction(held.get());
    });
    return node;
}

}  // namespace layout_readers
}  // namespace engine
