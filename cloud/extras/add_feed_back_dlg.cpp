/*
 * Lays out the feedback form and turns its fields into one submission. The constructor places the
 * fields and prefills name and phone from the signed-in user. On submit the handler takes a
 * snapshot through Input(), lets CheckInput judge it, uploads the attachment, and then posts JSON
 * that carries the same FeedbackId as the upload. The dialog closes with OK only after the post
 * succeeded, and that is what ShowAddFeedBackDlg reports.
 */
#include "cloud/extras/add_feed_back_dlg.h"

#include "app/frame/open_save.h"
#include "app/system/user_class.h"
#include "app/windows/message_boxes.h"
#include "cloud/cloud_web_api.h"
#include "cloud/coop_account.h"
#include "platform/rtl/rtl.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUuid>

namespace qv::cloud {

TAddFeedBackDlg::TAddFeedBackDlg(QWidget* parent) : app::TBaseDlg(parent) {
    setWindowTitle(QStringLiteral("反馈建议"));
    // Input() hands on the position in this list and not the text, so the order of the entries is
    // part of what is submitted; the same holds for cbbSoftType.
    cbbFeedType = new QComboBox(this);
    cbbFeedType->addItems({QStringLiteral("产品建议"), QStringLiteral("服务建议"), QStringLiteral("培训预约"),
                           QStringLiteral("表扬投诉")});
    cbbSoftType = new QComboBox(this);
    cbbSoftType->addItems({QStringLiteral("计价"), QStringLiteral("招投标"), QStringLiteral("算量"), QStringLiteral("其它")});
    mmoRemark = new QPlainTextEdit(this);
    edtName = new QLineEdit(this);
    edtTel = new QLineEdit(this);
    edtEMail = new QLineEdit(this);
    edtCompany = new QLineEdit(this);
    edtAddrerss = new QLineEdit(this);
    edtAttachfile = new QLineEdit(this);
    btnSelect = new QPushButton(QStringLiteral("浏览.."), this);
    btnSubmit = new QPushButton(QStringLiteral("提交"), this);

    auto* grid = new QGridLayout;
    int row = 0;
    // Captures row by reference, so each call fills the next grid row. The star is only a mark:
    // what is really demanded is decided by CheckInput.
    const auto addRow = [&](const QString& label, QWidget* field, bool required) {
        grid->addWidget(new QLabel(label, this), row, 0, Qt::AlignRight | Qt::AlignTop);
        grid->addWidget(field, row, 1);
        if (required) {
            auto* star = new QLabel(QStringLiteral("*"), this);
            star->setStyleSheet(QStringLiteral("color: red"));
            grid->addWidget(star, row, 2);
        }
        ++row;
    };
    addRow(QStringLiteral("提议类型："), cbbFeedType, false);
    addRow(QStringLiteral("软件产品："), cbbSoftType, false);
    addRow(QStringLiteral("提议描述："), mmoRemark, true);
    addRow(QStringLiteral("您的姓名："), edtName, true);
    addRow(QStringLiteral("联系电话："), edtTel, true);
    addRow(QStringLiteral("电子邮箱："), edtEMail, true);
    addRow(QStringLiteral("所在单位："), edtCompany, false);
    addRow(QStringLiteral("联系地址："), edtAddrerss, false);
    // The attachment row is built by hand because its field cell holds a layout, while addRow
    // takes a single widget.
    auto* attach = new QHBoxLayout;
    attach->addWidget(edtAttachfile, 1);
    attach->addWidget(btnSelect);
    grid->addWidget(new QLabel(QStringLiteral("附件："), this), row, 0, Qt::AlignRight);
    grid->addLayout(attach, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("rar文件(注:文件大小不得超过2M)"), this), row++, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("我们将在五个工作日内回复您的反馈。"), this), 1);
    bottom->addWidget(btnSubmit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(bottom);
    resize(520, 480);

    // Without a signed-in user both fields start empty. An empty display name falls back to the
    // user name, and either text can still be edited.
    if (const app::TUserClass* user = CoopUser()) {
        const QString display = ReadCoopAccount(*user).JointDisplayName;
        edtName->setText(display.isEmpty() ? user->FUserName : display);
        edtTel->setText(user->JointLoginName);
    }
    connect(btnSelect, &QPushButton::clicked, this, &TAddFeedBackDlg::act_SelectExecute);
    connect(btnSubmit, &QPushButton::clicked, this, &TAddFeedBackDlg::act_SubmitExecute);
}

