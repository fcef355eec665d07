// The host bridge against a real Java VM and the test host in java/: every host
// request reaching its Java method with its arguments, every helper signature,
// what a missing class or method or a throwing host leaves behind (nothing), the
// native methods found by the VM under their exported names, and the host's
// callbacks from many Java threads at once reaching the game only through the
// main loop.
//
// One VM per process (a VM cannot be made twice); the library's load hook runs
// when the test host's classes load it, as on the phone.
#include <gtest/gtest.h>

#include <jni.h>

#include <string>
#include <vector>

#include "bridge/GGBridge.h"
#include "bridge/jni/JniHelper.h"
#include "bridge/jni/JniHost.h"
#include "meta/BuyCoinDialog.h"
#include "meta/GameData.h"
#include "meta/OutofMovesDialog.h"
#include "meta/ShopFixture.h"

namespace {

// The test's own way into Java, apart from the bridge under test: plain JNI
// with every failure reported.
class Java {
public:
    static JavaVM* vm() {
        static JavaVM* made = create();
        return made;
    }
    // The game's host right after the test host's classes loaded the library.
    static HostInterface* hostAfterLoad() { return hostAfterLoad_; }
    static JNIEnv* env() {
        JNIEnv* env = nullptr;
        if (!vm() || vm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8) != JNI_OK) return nullptr;
        return env;
    }
    static jclass hostClass(const char* name) {
        return env()->FindClass((std::string(GLIMMERBY_HOST_PACKAGE_PATH) + "/" + name).c_str());
    }
    // A static String method of a test host class, with no arguments.
    static std::string callString(const char* cls, const char* method) {
        JNIEnv* e = env();
        jclass c = hostClass(cls);
        if (!c) return "<no class " + std::string(cls) + ">";
        jmethodID id = e->GetStaticMethodID(c, method, "()Ljava/lang/String;");
        if (!id) return "<no method " + std::string(method) + ">";
        auto s = static_cast<jstring>(e->CallStaticObjectMethod(c, id));
        if (e->ExceptionCheck()) {
            e->ExceptionDescribe();
            return "<threw>";
        }
        const char* chars = e->GetStringUTFChars(s, nullptr);
        std::string out(chars);
        e->ReleaseStringUTFChars(s, chars);
        e->DeleteLocalRef(s);
        e->DeleteLocalRef(c);
        return out;
    }
    // Calls a static method through a caller that picks the Call...Method kind;
    // false when the class or method is missing or the call threw.
    template <typename Call>
    static bool call(const char* cls, const char* method, const char* signature, Call&& invoke) {
        JNIEnv* e = env();
        jclass c = hostClass(cls);
        if (!c) {
            e->ExceptionClear();
            return false;
        }
        jmethodID id = e->GetStaticMethodID(c, method, signature);
        const bool ok = id != nullptr && (invoke(e, c, id), !e->ExceptionCheck());
        if (e->ExceptionCheck()) {
            e->ExceptionDescribe();  // shows the cause in the test's output, and clears it
        }
        e->DeleteLocalRef(c);
        return ok;
    }
    // The host's purchase callback, called from Java as the host would.
    static bool payFinished(const char* productId) {
        return call("AppActivity", "onNativePayFinish", "(Ljava/lang/String;)V",
                    [productId](JNIEnv* e, jclass c, jmethodID id) {
                        jstring s = e->NewStringUTF(productId);
                        e->CallStaticVoidMethod(c, id, s);
                        e->DeleteLocalRef(s);
                    });
    }
    static bool videoWatched(int rewardId) {
        return call("AdsController", "rewardedVideoOnRedward", "(I)V",
                    [rewardId](JNIEnv* e, jclass c, jmethodID id) {
                        e->CallStaticVoidMethod(c, id, jint(rewardId));
                    });
    }
    static bool hostAsksNoAds() {
        jboolean answer = JNI_FALSE;
        EXPECT_TRUE(call("AdsController", "isNoAds", "()Z", [&answer](JNIEnv* e, jclass c, jmethodID id) {
            answer = e->CallStaticBooleanMethod(c, id);
        }));
        return answer == JNI_TRUE;
    }
    static int hostAsksTopLevel() {
        jint answer = -1;
        EXPECT_TRUE(call("AdsController", "getTopLevel", "()I", [&answer](JNIEnv* e, jclass c, jmethodID id) {
            answer = e->CallStaticIntMethod(c, id);
        }));
        return answer;
    }
    static void setVideoReady(bool ready) {
        EXPECT_TRUE(
            call("AdsController", "setVideoReady", "(Z)V", [ready](JNIEnv* e, jclass c, jmethodID id) {
                e->CallStaticVoidMethod(c, id, jboolean(ready ? JNI_TRUE : JNI_FALSE));
            }));
    }
    // The lines the test host recorded since the last take.
    static std::vector<std::string> takeCalls() {
        const std::string text = callString("HostRecord", "take");
        std::vector<std::string> lines;
        for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
            lines.push_back(text.substr(at, end - at));
        return lines;
    }

private:
    // The VM with the test host on its class path, JNI use checked; then the
    // activity class is initialised, which loads the library as a host does.
    static JavaVM* create() {
        std::string classPath = std::string("-Djava.class.path=") + GLIMMERBY_JAVA_TEST_CLASSES;
        std::string checked = "-Xcheck:jni";
        JavaVMOption options[] = {{classPath.data(), nullptr}, {checked.data(), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* vm = nullptr;
        JNIEnv* e = nullptr;
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&e), &args) != JNI_OK) return nullptr;
        jclass activity = e->FindClass((std::string(GLIMMERBY_HOST_PACKAGE_PATH) + "/AppActivity").c_str());
        if (!activity || !e->GetStaticMethodID(activity, "buyProduct", "(Ljava/lang/String;)V")) {
            e->ExceptionDescribe();
            return nullptr;
        }
        e->DeleteLocalRef(activity);
        hostAfterLoad_ = GGBridge::getHost();
        return vm;
    }
    static inline HostInterface* hostAfterLoad_ = nullptr;
};

