// Calls into the host application's Java classes: a static method of a host
// class, looked up by class name, method name and signature at the time of the
// call, one helper per signature.
//
// Class names are simple names ("AppActivity"); the package they live in is the
// build setting GLIMMERBY_HOST_PACKAGE. Texts go over as new Java strings and
// come back as UTF-8; every local reference a call makes is released before it
// returns, so that a thread that stays attached does not pile them up.
//
// A call that cannot be made — no Java VM yet, the class or the method missing,
// or the method threw — has no effect and answers false, 0 or an empty text; a
// Java exception it raised is cleared (and logged), never left pending.
//
// Threads: any thread may call; one the VM does not know is attached on its
// first call and detached when it ends. The Java VM is set once, when the
// library is loaded (JNI_OnLoad), before any call.
#pragma once

#include <jni.h>

#include <string>

class JniHelper {
public:
    // The VM that loaded the library; null until then.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The calling thread's environment, attaching the thread when the VM does not
    // know it yet; null without a VM or when attaching fails.
    static JNIEnv* getEnv();

    // "org/glimmerby/app/AppActivity" for "AppActivity": the host package's path.
    static std::string hostClassPath(const char* className);

    // ---- one helper per signature; className is a simple host class name
    static void callStaticVoidMethod(const char* className, const char* method);  // ()V
    static int callStaticIntMethod(const char* className, const char* method);    // ()I
    static std::string callStaticStringMethod(const char* className,
                                              const char* method);                   // ()Ljava/lang/String;
    static bool callStaticBooleanMethod(const char* className, const char* method);  // ()Z
    static void callStaticVoidMethodWithString(const char* className, const char* method,
                                               const std::string& text);  // (Ljava/lang/String;)V
    static void callStaticVoidMethodWithStringAndInt(const char* className, const char* method,
                                                     const std::string& text,
                                                     int n);  // (Ljava/lang/String;I)V
    static void callStaticVoidMethodWithStrings(
        const char* className, const char* method, const std::string& first,
        const std::string& second);  // (Ljava/lang/String;Ljava/lang/String;)V
    static void callStaticVoidMethodWithInt(const char* className, const char* method, int n);      // (I)V
    static void callStaticVoidMethodWithFloat(const char* className, const char* method, float x);  // (F)V
    static void callStaticVoidMethodWithFloatAndInt(const char* className, const char* method, float x,
                                                    int n);  // (FI)V
    static void callStaticVoidMethodWithFloats(const char* className, const char* method, float x,
                                               float y);  // (FF)V
    static void callStaticVoidMethodWithInts(const char* className, const char* method, int a,
                                             int b);  // (II)V

    // ---- conversions (env must be the calling thread's)
    // A new local Java string holding the UTF-8 text; bytes that are not UTF-8
    // arrive as U+FFFD. Null when the VM is out of memory (exception cleared).
    static jstring newJavaString(JNIEnv* env, const std::string& text);
    // The Java string's text in UTF-8; empty for null.
    static std::string toText(JNIEnv* env, jstring text);
    // Clears a pending exception, logging it with what was being done; true when
    // there was one.
    static bool clearException(JNIEnv* env, const char* doing);
};