TFeedbackInput TAddFeedBackDlg::Input() const {
    TFeedbackInput in;
    // A combo box without a selection reports -1, which is passed on as 0, the first entry.
    in.TypeIndex = std::max(0, cbbFeedType->currentIndex());
    in.ProductIndex = std::max(0, cbbSoftType->currentIndex());
    in.Remark = mmoRemark->toPlainText();
    in.Name = edtName->text();
    in.Phone = edtTel->text();
    in.EMail = edtEMail->text();
    in.Company = edtCompany->text();
    in.Address = edtAddrerss->text();
    in.AttachFile = edtAttachfile->text();
    return in;
}

void TAddFeedBackDlg::act_SelectExecute() {
    const QString filter = QStringLiteral("rar文件(*.rar)");
    // A hook, when set, replaces the system file dialog. A cancelled choice returns an empty path,
    // and then the earlier attachment text stays.
    const QString path = app::OpenSaveHooks().AskOpenFileName
                             ? app::OpenSaveHooks().AskOpenFileName(QStringLiteral("rar"), filter, QString())
                             : QFileDialog::getOpenFileName(this, QString(), QString(), filter);
    if (!path.isEmpty())
        edtAttachfile->setText(path);
}

void TAddFeedBackDlg::act_SubmitExecute() {
    const TFeedbackInput in = Input();
    const TFeedbackCheck check = CheckInput(in);
    if (check.Field != TFeedbackCheck::None) {
        // Every checked field other than remark, name and phone ends at the e-mail box, so a new
        // value of Field needs its own branch here.
        QWidget* focus = check.Field == TFeedbackCheck::Remark ? static_cast<QWidget*>(mmoRemark)
                         : check.Field == TFeedbackCheck::Name ? static_cast<QWidget*>(edtName)
                         : check.Field == TFeedbackCheck::Phone ? static_cast<QWidget*>(edtTel)
                                                                : static_cast<QWidget*>(edtEMail);
        focus->setFocus();
        // An empty message means that moving the focus is the whole answer.
        if (!check.Message.isEmpty())
            app::ShowError(check.Message);
        return;
    }
    // Made before the upload because the file and the JSON must share it. Each attempt that passes
    // the check gets a new one, also a retry after a failed post.
    FeedbackId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!in.AttachFile.isEmpty()) {
        // A file that is too large or fails to upload only brings a warning; the feedback itself
        // is still posted.
        switch (UploadAttachment(in.AttachFile, FeedbackId)) {
        case TAttachUpload::auUploaded:
            break;
        case TAttachUpload::auTooLarge:
            app::ShowWarning(QStringLiteral("文件大小超过上传上限值 ") + QStringLiteral("2") + QStringLiteral("M"));
            break;
        case TAttachUpload::auFailed:
            app::ShowWarning(QStringLiteral("上传附件失败"));
            break;
        }
    }
    const app::TUserClass* user = CoopUser();
    const QString json = BuildFeedbackJson(in, FeedbackId, user ? user->JointLoginName : QString(),
                                           rtl::DateToStr(rtl::Date()));
    QString response;
    if (CloudPostFeedback(json, response)) {
        accept();
        return;
    }
    // The dialog stays open with its fields as typed, so the user can submit again.
    app::ShowError(QStringLiteral("信息提交失败，请重新提交"));
}

bool ShowAddFeedBackDlg() {
    TAddFeedBackDlg dlg;
    return app::ExecDialog(&dlg) == QDialog::Accepted;
}

}  // namespace qv::cloud
