#pragma once
// The bulk tools of the resource library window's grid menu: sorting the page, merging another
// resource library into it, "清除重复规格", "列对列拷贝..." and "批量设置选择". Each asks its
// questions, runs the GUI-free rule and shows the page again.

#include <QDialog>
#include <QObject>

#include <vector>

class QCheckBox;

namespace qv::model {
class TObjectNode;
}

namespace qv::libraries {

class TBasicDataChildwin;

class TBasicLibraryTools : public QObject {
    Q_OBJECT
public:
    explicit TBasicLibraryTools(TBasicDataChildwin& window);

    void SortByCode() { sortPage(true); }
    void SortByName() { sortPage(false); }
    void LoadBasicFromFile();
    void DelSpecInName();
    void CopyColumn();
    void BatchSetXZ();
    void UpdateRationFile();
    // The machine-shift calculations of the selected rows and of the focused one.
    void AddJxDetail();
    void DelJxDetail();
    void BatchUpdateJxDetail();
    void CalcJxDetail();

private:
    void sortPage(bool byCode);
    std::vector<model::TObjectNode*> selectedNodes() const;
    TBasicDataChildwin& FWindow;
};

// "批量设置": which of the three choices the selected rows get.
class TBatchSetXZDlg : public QDialog {
    Q_OBJECT
public:
    // The captions of the grid's choice columns (A, B, C).
    TBatchSetXZDlg(const QStringList& captions, QWidget* parent = nullptr);
    QCheckBox* chkA;
    QCheckBox* chkB;
    QCheckBox* chkC;
};

}  // namespace qv::libraries
