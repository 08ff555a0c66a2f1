#include "app/frame/document_hand_over.h"

#include <QFileInfo>

namespace qv::app {

namespace {

// Two paths name the same program when they resolve to the same file (links followed); a
// path that does not resolve is compared as written, made absolute.
QString programIdentity(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

}  // namespace

THandOver DecideHandOver(const QString& tag, const QString& ownFolderName,
                         const QString& registeredProgram, const QString& ownProgram) {
    if (tag.isEmpty() || tag.compare(ownFolderName, Qt::CaseInsensitive) == 0)
        return THandOver::OpenHere;
    if (registeredProgram.isEmpty())
        return THandOver::OpenHere;
    const QFileInfo program(registeredProgram);
    if (!program.isFile() || !program.isExecutable())
        return THandOver::OpenHere;
    if (!ownProgram.isEmpty() && programIdentity(registeredProgram) == programIdentity(ownProgram))
        return THandOver::OpenHere;
    return THandOver::HandOn;
}

}  // namespace qv::app
