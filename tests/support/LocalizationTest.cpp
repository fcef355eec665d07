/*
 * Checks how texts are loaded for a language, how the current language is switched and stored, and
 * how listeners hear of it. Localization is a single shared instance, so the fixture destroys it
 * before and after each test and catches the log lines in between. A test calls init with parallel
 * arrays of languages and files, and then readSettings if a stored choice is to apply. Files are
 * looked up under the fixture folder and the test's own directory. Listeners are registered by
 * plain pointer, so a screen has to leave before it goes out of scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SettingsFixture.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "support/Localization.h"

namespace {

using pro::Language;
using pro::Localization;

// Writes down the order in which listeners hear of a change.
struct RecordingScreen : pro::ILocalized {
    // Several screens share one log, so the order between them can be checked.
    RecordingScreen(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
    void onLanguageChanged() override {
        // The name is written down before the callback runs, so a screen that unregisters itself
        // is still recorded.
        log->push_back(name);
        if (onChange) onChange();
    }
    std::vector<std::string>* log;
    std::string name;
    std::function<void()> onChange;
};

// Gives each test a fresh Localization, its own search roots and a log sink that fills `logged`.
class LocalizationTest : public supporttest::SettingsFixture {
protected:
    void SetUp() override {
        // The base goes first because the search roots below use its directory.
        SettingsFixture::SetUp();
        savedRoots = engine::FileUtils::getInstance()->getSearchRoots();
        engine::FileUtils::getInstance()->setSearchRoots(
            {std::string(GLIMMERBY_FIXTURE_DIR) + "/support", dir.path()});
        // An instance left over from an earlier test would bring its languages and listeners
        // along.
        Localization::destroyInstance();
        previousSink =
            engine::setLogSink([this](engine::LogLevel, const std::string& line) { logged.push_back(line); });
    }
    void TearDown() override {
        // The sink writes into this fixture, so it must be gone before the fixture is. The
        // remaining steps undo SetUp in reverse order, with the base last.
        engine::setLogSink(previousSink);
        Localization::destroyInstance();
        engine::FileUtils::getInstance()->setSearchRoots(savedRoots);
        SettingsFixture::TearDown();
    }
    // English, German and French text files; English is current after init.
    static Localization* initThreeLanguages() {
        // Static, so the arrays stay valid however long the instance holds on to the pointers.
        static const Language ids[] = {Language::English, Language::German, Language::French};
        static const char* const files[] = {"lang/en.txt", "lang/de.txt", "lang/missing.txt"};
        Localization* loc = Localization::getInstance();
        loc->init(3, ids, files, Localization::DataFormat::Text, "");
        return loc;
    }

    std::vector<std::string> savedRoots;
    engine::LogSink previousSink;
    std::vector<std::string> logged;
};

TEST_F(LocalizationTest, WithoutLanguagesNothingLoadsAndNothingSwitches) {
    Localization* loc = Localization::getInstance();
    // With a count of zero the two arrays may be null.
    loc->init(0, nullptr, nullptr, Localization::DataFormat::Text, "cur_lang_index");
    EXPECT_EQ(loc->getCurrentLanguage(), Language::None);
    EXPECT_EQ(loc->getSupportedLanguage(0), Language::None);
    EXPECT_FALSE(loc->changeLanguage(Language::English));
    EXPECT_FALSE(loc->changeLanguage(0));
    EXPECT_FALSE(loc->changeLanguage(1));
    EXPECT_EQ(loc->getString("title"), "");
    // No index is valid without languages, so a stored 4 is not taken over. The index reads 0 here
    // although there is no language 0.
    store()->setIntegerForKey("cur_lang_index", 4);
    loc->readSettings();
    EXPECT_EQ(loc->getCurrentIndex(), 0);
    // The message is put together only when the check fails, and then `logged` has a first line.
    EXPECT_TRUE(logged.empty()) << logged.front();
}

TEST_F(LocalizationTest, TextLinesSplitAtTheFirstEqualsSign) {
    // The byte-order mark is a literal of its own because the "f" of "first" is a hex digit and
    // would be read as part of the last escape. The file goes into the test's directory, which is
    // one of the search roots.
    enginetest::writeFile(dir.file("texts.txt"),
                          "\xEF\xBB\xBF"
                          "first = after a byte-order mark\n"
                          "  title\t=\t Hello  \n"
                          "// comment = not a text\n"
                          "no equals sign here\n"
                          "crlf = ends with CR LF\r\n"
                          "formula = a = b\n"
                          "empty =\n"
                          "again = old\n"
                          "again = new\n"
                          "last = no newline at the end");
    static const Language ids[] = {Language::English};
    static const char* const files[] = {"texts.txt"};
    Localization* loc = Localization::getInstance();
    loc->init(1, ids, files, Localization::DataFormat::Text);

    struct Case {
        const char* key;
        const char* value;
    };
    // The split at the first equals sign gives the key "formula" and the value "a = b". Of two
    // lines with the same key the later one counts. Lookup is exact, so the key with its leading
    // blanks finds nothing, and a missing key gives the same empty text as an empty value.
    const Case cases[] = {
        {"first", "after a byte-order mark"},
        {"title", "Hello  "},  // blanks around the key go, the value keeps its trailing ones
        {"crlf", "ends with CR LF"},
        {"formula", "a = b"},
        {"empty", ""},
        {"again", "new"},
        {"last", "no newline at the end"},
        {"// comment", ""},
        {"no equals sign here", ""},
        {"  title", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(loc->getString(c.key), c.value) << "key \"" << c.key << "\"";
}

TEST_F(LocalizationTest, JsonFilesMapMembersToTexts) {
    static const Language ids[] = {Language::French, Language::Spanish};
    static const char* const files[] = {"lang/fr.json", "lang/broken.json"};
    Localization* loc = Localization::getInstance();
    loc->init(2, ids, files, Localization::DataFormat::Json);
    EXPECT_EQ(loc->getString("title"), "Bienvenue");
    EXPECT_EQ(loc->getString("play"), "Jouer");
    EXPECT_EQ(loc->getString("count"), "");  // not a string
    EXPECT_EQ(loc->getString("nested"), "");
    EXPECT_EQ(loc->getString("absent"), "");

    // A broken file leaves no texts of the previous language behind, and says why.
    EXPECT_TRUE(loc->changeLanguage(Language::Spanish));
    EXPECT_EQ(loc->getString("title"), "");
    // This one line is the whole log, so neither the members that aren't strings nor the missing
    // key caused an entry.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("lang/broken.json"), std::string::npos) << logged[0];
}

TEST_F(LocalizationTest, ChangingLanguageReloadsSavesAndTellsListenersInOrder) {
    Localization* loc = initThreeLanguages();
    EXPECT_EQ(loc->getCurrentLanguage(), Language::English);
    EXPECT_EQ(loc->getString("title"), "Welcome");

    std::vector<std::string> heard;
    RecordingScreen map(&heard, "map"), shop(&heard, "shop");
    loc->registerLocalized(&map);
    loc->registerLocalized(&shop);

    // A refused switch returns false and tells nobody. Three languages make 0 to 2 the valid
    // indexes, so 3 and -1 lie just outside.
    EXPECT_FALSE(loc->changeLanguage(Language::English));   // already current
    EXPECT_FALSE(loc->changeLanguage(Language::Japanese));  // not configured
    EXPECT_FALSE(loc->changeLanguage(3));
    EXPECT_FALSE(loc->changeLanguage(-1));
    EXPECT_TRUE(heard.empty());

    EXPECT_TRUE(loc->changeLanguage(Language::German));
    EXPECT_EQ(loc->getCurrentIndex(), 1);
    EXPECT_EQ(loc->getCurrentLanguage(), Language::German);
    EXPECT_EQ(loc->getString("title"), "Willkommen");
    EXPECT_EQ(loc->getString("only_en"), "");  // the English texts are gone
    EXPECT_EQ(heard, (std::vector<std::string>{"map", "shop"}));
    // The choice is on disk already.
    EXPECT_EQ(reopen().getIntegerForKey("cur_lang_index", -1), 1);

    // A language whose file is missing still switches, with empty texts.
    EXPECT_TRUE(loc->changeLanguage(2));
    EXPECT_EQ(loc->getString("title"), "");
    EXPECT_EQ(reopen().getIntegerForKey("cur_lang_index", -1), 2);
    // The screens are local while the instance lives on until TearDown, so they must leave before
    // the test returns.
    loc->unregisterLocalized(&map);
    loc->unregisterLocalized(&shop);
}

TEST_F(LocalizationTest, StoredIndexIsReadBackWithItsTexts) {
    struct Case {
        int stored;
        int expectedIndex;
        const char* expectedTitle;
    };
    // An index of 3 is one past the end and -2 is below the start. Both fall back to the first
    // language.
    const Case cases[] = {{1, 1, "Willkommen"}, {0, 0, "Welcome"}, {3, 0, "Welcome"}, {-2, 0, "Welcome"}};
    for (const Case& c : cases) {
        store()->setIntegerForKey("cur_lang_index", c.stored);
        // All cases share one instance. German is current after the first case, so init has to
        // make English current again before the next stored value is read.
        Localization* loc = initThreeLanguages();
        loc->readSettings();
        EXPECT_EQ(loc->getCurrentIndex(), c.expectedIndex) << "stored " << c.stored;
        EXPECT_EQ(loc->getString("title"), c.expectedTitle) << "stored " << c.stored;
    }
}

TEST_F(LocalizationTest, ListenersRegisterOnceAndLeaveInOrder) {
    Localization* loc = initThreeLanguages();
    std::vector<std::string> heard;
    RecordingScreen a(&heard, "a"), b(&heard, "b"), c(&heard, "c");
    loc->registerLocalized(&a);
    loc->registerLocalized(&b);
    // Registering twice and registering null both change nothing, which makes the count 3.
    loc->registerLocalized(&a);
    loc->registerLocalized(nullptr);
    loc->registerLocalized(&c);
    EXPECT_EQ(loc->getListenerCount(), 3);
    loc->unregisterLocalized(&b);
    loc->unregisterLocalized(&b);
    // Tells the listeners directly, without a change of language.
    loc->onLanguageChanged();
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "c"}));

    // A screen that closes another one (and itself) while hearing the change: the
    // closed screen hears nothing more.
    heard.clear();
    // Coming back puts b at the end, so the order is now a, c, b.
    loc->registerLocalized(&b);
    // Runs while the list is being walked: a removes itself and the next listener, c. The walk
    // must neither call c nor skip b, and one listener is left.
    a.onChange = [&] {
        loc->unregisterLocalized(&c);
        loc->unregisterLocalized(&a);
    };
    loc->onLanguageChanged();
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(loc->getListenerCount(), 1);
    loc->unregisterLocalized(&b);
}

}  // namespace