class JniBridgeTest : public shoptest::ShopFixture {
protected:
    void SetUp() override {
        ASSERT_NE(Java::vm(), nullptr) << "the Java VM does not start with the test host";
        ShopFixture::SetUp();
        GGBridge::setHost(JniHost::getInstance());
        Java::setVideoReady(true);
        (void)Java::takeCalls();
        (void)Java::callString("HostRecord", "takeThreads");
    }
    void TearDown() override {
        if (JNIEnv* e = Java::env()) {
            EXPECT_FALSE(e->ExceptionCheck()) << "a Java exception was left pending";
        }
        ShopFixture::TearDown();
    }
    using Lines = std::vector<std::string>;
};

TEST_F(JniBridgeTest, LoadingTheLibraryKeepsTheVmAndMakesTheJavaHostTheGamesHost) {
    EXPECT_EQ(JniHelper::getJavaVM(), Java::vm());
    EXPECT_EQ(Java::hostAfterLoad(), JniHost::getInstance());
}

TEST_F(JniBridgeTest, EveryHostRequestReachesItsJavaMethodWithItsArguments) {
    GGBridge::sendUMEvent(12, 2);
    GGBridge::sendUmengPayInfo(19.99f, 25000.0f);
    GGBridge::buyProduct("pay_gems53000");
    GGBridge::delayShowInterstitialAd(0.45f, 1);
    EXPECT_TRUE(GGBridge::hasRewardVideoAds());
    Java::setVideoReady(false);
    EXPECT_FALSE(GGBridge::hasRewardVideoAds());
    GGBridge::showRewardVideoAds(2);
    GGBridge::rateApp();
    GGBridge::showPopWindow();
    EXPECT_EQ(Java::takeCalls(),
              (Lines{"sendLevelLog 12 2", "sendUmengPayInfo 19.99 25000.0", "buyProduct pay_gems53000",
                     "delayShowInterstitial 0.45 1", "hasRewardVideoAds", "hasRewardVideoAds",
                     "showRewardVideoAds 2", "rateApp", "showPopWindow"}));
    EXPECT_EQ(Java::callString("HostRecord", "takeThreads"), "main");
}

