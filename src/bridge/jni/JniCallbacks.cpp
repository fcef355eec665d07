// What the host application calls in the game: the library's load hooks and the
// four native methods its classes declare. Their exported names are made from
// the host package (GLIMMERBY_HOST_PACKAGE_JNI, the package with its dots as
// underscores, set by the build), so another package needs no edit here.
//
// They run on the host's threads, which Java has attached already. The two that
// change the game only queue work for the main loop (GGBridge::postPayFinish,
// postRewardedVideo); the two queries read GameData's atomic mirrors.
#include <jni.h>

#include "bridge/GGBridge.h"
#include "bridge/jni/JniHelper.h"
#include "bridge/jni/JniHost.h"

#ifndef GLIMMERBY_HOST_PACKAGE_JNI
#error \
    "GLIMMERBY_HOST_PACKAGE_JNI (the host package in a JNI name, \"org_glimmerby_app\") is set by the build"
#endif

#define GLIMMERBY_JNI_PASTE(a, b, c) a##b##c
#define GLIMMERBY_JNI_EXPAND(a, b, c) GLIMMERBY_JNI_PASTE(a, b, c)
// GLIMMERBY_JNI_NAME(_AppActivity_onNativePayFinish) ->
// Java_org_glimmerby_app_AppActivity_onNativePayFinish
#define GLIMMERBY_JNI_NAME(classAndMethod) \
    GLIMMERBY_JNI_EXPAND(Java_, GLIMMERBY_HOST_PACKAGE_JNI, classAndMethod)

namespace {

void onLoad(JavaVM* vm) {
    JniHelper::setJavaVM(vm);
    GGBridge::setHost(JniHost::getInstance());
}

}  // namespace

extern "C" {

// The library loaded as a shared library (System.loadLibrary on the phone).
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    onLoad(vm);
    return JNI_VERSION_1_6;
}

// The library linked into the program that starts the Java VM itself (its
// classes still call System.loadLibrary("glimmerby")); the VM asks for 1.8 here.
JNIEXPORT jint JNICALL JNI_OnLoad_glimmerby(JavaVM* vm, void* /*reserved*/) {
    onLoad(vm);
    return JNI_VERSION_1_8;
}

// AppActivity.onNativePayFinish(String productId): a purchase went through.
// Which pack it was, and what it gives, the main loop looks up in our own table.
JNIEXPORT void JNICALL GLIMMERBY_JNI_NAME(_AppActivity_onNativePayFinish)(JNIEnv* env, jclass /*cls*/,
                                                                          jstring productId) {
    GGBridge::postPayFinish(JniHelper::toText(env, productId));
}

// AdsController.rewardedVideoOnRedward(int rewardId): a rewarded video was watched.
JNIEXPORT void JNICALL GLIMMERBY_JNI_NAME(_AdsController_rewardedVideoOnRedward)(JNIEnv* /*env*/,
                                                                                 jclass /*cls*/,
                                                                                 jint rewardId) {
    GGBridge::postRewardedVideo(int(rewardId));
}

// AdsController.isNoAds(): whether the player bought the packs without ads.
JNIEXPORT jboolean JNICALL GLIMMERBY_JNI_NAME(_AdsController_isNoAds)(JNIEnv* /*env*/, jclass /*cls*/) {
    return GGBridge::isNoAds() ? JNI_TRUE : JNI_FALSE;
}

// AdsController.getTopLevel(): the highest level the player may open.
JNIEXPORT jint JNICALL GLIMMERBY_JNI_NAME(_AdsController_getTopLevel)(JNIEnv* /*env*/, jclass /*cls*/) {
    return jint(GGBridge::getTopLevel());
}

}  // extern "C"
