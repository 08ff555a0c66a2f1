#pragma once

namespace qv::app {

// Gives the node factory every node class of the model. The classes live in a static library,
// where registrations by static initialisers would be dropped by the linker, so the program
// registers them once at start, before any document is read.
void RegisterModelClasses();

}  // namespace qv::app
