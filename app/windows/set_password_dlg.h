#pragma once
// The file-password dialog "设置密码": the open password and the edit password of the active
// document, each typed twice. Stored passwords are kept only in protected form, so a set one
// shows as a mask; a group whose fields still hold the mask on OK is unchanged.

#include "app/windows/base_dlg.h"
#include "app/windows/file_password_edit.h"

class QLineEdit;
class QPushButton;

namespace qv::app {

// The check of "确定(&O)": empty when both groups agree (letter case aside), else the message;
// focusOpen tells which group's first field gets the focus.
QString CheckPasswordPairs(const QString& open1, const QString& open2, const QString& edit1,
                           const QString& edit2, bool* focusOpen);

class TSetPasswordDlg : public TBaseDlg {
    Q_OBJECT
public:
    // What a set password shows in its fields until it is edited.
    static const QString kMask;

    explicit TSetPasswordDlg(QWidget* parent = nullptr);
    void Fill(const TFilePasswordEdit& edit);
    void Take(TFilePasswordEdit& edit) const;

    QLineEdit* edtPasswd;
    QLineEdit* edtPasswd2;
    QLineEdit* edteditpw;
    QLineEdit* edteditpw2;
    QPushButton* btnOk;
    QPushButton* btnCancel;

private:
    void okClicked();
};

// Shows the dialog; true on OK with the answer in edit.
bool ShowSetPassword(TFilePasswordEdit& edit);

}  // namespace qv::app
