#pragma once
// Runs the independent side of the workbook tests (openpyxl through Debian's python, and
// LibreOffice for xls) and gives back what it printed.

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace qv::workbook::test {

inline QString runTool(const QStringList& args, QString* error = nullptr) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            QStringList{QStringLiteral(QV_SOURCE_DIR "/tests/platform/workbook/workbook_tool.py")} + args);
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error) *error = QString::fromUtf8(p.readAllStandardError());
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline bool makeWorkbook(const QStringList& args) {
    QString error;
    runTool(args, &error);
    return error.isEmpty();
}

inline QJsonObject dumpWorkbook(const QString& path) {
    return QJsonDocument::fromJson(runTool({QStringLiteral("dump"), path}).toUtf8()).object();
}

// Converts with LibreOffice headless under a private profile, so parallel tests do not share
// one. Empty when LibreOffice is missing or fails.
inline QString convertWithLibreOffice(const QString& source, const QString& format,
                                      const QString& outDir) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) return QString();
    QProcess p;
    p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + outDir + QStringLiteral("/profile"),
                      QStringLiteral("--headless"), QStringLiteral("--convert-to"), format,
                      QStringLiteral("--outdir"), outDir, source});
    if (!p.waitForFinished(300000) || p.exitCode() != 0) return QString();
    const QString base = QFileInfo(source).completeBaseName();
    const QString out = outDir + QLatin1Char('/') + base + QLatin1Char('.') + format.section(QLatin1Char(':'), 0, 0);
    return QFileInfo::exists(out) ? out : QString();
}

}  // namespace qv::workbook::test
