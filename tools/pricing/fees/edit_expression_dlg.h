#pragma once
// "编辑表达式": one expression text with the lists it can insert from: the project's common
// variables ("常用变量", edited in administrator mode only), the system constants ("系统常量",
// saved to the settings at once) and, for a cost-table cell, the table's variables
// ("费用表变量"). "检验" evaluates the text in its context. Edits of the lists stay also when
// the editor is cancelled.

#include "app/windows/base_dlg.h"

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace qv::documents {
class TCostTable;
class TProjectFile;
}  // namespace qv::documents
namespace qv::model {
class ICalcNode;
}

namespace qv::tools::pricing {

class TEditExpressionDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TEditExpressionDlg(const QString& AText, model::ICalcNode* AContext, documents::TProjectFile* AFile, int AMode,
                       bool AAdmin, QWidget* parent = nullptr);

    QPlainTextEdit* mmoExpression;
    QTabWidget* pgcVars;
    QTableWidget* grdCommon;
    QTableWidget* grdConst;
    QPlainTextEdit* mmoHelp;
    QTableWidget* grdParams;
    QPushButton* btnCheck;
    QPushButton* btnClear;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QLabel* lblStatus1;
    QLabel* lblStatus2;
    QAction* actCommonAdd;
    QAction* actCommonIns;
    QAction* actCommonDel;
    QAction* actCommonSave;
    QAction* actCommonOpen;
    QAction* actConstAdd;
    QAction* actConstDel;
    QAction* actParamAdd;
    QAction* actParamIns;
    QAction* actParamDel;
    QAction* actParamCalc;
    QAction* actParamSave;
    QAction* actParamOpen;

    QString Expression() const;
    void Check();
    void FillCommon();
    void FillConst();
    void FillParams();
    void InsertText(const QString& AText);

private:
    void commonEdited(int ARow, int AColumn);
    void constEdited(int ARow, int AColumn);
    void paramEdited(int ARow, int AColumn);
    void commonAddOrInsert(bool AInsert);
    void commonDelete();
    void commonSave();
    void commonOpen();
    void paramAddOrInsert(bool AInsert);
    void paramDelete();
    void paramSave();
    void paramOpen();

    model::ICalcNode* FContext;
    documents::TProjectFile* FFile;
    documents::TCostTable* FTable;
    int FMode;
    bool FAdmin;
    std::vector<int> FListed;
    bool FFilling = false;
};

// True when closed with "确定(&O)"; AText then holds the memo's trimmed text.
bool ShowEditExpressionDlg(QString& AText, model::ICalcNode* AContext, documents::TProjectFile* AFile, int AMode);

}  // namespace qv::tools::pricing
