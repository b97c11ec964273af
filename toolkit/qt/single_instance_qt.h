#pragma once
// The running program's end of the single-instance channel, watched on the UI
// thread by the event loop: each line a second start sends is answered by the
// handler from the loop, like any other event.

#include "core/single_instance.h"

class QObject;

namespace glazolad {

// Watches server (which must outlive owner's watch) until owner is destroyed.
void watchInstanceChannel(InstanceServer& server, QObject* owner, InstanceServer::Handler handler);

} // namespace glazolad
