/*
 * Decides where a 2007 reader comes from: a registered factory goes first, and the installed
 * library serves when the factory is empty.
 */
#include "exchange/edition2007/edition2007_source.h"

#include "app/system/client_system.h"
#include "exchange/edition2007/edition2007_reader_library.h"

#include <QCoreApplication>

namespace qv::exchange {

namespace {
TEdition2007SourceFactory& factory() {
    static TEdition2007SourceFactory f;
    return f;
}

QString exeDir() {
    if (const app::TClientSystem* system = app::ClientSystem())
        return system->GetExeDir();
    return QCoreApplication::applicationDirPath();
}
}  // namespace

void RegisterEdition2007Source(TEdition2007SourceFactory AFactory) { factory() = std::move(AFactory); }

std::unique_ptr<TEdition2007Source> CreateEdition2007Source() {
    if (factory())
        return factory()();
    return CreateEdition2007SourceFromLibrary(exeDir());
}

// Looks for a factory or a fit library file without loading it, so CreateEdition2007Source can
// still return nullptr after a true answer.
bool HasEdition2007Source() { return bool(factory()) || !Edition2007ReaderPath(exeDir()).isEmpty(); }

}  // namespace qv::exchange
