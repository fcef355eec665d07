// The level map: an endless landscape scrolled sideways, made of the fixed start
// piece "seg0" and twelve pieces that are moved from one end to the other as the
// player scrolls, each carrying its group of level slots along the road; a
// bobbing indicator over the current level; a cloud after the last open block of
// ten levels; and the overlay with the coins, the job stars, the settings and the
// chapter list. It is the hub every level returns to: the play scene is pushed
// over it and popped back to it.
//
// Geometry: positions are in the scroll view's content, x from the left end of
// "seg0". A level's offset is its slot's distance from the end of "seg0", worked
// out from the twelve pieces alone, so it does not depend on where the pieces
// happen to be; `recycleShift` keeps the books of how far they were moved.
//
// Lives: starting a level restarts a 1800 s countdown that gives one life back
// when it runs out; it runs only while the map's per-frame update is on, which
// the lives listener stops once lives are above 4. Lives never block play.
//
// `_instance` points to the live map (set by the constructor, cleared by the
// destructor). The map owns its nodes and its pieces' bookkeeping; the level
// belongs to the level manager. Main thread only.
//
// Sections of the sources: LevelSelectScene.cpp builds the overlay, enters,
// starts levels and counts lives; LevelSelectWorld.cpp builds the pieces, places
// the levels and recycles while scrolling.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "support/Localization.h"

namespace engine {
class Button;
class Label;
class Sprite;
class Timeline;
}  // namespace engine

class GameData;
namespace pro {
class LevelManager;
}

// One level slot of a piece: the widget "button" (its tag is the level number),
// "label", "img_silver", "img_gold", "img_blue", "bg_3star" and "star1".."star3".
// The slot is the widget's parent. Nodes belong to the piece.
class LevelButton {
public:
    explicit LevelButton(engine::Button* widget);
    // Shows the slot for level n: hidden outside the catalogue; passed levels with
    // their stars (gold for three, blue otherwise), the level to play blue, later
    // levels silver and disabled.
    void setLevel(int n);

    engine::Button* button = nullptr;
    engine::Label* label = nullptr;
    engine::Node* imgSilver = nullptr;
    engine::Node* imgGold = nullptr;
    engine::Node* imgBlue = nullptr;
    engine::Node* bg3Star = nullptr;
    engine::Node* starSprites[3] = {};
};

// One piece of the landscape and its slots.
struct BgSegment {
    struct Decoration {
        engine::Node* node = nullptr;
        engine::Timeline* timeline = nullptr;  // null: none
    };

    BgSegment(int index, engine::Node* node);
    // Re-labels the slots when firstLevel changed since the last time, or when
    // forced; restarts the idle decorations.
    void refresh(bool force);
    // The piece's width on the map (points).
    float width() const;
    // Distance of slot i (0-based) from the piece's left end, and its height.
    engine::Vec2 slotPosition(int i) const;
    int buttonCount() const { return static_cast<int>(buttons.size()); }

    int index = 0;            // 0..11
    int shownFirstLevel = 0;  // the level the slots show now (0: not yet shown)
    int firstLevel = 0;       // the level of the first slot
    engine::Node* node = nullptr;
    std::vector<std::unique_ptr<LevelButton>> buttons;
    std::vector<Decoration> anims;
};

class LevelSelectScene : public engine::Layer, public engine::ScrollViewDelegate, public pro::ILocalized {
public:
    static constexpr const char* kOverlayPath = "match/scene/LevelSelect.csb";
    static constexpr const char* kWorldPath = "match/scene/LevelSelectScene.csb";
    static constexpr const char* kIndicatorFrame = "match/images/level/level_indicator.png";
    static constexpr const char* kComingSoonPicture = "match/images/ui/cloud_comingsoon.png";
    // Seconds of the fade into the play scene, and back to the title.
    static constexpr float kPlayFadeSeconds = 1.0f;
    static constexpr float kTitleFadeSeconds = 1.0f;
    static constexpr int kDialogZOrder = 3;
    static constexpr int kShopFromRefillZOrder = 100;
    // The map opens in blocks of this many levels.
    static constexpr int kBlockLevels = 10;
    // Seconds until the next life, restarted at each level start.
    static constexpr int kEnergySeconds = 1800;
    // Where gotoLevel puts a level: a third of the view from the left.
    static constexpr float kLevelViewX = 1280.0f / 3.0f;
    // Content past the last open level: two thirds of the view.
    static constexpr float kTailWidth = 1280.0f * 2.0f / 3.0f;

    static engine::Scene* createScene();
    static LevelSelectScene* create();
    static LevelSelectScene* _instance;

