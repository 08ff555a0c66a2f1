#pragma once
// Installs the library windows into the frame's window factory, so that the open routine
// creates them for bill, ration and resource libraries.

namespace qv::libraries {

void InstallLibraryWindows();

}  // namespace qv::libraries
