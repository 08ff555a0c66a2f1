#pragma once
// "统一设置报表参数": the margins, footer and logo that a project gives all its reports at
// print time, stored in its report list. Nothing changes until OK.

#include "app/windows/base_dlg.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qv::documents {
class TReportList;
}

namespace qv::reports {

class TReportAllSetPageMarginDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TReportAllSetPageMarginDlg(documents::TReportList& AList, QWidget* AParent = nullptr);

    // Writes every setting back into the list (done on OK).
    void SaveSettings();
    void btnFontClick();
    void btnFindPicClick();
    void btnClearClick();
    const QString& PictureText() const { return fPicture; }

    QCheckBox* chkSet = nullptr;
    QLineEdit* edtMarginLeft = nullptr;
    QLineEdit* edtMarginTop = nullptr;
    QLineEdit* edtMarginRight = nullptr;
    QLineEdit* edtMarginBottom = nullptr;
    QCheckBox* chkSetFooter = nullptr;
    QLineEdit* edtFooterHeight = nullptr;
    QComboBox* cbbAlign = nullptr;
    QPlainTextEdit* mmoCentent = nullptr;
    QPushButton* btnFont = nullptr;
    QCheckBox* chkSetLogoPic = nullptr;
    QComboBox* cbbLogoPic = nullptr;
    QLineEdit* edtLogoLeft = nullptr;
    QLineEdit* edtLogoTop = nullptr;
    QLineEdit* edtLogoWidth = nullptr;
    QLineEdit* edtLogoHeight = nullptr;
    QLabel* imgLogoPic = nullptr;
    QPushButton* btnFindPic = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void buildWindow();
    void loadSettings();
    void showPicture(const QByteArray& ABytes);

    documents::TReportList& fList;
    QString fPicture;
};

// True when the user closed the dialog with OK (the list then holds the new settings).
bool ShowReportAllSetPageMarginDlg(documents::TReportList* AList, QWidget* AParent = nullptr);

}  // namespace qv::reports
