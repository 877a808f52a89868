#pragma once
// SIGTERM, SIGINT and SIGHUP end Spinhall: onSignal saves and ends the program, a message
// box waiting for an answer included.
//
// The signal handler itself only writes a byte to a socket pair (async-signal-safe); a
// QSocketNotifier on the user-interface thread reads it and calls onSignal there.

#include <functional>

void installTerminationHandler(std::function<void()> onSignal);
