#pragma once
// The style's standard pictures as the program's windows take them.

namespace qv::app {

// Each document window's frame and each dock asks the style for its title-bar buttons, and the
// style reads every such picture from its resources again at each ask: a project window's
// open asked some twenty times. The pictures that come from fixed images are read once and
// kept; the style draws as before.
void KeepStandardIcons();

}  // namespace qv::app
