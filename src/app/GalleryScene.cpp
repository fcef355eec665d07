// Sections: panels | sprites | labels | colour layers | clipping | easing |
// actions | motion streak | particles | scroll and list | widgets | layout
// timeline | fade | the scene.
#include "app/GalleryScene.h"

#include <cmath>
#include <memory>
#include <string>

#include "app/GalleryResources.h"
#include "engine/ActionEase.h"
#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/Easing.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Label.h"
#include "engine/LayoutLoader.h"
#include "engine/MotionStreak.h"
#include "engine/ParticleSystem.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "engine/Timeline.h"
#include "engine/Transition.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "support/ScaledLayer.h"

namespace app {

namespace {

using namespace engine;

// Four panels and five gaps take 4 * 305 + 5 * 10 = 1270 of the board's 1280 points, three rows 3
// * 206 + 2 * 10 = 638. Positions inside the panels are written for this size.
constexpr float kPanelW = 305.0f;
constexpr float kPanelH = 206.0f;
constexpr float kGap = 10.0f;
const Color3B kCaption{200, 196, 235};

// Motions worked out from this total are functions of time alone, so they don't drift with the
// length of a step.
double gameTime() { return Director::getInstance()->getTotalTime(); }

// ---------------------------------------------------------------- panels

Label* text(const std::string& s, float size, const Color3B& color = kCaption) {
    Label* l = Label::createWithSystemFont(s, "", size);
    l->setTextColor(Color4B(color, 255));
    return l;
}

// A caption centred on (x, y); with a width it wraps onto lines of at most that
// many points.
void caption(Node* panel, const std::string& s, float x, float y, float width = 0.0f) {
    // A height of 0 leaves the wrapped text as tall as it needs to be. Without a width the caption
    // stays on one line and is a size larger.
    Label* l = width > 0.0f ? Label::createWithSystemFont(s, "", 12, Size(width, 0), TextHAlignment::Center)
                            : text(s, 13);
    l->setTextColor(Color4B(kCaption, 255));
    l->setPosition(x, y);
    panel->addChild(l, 5);
}

// A panel of the 4 x 3 grid, column and row counted from the top left; its
// children use panel coordinates, (0, 0) at its lower-left corner.
Node* makePanel(Node* root, int column, int row, const std::string& title) {
    Node* panel = Node::create();
    panel->setContentSize({kPanelW, kPanelH});
    // Rows count downwards while y runs upwards: row 0 starts at 670 - 206 = 464, row 2 at 32, and
    // column 3 at 10 + 3 * 315 = 955.
    panel->setPosition(kGap + column * (kPanelW + kGap), 670.0f - (row + 1) * kPanelH - row * kGap);
    // Depth -10 keeps the backdrop behind whatever the builders add at the default depth.
    panel->addChild(LayerColor::create(Color4B(42, 36, 84, 255), kPanelW, kPanelH), -10);
    Label* heading = text(title, 17, {255, 226, 120});
    heading->setAnchorPoint({0.0f, 0.5f});
    heading->setPosition(10, kPanelH - 14);
    panel->addChild(heading, 5);
    root->addChild(panel);
    return panel;
}

Sprite* frame(const std::string& name, Vec2 at, float scale = 1.0f) {
    Sprite* s = Sprite::createWithSpriteFrameName(name);
    s->setPosition(at);
    s->setScale(scale);
    return s;
}

ActionInterval* forever(ActionInterval* a) { return RepeatForever::create(a); }

// ---------------------------------------------------------------- sprites

void buildSprites(Node* panel) {
    Sprite* star = frame("gallery/star.png", {45, 100}, 0.7f);
    star->setColor({255, 200, 60});
    // A full turn ends at the angle it began with, so the repeat shows no jump.
    star->runAction(forever(RotateBy::create(4.0f, 360.0f)));
    panel->addChild(star);
    caption(panel, "tint, rotate", 45, 40, 70);

    Sprite* pulse = frame("gallery/gem_green.png", {115, 100});
    // ScaleTo aims at absolute sizes, so the pulse returns to exactly 1.0 in each round.
    pulse->runAction(forever(Sequence::create(EaseSineInOut::create(ScaleTo::create(0.6f, 1.3f)),
                                              EaseSineInOut::create(ScaleTo::create(0.6f, 1.0f)))));
    panel->addChild(pulse);
    caption(panel, "scale", 115, 40, 60);

    // Two gems, the lower one flipped both ways, that overlap and trade places in
    // the drawing order twice a second.
    Sprite* upright = frame("gallery/gem_purple.png", {175, 120}, 0.7f);
    Sprite* flipped = frame("gallery/gem_blue.png", {175, 85}, 0.7f);
    flipped->setFlippedX(true);
    flipped->setFlippedY(true);
    panel->addChild(upright, 1);
    panel->addChild(flipped, 2);
    panel->schedule(
        [panel, upright, flipped](float) {
            // Frames 0 to 29 put the upright gem at depth 3, in front of the other's fixed 2, and
            // frames 30 to 59 at 1, behind it.
            const bool front = (Director::getInstance()->getTotalFrames() / 30) % 2 == 0;
            panel->reorderChild(upright, front ? 3 : 1);
            panel->reorderChild(flipped, 2);
        },
        0.0f, "z order");
    caption(panel, "flip, z order", 180, 40, 60);

    // A picture that does not exist: the placeholder shows, one line is logged.
    Sprite* missing = Sprite::create("gallery/no-such-picture.png");
    missing->setPosition(255, 100);
    missing->setScale(0.8f);
    panel->addChild(missing);
    caption(panel, "missing file", 255, 40, 70);
}

// ---------------------------------------------------------------- labels

void buildLabels(Node* panel, bool bitmapFont) {
    Label* wrapped = Label::createWithSystemFont("System font: wrapped and centred in a box of 280 points",
                                                 "", 17, Size(280, 0), TextHAlignment::Center);
    wrapped->setPosition(152, 145);
    panel->addChild(wrapped);

    // Loading the font file is tried only when it was written; otherwise the system font shows the
    // same counting score.
    Label* score = bitmapFont ? Label::createWithBMFont("gallery/score.fnt", "Score 0")
                              : text("Score 0 (no bitmap font)", 24, {255, 220, 90});
    score->setPosition(152, 85);
    panel->addChild(score);
    // The count lives on the heap because the callback outlives this function, and a captured int
    // would be const inside the lambda.
    auto value = std::make_shared<int>(0);
    score->schedule(
        [score, value](float) {
            *value += 137;
            score->setString("Score " + std::to_string(*value));
        },
        0.1f, "count");
    caption(panel, bitmapFont ? "bitmap font" : "", 152, 58);

    Label* tinted = text("tinted by an action", 20, {255, 255, 255});
    tinted->setPosition(152, 28);
    // The last tint is where the next round starts from, so the cycle runs on without a cut.
    tinted->runAction(
        forever(Sequence::create(TintTo::create(0.8f, 255, 120, 120), TintTo::create(0.8f, 120, 255, 160),
                                 TintTo::create(0.8f, 120, 170, 255))));
    panel->addChild(tinted);
}

// ---------------------------------------------------------------- colour layers

void buildLayers(Node* panel) {
    LayerColor* parent = LayerColor::create(Color4B(255, 150, 40, 255), 120, 110);
    parent->setPosition(20, 50);
    LayerColor* child = LayerColor::create(Color4B(60, 120, 255, 255), 60, 50);
    child->setPosition(30, 30);
    parent->addChild(child);
    parent->setCascadeColorEnabled(false);  // the child keeps its blue; only opacity passes on
    parent->runAction(forever(Sequence::create(FadeTo::create(1.0f, 40), FadeTo::create(1.0f, 255))));
    panel->addChild(parent);
    caption(panel, "opacity cascades", 80, 32);

    LayerColor* tint = LayerColor::create(Color4B(255, 255, 255, 255), 120, 110);
    tint->setPosition(165, 50);
    tint->runAction(
        forever(Sequence::create(TintTo::create(0.8f, 255, 80, 80), TintTo::create(0.8f, 80, 255, 120),
                                 TintTo::create(0.8f, 80, 120, 255))));
    panel->addChild(tint);
    caption(panel, "tint", 225, 32);
}

// ---------------------------------------------------------------- clipping

void buildClipping(Node* panel) {
    // Stripes seen through a star: the stencil's transparent corners do not count.
    Sprite* starStencil = frame("gallery/star.png", {75, 95}, 1.25f);
    ClippingNode* clip = ClippingNode::create(starStencil);
    clip->setAlphaThreshold(0.5f);
    Sprite* stripes = frame("gallery/stripes.png", {75, 95});
    // Place jumps back at once. The jump stays hidden only while 24 points is a whole repeat of
    // the stripes, so change it together with the stripe picture.
    stripes->runAction(forever(
        Sequence::create(MoveBy::create(1.0f, {24, 0}), Place::create({75, 95}))));  // one band, then again
    clip->addChild(stripes);
    panel->addChild(clip);
    caption(panel, "alpha-tested stencil", 75, 24);

    // The tutorial veil: dark over the gems except for a round hole that wanders.
    panel->addChild(frame("gallery/gem_red.png", {195, 120}, 0.8f));
    // Added before the veil at the same depth, so the gems are drawn under it.
    panel->addChild(frame("gallery/gem_yellow.png", {255, 120}, 0.8f));
    panel->addChild(frame("gallery/gem_blue.png", {225, 65}, 0.8f));
    Sprite* hole = frame("gallery/gem_blue.png", {225, 95}, 1.1f);
    ClippingNode* veil = ClippingNode::create(hole);
    // Inverted, the node draws its children where the stencil is not: the dark layer everywhere
    // but in the hole.
    veil->setInverted(true);
    veil->setAlphaThreshold(0.5f);
    veil->addChild(LayerColor::create(Color4B(0, 0, 0, 210), 145, 150));
    // back() is the layer just added. It spans x from 155 to 300 and y from 25 to 175, over all
    // three gems.
    veil->getChildren().back()->setPosition(155, 25);
    veil->schedule(
        [hole](float) {
            // The hole's centre circles (225, 95) at a radius of 35, once in 2 pi / 1.6, about 3.9
            // s. Moving the stencil moves the hole; the dark layer stays put.
            const double t = gameTime() * 1.6;
            hole->setPosition(225.0f + 35.0f * float(std::cos(t)), 95.0f + 35.0f * float(std::sin(t)));
        },
        0.0f, "wander");
    panel->addChild(veil);
    caption(panel, "inverted: the veil", 227, 24);
}

// ---------------------------------------------------------------- easing

// Every curve: a row per family, a column for in, out and in-out; each dot runs
// its track, rests, and runs back along the same curve.
void buildEasing(Node* panel) {
    struct Family {
        const char* name;
        EasingType in, out, inOut;
    };
    const Family families[] = {
        {"linear", EasingType::Linear, EasingType::Linear, EasingType::Linear},
        {"sine", EasingType::SineIn, EasingType::SineOut, EasingType::SineInOut},
        {"quad", EasingType::QuadIn, EasingType::QuadOut, EasingType::QuadInOut},
        {"cubic", EasingType::CubicIn, EasingType::CubicOut, EasingType::CubicInOut},
        {"back", EasingType::BackIn, EasingType::BackOut, EasingType::BackInOut},
        {"bounce", EasingType::BounceIn, EasingType::BounceOut, EasingType::BounceInOut},
        {"elastic", EasingType::ElasticIn, EasingType::ElasticOut, EasingType::ElasticInOut},
    };
    // The third track starts at 82 + 2 * 74 = 230 and ends at 286, inside the panel's 305.
    constexpr float kTrackX = 82.0f;  // left end of the first column's track
    constexpr float kColumn = 74.0f;  // points from one column to the next
    constexpr float kTrack = 56.0f;   // track length
    const char* headings[] = {"in", "out", "in-out"};
    for (int c = 0; c < 3; ++c) caption(panel, headings[c], kTrackX + c * kColumn + kTrack / 2, 168);
    float y = 150.0f;
    for (const Family& family : families) {
        Label* name = text(family.name, 13);
        name->setAnchorPoint({0.0f, 0.5f});
        name->setPosition(10, y);
        panel->addChild(name);
        const EasingType curves[] = {family.in, family.out, family.inOut};
        // Linear has the same curve in all three places, so one track is enough.
        const int columns = family.in == EasingType::Linear ? 1 : 3;
        for (int c = 0; c < columns; ++c) {
            const float x0 = kTrackX + c * kColumn;
            LayerColor* track = LayerColor::create(Color4B(90, 82, 150, 255), kTrack, 2);
            track->setPosition(x0, y - 1);
            panel->addChild(track);
            Sprite* dot = frame("gallery/gem_orange.png", {x0, y}, 0.22f);
            // Rest and run take 0.7 + 1.2 s each way, 3.8 s in all and the same for every dot, so
            // the curves can be compared side by side. MoveTo aims at fixed points, so a curve
            // that overshoots doesn't shift the dot for the next round.
            dot->runAction(forever(Sequence::create(
                DelayTime::create(0.7f), EaseCurve::create(MoveTo::create(1.2f, {x0 + kTrack, y}), curves[c]),
                DelayTime::create(0.7f), EaseCurve::create(MoveTo::create(1.2f, {x0, y}), curves[c]))));
            panel->addChild(dot, 1);
        }
        y -= 21.0f;
    }
}

// ---------------------------------------------------------------- actions

// Six little plays of the interval and instant actions, three across, two down.
void buildActions(Node* panel) {
    // Along a curve to a point, and back by an offset.
    Sprite* curve = frame("gallery/gem_blue.png", {18, 125}, 0.35f);
    // The end point comes first, then the two control points. BezierTo takes them as positions,
    // BezierBy as offsets from where it starts: from (88, 125) the offset (-70, 0) leads back to
    // (18, 125), so the loop closes.
    const BezierConfig there{{88, 125}, {20, 170}, {85, 170}};
    const BezierConfig back{{-70, 0}, {-10, -8}, {-60, -8}};
    curve->runAction(forever(Sequence::create(BezierTo::create(1.0f, there), BezierBy::create(1.0f, back))));
    panel->addChild(curve);
    caption(panel, "bezier to, by", 52, 98, 96);

    // Rises while fading, jumps back and fades in.
    Sprite* rise = frame("gallery/star.png", {152, 118}, 0.3f);
    // Place undoes the 50 points of MoveBy; without it the star would climb further every round.
    // FadeIn has to follow, as FadeOut left the opacity at 0.
    rise->runAction(
        forever(Sequence::create(Spawn::create(MoveBy::create(0.9f, {0, 50}), FadeOut::create(0.9f)),
                                 Place::create({152, 118}), FadeIn::create(0.3f))));
    panel->addChild(rise);
    caption(panel, "spawn, place, fade in", 152, 98, 96);

    // One gem blinks by hide and show, its neighbour by toggling.
    Sprite* blink = frame("gallery/gem_red.png", {232, 140}, 0.4f);
    // Hidden nodes go on running their actions, or neither gem would come back. The first blinks
    // every 0.6 s, its neighbour every 0.9 s.
    blink->runAction(forever(
        Sequence::create(DelayTime::create(0.3f), Hide::create(), DelayTime::create(0.3f), Show::create())));
    panel->addChild(blink);
    Sprite* toggle = frame("gallery/gem_yellow.png", {272, 140}, 0.4f);
    toggle->runAction(forever(Sequence::create(DelayTime::create(0.45f), ToggleVisibility::create())));
    panel->addChild(toggle);
    caption(panel, "hide, show, toggle", 252, 98, 96);

    // A wiggle repeated three times, then a half turn there and back.
    Sprite* wiggle = frame("gallery/star.png", {52, 52}, 0.4f);
    // Each pair of turns cancels out, so after 6 * 0.12 = 0.72 s the star is back at 0 degrees,
    // where RotateTo takes over.
    wiggle->runAction(forever(Sequence::create(
        Repeat::create(Sequence::create(RotateBy::create(0.12f, 25.0f), RotateBy::create(0.12f, -25.0f)), 3),
        RotateTo::create(0.5f, 180.0f), RotateTo::create(0.5f, 0.0f))));
    panel->addChild(wiggle);
    caption(panel, "repeat 3, rotate to", 52, 18, 96);

    // The same eased pulse at normal and at double speed.
    for (int i = 0; i < 2; ++i) {
        Sprite* pulse = frame("gallery/gem_green.png", {130.0f + 44 * i, 52}, 0.4f);
        // 1.5 times 1 / 1.5 is 1, so the two halves bring the gem back to its size. The action is
        // made anew for each gem, since an action serves one node at a time.
        ActionInterval* beat = Sequence::create(EaseOut::create(ScaleBy::create(0.4f, 1.5f), 2.0f),
                                                EaseIn::create(ScaleBy::create(0.4f, 1.0f / 1.5f), 2.0f));
        // Speed wraps the endless loop from outside and so scales all of it: 0.8 s a beat at speed
        // 1, 0.4 s at speed 2.
        pulse->runAction(Speed::create(forever(beat), i == 0 ? 1.0f : 2.0f));
        panel->addChild(pulse);
    }
    caption(panel, "scale by, speed 1 and 2", 152, 18, 96);

    // A new gem every half second flies up, turns red through a call that gets
    // the node, fades and removes itself; the caption counts the removals.
    caption(panel, "call, remove", 252, 25);
    Label* count = text("0 removed", 12);
    count->setPosition(252, 11);
    panel->addChild(count, 5);
    // Shared by the gems in flight: one lives for 1 s and a new one comes every 0.5 s, so about
    // two are under way together.
    auto removed = std::make_shared<int>(0);
    panel->schedule(
        [panel, count, removed](float) {
            Sprite* gem = frame("gallery/gem_green.png", {252, 34}, 0.3f);
            // RemoveSelf has to be last, since it takes away the node the sequence runs on. The
            // count is raised just before it, when the gem has already faded out.
            gem->runAction(
                Sequence::create(MoveBy::create(0.5f, {0, 30}), CallFuncN::create([](Node* node) {
                                     node->setColor({255, 90, 90});
                                 }),
                                 Spawn::create(MoveBy::create(0.5f, {0, 25}), FadeOut::create(0.5f)),
                                 CallFunc::create([count, removed] {
                                     count->setString(std::to_string(++*removed) + " removed");
                                 }),
                                 RemoveSelf::create()));
            panel->addChild(gem);
        },
        0.5f, "spawn");
}

// ---------------------------------------------------------------- motion streak

void buildStreak(Node* panel) {
    MotionStreak* streak = MotionStreak::create(0.7f, 2.0f, 14.0f, {120, 220, 255});
    Sprite* head = frame("gallery/gem_blue.png", {152, 95}, 0.4f);
    panel->addChild(streak);
    panel->addChild(head, 1);
    streak->schedule(
        [streak, head](float) {
            const double t = gameTime();
            // Two sines of different speed trace a looping path within x 42 to 262 and y 35 to
            // 155. 2.1 and 3.3 are 7 and 11 times 0.3, so it repeats after 2 pi / 0.3, about 21 s.
            const Vec2 p{152.0f + 110.0f * float(std::sin(t * 2.1)),
                         95.0f + 60.0f * float(std::sin(t * 3.3))};
            // Both get the same point in one step, or the ribbon would come apart from the gem.
            streak->setPosition(p);
            head->setPosition(p);
        },
        0.0f, "fly");
    caption(panel, "the ribbon fades behind the gem", 152, 16);
}

// ---------------------------------------------------------------- particles

void buildParticles(Node* panel) {
    ParticleDescription sparks;
    sparks.totalParticles = 160;
    sparks.life = 1.4f;
    sparks.lifeVariance = 0.4f;
    sparks.startSize = 18.0f;
    sparks.startSizeVariance = 8.0f;
    sparks.endSize = 4.0f;
    sparks.startColor = {1.0f, 0.8f, 0.3f, 1.0f};
    sparks.startColorVariance = {0.0f, 0.2f, 0.2f, 0.0f};
    // Alpha runs down to 0, so a spark fades away instead of vanishing at the end of its life.
    sparks.endColor = {1.0f, 0.2f, 0.5f, 0.0f};
    sparks.angle = 90.0f;
    sparks.angleVariance = 25.0f;
    // Straight up at 170 against a pull of 220, a spark climbs 170 * 170 / 440, about 66 points,
    // and turns after 0.77 s, well within its life.
    sparks.speed = 170.0f;
    sparks.speedVariance = 40.0f;
    sparks.gravity = {0.0f, -220.0f};
    sparks.additive = true;
    sparks.seed = 7;
    // If create() gives nothing back, the panel shows only its caption.
    if (ParticleSystem* fountain = ParticleSystem::create(sparks)) {
        fountain->setPosition(152, 30);
        panel->addChild(fountain);
    }
    caption(panel, "additive sparks", 152, 16);
}

// ---------------------------------------------------------------- scroll and list

// Starts a back-and-forth glide between two content offsets every `seconds`.
void glide(ScrollView* view, Vec2 a, Vec2 b, float seconds) {
    auto toB = std::make_shared<bool>(true);
    view->schedule(
        [view, a, b, toB](float) {
            // Returns before the flip, so the glide that was held back is the one tried next time.
            if (view->isDragging()) return;  // a finger has it
            // Takes 2 s, so the interval has to be longer for one glide to finish before the next
            // starts; 2.6 leaves a rest of 0.6 s.
            view->setContentOffsetInDuration(*toB ? b : a, 2.0f, EasingType::SineInOut);
            *toB = !*toB;
        },
        seconds, Scheduler::kRepeatForever, 0.5f, "glide");
}

void buildScrolling(Node* panel) {
    // A horizontal strip of gems, wider than its window.
    const char* gems[] = {"red", "orange", "yellow", "green", "blue", "purple"};
    ScrollView* strip = ScrollView::create({285, 44});
    strip->setDirection(ScrollDirection::Horizontal);
    strip->setPosition(10, 130);
    for (int i = 0; i < 12; ++i)
        strip->addChild(
            frame(std::string("gallery/gem_") + gems[i % 6] + ".png", {24.0f + 50 * i, 22}, 0.55f));
    strip->setContentSize({600, 44});
    panel->addChild(strip);
    // At 285 - 600 = -315 the right end of the strip meets the right edge of its window.
    glide(strip, {0, 0}, {285.0f - 600.0f, 0}, 2.6f);

    // A vertical list of rows with text.
    ListView* list = ListView::create({285, 112});
    list->setPosition(10, 10);
    list->setItemsMargin(3);
    // Twelve rows of 25 with eleven margins of 3 make 333 points in a window of 112, so 221 are
    // left to scroll.
    for (int i = 1; i <= 12; ++i) {
        LayerColor* row = LayerColor::create(Color4B(70, 62, 130, 255), 285, 25);
        row->setCascadeColorEnabled(false);  // the row's colour would tint its text
        Label* name = text("Level " + std::to_string(i) + std::string(i % 3 == 0 ? "  - three stars" : ""),
                           14, {255, 255, 255});
        name->setAnchorPoint({0.0f, 0.5f});
        name->setPosition(10, 12.5f);
        row->addChild(name);
        list->pushBackCustomItem(row);
    }
    panel->addChild(list);
    auto down = std::make_shared<bool>(true);
    // Works like glide(), but by percent: the target changes only when a scroll was started, and
    // 0.6 s is left between two scrolls.
    list->schedule(
        [list, down](float) {
            if (list->isDragging()) return;
            list->scrollToPercentVertical(*down ? 100.0f : 0.0f, 2.0f, true);
            *down = !*down;
        },
        2.6f, Scheduler::kRepeatForever, 0.3f, "scroll");
}

// ---------------------------------------------------------------- widgets

void fadeToFreshGallery() {
    Director* director = Director::getInstance();
    // The button, the Space key and the clock can ask at nearly the same time. Only the first
    // request counts: later ones are dropped while a change is pending or a fade is the running
    // scene, so fades don't pile up.
    if (director->isSceneChangePending() || dynamic_cast<TransitionScene*>(director->getRunningScene()))
        return;
    director->replaceScene(TransitionFade::create(1.0f, createGalleryScene()));
}

void buildWidgets(Node* panel) {
    // Plist makes the button look its pictures up among the cached sprite frames, where
    // prepareGalleryResources() put them, not among files.
    Button* button =
        Button::create("gallery/button.png", "gallery/button_pressed.png", "", TextureResType::Plist);
    button->setTitleText("Fade");
    button->setTitleFontSize(22);
    button->setPressedActionEnabled(true);
    button->setPosition(152, 135);
    button->addClickEventListener([](Ref*) { fadeToFreshGallery(); });
    panel->addChild(button);

    panel->addChild(frame("gallery/bar_back.png", {152, 60}));
    LoadingBar* bar = LoadingBar::create("gallery/bar.png", TextureResType::Plist);
    bar->setPosition(152, 60);
    panel->addChild(bar);
    Label* percent = text("0 %", 14, {255, 255, 255});
    percent->setPosition(152, 32);
    panel->addChild(percent);
    bar->schedule(
        [bar, percent](float) {
            // Grows by 35 percent a second and starts over after 100 / 35, about 2.9 s: at 4 s,
            // 140 wraps to 40.
            const float p = float(std::fmod(gameTime() * 35.0, 100.0));
            bar->setPercent(p);
            percent->setString(std::to_string(int(p)) + " %");
        },
        0.0f, "fill");
}

// ---------------------------------------------------------------- layout timeline

void buildLayout(Node* panel, bool available) {
    // A document that does not exist: the placeholder stands in, one line is logged.
    Node* missing = LayoutLoader::createNodeOrPlaceholder("gallery/no-such-layout.csb");
    missing->setPosition(270, 150);
    missing->setScale(0.45f);
    panel->addChild(missing);
    caption(panel, "missing layout", 270, 115, 60);

    Timeline* timeline = nullptr;
    // When the document wasn't written, loading isn't even tried. A failed load gives null as
    // well, and both end in the caption below.
    Node* badge = available ? LayoutLoader::createNodeWithTimeline("gallery/badge.csb", &timeline) : nullptr;
    if (!badge) {
        caption(panel, "the layout document could not be made", 152, 100);
        return;
    }
    badge->setPosition(52, 10);
    panel->addChild(badge);
    Label* event = text("frame event: half", 14, {255, 226, 120});
    event->setPosition(152, 160);
    event->setOpacity(0);
    panel->addChild(event);
    if (timeline) {
        badge->runAction(timeline);
        timeline->setFrameEventCallFunc([event](const FrameEvent& e) {
            if (e.name != "half") return;
            // Ends a fade still under way, which would otherwise go on lowering the opacity that
            // is set to 255 next.
            event->stopAllActions();
            event->setOpacity(255);
            event->runAction(FadeOut::create(0.8f));
        });
        // spin is the name given in kBadgeDocument, for frames 0 to 120; true makes it loop.
        timeline->play("spin", true);
    }
}

// ---------------------------------------------------------------- fade

void buildFade(Node* panel) {
    Label* about = Label::createWithSystemFont(
        "Space, the Fade button or the clock: the gallery fades through black into a fresh copy of itself.",
        "", 15, Size(280, 0), TextHAlignment::Center);
    about->setPosition(152, 130);
    panel->addChild(about);
    Label* clock = text("", 20, {255, 255, 255});
    clock->setPosition(152, 55);
    panel->addChild(clock);
    // Total time runs on across scenes, so each copy counts from its own start.
    const double start = gameTime();
    clock->schedule(
        [clock, start](float) {
            // Rounding up shows 1 until the last second is over; below zero, as while the fade
            // runs, 0 is shown.
            const int left = int(std::ceil(kAutoFadeSeconds - (gameTime() - start)));
            clock->setString("next fade in " + std::to_string(left > 0 ? left : 0) + " s");
        },
        0.0f, "tick");
}

}  // namespace

// ---------------------------------------------------------------- the scene

Scene* createGalleryScene() {
    // Has to come before the panels: their builders look sprite frames up by name, and the flags
    // decide which files are loaded.
    const GalleryResources& resources = prepareGalleryResources();
    Scene* scene = Scene::create();
    // A child of the scene, not of root, so it isn't scaled with the board and also fills the
    // window around it.
    scene->addChild(LayerColor::create(Color4B(22, 18, 44, 255)), -100);

    // The 1280 x 720 board of panels keeps its proportions on any window shape.
    Node* root = Node::create();
    root->setContentSize({1280, 720});
    Label* title = text("Glimmerby engine gallery", 28, {255, 226, 120});
    title->setPosition(640, 695);
    root->addChild(title);
    Label* frames = text("", 14);
    // Anchored at its right end, so a growing number spreads to the left and not past the edge.
    frames->setAnchorPoint({1.0f, 0.5f});
    frames->setPosition(1268, 695);
    root->addChild(frames);
    frames->schedule(
        [frames](float) {
            frames->setString("frame " + std::to_string(Director::getInstance()->getTotalFrames()));
        },
        0.0f, "frames");

    buildSprites(makePanel(root, 0, 0, "Sprites"));
    buildLabels(makePanel(root, 1, 0, "Labels"), resources.bitmapFont);
    buildLayers(makePanel(root, 2, 0, "Colour layers"));
    buildClipping(makePanel(root, 3, 0, "Clipping"));
    buildEasing(makePanel(root, 0, 1, "Easing"));
    buildActions(makePanel(root, 1, 1, "Actions"));
    buildStreak(makePanel(root, 2, 1, "Motion streak"));
    buildParticles(makePanel(root, 3, 1, "Particles"));
    buildScrolling(makePanel(root, 0, 2, "Scroll and list views (drag)"));
    buildWidgets(makePanel(root, 1, 2, "Button and loading bar"));
    buildLayout(makePanel(root, 2, 2, "Layout document"), resources.layout);
    buildFade(makePanel(root, 3, 2, "Fade between scenes"));
    pro::addRootChild(scene, root);

    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [](KeyCode key, Event* event) {
        if (key == KeyCode::Space) fadeToFreshGallery();
        if (isBackKey(key)) Director::getInstance()->end();
        // Stops every key, handled or not, from reaching listeners further down.
        event->stopPropagation();
    };
    // Tied to this scene's place in the graph, so each fresh copy brings its own listener.
    scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
    // Goes through the same guard as the button, so it does nothing if a fade has already begun.
    scene->scheduleOnce([](float) { fadeToFreshGallery(); }, kAutoFadeSeconds, "auto-fade");
    return scene;
}

}  // namespace app
