#pragma once
// Gives the main window's exchange and project-tool actions their work: chained into the main
// window's action installation at program start.

namespace qv::exchange {

void InstallExchangeActions();

}  // namespace qv::exchange
