// A project file as the program opens it: the document with its records, every page read
// from its lazy storage, then a whole calculation.

#include "documents/files/base_file.h"
#include "documents/files/project_file.h"
#include "fuzz/fuzz_support.h"
#include "model/structure/struct_root.h"

#include <QDir>
#include <QFile>
#include <exception>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qv::fuzz::EnsureApplication();
    qv::documents::RegisterDocumentClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path =
        qv::fuzz::ScratchPath(QStringLiteral("project.yss"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    try {
        qv::documents::TProjectFile project;
        if (project.Loadfromfile(path)) {
            project.StructRoot()->LoadAllSheetsByLazy();
            project.Calculate();
        }
    } catch (const std::exception&) {
        // A damaged file may end the load with the model's own exception.
    }
    return 0;
}
