#pragma once
// "反馈建议": a signed-in user's suggestion, service request, training booking or complaint
// to the maker's web service, with an optional attachment in the file store.

#include "app/windows/base_dlg.h"
#include "cloud/extras/feedback.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qv::cloud {

class TAddFeedBackDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TAddFeedBackDlg(QWidget* parent = nullptr);

    QComboBox* cbbFeedType;
    QComboBox* cbbSoftType;
    QPlainTextEdit* mmoRemark;
    QLineEdit* edtName;
    QLineEdit* edtTel;
    QLineEdit* edtEMail;
    QLineEdit* edtCompany;
    QLineEdit* edtAddrerss;
    QLineEdit* edtAttachfile;
    QPushButton* btnSelect;
    QPushButton* btnSubmit;

    QString FeedbackId;  // of the current submission

    TFeedbackInput Input() const;
    void act_SelectExecute();
    void act_SubmitExecute();
};

bool ShowAddFeedBackDlg();

}  // namespace qv::cloud
