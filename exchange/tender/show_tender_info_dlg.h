#pragma once
// "招标文件信息": the tender file's version, GUID (for the template administrator), remark and
// history, the last stored version first.

#include "app/windows/base_dlg.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace qv::model {
class TTenderFileInfo;
}

namespace qv::exchange {

// A history date as shown: a text that reads as a date-time in "yyyy-mm-dd hh:nn:ss", any
// other text unchanged.
QString TenderHistoryDate(const QString& AText);

class TShowTenderInfoDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TShowTenderInfoDlg(const model::TTenderFileInfo& AInfo, bool AShowGUID, QWidget* parent = nullptr);

    QLabel* lblTenderver;
    QLabel* txtTenderver;
    QLabel* lblTenderRootGUID;
    QLabel* txtTenderRootGUID;
    QPlainTextEdit* mmo1;
    QTreeWidget* lstInfo;
    QPushButton* btnClose;
};

bool ShowTenderFileInfo(const model::TTenderFileInfo& AInfo, bool AShowGUID);

}  // namespace qv::exchange
