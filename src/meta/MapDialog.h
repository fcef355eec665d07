// The chapter list: one row a chapter of 15 levels, from the bottom up, each with
// its landmark, its last level's number on the road and the stars won in it out
// of three a level. A tap on an open chapter closes the list and scrolls the map
// to the chapter's first level; locked chapters are greyed and do nothing. The
// list opens at the chapter of the saved top level and slides in from the right.
//
// The dialog owns its layout and rows (children). Main thread only.
#pragma once

#include <string>
#include <vector>

#include "support/Popup.h"

namespace engine {
class Button;
class Label;
class ScrollView;
}  // namespace engine

class MapDialog : public pro::Popup {
public:
    static constexpr const char* kLayoutPath = "match/scene/MapDlgNew.csb";
    static constexpr const char* kNodePath = "match/scene/MapNavNode.csb";
    static constexpr int kChapterLevels = 15;
    static constexpr float kRowHeight = 220.0f;
    static constexpr float kListWidth = 450.0f;
    static constexpr float kListHeight = 720.0f;
    static constexpr float kSlideSeconds = 0.15f;
    static constexpr unsigned char kMaskAlpha = 120;

    static MapDialog* create();
    bool init() override;

    // Shows the list on `parent` sliding in from the right edge of the screen;
    // close() slides it out there again.
    void showFromRight(engine::Node* parent, int zOrder) { show(parent, zOrder); }

    // What a tap on chapter i (0-based) does when it is open.
    void openChapter(int chapter);

    // ---- for tests and pictures
    int getChapterCount() const { return chapters_; }
    engine::ScrollView* getScroll() const { return scroll_; }
    // The stars text of chapter i ("12 / 45"); empty when there is no such row.
    std::string getStarText(int chapter) const;
    engine::Button* getChapterButton(int chapter) const;

protected:
    ENGINE_ALLOW_CREATE;
    MapDialog() = default;

    void onBeforeShow(engine::Node* parent) override;
    engine::FiniteTimeAction* getDefaultShowAction() override;
    engine::FiniteTimeAction* getDefaultCloseAction() override;

private:
    void addChapter(engine::Node* content, int chapter, int levelCount);

    engine::ScrollView* scroll_ = nullptr;  // inside the layout
    int chapters_ = 0;
    std::vector<engine::Node*> rows_;  // the MapNavNode of each chapter, inside the content
};
