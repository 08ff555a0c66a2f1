#pragma once
// "设置费用跟踪内容": the project's fee-tracking list as a grid (shown, name, expression,
// value), with rows added, inserted and deleted and the list exchanged with .fygz files.
// Anything but "确定(&O)" puts the list back as it was when the dialog opened.

#include "app/windows/base_dlg.h"

#include <QByteArray>

class QPushButton;
class QTableWidget;

namespace qv::documents {
class TFeeTrack;
}

namespace qv::tools::pricing {

class TSetFeeTrackDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TSetFeeTrackDlg(documents::TFeeTrack& ATrack, QWidget* parent = nullptr);

    enum { colNo, colShown, colName, colExpression, colValue, colCount };

    QTableWidget* grdItems;
    QPushButton* btnAdd;
    QPushButton* btnInsert;
    QPushButton* btnDelete;
    QPushButton* btnSaveAs;
    QPushButton* btnOpen;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void Fill();
    void AddItem();
    void InsertItem();
    void DeleteItem();
    void SaveAs();
    void Open();

    void done(int r) override;

private:
    void cellChanged(int ARow, int AColumn);

    documents::TFeeTrack& FTrack;
    QByteArray FSaved;
    bool FFilling = false;
};

// True when closed with "确定(&O)".
bool ShowSetFeeTrackDlg(documents::TFeeTrack& ATrack);

}  // namespace qv::tools::pricing
