// Writes one .mdb from a folder of table texts: qv_jet_from_text <out.mdb> <folder>.

#include "platform/db/jet_writer/jet_table_text.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: qv_jet_from_text <out.mdb> <folder>\n");
        return 2;
    }
    std::vector<qv::db::TJetTable> tables;
    QString error;
    // The folder is read and parsed in full before anything is written, so a bad table text leaves
    // an existing output file as it was. Either failure exits with 1, wrong usage with 2.
    if (!qv::db::ReadJetTableFolder(args[2], tables, &error) ||
        !qv::db::WriteJet4File(args[1], tables, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
