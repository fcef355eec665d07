// Sells three pieces of one booster for coins: the booster's picture
// ("img_booster"), name ("lbl_title") and description ("lbl_text"), the price of
// three pieces on the buy button ("btn_buy" / "lbl_cost") and the wallet
// ("btn_coin" / "count"). Buying with too few coins opens the coin shop on the
// dialog instead; with enough it takes the coins, adds the pieces (enabling a
// booster the player did not have yet) and closes. The wallet button and its
// "btn_plus" open the coin shop too; the wallet text is refreshed when the shop
// closes. The back key and "btn_close" close the dialog.
//
// Opened by the play scene's booster button and the start dialogs' item buttons;
// the booster buttons follow the new count through GameData's listeners. The
// dialog owns its layout (a child) and registers for language changes while it
// lives; the play scene, when given, is not owned. Main thread only.
#pragma once

#include "level/CandyTypes.h"
#include "support/Localization.h"
#include "support/Popup.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

class BuyBoosterDialog : public pro::Popup, public pro::ILocalized {
public:
    static constexpr const char* kLayoutPath = "match/scene/BuyBoosterDlg.csb";
    static constexpr unsigned char kMaskAlpha = 120;
    // Pieces sold at once.
    static constexpr int kPieces = 3;
    // Drawing order of the coin shop opened on this dialog.
    static constexpr int kShopZOrder = 1;

    static BuyBoosterDialog* create(BoosterType type, engine::Node* playScene = nullptr);
    [[nodiscard]] bool initWithBooster(BoosterType type, engine::Node* playScene);
    ~BuyBoosterDialog() override;

    // What "btn_buy" does once its press animation has ended (see the class comment).
    void buy();
    // The wallet text from GameData.
    void refreshCoin();
    // Effect sound, then the coin shop on this dialog.
    void onPlusCoin();
    // Title and text: the booster's name and description.
    void onLanguageChanged() override;

    BoosterType getBooster() const { return booster; }
    // Coins for the pieces sold at once.
    int getPrice() const;

protected:
    ENGINE_ALLOW_CREATE;
    BuyBoosterDialog();

private:
    BoosterType booster = BoosterType::None;
    engine::Node* playScene = nullptr;  // not owned; may be null
    engine::Label* lblTitle = nullptr;
    engine::Label* lblText = nullptr;
    engine::Button* btnBuy = nullptr;
    engine::Label* lblCoin = nullptr;  // the wallet
};
