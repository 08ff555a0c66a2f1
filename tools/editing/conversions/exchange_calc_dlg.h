#pragma once
// "换算窗口", the first form: the ration's conversion items as a check list with their X, Y
// and Z parameters and content lines, the quantity expression, the labour, material and
// machine coefficients, and replacements of the listed materials. Items change the ration
// while the window is open; the rest is applied by ApplyExchange on OK with a change.

#include "app/windows/base_dlg.h"
#include "tools/editing/conversions/exchange_calc.h"

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QAction;

namespace qv::documents {
class TProjectFile;
}
namespace qv::model {
class TExchangeItem;
class TObjectNode;
}  // namespace qv::model

namespace qv::tools::editing {

// What both forms of the window offer their caller.
class IExchangeWindow {
public:
    virtual ~IExchangeWindow() = default;
    virtual QDialog* Dialog() = 0;
    virtual QCheckBox* ShowExchangeBox() = 0;
    virtual void SetRation(model::TObjectNode* ARation, QStringList* AReplacements) = 0;
    virtual void InitExchange() = 0;
    virtual void ApplyExchange() = 0;
    virtual void ReleaseExchange() = 0;
    virtual bool Changed() const = 0;
};

class TExchangeCalcDlg : public app::TBaseDlg, public IExchangeWindow {
    Q_OBJECT
public:
    explicit TExchangeCalcDlg(QWidget* AParent = nullptr);

    QDialog* Dialog() override { return this; }
    QCheckBox* ShowExchangeBox() override { return chkShowExchange; }
    void SetRation(model::TObjectNode* ARation, QStringList* AReplacements) override;
    void InitExchange() override;
    void ApplyExchange() override;
    void ReleaseExchange() override;
    bool Changed() const override { return FChanged; }

    void ShowExchangeItem(model::TExchangeItem* AItem);
    model::TExchangeItem* CurrentItem() const;
    void UpdateActions();
    void actExchange_CancelSelectExecute();
    void actExchange_AddItemExecute();
    void actExchange_DeleteItemExecute();
    void actExchange_RenameExecute();
    void actExchange_EditStringListExecute();

    QLineEdit* edtExpression;
    QListWidget* chklstExChangeItem;
    QPlainTextEdit* mmoScript;
    QLabel* lblXParamName;
    QLabel* lblYParamName;
    QLabel* lblZParamName;
    QLineEdit* edtXParam;
    QLineEdit* edtYParam;
    QLineEdit* edtZParam;
    QLineEdit* edtPriceRate;
    QLineEdit* edtrgRate;
    QLineEdit* edtclRate;
    QLineEdit* edtjxRate;
    QTreeWidget* lstexchange;
    QCheckBox* chkShowExchange;
    QPushButton* btnExchange_EditStringList;
    QPushButton* btnExchange_Cancel;
    QPushButton* btn3;
    QPushButton* btn2;
    QAction* actExchange_CancelSelect;
    QAction* actExchange_AddItem;
    QAction* actExchange_DeleteItem;
    QAction* actExchange_Rename;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void fillPickList(QTreeWidgetItem* ARow);
    void paramChanged();
    void ratesChanged();

    model::TObjectNode* FRation = nullptr;
    QStringList* FReplacements = nullptr;
    documents::TProjectFile* FFile = nullptr;
    QStringList FMaterials;
    std::vector<TExchangeMaterialRow> FRows;
    bool FFilling = false;
    bool FChanged = false;
};

// "编辑" of both forms: the project's material notation list in the list editor; a changed list
// marks the document modified. True when the list was edited (AMaterials then holds it).
bool EditMaterialWritings(documents::TProjectFile* AFile, QStringList& AMaterials);
// The window by the file rule (the second form when its flag is on); the caller owns it.
std::unique_ptr<IExchangeWindow> CreateExchangeWindow(documents::TProjectFile* AFile);
// The conversion window for a ration as the project window opens it: caption suffix, the
// pop-up option's check box, fill, show, apply on OK with a change, the option written back.
// True when the conversion was applied; AReplacements receives the replacement lines.
bool ShowExchangeCalcDlg(model::TObjectNode* ARation, QStringList& AReplacements);

}  // namespace qv::tools::editing
