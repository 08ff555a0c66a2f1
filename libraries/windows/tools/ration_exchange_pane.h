#pragma once
// The tabs "换算内容" and "脚本" of the ration library window: the focused ration's conversion
// items with their editors and commands, and the focused row's script with the three script
// parameters. Every edit goes into the node at once.

#include <QWidget>

#include <functional>

class QAction;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;

namespace qv::model {
class TExchangeItem;
class TObjectNode;
}  // namespace qv::model

namespace qv::libraries {

struct TRationPaneSite {
    std::function<QAction*(const QString& name, const QString& caption, std::function<bool()> enabled,
                           std::function<void()> run)>
        MakeAction;
    std::function<QMenu*(QWidget* owner, const QList<QAction*>& actions)> MakeMenu;
    std::function<model::TObjectNode*()> FocusedNode;
    // The selected ration-grid rows' nodes.
    std::function<std::vector<model::TObjectNode*>()> SelectedNodes;
    std::function<bool()> ReadOnly;
    std::function<void()> Modified;
};

class TExchangePane : public QWidget {
    Q_OBJECT
public:
    TExchangePane(TRationPaneSite site, QWidget* parent = nullptr);

    // The ration's conversion items (none for other rows).
    void ShowExchangeItems(model::TObjectNode* node);
    model::TExchangeItem* SelectedItem() const;
    int SelectedIndex() const;

    QListWidget* lvExChanges;
    QLineEdit* edtExDataName;
    QPlainTextEdit* mmoExChange;
    QLineEdit* edtXParam;
    QLineEdit* edtYParam;
    QLineEdit* edtZParam;
    QLineEdit* edtXParamName;
    QLineEdit* edtYParamName;
    QLineEdit* edtZParamName;
    QAction* actEx_Add;
    QAction* actEx_Insert;
    QAction* actEx_Del;
    QAction* actEx_up;
    QAction* actEx_Down;
    QAction* actEx_CopyTo;

private:
    void showItem(model::TExchangeItem* item);
    void move(int delta);
    void select(int index);
    TRationPaneSite FSite;
    model::TObjectNode* FNode = nullptr;
    bool FUpdating = false;
};

class TScriptPane : public QWidget {
    Q_OBJECT
public:
    TScriptPane(TRationPaneSite site, QWidget* parent = nullptr);
    void ShowScript(model::TObjectNode* node);

    QPlainTextEdit* mmoScript;
    QLineEdit* edtScriptXParam;
    QLineEdit* edtScriptYParam;
    QLineEdit* edtScriptZParam;

private:
    TRationPaneSite FSite;
    model::TObjectNode* FNode = nullptr;
    bool FUpdating = false;
};

}  // namespace qv::libraries
