// The Java VM under the sanitizers. libjvm is not instrumented: its heap and
// lock-free code look like races to ThreadSanitizer (through the memset and
// memcpy interceptors, and in its own frames), and the VM, which lives until
// the process ends, never frees what it allocated. Only reports whose own code
// is libjvm's are dropped: race_top matches the innermost frame alone, so a race
// in the game's code that a Java thread called still shows. The leak rule
// matches any frame, so a leak in a native method called from Java would be
// hidden here; the bridge's callbacks are also covered by the host bridge tests
// on plain threads.
extern "C" {

// NOLINTNEXTLINE(bugprone-reserved-identifier): the sanitizers' own hook names
const char* __tsan_default_suppressions() { return "called_from_lib:libjvm.so\nrace_top:libjvm.so\n"; }

// NOLINTNEXTLINE(bugprone-reserved-identifier)
const char* __lsan_default_suppressions() { return "leak:libjvm.so\nleak:libjava.so\n"; }

}  // extern "C"
