/*
 * Loads the reader plug-in from the program's folder and asks its exported function for a new
 * source. The path is checked on every call, while a loaded library is kept in a table by path and
 * reused. The table has no lock, so calls must not overlap between threads.
 */
#include "exchange/edition2007/edition2007_reader_library.h"

#include "app/system/budget_error.h"
#include "exchange/edition2007/edition2007_source.h"
#include "exchange/tender/tender_library.h"

#include <QHash>
#include <QLibrary>

namespace qv::exchange {

QString Edition2007ReaderFileName() { return QStringLiteral("edition2007reader.so"); }

QString Edition2007ReaderPath(const QString& AExeDir) {
    return TrustedTenderLibraryPath(AExeDir, Edition2007ReaderFileName());
}

std::unique_ptr<TEdition2007Source> CreateEdition2007SourceFromLibrary(const QString& AExeDir) {
    const QString path = Edition2007ReaderPath(AExeDir);
    if (path.isEmpty())
        return nullptr;
    // The sources' code lives in the library: it stays loaded for the rest of the run.
    static QHash<QString, QLibrary*> loaded;
    QLibrary* library = loaded.value(path);
    if (!library) {
        auto fresh = std::make_unique<QLibrary>(path);
        // A failed load is logged but not remembered, so a later call tries again.
        if (!fresh->load()) {
            app::WriteDebugLog(QStringLiteral("计价2007文件读取组件加载失败: ") + fresh->errorString());
            return nullptr;
        }
        // Released on purpose and not deleted here: sources still alive run code inside the
        // library.
        library = fresh.release();
        loaded.insert(path, library);
    }
    using TCreate = TEdition2007Source* (*)();
    auto create = reinterpret_cast<TCreate>(library->resolve("Edition2007CreateSource"));
    if (!create) {
        app::WriteDebugLog(QStringLiteral("计价2007文件读取组件缺少接口 Edition2007CreateSource"));
        return nullptr;
    }
    return std::unique_ptr<TEdition2007Source>(create());
}

}  // namespace qv::exchange
