/*
 * Builds the expression editor and keeps its three variable grids in step with the data behind
 * them. Each grid is a view: a Fill method rebuilds it from the project's items, the client
 * settings or the cost table's parameters, and a cell edit goes through cellChanged straight back
 * into that source. FFilling is raised during a rebuild so that the cells being set are not taken
 * for user edits. Adding, deleting or loading entries changes the source first and then refills
 * the grid, because rows are matched to entries by position. The expression itself stays in the
 * memo until the dialog is accepted.
 */
#include "tools/pricing/fees/edit_expression_dlg.h"

#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/params_table.h"
#include "documents/files/project_file.h"
#include "platform/rtl/rtl.h"
#include "tools/pricing/fees/expression_vars.h"
#include "tools/pricing/fees/small_files.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace qv::tools::pricing {

namespace {

const QString kCybl = QStringLiteral("常用变量(*.cybl)|*.cybl");
const QString kParamt = QStringLiteral("费用表变量文件(*.paramt)|*.paramt|");

// The last column stretches to fill the grid, so the width loop below stops one column short of
// it.
QTableWidget* makeGrid(QWidget* parent, const char* name, const QStringList& captions) {
    auto* grid = new QTableWidget(0, int(captions.size()), parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setHorizontalHeaderLabels(captions);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Each caption shown whole: the default width cuts the longer ones ("变量 (引用时前面加$)").
    for (int c = 0; c + 1 < grid->columnCount(); ++c)
        grid->setColumnWidth(c, std::max(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c)));
    return grid;
}

// Puts a fresh item into the cell; the grid owns it and deletes the one it replaces. Setting an
// item emits cellChanged, so callers raise FFilling first.
void setCell(QTableWidget* grid, int r, int c, const QString& text, bool editable) {
    auto* item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    grid->setItem(r, c, item);
}

// Adding the action to the widget is what puts it in the context menu once the policy is
// ActionsContextMenu. The owner is also the action's parent and deletes it.
QAction* menuAction(QWidget* owner, const char* caption) {
    auto* a = new QAction(QString::fromUtf8(caption), owner);
    owner->addAction(a);
    return a;
}

// The readers report failure only as text, so the kind of box is chosen by comparing with the
// damaged-file message. Changing how that message is built in one place only would turn the
// warning into an error box.
void showReadFailure(const QString& path, const QString& error) {
    if (error == DamagedFileText(path))
        app::ShowWarning(error);
    else
        app::ShowError(error);
}

}  // namespace