    bool init() override;
    ~LevelSelectScene() override;
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;

    // Lays out the open part of the map, scrolls to the current level (the level
    // manager's, else the saved top level) and re-labels every slot. The flag has
    // no effect.
    void refresh(bool animated);
    // Scrolls so that level n sits a third of the view from the left (within the
    // content), moving the pieces along first when the jump is far.
    void gotoLevel(int n);
    // Distance of level n's slot from the end of "seg0"; *pieceIndex (when given)
    // gets the index of its piece.
    float getOffsetForLevel(int n, int* pieceIndex = nullptr) const;
    // The same for the slot's whole position (x from the end of "seg0", y).
    engine::Vec2 getPositionForLevel(int n, int* pieceIndex = nullptr) const;
    // Moves the indicator over level n's slot, over 1 s when animated; it bobs.
    void moveHeaderTo(int n, bool animated);
    // Opens level n's start dialog (no start items chosen), whose play starts it.
    void onSelectLevel(engine::Button* button);
    void onSelectLevelIndex(int n);
    // Makes level n current, restarts the lives countdown and pushes the play
    // scene over the map with a 1 s fade; nothing (logged) when it is refused.
    void startLevel(int n);
    // After a level: when it was won and a next level exists, that one's start
    // dialog opens.
    void showResultDlg();
    // The lives refill and the coin shop at drawing order 3 (effect sound 2).
    void onPlusEnergy();
    void onPlusCoin();
    // The settings dialog at drawing order 3; its exit goes back to the title.
    void showSettings();
    // The chapter list at drawing order 3.
    void showMapDialog();
    // Back to the title with a 1 s fade, in place of the map.
    void showExitDlg();

    // ---- lives
    // The time text ("FULL") and the countdown to an open refill dialog.
    void updateEnergyTime();
    void refreshEnergyTime() { updateEnergyTime(); }
    // One second of the countdown.
    void onTick();
    int getEnergyCountdown() const { return energyCountdown; }
    bool isCountingDown() const { return counting_; }
    std::function<void(int)> energyTimeListener;

    void scrollViewDidScroll(engine::ScrollView* view) override;
    // The overlay's texts are the layout's; the time text is written again.
    void onLanguageChanged() override { updateEnergyTime(); }

    // ---- for tests and pictures
    engine::ScrollView* getScrollView() const { return scrollView; }
    const std::vector<BgSegment*>& getSegments() const { return segments; }
    engine::Node* getIndicator() const { return indicator; }
    engine::Node* getMapLock() const { return mapLock; }
    float getSeg0Width() const { return seg0Width; }
    float getWorldWidth() const { return worldWidth; }
    int getWorldLevelCount() const { return worldLevelCount; }
    // The slot showing level n now; null when no piece shows it.
    LevelButton* findButton(int n) const;
    // The last level of the open part of the map.
    int getLastOpenLevel() const;

private:
    ENGINE_ALLOW_CREATE;
    LevelSelectScene();

    void createOverlay();
    bool createWorld();
    // The pieces in index order (the walk of getOffsetForLevel).
    const BgSegment* pieceByIndex(int index) const { return byIndex_[static_cast<size_t>(index)]; }
    void moveAllPieces(float dx, int levelDelta);
    void updateMapLockFade(bool pastEnd);
    void addKeyListener();
    void showRatePrompt();

    pro::LevelManager* levelManager = nullptr;
    GameData* gameData = nullptr;
    engine::Sprite* indicator = nullptr;
    engine::ScrollView* scrollView = nullptr;
    std::vector<BgSegment*> segments;  // left to right; owned through owned_
    std::vector<std::unique_ptr<BgSegment>> owned_;
    std::vector<BgSegment*> byIndex_;
    float seg0Width = 0;
    float worldWidth = 0;
    int worldLevelCount = 0;
    float recycleShift = 0;
    engine::Sprite* mapLock = nullptr;
    bool lockFaded_ = false;

    int energyCountdown = 0;  // seconds
    float energyTickAccumulator = 0;
    bool counting_ = false;

    engine::Label* lblEnergyCount = nullptr;
    engine::Node* lblEnergyInfinite = nullptr;
    engine::Label* lblEnergyTime = nullptr;
    engine::Label* lblCoin = nullptr;
    engine::Label* lblJobStar = nullptr;
    bool keysAdded_ = false;
    bool leaving_ = false;
    // A level was pushed over the map: its end paused the play music, so the map
    // starts its own again when it is back in front.
    bool levelPushed_ = false;
};
