/*
 * Builds price trees by hand, saves them as pack files and answers the dialogs that the code under
 * test opens. The fixture points two folders of the system object into the temporary directory,
 * and own() and area() form pack paths inside them. Dialog answers wait in one queue: a test
 * pushes a callback before it triggers the dialog, and each dialog that opens takes the one at the
 * front.
 */
#pragma once
// Price packs written by the real pack writer into a program folder of the test's own, the
// messages and dialogs answered by the test.

#include "app/windows/base_dlg.h"
#include "app/windows/message_boxes.h"
#include "documents/records/price_pack.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/part_node.h"
#include "model/nodes/price_node.h"
#include "tests/app/childwin_fixture.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <deque>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace qv::tools::pricing::test {

using documents::TPricePack;
using model::TPriceNode;

// Texts are UTF-8. months[0] is month 1, and a shorter list leaves the later months unset: {128,
// 0, 0, 0, 126} sets months 1 to 5.
struct TEntry {
    const char* code;
    const char* name;
    const char* spec;
    const char* units;
    double info;
    double supply = 0;
    std::vector<double> months = {};
};

// The raw pointer is taken before the move, because node is empty afterwards; the parent receives
// the ownership.
inline TPriceNode* addEntry(model::TObjectNode* AParent, const TEntry& e) {
    auto node = std::make_unique<TPriceNode>();
    TPriceNode* p = node.get();
    p->View->Code = QString::fromUtf8(e.code);
    p->View->Name = QString::fromUtf8(e.name);
    p->View->SpecName = QString::fromUtf8(e.spec);
    p->View->Units = QString::fromUtf8(e.units);
    p->InfoPrice = e.info;
    p->SupplyPrice = e.supply;
    // Values past the twelfth are ignored; the index counts from 0, the month number from 1.
    for (size_t m = 0; m < e.months.size() && m < 12; ++m)
        p->SetMonthPrice(int(m) + 1, e.months[m]);
    AParent->AddNode(std::move(node));
    return p;
}

inline model::TPartNode* addCategory(model::TObjectNode* AParent, const QString& AName) {
    auto node = std::make_unique<model::TPartNode>();
    node->Attrib = model::saPart;
    model::TPartNode* c = node.get();
    c->View->Name = AName;
    AParent->AddNode(std::move(node));
    return c;
}

// A pack file through the real writer.
inline void writePack(const QString& APath, bool APublished, const QString& AArea,
                      const std::function<void(TPriceNode*)>& AFill = {}) {
    QDir().mkpath(QFileInfo(APath).absolutePath());
    TPricePack pack;
    pack.Published = APublished;
    pack.GroupName = AArea;
    // The identifier follows the file name, so 2023年05月.nrvj gets {2023年05月} and packs with
    // different names get different identifiers.
    pack.Guid = QStringLiteral("{%1}").arg(QFileInfo(APath).completeBaseName());
    TPriceNode* root = pack.RootNode();
    if (AFill)
        AFill(root);
    // A failed assertion leaves only this helper; the calling test runs on.
    ASSERT_TRUE(pack.Savetofile(APath, 139)) << pack.LastError.toStdString();
}

// A file that cannot be opened gives an empty array, just as an empty file does.
inline QByteArray fileBytes(const QString& APath) {
    QFile f(APath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QV_SHOT_WAIT=<ms> holds a window on screen for a picture.
inline void holdForPicture(QWidget* AWindow) {
    if (qEnvironmentVariableIsEmpty("QV_SHOT_WAIT"))
        return;
    AWindow->show();
    AWindow->raise();
    QTest::qWait(qEnvironmentVariableIntValue("QV_SHOT_WAIT"));
}

class PricingTest : public app::test::ChildwinTest {
protected:
    void SetUp() override {
        ChildwinTest::SetUp();
        test_support::RegisterClassesOnce();
        system->FMyPricePackDir = tmp.filePath(QStringLiteral("我的价格包"));
        system->FEnterpriseQuotaDir = tmp.filePath(QStringLiteral("企业定额"));
        QDir().mkpath(ownDir());
        QDir().mkpath(areaDir());
        app::SetDialogAnswerer([this](QDialog* d) {
            // A dialog nobody prepared for is cancelled, so it cannot block the run.
            if (dialogs.empty())
                return int(QDialog::Rejected);
            // The answer leaves the queue before it runs, so a dialog opened from inside the
            // callback gets the next answer and not this one again.
            auto next = std::move(dialogs.front());
            dialogs.pop_front();
            return next(d);
        });
    }
    QString ownDir() const { return system->GetMyPricePackDir(); }
    QString areaDir() const { return system->GetPricePackDir(); }
    QString own(const QString& AName) const { return QDir(ownDir()).filePath(AName + QStringLiteral(".nrvj")); }
    QString area(const QString& AName) const { return QDir(areaDir()).filePath(AName + QStringLiteral(".nrvj")); }
    // The next input box gets this text and OK.
    void typeIntoInputBox(const QString& AText) {
        dialogs.push_back([AText](QDialog* d) {
            auto* q = qobject_cast<app::TInputQuery*>(d);
            // Another kind of dialog is cancelled, and the answer is used up all the same.
            if (!q)
                return int(QDialog::Rejected);
            q->edValue->setText(AText);
            return int(QDialog::Accepted);
        });
    }

    std::deque<std::function<int(QDialog*)>> dialogs;
};

}  // namespace qv::tools::pricing::test
