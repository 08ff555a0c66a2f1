#pragma once
// "对比结果": the compared structure as a tree and, for the chosen element, its bill-page
// table, its technical-measures table or its fee summary; "导出Execl" writes the document as
// a workbook. The window reads only the comparison document.

#include "app/windows/base_dlg.h"
#include "exchange/project_tools/compare/compare_document.h"

#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::exchange {

class TComparingTheResultsDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TComparingTheResultsDlg(QWidget* parent = nullptr);

    bool LoadDocument(const QString& APath);
    void InitResultView();
    void tv1Click();
    void act_FBFXExecute();
    void act_JSCSExecute();
    void act_FYHZExecute();
    void act_ExeclExecute();
    void ShowCompareGroup(int ANo, const QString& AGroup);
    void ShowFeeSummary(int ANo);
    // Whether an element has a bill-page table and a technical-measures table.
    static void ScanElementGroups(const TCompareElement* AElement, bool& AHasBills, bool& AHasMeasures);
    // What the table shows: "分部分项", "技术措施" or "费用汇总".
    QString Shown() const { return FShown; }

    QLabel* Label1;
    QTreeWidget* tv1;
    QTreeWidget* TreeList;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;

    // The workbook's name; empty cancels. Defaults to the shared export dialog.
    std::function<QString()> AskWorkbookPath;

private:
    void FillStructureTree();
    int selectedNo() const;
    void arrangeFor(int AIndex);

    TCompareDocument FDocument;
    QString FShown;
};

bool ShowComparingResults(const QString& APath);

}  // namespace qv::exchange
