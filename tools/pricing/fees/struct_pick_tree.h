#pragma once
// The structure pick tree of the copy dialogs ("费用表拷贝到专业（单位）", "单位格拷贝到专业（单位）",
// "取费定额拷贝到"): one row per structure node, the whole project first, nested; a check
// "选取" that only some rows may change, the source row in red, and "应用到同专业".
// The row rules are plain functions so that they can be tested without a window.

#include "app/windows/base_dlg.h"

#include <QTreeWidget>

#include <functional>
#include <vector>

class QPushButton;

namespace qv::model {
class TStructNode;
}

namespace qv::tools::pricing {

using TStructNodeTest = std::function<bool(model::TStructNode*)>;

// "专业": "整体工程" for the whole project, else the name of the template node it came from.
QString StructPickTradeText(const model::TStructNode& ANode);
// The structure image: 0 whole project, 4 trade, 2 other; one more when selected.
int StructPickImage(const model::TStructNode& ANode, bool ASelected);
// "应用到同专业": same kind, the same fee key (ignoring case) and dynamic fee data of its own.
bool IsSameTradeAs(const model::TStructNode& ASource, const model::TStructNode& ANode);

class TStructPickTree : public QTreeWidget {
    Q_OBJECT
public:
    enum { colPick, colCode, colImage, colName, colTrade, colCount };
    explicit TStructPickTree(QWidget* parent = nullptr);

    // Rows for every structure node under the source's root; AChecked gives the starting
    // state, AEditable the rows whose "选取" can change.
    void Fill(model::TStructNode* ASource, const TStructNodeTest& AChecked, const TStructNodeTest& AEditable);
    void ApplyToSameTrade();
    // The checked nodes in tree order.
    std::vector<model::TStructNode*> CheckedNodes() const;
    QTreeWidgetItem* ItemOf(const model::TStructNode* ANode) const;
    model::TStructNode* NodeOf(const QTreeWidgetItem* AItem) const;
    bool IsPicked(const model::TStructNode* ANode) const;
    void SetPicked(const model::TStructNode* ANode, bool AValue);

private:
    void setPicked(QTreeWidgetItem* AItem, bool AValue);
    std::vector<QTreeWidgetItem*> items() const;
    model::TStructNode* FSource = nullptr;
};

// The dialog shell the three copy dialogs share: the tree, "应用到同专业", "确定(&O)" and
// "取消(&C)". Subclasses do their copy in Apply, which "确定(&O)" runs before closing.
class TStructPickDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TStructPickDlg(const QString& ACaption, model::TStructNode* ASource, QWidget* parent = nullptr);

    TStructPickTree* lstStruct;
    QPushButton* btnSameTrade;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // Runs the copy; the dialog's answer decides whether the caller sees it as done.
    virtual void Apply() = 0;

protected:
    model::TStructNode* FSource;
};

// Runs the dialog; true when closed with "确定(&O)" (Apply has then run).
bool RunStructPickDlg(TStructPickDlg& ADialog);

}  // namespace qv::tools::pricing
