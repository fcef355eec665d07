// A running scene for the tests of the dialogs around a level: the shop fixture
// (saved data in memory, a recording host, a search root of our own), small test
// levels, and the dialogs a test has shown, held until the test ends so that it
// can look at them after they have closed.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Label.h"
#include "meta/ShopFixture.h"
#include "meta/TestLevels.h"
#include "support/Popup.h"
#include "support/Util.h"

namespace dialogtest {

class DialogFixture : public shoptest::ShopFixture {
protected:
    void TearDown() override {
        held.clear();
        ShopFixture::TearDown();
    }

    Level* makeLevel(const std::vector<std::pair<int, int>>& goals, int number = 1) {
        return testlevels::makeLevel(levels, goals, number);
    }

    // Holds the dialog, records its close results, shows it on the scene at order
    // 5 (as the play scene does) and steps `frames` so that it can slide in.
    template <typename T>
    T* showAndSettle(T* dialog, int frames) {
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return nullptr;
        held.emplace_back(dialog);
        dialog->setOnCloseCallback([this](int result) { closeResults.push_back(result); });
        dialog->show(scene, 5);
        step(frames);
        return dialog;
    }

    static engine::Node* part(const engine::Node* root, const std::string& name) {
        return pro::Util::getChildByName(root, name);
    }
    // The text of the label of that name below root, or a text that says it is missing.
    static std::string text(const engine::Node* root, const std::string& name) {
        auto* label = dynamic_cast<engine::Label*>(part(root, name));
        return label ? label->getString() : "<no label " + name + ">";
    }

    std::vector<std::unique_ptr<Level>> levels;
    std::vector<engine::RefPtr<pro::Popup>> held;
    std::vector<int> closeResults;
};

}  // namespace dialogtest
