#pragma once
// SIGTERM and SIGINT end a panel through its exit sequence, without the question. The handler
// only writes a byte into a socket pair; the window reads it on its own thread.
#include <functional>

class QObject;

namespace TerminateSignals {

// Puts the handler in place (once). Called before the window exists: a signal that comes
// meanwhile waits in the pair and takes effect once the window listens.
void Catch();
// Calls onSignal on receiver's thread for every signal caught, for as long as receiver lives.
void Connect(QObject* receiver, std::function<void()> onSignal);

} // namespace TerminateSignals
