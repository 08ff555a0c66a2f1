// Writes the sample libraries and project: make_samples <sources folder> <output folder>.

#include "resources/samples/sample_builder.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: qv_make_samples <sources> <output>\n");
        return 2;
    }
    QString error;
    if (!qv::samples::BuildSamples(args[1], args[2], error)) {
        std::fprintf(stderr, "samples: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
