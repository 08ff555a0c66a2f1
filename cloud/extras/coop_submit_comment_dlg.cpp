/*
 * Shows one comment's note, sends the changed text to the server and, once that succeeds, writes
 * it back into the XML element it came from. Both Show functions run the dialog modally through
 * show(), which calls InitCommentDlg to find the element and load its note before the user can
 * press a button. FindCommentStructNode is a separate search by id that the dialog does not use.
 */
#include "cloud/extras/coop_submit_comment_dlg.h"

#include "app/system/hooks.h"
#include "app/system/settings_xml.h"
#include "app/windows/message_boxes.h"
#include "cloud/coop_project_requests.h"
#include "cloud/projects/cloud_main_actions.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::cloud {

app::TXmlElement* FindCommentItem(app::TXmlElement* AParent, const QString& AKey) {
    if (!AParent)
        return nullptr;
    for (int i = 0; i < AParent->ChildCount(); ++i) {
        // A child is tested before its own subtree, and that subtree before the next sibling.
        // AParent itself is not tested, unlike the root in FindCommentStructNode.
        app::TXmlElement* c = AParent->Child(i);
        if (c->Name().compare(QLatin1String("Item"), Qt::CaseInsensitive) == 0 &&
            c->Attr(QStringLiteral("buco_localkey")).compare(AKey, Qt::CaseInsensitive) == 0)
            return c;
        if (app::TXmlElement* below = FindCommentItem(c, AKey))
            return below;
    }
    return nullptr;
}

app::TXmlElement* FindCommentStructNode(app::TXmlElement* ARoot, const QString& AId) {
    if (!ARoot)
        return nullptr;
    // The element name ignores letter case, but the id has to match exactly.
    if (ARoot->Name().compare(QLatin1String("structnode"), Qt::CaseInsensitive) == 0 &&
        ARoot->Attr(QStringLiteral("id")) == AId)
        return ARoot;
    for (int i = 0; i < ARoot->ChildCount(); ++i)
        if (app::TXmlElement* found = FindCommentStructNode(ARoot->Child(i), AId))
            return found;
    return nullptr;
}

TCoopSubmitCommentDlg::TCoopSubmitCommentDlg(QWidget* AParent) : QDialog(AParent) {
    setObjectName(QStringLiteral("CoopSubmitCommentDlg"));
    setWindowTitle(QStringLiteral("批注内容"));
    resize(420, 260);
    auto* v = new QVBoxLayout(this);
    mmosubmitcomment = new QPlainTextEdit(this);
    mmosubmitcomment->setObjectName(QStringLiteral("mmosubmitcomment"));
    mmosubmitcomment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    v->addWidget(mmosubmitcomment, 1);
    auto* h = new QHBoxLayout;
    h->addStretch();
    btnok = new QPushButton(QStringLiteral("修改完成"), this);
    btnok->setObjectName(QStringLiteral("btnok"));
    btnCancel = new QPushButton(QStringLiteral("关闭"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    h->addWidget(btnok);
    h->addWidget(btnCancel);
    v->addLayout(h);
    connect(btnok, &QPushButton::clicked, this, [this] { act_okExecute(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TCoopSubmitCommentDlg::InitCommentDlg(app::TXmlElement* AParent, const QString& AKey) {
    mmosubmitcomment->clear();
    // Points into the caller's document, which must outlive the dialog. When nothing matches it is
    // null, the memo stays empty and btnok has no effect.
    FItem = FindCommentItem(AParent, AKey);
    if (FItem)
        mmosubmitcomment->setPlainText(FItem->Attr(QStringLiteral("buco_note")));
}

void TCoopSubmitCommentDlg::act_okExecute() {
    if (!FItem)
        return;
    const QString text = mmosubmitcomment->toPlainText();
    // Stays false unless CoopSubmitComment reports success; the dialog then remains open with the
    // typed text.
    bool ok = false;
    GuardCloudRequest([&] {
        ok = CoopSubmitComment(FItem->Attr(QStringLiteral("buf_guid")), FItem->Attr(QStringLiteral("bfn_nodeguid")),
                               FItem->Attr(QStringLiteral("buco_guid")), text);
    });
    if (!ok)
        return;
    // Written only after the server has taken the note, so a failed request leaves the element
    // unchanged.
    FItem->SetAttr(QStringLiteral("buco_state"), QStringLiteral("2"));
    FItem->SetAttr(QStringLiteral("buco_note"), text);
    accept();
}

namespace {
bool show(app::TXmlElement* AParent, const QString& AKey) {
    TCoopSubmitCommentDlg dlg(app::MainWindow());
    dlg.InitCommentDlg(AParent, AKey);
    return app::ExecDialog(&dlg) == QDialog::Accepted;
}
}  // namespace

// The number becomes decimal text for the comparison: 12 finds the key 12 but not 012.
bool ShowCoopSubmitComment(app::TXmlElement* AParent, int AKey) { return show(AParent, QString::number(AKey)); }

bool ShowCoopSubmitCommentByKey(app::TXmlElement* AParent, const QString& AKey) { return show(AParent, AKey); }

}  // namespace qv::cloud
