// Ending a run from outside: SIGTERM (a service manager, `timeout`, `kill`) and
// SIGINT (Ctrl-C) ask the program to stop as if it had come to its end.
//
// installStopSignals() replaces the default action of both signals with a
// handler that only records the signal in a lock-free atomic (nothing else is
// safe inside a handler). The loops of the programs (the desktop loop, the
// headless steps, the simulator's frames, the bot's wait for its workers) read
// stopSignal() between steps and leave the way they leave at their normal end,
// so the settings are flushed and the outputs closed. A second signal, of
// either kind, while the first one is being honoured ends the process at once
// with stopExitCode() of that signal, for a program that is stuck.
//
// The exit code of a run ended this way is 128 + the signal (143 for SIGTERM,
// 130 for SIGINT), what a shell reports for a program the signal killed.
#pragma once

namespace engine {

// Installs the handlers once per process; later calls do nothing. A signal
// that the process was started with set to be ignored stays ignored.
void installStopSignals();

// The signal that asked the run to stop; 0 while none has.
int stopSignal();

// "SIGTERM", "SIGINT", or "a signal".
const char* stopSignalName(int signal);

// 128 + signal.
int stopExitCode(int signal);

// Tests: record a stop as the handler would, or forget it again.
void requestStopForTesting(int signal);
void clearStopForTesting();

}  // namespace engine
