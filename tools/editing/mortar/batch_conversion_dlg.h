#pragma once
// "批量换算预拌砂浆": the mortar lines of the scope under their bills and norm items, a dry-mix
// and a wet-mix pick on each, "应用" to pass a choice on, the preview of the labour and
// machine lines, and "确 定" that converts.

#include "app/windows/base_dlg.h"
#include "tools/editing/mortar/batch_conversion.h"

class QComboBox;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::tools::editing {

class TBatchConversionDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TBatchConversionDlg(documents::TProjectFile* AFile, model::TSheetNode* APage, model::TObjectNode* AFocused,
                        QWidget* AParent = nullptr);

    void Refill(TMortarScope AScope);
    // A pick on a mortar row (column 2 dry, 3 wet).
    void Choose(int ARow, bool ADry, const QString& ASection);
    // "应用" of a row.
    void ApplyToSame(int ARow);
    // The preview of a mortar row (lst1Click).
    void Preview(int ARow);
    const std::vector<TMortarRow>& Rows() const { return fRows; }
    const TMortarRules& Rules() const { return fRules; }
    int RowOf(const model::TObjectNode* ANode) const;
    QComboBox* PickOf(int ARow, bool ADry) const;

    QRadioButton* rbCurPro;
    QRadioButton* rbSamePro;
    QRadioButton* rbAllPro;
    QTreeWidget* lst1;
    QTreeWidget* lst2;
    QPushButton* btnYes;
    QPushButton* btnNo;

private:
    void fillList(int AFocusRow);
    void syncPicks();
    documents::TProjectFile* fFile;
    model::TSheetNode* fPage;
    model::TObjectNode* fFocused;
    TMortarRules fRules;
    std::vector<TMortarRow> fRows;
    std::vector<QTreeWidgetItem*> fItems;
    bool fSyncing = false;
};

// True when closed by "确 定" (after the conversion) or "取 消"; false by the close box.
bool ShowBatchConversionDlg(documents::TProjectFile* AFile, model::TSheetNode* APage, model::TObjectNode* AFocused,
                            QWidget* AParent = nullptr);

}  // namespace qv::tools::editing
