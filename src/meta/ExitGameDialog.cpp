/*
 * Builds the leave-the-game prompt from its layout, starts its animations and wires the buttons:
 * one goes through leave, the other two only close. A button missing from the layout is simply not
 * wired.
 */
#include "meta/ExitGameDialog.h"

#include "engine/Director.h"
#include "engine/Timeline.h"
#include "engine/ui/Button.h"
#include "meta/DialogParts.h"

ExitGameDialog* ExitGameDialog::create() { return engine::createObject<ExitGameDialog>(); }

bool ExitGameDialog::init() {
    if (!initWithMask(true, engine::Color4B(0, 0, 0, kMaskAlpha))) return false;
    setName(kName);
    setCloseOnBack(true);
    engine::Timeline* timeline = nullptr;
    engine::Node* root = DialogParts::loadLayout(this, kLayoutPath, &timeline);
    DialogParts::playFromStart(root, timeline, true);
    // A character without a timeline of its own is left standing still.
    if (engine::Node* character = DialogParts::find(root, "character"))
        if (engine::Timeline* cry = engine::Timeline::findOnNode(character)) cry->play("cry", true);

    btnYes = DialogParts::findButton(root, "btnYes");
    btnNo = DialogParts::findButton(root, "btnNo");
    btnClose = DialogParts::findButton(root, "btn_close");
    DialogParts::onClick(btnYes, [this] { leave(); });
    for (engine::Button* stay : {btnNo, btnClose}) DialogParts::onClick(stay, [this] { close(); });
    return true;
}

void ExitGameDialog::leave() {
    // The dialog closes first; after that nothing here touches its members, only the director.
    close();
    engine::Director::getInstance()->end();
}
