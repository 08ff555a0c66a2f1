#pragma once
// What the tender tests share: a program folder and an executable folder holding the test
// tender library, a client system over them, a tender template built in code, and the
// message boxes recorded and answered.

#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"

#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

namespace qv::documents {
class TProjectFile;
}

namespace qv::exchange::test {

// The test library as built.
QString BuiltTenderLibrary();

class TenderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A project with one unit holding one trade project (its first page empty), ready to be a
    // tender template naming the libraries given (file name, caption).
    static void BuildTenderProject(documents::TProjectFile& AFile,
                                   const QList<QPair<QString, QString>>& ALibraries, int ATenderType = 3);
    // Saves such a template at APath (folders made).
    static QString SaveTemplate(const QString& APath, const QList<QPair<QString, QString>>& ALibraries,
                                int ATenderType = 3);
    // Writes a tender or answer file of the test library: one "code\tname\tunit\tquantity" a line.
    static QString WriteBills(const QString& APath, const QStringList& ALines);

    QString exeDir() const { return dir.filePath(QStringLiteral("exe")); }
    QString programDir() const { return dir.filePath(QStringLiteral("prog")); }
    QString templatesDir() const { return system->GetTemplatesDir(); }
    QString path(const QString& AName) const { return dir.filePath(AName); }

    QTemporaryDir dir;
    std::unique_ptr<app::TClientSystem> system;
    // Every box shown: "caption|text".
    QStringList messages;
    // Answers of the questions, in order; true when the queue is empty.
    std::deque<bool> answers;
};

}  // namespace qv::exchange::test
