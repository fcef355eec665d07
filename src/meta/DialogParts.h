// Pieces the level dialogs share: loading a dialog's layout, the goal nodes
// "target0".."target2" with their icons, counts and re-centring, and the press of
// a dialog button (effect sound, press animation, then the button's work).
//
// Every lookup goes down the whole layout tree by name and tolerates a missing
// child: a layout that lacks a node (or the placeholder of a missing layout) shows
// less, and nothing fails. Nodes belong to the layout; nothing here keeps them.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Button;
class Label;
class Node;
class Scene;
class Timeline;
}  // namespace engine

class Level;
struct LevelTarget;

// Makes a level dialog: T's initWithLevel(level), then into the release pool;
// null (and the dialog freed) when it fails. A dialog with a protected
// constructor names it a friend with LEVEL_DIALOG_ALLOW_CREATE.
template <typename T>
T* createLevelDialog(Level* level) {
    T* dialog = new T();
    if (!dialog->initWithLevel(level)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

#define LEVEL_DIALOG_ALLOW_CREATE \
    template <typename T_>        \
    friend T_* createLevelDialog(Level*)

struct DialogParts {
    // Goal nodes in a dialog.
    static constexpr int kGoalSlots = 3;
    // The effect sound of every dialog button.
    static constexpr int kButtonSound = 2;

    // Builds the layout document (the placeholder when it cannot be used) and adds
    // its root to `dialog` with pro::addRootChild. `*timeline` gets the document's
    // timeline, or null; `timeline` itself may be null. Returns the root.
    static engine::Node* loadLayout(engine::Node* dialog, const std::string& path,
                                    engine::Timeline** timeline);
    // A screen's layout: built (the placeholder when it cannot be used), added to
    // `screen` as a plain child and its timeline played from frame 0, looping.
    // Returns the root.
    static engine::Node* loadScreen(engine::Node* screen, const std::string& path);
    // A new scene holding `layer`; null for a null layer.
    static engine::Scene* sceneWith(engine::Node* layer);
    // The back key (released) on `node`'s listener: the event is consumed and
    // `onBack` runs.
    static void onBackKey(engine::Node* node, std::function<void()> onBack);
    // Runs `timeline` on `root` from frame 0 (nothing for a null timeline or root).
    static void playFromStart(engine::Node* root, engine::Timeline* timeline, bool loop);

    // Looks up "target0".."target2" below root into nodes[] (null where missing),
    // shows the first goals of the level and hides the rest, sets each shown goal's
    // picture, and re-centres: with two goals the first moves to the midpoint of
    // slots 0 and 1 and the second to the midpoint of slots 1 and 2; with one goal
    // it moves to slot 1; three stay where the layout has them. The picture is the
    // goal node's child "icon", or the goal node itself when it is a sprite.
    // Returns the number of goals shown (0..3).
    static int setUpGoals(engine::Node* root, const Level& level, engine::Node* nodes[kGoalSlots]);
    // "count" of every shown goal node: what the level asks for.
    static void showRequiredCounts(engine::Node* const nodes[kGoalSlots], const Level& level);
    // One goal of the out-of-moves dialog: still open, "count" shows what remains
    // with its "left" text and "check", "done" and "all" are hidden; met, "count"
    // and "left" are hidden, "check" is shown, "done" reads the required count and
    // "all" "/<required count>".
    static void showGoalProgress(engine::Node* node, const LevelTarget& required, const LevelTarget& now);

    // The first node of that name below root (depth first); null when there is none.
    static engine::Node* find(const engine::Node* root, const std::string& name);
    // The same as a button / label; null when there
    // is none or it is of another type.
    static engine::Button* findButton(const engine::Node* root, const std::string& name);
    static engine::Label* findLabel(const engine::Node* root, const std::string& name);
    static void setText(engine::Label* label, const std::string& text);
    static void setVisible(engine::Node* node, bool visible);

    // The wallet: GameData's coins on `label` (nothing for a null label).
    static void showWallet(engine::Label* label);
    // Takes `cost` coins from the wallet when it holds that many; false, and
    // nothing taken, when it does not.
    [[nodiscard]] static bool spendCoins(int cost);
    // Effect sound 2, then the coin shop on `dialog` at `zOrder`; `onClosed` runs
    // when the shop has closed (the dialog refreshes its wallet there). On a
    // popup, the popup's own children (mask, layout) are hidden while the shop is
    // up and shown again when it closes.
    static void openCoinShop(engine::Node* dialog, int zOrder, std::function<void()> onClosed);

    // Gives the button its click: `click` (nothing for a null button).
    static void onClick(engine::Button* button, std::function<void()> click);
    // What every dialog button does when pressed: effect sound 2, the press
    // animation (the button stays disabled until it ends), then `then`. Without a
    // button, `then` runs at once.
    static void press(engine::Button* button, const std::function<void()>& then);
};
