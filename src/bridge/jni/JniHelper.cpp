/*
 * Calls static methods of the host's Java classes from C++ and converts text between UTF-8 and
 * Java's UTF-16. A call gets the thread's JNIEnv (attaching the thread if need be), looks up class
 * and method, packs the arguments, runs the method and clears whatever it threw. Failures are
 * logged and turn into an empty, zero or false result, so callers see no Java exception. The VM
 * pointer must be set first; until then calls do nothing.
 */
#include "bridge/jni/JniHelper.h"

#include <atomic>
#include <vector>

#include "engine/Log.h"

#ifndef GLIMMERBY_HOST_PACKAGE_PATH
#error \
    "GLIMMERBY_HOST_PACKAGE_PATH (the host package as a class path, \"org/glimmerby/app\") is set by the build"
#endif

namespace {

// Atomic because the load hook stores it on one thread while getEnv() may read it on another.
std::atomic<JavaVM*> gJavaVM{nullptr};

// A thread this file attached to the VM is detached again when it ends, so that
// the VM does not keep a dead thread (and its local references) on its books.
struct AttachedThread {
    // Stays null on threads that Java had attached already; those are not ours to detach.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
// One per thread; its destructor runs as the thread ends.
thread_local AttachedThread tAttached;

jint attach(JavaVM* vm, JNIEnv** env) {
#ifdef __ANDROID__
    // Android's jni.h declares the first parameter as JNIEnv**, the desktop JDK's as void**, hence
    // the two forms.
    return vm->AttachCurrentThread(env, nullptr);
#else
    return vm->AttachCurrentThread(reinterpret_cast<void**>(env), nullptr);
#endif
}

// ---- UTF-8 <-> UTF-16

constexpr char32_t kReplacement = 0xFFFD;

// The code point at text[*i], moving *i past it; U+FFFD for a byte that does not
// start a well-formed sequence (overlong forms, surrogates and values past
// U+10FFFF included), which then counts as one byte.
char32_t decodeUtf8(const std::string& text, size_t* i) {
    // char may be signed; without the cast a byte such as 0xE2 would become negative and fail the
    // range tests.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(*i);
    int extra = 0;
    char32_t cp = 0;
    // The smallest code point that needs this many bytes. C0 80 decodes to 0, below 0x80, and is
    // thereby refused as overlong.
    char32_t least = 0;
    if (lead < 0x80) {
        ++*i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, least = 0x10000;
    } else {
        ++*i;
        return kReplacement;
    }
    // *i + extra is the index of the sequence's last byte. With E2 82 alone, 0 + 2 reaches the
    // size 2, so E2 becomes U+FFFD and 82 is then judged on its own.
    if (*i + size_t(extra) >= text.size()) {  // cut off at the end
        ++*i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char next = byte(*i + k);
        // Moving on by just one byte keeps a good character after a broken one: E2 41 42 gives
        // U+FFFD, then "AB".
        if ((next & 0xC0) != 0x80) {
            ++*i;
            return kReplacement;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++*i;
        return kReplacement;
    }
    *i += size_t(extra) + 1;
    return cp;
}

std::u16string toUtf16(const std::string& text) {
    std::u16string out;
    // The byte count is enough room: one to three bytes make one unit, and four bytes make two.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char32_t cp = decodeUtf8(text, &i);
        // Past U+FFFF a character takes a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose
        // upper bits 0x3D give D83D and lower ten bits 0x200 give DE00.
        if (cp >= 0x10000) {
            out.push_back(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
    }
    return out;
}

// Expects a code point up to U+10FFFF that is no surrogate, as toUtf8() ensures. The first byte
// carries the length mark and the top bits, the rest six bits each: U+20AC becomes E2 82 AC.
void appendUtf8(std::string* out, char32_t cp) {
    if (cp < 0x80) {
        out->push_back(char(cp));
    } else if (cp < 0x800) {
        out->push_back(char(0xC0 | (cp >> 6)));
        out->push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out->push_back(char(0xE0 | (cp >> 12)));
        out->push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out->push_back(char(0xF0 | (cp >> 18)));
        out->push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out->push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(char(0x80 | (cp & 0x3F)));
    }
}

// A lone surrogate becomes U+FFFD.
std::string toUtf8(const jchar* chars, jsize length) {
    std::string out;
    // Just a starting size, since one unit can need three bytes.
    out.reserve(size_t(length));
    for (jsize i = 0; i < length; ++i) {
        char32_t cp = chars[i];
        // The length is tested before the next unit is read, so a high surrogate at the very end
        // is treated as a lone one. D83D DE00 joins to 0x10000 + 0xF400 + 0x200 = U+1F600.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < length && chars[i + 1] >= 0xDC00 &&
            chars[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
            // Skips the low half, which would otherwise be taken for a lone surrogate.
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        appendUtf8(&out, cp);
    }
    return out;
}

// ---- one call

// The host class and static method of one call, looked up when it is made; the
// class's local reference goes with it.
class StaticMethod {
public:
    // Any failed step leaves id_ null, so found() being true also means that env() and cls() can
    // be used.
    StaticMethod(const char* className, const char* method, const char* signature)
        : env_(JniHelper::getEnv()), className_(className), method_(method) {
        if (!env_) return;
        cls_ = env_->FindClass(JniHelper::hostClassPath(className).c_str());
        if (!cls_) {
            // A failed lookup leaves an exception pending, and most JNI functions must not be
            // called until it is cleared.
            env_->ExceptionClear();  // NoClassDefFoundError
            engine::logWarning("host: no class %s; %s is not called", className, method);
            return;
        }
        id_ = env_->GetStaticMethodID(cls_, method, signature);
        if (!id_) {
            env_->ExceptionClear();  // NoSuchMethodError
            engine::logWarning("host: no method %s.%s%s", className, method, signature);
        }
    }
    ~StaticMethod() {
        // On a natively attached thread no return to Java frees local references, so they would
        // pile up until it detaches.
        if (cls_) env_->DeleteLocalRef(cls_);
    }
    // A copy would delete the same local reference a second time.
    StaticMethod(const StaticMethod&) = delete;
    StaticMethod& operator=(const StaticMethod&) = delete;

    bool found() const { return id_ != nullptr; }
    JNIEnv* env() const { return env_; }
    jclass cls() const { return cls_; }
    jmethodID id() const { return id_; }
    // Clears what the call threw; true when it returned normally.
    bool returned() const {
        // Ask straight after the Java call, before its result is used or another JNI call is made.
        if (!env_->ExceptionCheck()) return true;
        env_->ExceptionClear();
        engine::logWarning("host: %s.%s threw; the exception is cleared and its result ignored", className_,
                           method_);
        return false;
    }

private:
    JNIEnv* env_;
    // Borrowed pointers, kept for the warning in returned(); the caller's text must outlive this
    // object.
    const char* className_;
    const char* method_;
    jclass cls_ = nullptr;
    jmethodID id_ = nullptr;
};

// A call's arguments as Java values; the strings among them are released with it.
class Arguments {
public:
    explicit Arguments(JNIEnv* env) : env_(env) {}
    ~Arguments() {
        for (jstring s : strings_) env_->DeleteLocalRef(s);
    }
    Arguments(const Arguments&) = delete;
    Arguments& operator=(const Arguments&) = delete;

    // The overload picks the jvalue member, and Java reads the member its signature names. An int
    // added for an F parameter would have its bits read as a float.
    void add(int n) { values_.push_back(jvalue{.i = jint(n)}); }
    void add(float x) { values_.push_back(jvalue{.f = jfloat(x)}); }
    void add(const std::string& text) {
        jstring s = JniHelper::newJavaString(env_, text);
        if (!s) complete_ = false;
        // Kept a second time here because values_ does not tell which of its entries are
        // references.
        strings_.push_back(s);
        values_.push_back(jvalue{.l = s});
    }
    // False when a string could not be made: the call is then not made.
    bool complete() const { return complete_; }
    const jvalue* values() const { return values_.data(); }

private:
    JNIEnv* env_;
    std::vector<jvalue> values_;
    std::vector<jstring> strings_;
    bool complete_ = true;
};

// Arguments are added from left to right, so they must stand in the order and with the types that
// the signature lists. The compiler cannot check this against the string.
template <typename... Args>
void callVoid(const char* className, const char* method, const char* signature, const Args&... args) {
    StaticMethod call(className, method, signature);
    if (!call.found()) return;
    Arguments values(call.env());
    (values.add(args), ...);
    // newJavaString() has already cleared and logged the failure.
    if (!values.complete()) return;
    call.env()->CallStaticVoidMethodA(call.cls(), call.id(), values.values());
    (void)call.returned();
}

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) { gJavaVM.store(vm); }

JavaVM* JniHelper::getJavaVM() { return gJavaVM.load(); }

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = gJavaVM.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    const jint got = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    // Already attached, by Java or by an earlier call here: nothing to undo at the thread's end.
    if (got == JNI_OK) return env;
    // Attaching is tried for a detached thread alone; other errors, such as an unsupported JNI
    // version, go straight to the log.
    if (got != JNI_EDETACHED || attach(vm, &env) != JNI_OK) {
        engine::logError("host: this thread cannot be attached to the Java VM");
        return nullptr;
    }
    // Set after a successful attach, so that the thread's end detaches exactly what was attached
    // here.
    tAttached.vm = vm;
    return env;
}

// FindClass wants slashes, not dots: "AppActivity" in the package org/glimmerby/app gives
// "org/glimmerby/app/AppActivity".
std::string JniHelper::hostClassPath(const char* className) {
    return std::string(GLIMMERBY_HOST_PACKAGE_PATH) + "/" + className;
}

void JniHelper::callStaticVoidMethod(const char* className, const char* method) {
    callVoid(className, method, "()V");
}

// A 0 may be the method's own answer or stand for a failed call; the log tells them apart when a
// lookup failed or the method threw.
int JniHelper::callStaticIntMethod(const char* className, const char* method) {
    StaticMethod call(className, method, "()I");
    if (!call.found()) return 0;
    const jint n = call.env()->CallStaticIntMethodA(call.cls(), call.id(), nullptr);
    return call.returned() ? int(n) : 0;
}

std::string JniHelper::callStaticStringMethod(const char* className, const char* method) {
    StaticMethod call(className, method, "()Ljava/lang/String;");
    if (!call.found()) return {};
    auto text = static_cast<jstring>(call.env()->CallStaticObjectMethodA(call.cls(), call.id(), nullptr));
    if (!call.returned()) return {};
    // Copied to UTF-8 before the reference is released. A Java null gives an empty string, the
    // same as a failed call.
    std::string out = toText(call.env(), text);
    if (text) call.env()->DeleteLocalRef(text);
    return out;
}

bool JniHelper::callStaticBooleanMethod(const char* className, const char* method) {
    StaticMethod call(className, method, "()Z");
    if (!call.found()) return false;
    const jboolean yes = call.env()->CallStaticBooleanMethodA(call.cls(), call.id(), nullptr);
    // returned() comes first so that a thrown exception is cleared whatever value came back.
    return call.returned() && yes == JNI_TRUE;
}

void JniHelper::callStaticVoidMethodWithString(const char* className, const char* method,
                                               const std::string& text) {
    callVoid(className, method, "(Ljava/lang/String;)V", text);
}

void JniHelper::callStaticVoidMethodWithStringAndInt(const char* className, const char* method,
                                                     const std::string& text, int n) {
    callVoid(className, method, "(Ljava/lang/String;I)V", text, n);
}

void JniHelper::callStaticVoidMethodWithStrings(const char* className, const char* method,
                                                const std::string& first, const std::string& second) {
    callVoid(className, method, "(Ljava/lang/String;Ljava/lang/String;)V", first, second);
}

void JniHelper::callStaticVoidMethodWithInt(const char* className, const char* method, int n) {
    callVoid(className, method, "(I)V", n);
}

void JniHelper::callStaticVoidMethodWithFloat(const char* className, const char* method, float x) {
    callVoid(className, method, "(F)V", x);
}

void JniHelper::callStaticVoidMethodWithFloatAndInt(const char* className, const char* method, float x,
                                                    int n) {
    // F before I, in step with x before n.
    callVoid(className, method, "(FI)V", x, n);
}

void JniHelper::callStaticVoidMethodWithFloats(const char* className, const char* method, float x, float y) {
    callVoid(className, method, "(FF)V", x, y);
}

void JniHelper::callStaticVoidMethodWithInts(const char* className, const char* method, int a, int b) {
    callVoid(className, method, "(II)V", a, b);
}

// Goes through UTF-16 because NewStringUTF expects Java's modified UTF-8, which writes characters
// past U+FFFF differently. The caller owns the local reference; null means failure, with the
// exception already cleared.
jstring JniHelper::newJavaString(JNIEnv* env, const std::string& text) {
    const std::u16string chars = toUtf16(text);
    jstring s = env->NewString(reinterpret_cast<const jchar*>(chars.data()), jsize(chars.size()));
    if (!s) clearException(env, "making a Java string");
    return s;
}

std::string JniHelper::toText(JNIEnv* env, jstring text) {
    if (!text) return {};
    const jsize length = env->GetStringLength(text);
    // These characters are held until ReleaseStringChars, so they are converted into our own
    // string before that call.
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) {
        clearException(env, "reading a Java string");
        return {};
    }
    std::string out = toUtf8(chars, length);
    env->ReleaseStringChars(text, chars);
    return out;
}

// Returns true when there was an exception to clear. The text in doing completes the log line's
// "while".
bool JniHelper::clearException(JNIEnv* env, const char* doing) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    engine::logWarning("host: a Java exception while %s was cleared", doing);
    return true;
}