// FTable is set only in mode emCostTable and only when the context really is a cost table;
// otherwise it stays null. The null pointer is then the one switch that hides the parameter tab,
// disables its menu and makes the parameter methods return early.
TEditExpressionDlg::TEditExpressionDlg(const QString& text, model::ICalcNode* context, documents::TProjectFile* file,
                                       int mode, bool admin, QWidget* parent)
    : app::TBaseDlg(parent),
      FContext(context),
      FFile(file),
      FTable(mode == emCostTable ? dynamic_cast<documents::TCostTable*>(context) : nullptr),
      FMode(mode),
      FAdmin(admin) {
    setObjectName(QStringLiteral("EditExpressionDlg"));
    setWindowTitle(QStringLiteral("编辑表达式"));
    auto* layout = new QVBoxLayout(this);
    mmoExpression = new QPlainTextEdit(text, this);
    mmoExpression->setObjectName(QStringLiteral("mmoExpression"));
    // The cursor starts behind the existing text, so a variable inserted by double-click is
    // appended unless the user moves the cursor first.
    mmoExpression->moveCursor(QTextCursor::End);
    layout->addWidget(mmoExpression, 1);
    auto* tools = new QHBoxLayout;
    btnCheck = new QPushButton(QStringLiteral("检验"), this);
    btnClear = new QPushButton(QStringLiteral("清空"), this);
    tools->addWidget(btnCheck);
    tools->addWidget(btnClear);
    tools->addStretch(1);
    layout->addLayout(tools);

    pgcVars = new QTabWidget(this);
    grdCommon = makeGrid(pgcVars, "grdCommon",
                         {QStringLiteral("序号"), QStringLiteral("名称"), QStringLiteral("变量"), QStringLiteral("说明"),
                          QStringLiteral("类型(=0,1,2)")});
    grdConst = makeGrid(pgcVars, "grdConst", {QStringLiteral("变量 (引用时前面加$)"), QStringLiteral("值")});
    mmoHelp = new QPlainTextEdit(pgcVars);
    mmoHelp->setReadOnly(true);
    mmoHelp->setPlainText(QStringLiteral("※※※函数说明※※※\n  jw(数据值)  //表示进位  例如 jw(2.34) = 3 "));
    grdParams = makeGrid(pgcVars, "grdParams",
                         {QStringLiteral("序号"), QStringLiteral("变量"), QStringLiteral("表达式"), QStringLiteral("小数位"),
                          QStringLiteral("数值")});
    pgcVars->addTab(grdCommon, QStringLiteral("常用变量"));
    pgcVars->addTab(grdConst, QStringLiteral("系统常量"));
    pgcVars->addTab(mmoHelp, QStringLiteral("编辑说明"));
    pgcVars->addTab(grdParams, QStringLiteral("费用表变量"));
    // The index 3 is the position of grdParams in the addTab calls above; reordering the tabs
    // means changing it too.
    pgcVars->setTabVisible(3, FTable != nullptr);
    pgcVars->setCurrentIndex(0);
    layout->addWidget(pgcVars, 2);

    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    // Push buttons in a dialog are auto-default unless told otherwise, and then Enter pressed in a
    // grid or elsewhere could trigger one of them.
    for (QPushButton* b : {btnCheck, btnClear, btnOK, btnCancel})
        b->setAutoDefault(false);
    layout->addLayout(buttons);
    auto* status = new QStatusBar(this);
    lblStatus1 = new QLabel(status);
    lblStatus2 = new QLabel(status);
    status->addWidget(lblStatus1);
    status->addWidget(lblStatus2, 1);
    status->setSizeGripEnabled(false);
    layout->addWidget(status);
    resize(720, 560);

    // Common variables: a menu only for an administrator with a project.
    const bool commonMenu = FAdmin && FFile;
    actCommonAdd = menuAction(grdCommon, "增加");
    actCommonIns = menuAction(grdCommon, "插入");
    actCommonDel = menuAction(grdCommon, "删除");
    actCommonSave = menuAction(grdCommon, "保存...");
    actCommonOpen = menuAction(grdCommon, "打开...");
    grdCommon->setContextMenuPolicy(commonMenu ? Qt::ActionsContextMenu : Qt::NoContextMenu);
    for (QAction* a : {actCommonAdd, actCommonIns, actCommonDel, actCommonSave, actCommonOpen})
        a->setEnabled(commonMenu);
    // Column 4 holds the item type, which decides in which modes other users see the entry, so
    // only an administrator sees it.
    grdCommon->setColumnHidden(4, !FAdmin);
    actConstAdd = menuAction(grdConst, "增加常量");
    actConstDel = menuAction(grdConst, "删除常量");
    grdConst->setContextMenuPolicy(Qt::ActionsContextMenu);
    actParamAdd = menuAction(grdParams, "增加");
    actParamIns = menuAction(grdParams, "插入");
    actParamDel = menuAction(grdParams, "删除");
    actParamCalc = menuAction(grdParams, "计算");
    actParamSave = menuAction(grdParams, "保存");
    actParamOpen = menuAction(grdParams, "打开");
    grdParams->setContextMenuPolicy(FTable ? Qt::ActionsContextMenu : Qt::NoContextMenu);

    connect(btnCheck, &QPushButton::clicked, this, [this] { Check(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { mmoExpression->clear(); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // These connections exist before the first fill below, so the FFilling guard is needed from
    // the very first rebuild.
    connect(grdCommon, &QTableWidget::cellChanged, this, [this](int r, int c) { commonEdited(r, c); });
    connect(grdConst, &QTableWidget::cellChanged, this, [this](int r, int c) { constEdited(r, c); });
    connect(grdParams, &QTableWidget::cellChanged, this, [this](int r, int c) { paramEdited(r, c); });
    // The grid row is not the item's index when the list is filtered, so it is translated through
    // FListed. With FListed = {0, 3}, a double-click on row 1 inserts the variable of item 3.
    connect(grdCommon, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
        if (FFile && r >= 0 && r < int(FListed.size()))
            InsertText(FFile->VarConstItems[size_t(FListed[size_t(r)])].Variable);
    });
    // A parameter is inserted in square brackets, so the name "A" becomes "[A]"; common variables
    // go in exactly as stored.
    connect(grdParams, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
        if (documents::TParamsRecord* p = FTable ? FTable->ParamsTable().GetItems(r) : nullptr)
            InsertText(u'[' + p->Name + u']');
    });
    connect(actCommonAdd, &QAction::triggered, this, [this] { commonAddOrInsert(false); });
    connect(actCommonIns, &QAction::triggered, this, [this] { commonAddOrInsert(true); });
    connect(actCommonDel, &QAction::triggered, this, [this] { commonDelete(); });
    connect(actCommonSave, &QAction::triggered, this, [this] { commonSave(); });
    connect(actCommonOpen, &QAction::triggered, this, [this] { commonOpen(); });
    // Adding appends an empty line and shows it as a blank row; the settings are saved when a cell
    // of a constant is edited or a constant is deleted.
    connect(actConstAdd, &QAction::triggered, this, [this] {
        if (app::TClientSystem* s = app::ClientSystem()) {
            s->FConstVarList << QString();
            FillConst();
        }
    });
    // Grid rows and lines of FConstVarList correspond one to one, so the current row serves
    // directly as the index. It is -1 when no cell is current.
    connect(actConstDel, &QAction::triggered, this, [this] {
        app::TClientSystem* s = app::ClientSystem();
        const int r = grdConst->currentRow();
        if (!s || r < 0 || r >= s->FConstVarList.size())
            return;
        s->FConstVarList.removeAt(r);
        s->SaveSettingOrReport();
        FillConst();
    });
    connect(actParamAdd, &QAction::triggered, this, [this] { paramAddOrInsert(false); });
    connect(actParamIns, &QAction::triggered, this, [this] { paramAddOrInsert(true); });
    connect(actParamDel, &QAction::triggered, this, [this] { paramDelete(); });
    // Calculation changes the records, not the grid, so the refill is what brings the new values
    // on screen.
    connect(actParamCalc, &QAction::triggered, this, [this] {
        if (FTable) {
            FTable->ParamsTable().Calculate();
            FillParams();
        }
    });
    connect(actParamSave, &QAction::triggered, this, [this] { paramSave(); });
    connect(actParamOpen, &QAction::triggered, this, [this] { paramOpen(); });
    // The fills come last because they need the grids, the stored pointers and the mode to be in
    // place.
    FillCommon();
    FillConst();
    FillParams();
}

QString TEditExpressionDlg::Expression() const { return mmoExpression->toPlainText().trimmed(); }

// Replaces the selected text, if there is some, or inserts at the cursor. Focus returns to the
// memo so that typing can go on after a double-click in a grid.
void TEditExpressionDlg::InsertText(const QString& text) {
    mmoExpression->insertPlainText(text);
    mmoExpression->setFocus();
}

// Blank text is not evaluated and leaves the status labels as they were. The last argument tells
// CheckExpression whether to treat the text as a cost-table expression.
void TEditExpressionDlg::Check() {
    if (mmoExpression->toPlainText().trimmed().isEmpty())
        return;
    const TExpressionCheck check = CheckExpression(mmoExpression->toPlainText(), FContext, FTable != nullptr);
    lblStatus1->setText(check.Ok ? QStringLiteral("正确") : QStringLiteral("错误"));
    lblStatus2->setText(check.Value);
}

// ---- common variables ---------------------------------------------------------------------------

void TEditExpressionDlg::FillCommon() {
    // From here to the reset at the end, each setCell emits cellChanged; without the flag
    // commonEdited would write the cells back and mark the project modified merely by showing it.
    FFilling = true;
    // FListed maps each grid row to an index in VarConstItems. It holds positions, so it must be
    // rebuilt after every insertion, deletion or load.
    FListed = FFile ? ListedVarConstItems(FFile->VarConstItems, FAdmin, FMode) : std::vector<int>();
    grdCommon->setRowCount(int(FListed.size()));
    const bool editable = FAdmin && FFile;
    for (int r = 0; r < int(FListed.size()); ++r) {
        const documents::TVarConstItem& item = FFile->VarConstItems[size_t(FListed[size_t(r)])];
        // The number shown is the position in the full list, not the row, so it can have gaps:
        // FListed = {0, 3} shows 1 and 4.
        setCell(grdCommon, r, 0, QString::number(FListed[size_t(r)] + 1), false);
        setCell(grdCommon, r, 1, item.Name, editable);
        setCell(grdCommon, r, 2, item.Variable, editable);
        setCell(grdCommon, r, 3, item.Description, editable);
        setCell(grdCommon, r, 4, QString::number(item.Type), editable);
    }
    FFilling = false;
}

// Writes one cell into its item. The number column falls to the default case and returns before
// the project is marked modified. A type text that is no integer is stored as 0, while the cell
// keeps the typed text until the next refill.
void TEditExpressionDlg::commonEdited(int r, int c) {
    if (FFilling || !FFile || !FAdmin || r < 0 || r >= int(FListed.size()))
        return;
    documents::TVarConstItem& item = FFile->VarConstItems[size_t(FListed[size_t(r)])];
    const QString text = grdCommon->item(r, c)->text();
    switch (c) {
    case 1: item.Name = text; break;
    case 2: item.Variable = text; break;
    case 3: item.Description = text; break;
    case 4: item.Type = rtl::StrToIntDef(text.trimmed(), 0); break;
    default: return;
    }
    FFile->SetModified(true);
}

// Insertion puts an empty item before the selected one and does nothing without a selected row;
// adding appends at the end and needs no selection.
void TEditExpressionDlg::commonAddOrInsert(bool insert) {
    if (!FFile || !FAdmin)
        return;
    auto& items = FFile->VarConstItems;
    const int r = grdCommon->currentRow();
    if (insert && r >= 0 && r < int(FListed.size()))
        items.insert(items.begin() + FListed[size_t(r)], documents::TVarConstItem{});
    else if (!insert)
        items.push_back({});
    else
        return;
    FFile->SetModified(true);
    // Insertion shifts all later indices, so the old FListed would point at the wrong items until
    // this refill.
    FillCommon();
}

void TEditExpressionDlg::commonDelete() {
    const int r = grdCommon->currentRow();
    if (!FFile || !FAdmin || r < 0 || r >= int(FListed.size()))
        return;
    // The row is translated through FListed before erasing; the refill below then renews the
    // shifted indices.
    FFile->VarConstItems.erase(FFile->VarConstItems.begin() + FListed[size_t(r)]);
    FFile->SetModified(true);
    FillCommon();
}

void TEditExpressionDlg::commonSave() {
    if (!FFile)
        return;
    // An empty path means there is no file to write, and the method ends without a message.
    const QString path = AskSaveSmallFile(QStringLiteral("cybl"), kCybl, QString());
    QString error;
    if (!path.isEmpty() && !WriteCyblFile(path, FFile->VarConstItems, error))
        app::ShowError(error);
}

void TEditExpressionDlg::commonOpen() {
    if (!FFile || !FAdmin)
        return;
    const QString path = AskOpenSmallFile(QStringLiteral("cybl"), kCybl, QString());
    if (path.isEmpty())
        return;
    QString error;
    // The reader replaces the items only after the whole file was read, so a failure leaves the
    // project's list and its modified flag untouched.
    if (!ReadCyblFile(path, FFile->VarConstItems, error)) {
        showReadFailure(path, error);
        return;
    }
    FFile->SetModified(true);
    FillCommon();
}

// ---- system constants ---------------------------------------------------------------------------

void TEditExpressionDlg::FillConst() {
    // The guard matters doubly here: an unguarded fill would rewrite the setting lines and save
    // the settings for each cell.
    FFilling = true;
    const QStringList lines = app::ClientSystem() ? app::ClientSystem()->FConstVarList : QStringList();
    grdConst->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        setCell(grdConst, r, 0, ConstVarName(lines.at(r)), true);
        setCell(grdConst, r, 1, ConstVarValueText(lines.at(r)), true);
    }
    FFilling = false;
}

// A line holds both name and value, so an edit of either cell rebuilds the whole line from the two
// texts and saves the settings at once.
void TEditExpressionDlg::constEdited(int r, int) {
    app::TClientSystem* s = app::ClientSystem();
    if (FFilling || !s || r < 0 || r >= s->FConstVarList.size())
        return;
    const QString name = grdConst->item(r, 0) ? grdConst->item(r, 0)->text() : QString();
    const QString value = grdConst->item(r, 1) ? grdConst->item(r, 1)->text() : QString();
    // The two-argument arg replaces both markers in one pass, so a name that itself contains "%2"
    // is not filled with the value.
    s->FConstVarList[r] = QStringLiteral("%1=%2").arg(name, value);
    s->SaveSettingOrReport();
}

// ---- cost-table variables ------------------------------------------------------------------------

void TEditExpressionDlg::FillParams() {
    FFilling = true;
    // Without a cost table the grid is simply emptied; the loop condition tests the pointer again
    // before it reads the count.
    documents::TParamsTable* params = FTable ? &FTable->ParamsTable() : nullptr;
    grdParams->setRowCount(params ? params->GetCount() : 0);
    for (int r = 0; params && r < params->GetCount(); ++r) {
        const documents::TParamsRecord* p = params->GetItems(r);
        setCell(grdParams, r, 0, QString::number(r + 1), false);
        setCell(grdParams, r, 1, p->Name, true);
        setCell(grdParams, r, 2, p->Expression, true);
        setCell(grdParams, r, 3, QString::number(p->Decimals), true);
        // The value is the result of a calculation, so its cell is read-only.
        setCell(grdParams, r, 4, rtl::FloatToStr(p->Value), false);
    }
    FFilling = false;
}

// Takes the edit into the record but does not calculate: the value column shows the former result
// until the calculate action runs. Decimals that are no integer become 0.
void TEditExpressionDlg::paramEdited(int r, int c) {
    documents::TParamsRecord* p = FTable ? FTable->ParamsTable().GetItems(r) : nullptr;
    if (FFilling || !p)
        return;
    const QString text = grdParams->item(r, c)->text();
    if (c == 1)
        p->Name = text;
    else if (c == 2)
        p->Expression = text;
    else if (c == 3)
        p->Decimals = rtl::StrToIntDef(text.trimmed(), 0);
}

// Follows the same rule as the common variables, but the row is the parameter's index itself,
// since this grid is never filtered.
void TEditExpressionDlg::paramAddOrInsert(bool insert) {
    if (!FTable)
        return;
    const int r = grdParams->currentRow();
    if (insert && r >= 0 && r < FTable->ParamsTable().GetCount())
        FTable->ParamsTable().InsertParam(r);
    else if (!insert)
        FTable->ParamsTable().AddParam();
    else
        return;
    FillParams();
}

void TEditExpressionDlg::paramDelete() {
    const int r = grdParams->currentRow();
    if (!FTable || r < 0 || r >= FTable->ParamsTable().GetCount())
        return;
    // The bounds were checked above; the refill then renumbers the remaining rows.
    FTable->ParamsTable().Delete(r);
    FillParams();
}

void TEditExpressionDlg::paramSave() {
    if (!FTable)
        return;
    // Parameter files start from FormulaFolder, unlike the common variables, which pass an empty
    // folder.
    const QString path = AskSaveSmallFile(QStringLiteral("paramt"), kParamt, FormulaFolder());
    QString error;
    if (!path.isEmpty() && !WriteParamtFile(path, FTable->ParamsTable(), error))
        app::ShowError(error);
}

void TEditExpressionDlg::paramOpen() {
    // The question comes before the file choice because loading replaces all parameters of the
    // table, not just those with the same name.
    if (!FTable ||
        !app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("提示"),
                          QStringLiteral("打开文件会清空当前信息，是否要打开?")))
        return;
    const QString path = AskOpenSmallFile(QStringLiteral("paramt"), kParamt, FormulaFolder());
    if (path.isEmpty())
        return;
    QString error;
    // A file that cannot be read leaves the table's parameters as they were, so the grid needs no
    // refill on this path.
    if (!ReadParamtFile(path, FTable->ParamsTable(), error)) {
        showReadFailure(path, error);
        return;
    }
    FillParams();
}

// Runs the editor modally on a copy of the text; the caller's string changes only on acceptance,
// so a cancelled dialog leaves it alone.
bool ShowEditExpressionDlg(QString& text, model::ICalcNode* context, documents::TProjectFile* file, int mode) {
    // The administrator mode is the active document window's rights.
    const bool admin = app::TBaseDlg().IsAdminMode();
    TEditExpressionDlg dlg(text, context, file, mode, admin, QApplication::activeWindow());
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    text = dlg.Expression();
    return true;
}

}  // namespace qv::tools::pricing
