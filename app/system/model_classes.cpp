#include "app/system/model_classes.h"

#include "documents/files/base_file.h"

namespace qv::app {

void RegisterModelClasses() {
    // The node classes and the records the structure nodes own (summary "c", macros "m",
    // cost tables "f", dynamic fee data "d", fee records) are registered once, by the document
    // layer that knows them all.
    documents::RegisterDocumentClasses();
}

}  // namespace qv::app