TEST_F(JniBridgeTest, EveryHelperSignatureConvertsItsArgumentsAndItsResult) {
    const char* probe = "HostProbe";
    JniHelper::callStaticVoidMethod(probe, "none");
    // Texts go over as UTF-16: two letters outside ASCII, one of them a surrogate pair.
    JniHelper::callStaticVoidMethodWithString(probe, "withText", "gl\xc3\xafmmer \xf0\x9d\x84\x9e");
    JniHelper::callStaticVoidMethodWithString(probe, "withText", "");
    // A byte that is no UTF-8 arrives as the replacement character, not as damage.
    JniHelper::callStaticVoidMethodWithString(probe, "withText",
                                              "a\xff"
                                              "b");
    JniHelper::callStaticVoidMethodWithStringAndInt(probe, "withTextAndInt", "pay_gems1000", -7);
    JniHelper::callStaticVoidMethodWithStrings(probe, "withTexts", "level", "won");
    JniHelper::callStaticVoidMethodWithInt(probe, "withInt", 2147483647);
    JniHelper::callStaticVoidMethodWithFloat(probe, "withFloat", 0.3f);
    JniHelper::callStaticVoidMethodWithFloatAndInt(probe, "withFloatAndInt", -1.5f, 3);
    JniHelper::callStaticVoidMethodWithFloats(probe, "withFloats", 139.99f, 450000.0f);
    JniHelper::callStaticVoidMethodWithInts(probe, "withInts", -1, 31);
    EXPECT_EQ(
        Java::takeCalls(),
        (Lines{"none", "withText gl\xc3\xafmmer \xed\xa0\xb4\xed\xb4\x9e 10", "withText  0",
               "withText a\xef\xbf\xbd"
               "b 3",
               "withTextAndInt pay_gems1000 -7", "withTexts level won", "withInt 2147483647", "withFloat 0.3",
               "withFloatAndInt -1.5 3", "withFloats 139.99 450000.0", "withInts -1 31"}))
        << "(the test reads Java's lines as modified UTF-8: a surrogate pair comes as two 3-byte groups)";
    EXPECT_EQ(JniHelper::callStaticIntMethod(probe, "number"), 42);
    EXPECT_TRUE(JniHelper::callStaticBooleanMethod(probe, "yes"));
    EXPECT_EQ(JniHelper::callStaticStringMethod(probe, "text"),
              "gl\xc3\xafmmer \xe2\x98\x85 \xf0\x9d\x84\x9e");
}

// The host may lack a class or a method, or have one of another signature, or
// throw: the call then does nothing and answers the default, and the VM is left
// without a pending exception.
TEST_F(JniBridgeTest, AMissingOrThrowingHostMethodGivesTheDefaultAndLeavesNoException) {
    struct Case {
        const char* what;
        std::string (*call)();  // the answer as text
        const char* expected;
    };
    const Case cases[] = {
        {"no class, bool",
         [] { return std::to_string(JniHelper::callStaticBooleanMethod("NoSuchHost", "yes")); }, "0"},
        {"no class, int",
         [] { return std::to_string(JniHelper::callStaticIntMethod("NoSuchHost", "number")); }, "0"},
        {"no method, text", [] { return JniHelper::callStaticStringMethod("HostProbe", "noSuchMethod"); },
         ""},
        {"another signature",
         [] { return std::to_string(JniHelper::callStaticIntMethod("HostProbe", "text")); }, "0"},
        {"a bool that is an int",
         [] { return std::to_string(JniHelper::callStaticBooleanMethod("HostProbe", "number")); }, "0"},
        {"throws, int",
         [] { return std::to_string(JniHelper::callStaticIntMethod("HostProbe", "throwingNumber")); }, "0"},
        {"throws, void",
         [] {
             JniHelper::callStaticVoidMethod("HostProbe", "throwing");
             return std::string("done");
         },
         "done"},
        {"void, no class",
         [] {
             JniHelper::callStaticVoidMethodWithInts("NoSuchHost", "withInts", 1, 2);
             return std::string("done");
         },
         "done"},
        {"void, wrong arguments",
         [] {
             JniHelper::callStaticVoidMethodWithFloats("HostProbe", "withInts", 1, 2);
             return std::string("done");
         },
         "done"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), c.expected) << c.what;
        EXPECT_FALSE(Java::env()->ExceptionCheck()) << c.what;
    }
    EXPECT_TRUE(Java::takeCalls().empty());
    // The game's own requests to a host without the method: the video question
    // answers no, and the game goes on.
    EXPECT_EQ(JniHelper::callStaticBooleanMethod(JniHost::kRatingClass, "hasRewardVideoAds"), false);

    // Before the library is loaded there is no VM: every request does nothing.
    JniHelper::setJavaVM(nullptr);
    GGBridge::buyProduct("pay_gems1000");
    EXPECT_FALSE(GGBridge::hasRewardVideoAds());
    EXPECT_EQ(JniHelper::callStaticStringMethod("HostProbe", "text"), "");
    JniHelper::setJavaVM(Java::vm());
    EXPECT_TRUE(Java::takeCalls().empty());
}

// What a finished purchase gives comes from our pack table alone: an id it does
// not have gives nothing and sends nothing; with the shop closed a pack's coins
// arrive without the ad-free flag, and only once the main loop has run.
TEST_F(JniBridgeTest, APurchaseFromTheHostGrantsOnlyOurPacksAndOnlyInTheMainLoop) {
    ASSERT_EQ(BuyCoinDialog::_instance, nullptr);
    for (const char* id : {"pay_gems1000removead", "", "PAY_GEMS1000", "pay_gems25000 ", "pay_gems"}) {
        ASSERT_TRUE(Java::payFinished(id)) << id;
        step();
        EXPECT_EQ(data()->getCoin(), 500) << id;
    }
    EXPECT_TRUE(Java::takeCalls().empty());

    ASSERT_TRUE(Java::payFinished("pay_gems25000"));
    EXPECT_EQ(data()->getCoin(), 500) << "granted outside the main loop";
    EXPECT_TRUE(Java::takeCalls().empty());
    step();
    EXPECT_EQ(data()->getCoin(), 500 + 25000);
    EXPECT_FALSE(data()->isNoAds());
    EXPECT_FALSE(Java::hostAsksNoAds());
    EXPECT_EQ(Java::takeCalls(), (Lines{"sendUmengPayInfo 19.99 25000.0"}));
}

TEST_F(JniBridgeTest, AWatchedVideoWithoutAnOutOfMovesDialogDoesNothing) {
    ASSERT_EQ(OutofMovesDialog::_instance, nullptr);
    for (int id : {2, 0, 7, -1}) ASSERT_TRUE(Java::videoWatched(id)) << id;
    step();
    EXPECT_EQ(data()->getCoin(), 500);
    EXPECT_TRUE(Java::takeCalls().empty());
}

// The host's two questions, and the interstitials the game no longer asks for
// once the player bought the ad-free packs.
TEST_F(JniBridgeTest, TheHostReadsTheAdFreeFlagAndTopLevelAndGetsNoInterstitialAfterTheFlag) {
    EXPECT_FALSE(Java::hostAsksNoAds());
    EXPECT_EQ(Java::hostAsksTopLevel(), 1);
    data()->onLevelPass(1, 900, 2);
    data()->onLevelPass(2, 900, 1);
    EXPECT_EQ(Java::hostAsksTopLevel(), 3);

    AdsControl::delayFullAds(0.3f, 0);
    EXPECT_EQ(Java::takeCalls(), (Lines{"delayShowInterstitial 0.3 0"}));
    data()->setNoAds();
    EXPECT_TRUE(Java::hostAsksNoAds());
    AdsControl::delayFullAds(0.3f, 1);
    AdsControl::delayFullAds(0.0f, 0);
    EXPECT_TRUE(Java::takeCalls().empty());
}

// Eight host threads call the game's native methods at once while the main loop
// runs and the player's progress changes: nothing reaches the game until the
// main loop drains its queue, everything the main loop then does to the host
// comes from the main thread, every purchase of ours counts once and none other,
// and the two questions answer values the game really had.
TEST_F(JniBridgeTest, CallbacksFromManyHostThreadsReachTheGameOnlyOnTheMainThread) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 50;
    JNIEnv* e = Java::env();
    jclass threads = Java::hostClass("HostThreads");
    ASSERT_NE(threads, nullptr);
    jmethodID start = e->GetStaticMethodID(threads, "start", "(II)V");
    jmethodID join = e->GetStaticMethodID(threads, "join", "()I");
    ASSERT_TRUE(start && join);

    e->CallStaticVoidMethod(threads, start, jint(kThreads), jint(kRounds));
    ASSERT_FALSE(e->ExceptionCheck());
    // Meanwhile, on the main thread: the frames go on, levels are won, and the
    // ad-free flag is bought halfway.
    for (int level = 1; level <= 40; ++level) {
        data()->onLevelPass(level, 1000, 3);
        if (level == 20) data()->setNoAds();
        step();
    }
    const jint bad = e->CallStaticIntMethod(threads, join);
    ASSERT_FALSE(e->ExceptionCheck());
    EXPECT_EQ(bad, 0) << "a host thread read a top level below 1 or saw the ad-free flag go away";
    e->DeleteLocalRef(threads);

    step();  // what the threads queued after the last frame
    EXPECT_EQ(data()->getCoin(), 500 + kThreads * kRounds * 1000);
    EXPECT_EQ(data()->getTopLevel(), 41);
    const Lines calls = Java::takeCalls();
    EXPECT_EQ(calls.size(), size_t(kThreads * kRounds));
    for (const std::string& line : calls) ASSERT_EQ(line, "sendUmengPayInfo 0.99 1000.0");
    EXPECT_EQ(Java::callString("HostRecord", "takeThreads"), "main");
    EXPECT_TRUE(Java::hostAsksNoAds());
    EXPECT_EQ(Java::hostAsksTopLevel(), 41);
}

}  // namespace
