/*
 * Builds and runs the template editor, a dialog around an embedded main window with structure
 * trees, option pages and docked panels. LoadOptions copies the file's options into the controls;
 * from then on most edits go straight back into the file, while the passwords and the page
 * settings wait for their buttons. LoadingGuard separates the two directions: it is true during a
 * fill, and the handlers that write to the file test it. RunTemplateEditorAction is the entry with
 * the administrator check, and ShowTemplateEditor creates, loads and executes the dialog. A
 * running script is cancelled before the dialog goes away.
 */
#include "tools/templates/template_editor_dlg.h"

#include "app/grid/struct_tree_fill.h"
#include "app/windows/base_childwin.h"
#include "app/windows/child_document.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/files/base_file.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "documents/records/file_rule.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "tools/templates/template_editor_presenter.h"
#include "tools/templates/template_other_page.h"
#include "tools/templates/template_scripts_page.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::tools::templates {

namespace {

// The first password edit shows this while the template has a password: no clear password
// exists to show, and this text never becomes the password.
const QString kStandIn = QStringLiteral("********");

QStringList lines(const model::TtheStringList& AList) { return AList.ToStringList(); }

// Restores the guard on every way out of a fill.
struct TGuard {
    bool& Flag;
    // The former value is kept because fills nest: LoadOptions calls FillTenderGrid, which has a
    // guard of its own. Its end puts back true, not false, so the rest of LoadOptions stays
    // guarded.
    bool Was;
    explicit TGuard(bool& AFlag) : Flag(AFlag), Was(AFlag) { Flag = true; }
    ~TGuard() { Flag = Was; }
};

QGroupBox* group(const QString& ATitle) {
    auto* g = new QGroupBox(ATitle);
    return g;
}

}  // namespace

// The order matters in places: the script page must exist before the docks, which take their
// panels from it, and the controls must exist before their signals are connected. No option values
// are read here; LoadOptions does that later.
TTemplateEditorDlg::TTemplateEditorDlg(app::TBaseChildwin& AWindow, documents::TBaseFile& AFile, QWidget* parent)
    : TBaseDlg(parent), fWindow(AWindow), fFile(AFile) {
    setObjectName(QStringLiteral("TemplateEditorDlg"));
    setWindowTitle(QStringLiteral("模板编辑-非专业人员，不能随意更改，否则引起计算出错，工程无法打开。"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    Frame = new QMainWindow;
    // QMainWindow brings the docks, menu bar and status bar that a dialog lacks. It is a window by
    // default, and the Qt::Widget flag turns it into an ordinary child that fits into the layout.
    Frame->setWindowFlags(Qt::Widget);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Frame);

    // Structure trees.
    StructTabs = new QTabWidget;
    tvCurrent = new QTreeWidget;
    tvTemplate = new QTreeWidget;
    for (QTreeWidget* t : {tvCurrent, tvTemplate}) {
        t->setHeaderHidden(true);
        // Qt builds the context menu from the actions added to the tree, so adding an action to a
        // tree also adds a menu entry.
        t->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    StructTabs->addTab(tvCurrent, QStringLiteral("当前工程"));
    StructTabs->addTab(tvTemplate, QStringLiteral("模板工程"));

    Pages = new QTabWidget;
    Pages->addTab(BuildFileOptions(), QStringLiteral("文件选项"));
    // Supplies the content, help, compile and output panels that are docked further down.
    Scripts = new TTemplateScriptsPage(*this);
    Pages->addTab(Scripts, QStringLiteral("脚本编辑"));
    Other = new TTemplateOtherPage(*this);
    Pages->addTab(Other, QStringLiteral("其他配置"));
    Frame->setCentralWidget(Pages);

    // Wraps a panel in a dock that can be closed but not dragged or floated, and sets it into the
    // given area. The title also serves as the object name.
    auto dock = [this](const QString& title, QWidget* w, Qt::DockWidgetArea area) {
        auto* d = new QDockWidget(title, Frame);
        d->setObjectName(title);
        d->setWidget(w);
        // The panels stay where the form puts them.
        d->setFeatures(QDockWidget::DockWidgetClosable);
        d->setAllowedAreas(area);
        Frame->addDockWidget(area, d);
        return d;
    };
    dockContent = dock(QStringLiteral("项目内容"), Scripts->ContentPanel(), Qt::LeftDockWidgetArea);
    dockStruct = dock(QStringLiteral("项目结构"), StructTabs, Qt::LeftDockWidgetArea);
    dockHelp = dock(QStringLiteral("帮助文档"), Scripts->HelpPanel(), Qt::RightDockWidgetArea);
    QDockWidget* dockCompile = dock(QStringLiteral("编译结果"), Scripts->CompileList(), Qt::BottomDockWidgetArea);
    QDockWidget* dockOutput = dock(QStringLiteral("输出内容"), Scripts->OutputList(), Qt::BottomDockWidgetArea);
    Scripts->SetPanels(dockCompile, dockOutput, dockHelp);
    // The result panels stay low under the pages.
    Frame->resizeDocks({dockCompile, dockOutput}, {120, 120}, Qt::Vertical);
    // "项目内容" is shown exactly when "项目结构" is.
    connect(dockStruct, &QDockWidget::visibilityChanged, this, [this](bool shown) {
        // isHidden() tells whether a dock was itself hidden, whereas the signal also fires when
        // the whole window disappears. Comparing the two docks first means that nothing is done
        // while they agree, so hiding the window does not mark the content panel as closed.
        if (!dockStruct->isHidden() != !dockContent->isHidden())
            dockContent->setVisible(shown);
    });

    QMenu* file = Frame->menuBar()->addMenu(QStringLiteral("文件(&F)"));
    // Goes through closeEvent(), so a running script is cancelled on this way out too.
    file->addAction(QStringLiteral("退出"), this, [this] { close(); });
    QMenu* window = Frame->menuBar()->addMenu(QStringLiteral("窗口(&W)"));
    // dockContent gets no menu entry because it follows dockStruct through the connection above.
    for (QDockWidget* d : {dockStruct, dockCompile, dockOutput, dockHelp}) {
        QAction* a = d->toggleViewAction();
        a->setText(d == dockHelp ? QStringLiteral("帮助") : d->windowTitle());
        window->addAction(a);
    }
    Frame->setStatusBar(new QStatusBar);

    for (QTreeWidget* t : {tvCurrent, tvTemplate})
        connect(t, &QTreeWidget::currentItemChanged, this, [this] { emit StructNodeSelected(SelectedStructNode()); });
    // A change of tab changes the selected node as well, since SelectedStructNode() looks at the
    // tree in front. Receivers must expect null, for example when the template tree is empty.
    connect(StructTabs, &QTabWidget::currentChanged, this, [this] { emit StructNodeSelected(SelectedStructNode()); });
    // The handlers are connected before the first fill, which is why that fill has to run under
    // LoadingGuard.
    ConnectFileOptions();
    resize(1280, 860);
}

TTemplateEditorDlg::~TTemplateEditorDlg() = default;

// Null when the file is not a project. History clearing, node placement and the template tree
// depend on it and are skipped then.
documents::TProjectFile* TTemplateEditorDlg::Project() const { return dynamic_cast<documents::TProjectFile*>(&fFile); }

// Index 1 is the template tree, following the order of the addTab calls in the constructor. The
// result is null without a current item, or when the item's node is not a TStructNode.
model::TStructNode* TTemplateEditorDlg::SelectedStructNode() const {
    QTreeWidget* t = StructTabs->currentIndex() == 1 ? tvTemplate : tvCurrent;
    QTreeWidgetItem* item = t->currentItem();
    return item ? dynamic_cast<model::TStructNode*>(app::TreeItemNode(item)) : nullptr;
}

// Creates the option controls and their layout and nothing more: the values come from LoadOptions,
// the handlers from ConnectFileOptions. A new live option therefore needs a change in all three
// methods.
QWidget* TTemplateEditorDlg::BuildFileOptions() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);

    // Remark and passwords.
    auto* remark = group(QStringLiteral("模板说明"));
    mmoRemark = new QPlainTextEdit;
    (new QVBoxLayout(remark))->addWidget(mmoRemark);
    auto* pw = group(QStringLiteral("设置模板密码："));
    auto* pwl = new QGridLayout(pw);
    pwl->addWidget(new QLabel(QStringLiteral("为了防止随意篡改，请设置密码，空则没有密码。")), 0, 0, 1, 3);
    edtPassword1 = new QLineEdit;
    edtPassword2 = new QLineEdit;
    edtPassword1->setEchoMode(QLineEdit::Password);
    edtPassword2->setEchoMode(QLineEdit::Password);
    btnSetPassword = new QPushButton(QStringLiteral("设密码"));
    pwl->addWidget(edtPassword1, 1, 0);
    pwl->addWidget(edtPassword2, 1, 1);
    pwl->addWidget(btnSetPassword, 1, 2);
    pwl->addWidget(new QLabel(QStringLiteral("文件的编辑密码：")), 2, 0);
    lblEditPassword = new QLabel;
    pwl->addWidget(lblEditPassword, 2, 1);

    // Page settings.
    auto* views = group(QStringLiteral("页面设置"));
    auto* vl = new QGridLayout(views);
    vl->addWidget(new QLabel(QStringLiteral("(窗口的设置只有重新启动软件才能生效)")), 0, 0, 1, 3);
    chkMultiProject = new QCheckBox(QStringLiteral("群体工程"));
    vl->addWidget(chkMultiProject, 1, 0);
    const char* names[] = {"数据A", "数据B", "数据C", "数据D", "自定义"};
    for (int i = 0; i < 5; ++i) {
        chkView[i] = new QCheckBox(QString::fromUtf8(names[i]));
        edtViewName[i] = new QLineEdit;
        // The five views fill grid rows 2 to 6, so the width line starts at row 7. Another view
        // would mean moving the rows below it.
        vl->addWidget(chkView[i], 2 + i, 0);
        vl->addWidget(edtViewName[i], 2 + i, 1);
        // The fifth view has no kind edit. edtViewKind is filled for indexes 0 to 3, and the loops
        // in LoadOptions and SaveSettings leave out index 4 for it.
        if (i < 4) {
            edtViewKind[i] = new QLineEdit;
            edtViewKind[i]->setMaximumWidth(60);
            vl->addWidget(edtViewKind[i], 2 + i, 2);
        }
    }
    edtViewKind[0]->setToolTip(
        QStringLiteral("填写7(清单)、8(定额)、9(材料), 主要处理清单指引定位与工料机定位替换功能用。 "));
    vl->addWidget(new QLabel(QStringLiteral("宽度:")), 7, 0);
    edtWidth = new QLineEdit;
    vl->addWidget(edtWidth, 7, 1);
    chkRationFee = new QCheckBox(QStringLiteral("子目取费"));
    chkAmountExp = new QCheckBox(QStringLiteral("统筹工程量"));
    chkBillFeature = new QCheckBox(QStringLiteral("清单特征"));
    vl->addWidget(chkRationFee, 8, 0);
    vl->addWidget(chkAmountExp, 8, 1);
    vl->addWidget(chkBillFeature, 8, 2);
    btnSaveSettings = new QPushButton(QStringLiteral("保存设置"));
    vl->addWidget(btnSaveSettings, 9, 2);

    // Tender libraries.
    auto* tender = group(QStringLiteral("招投标dll文件"));
    auto* tl = new QGridLayout(tender);
    tl->addWidget(new QLabel(QStringLiteral("文件与exe是同一个目录下。")), 0, 0, 1, 2);
    tl->addWidget(new QLabel(QStringLiteral("类型：")), 1, 0);
    edtTenderType = new QLineEdit;
    tl->addWidget(edtTenderType, 1, 1);
    tl->addWidget(new QLabel(QStringLiteral("1=招标 2=投标 3=招标和投标 \r\n4=审价对比")), 2, 0, 1, 2);
    // Starts without rows; FillTenderGrid sets their number from the file. The two columns are the
    // two texts of one entry.
    grdTender = new QTableWidget(0, 2);
    grdTender->horizontalHeader()->hide();
    grdTender->verticalHeader()->hide();
    grdTender->horizontalHeader()->setStretchLastSection(true);
    tl->addWidget(grdTender, 3, 0, 1, 2);

    auto* clear = group(QStringLiteral("清空(注意只用于模板制作)"));
    auto* cl = new QVBoxLayout(clear);
    for (const char* l : {"1.清单流水号", "2.工料机GUID 与对象关联的", "3.招投标的GUID", "4.存在的工料机汇总包括数据=0"})
        cl->addWidget(new QLabel(QString::fromUtf8(l)));
    btnClearHistory = new QPushButton(QStringLiteral("清空历史临时数据"));
    cl->addWidget(btnClearHistory);

    auto* rule = group(QStringLiteral("计价模式"));
    auto* rl = new QVBoxLayout(rule);
    const char* rules[] = {"综合单价法", "工料单价法", "非国标(工料综合法)"};
    // The position of a button is its TBudgetCalcRuleStyle value: the click handler casts i to
    // that type and LoadOptions uses the value as index. The captions cannot be reordered on their
    // own.
    for (int i = 0; i < 3; ++i) {
        rbRule[i] = new QRadioButton(QString::fromUtf8(rules[i]));
        rl->addWidget(rbRule[i]);
    }
    auto* index = group(QStringLiteral("数据索引加载项"));
    auto* il = new QVBoxLayout(index);
    il->addWidget(new QLabel(QStringLiteral("注意只限一个字符,空则全部加载")));
    edtDataIndex = new QLineEdit;
    il->addWidget(edtDataIndex);

    auto* part = group(QStringLiteral("分部下节点控制"));
    auto* sheet = group(QStringLiteral("页面下节点控制"));
    auto* pl = new QVBoxLayout(part);
    auto* sl = new QVBoxLayout(sheet);
    const char* parts[] = {"分部下有分部", "分部下有清单", "分部下有定额"};
    const char* sheets[] = {"页面下有分部", "页面下有清单", "页面下有定额"};
    // Index 0 stands for a part, 1 for a bill and 2 for a ration, in both arrays. writePlacement
    // and LoadOptions rely on this order.
    for (int i = 0; i < 3; ++i) {
        chkPart[i] = new QCheckBox(QString::fromUtf8(parts[i]));
        chkSheet[i] = new QCheckBox(QString::fromUtf8(sheets[i]));
        pl->addWidget(chkPart[i]);
        sl->addWidget(chkSheet[i]);
    }
    auto* response = group(QStringLiteral("响应材料类型"));
    auto* resl = new QVBoxLayout(response);
    // Radio buttons exclude one another within their common parent, here the group box, so this
    // choice does not disturb the pricing mode in its own box.
    rbMainBasic = new QRadioButton(QStringLiteral("主要人材机表"));
    rbAppointed = new QRadioButton(QStringLiteral("指定暂定要求"));
    resl->addWidget(rbMainBasic);
    resl->addWidget(rbAppointed);
    btnHashTable = new QPushButton(QStringLiteral("哈希表另存为"));
    resl->addWidget(btnHashTable);

    auto* misc = group(QString());
    auto* ml = new QGridLayout(misc);
    ml->addWidget(new QLabel(QStringLiteral("模板特符：")), 0, 0);
    edtTemplateMark = new QLineEdit;
    ml->addWidget(edtTemplateMark, 0, 1);
    ml->addWidget(new QLabel(QStringLiteral("包括@@则不处理串版打开,\r\n例如a杭州 ,其中a是app_instr")), 1, 0, 1, 2);
    chkSamePrice = new QCheckBox(QStringLiteral("相同材料必须相同单价。"));
    chkSamePrice->setToolTip(QStringLiteral("不勾上，允许不同的专业工程内相同的材料有不同的单价。"));
    ml->addWidget(chkSamePrice, 2, 0, 1, 2);
    chkSecondExchange = new QCheckBox(QStringLiteral("采用第二种定额换算窗口"));
    chkExchangeOnScript = new QCheckBox(QStringLiteral("脚本项目时直接显示定额换算窗口"));
    chkHideStructTotal = new QCheckBox(QStringLiteral("隐藏项目结构中汇总信息"));
    ml->addWidget(chkSecondExchange, 3, 0, 1, 2);
    ml->addWidget(chkExchangeOnScript, 4, 0, 1, 2);
    ml->addWidget(chkHideStructTotal, 5, 0, 1, 2);
    ml->addWidget(new QLabel(QStringLiteral("录入定额时，工料机市场价 = ")), 6, 0);
    cbMarketPrice = new QComboBox;
    // The item index is stored as TaxMethod, so the order of the two entries is part of the file's
    // data.
    cbMarketPrice->addItems({QStringLiteral("定额价"), QStringLiteral("除税价")});
    ml->addWidget(cbMarketPrice, 6, 1);

    auto* classes = group(QStringLiteral("工料机分类 "));
    auto* cll = new QVBoxLayout(classes);
    cll->addWidget(new QLabel(QStringLiteral("使用: [!实际价@分类名]")));
    mmoClasses = new QPlainTextEdit;
    cll->addWidget(mmoClasses);
    auto* abcd = group(QStringLiteral("ABCDE"));
    auto* al = new QVBoxLayout(abcd);
    al->addWidget(new QLabel(QStringLiteral("使用: [A文本]...")));
    mmoABCD = new QPlainTextEdit;
    mmoABCD->setToolTip(QStringLiteral("[A文本]\r\n>200\r\n>400\r\n>600\r\n[B文本]\r\n原合同价\r\n联系单\r\n[C文本]\r\n...\r\n\r\n"));
    al->addWidget(mmoABCD);

    grid->addWidget(remark, 0, 0);
    grid->addWidget(pw, 1, 0);
    grid->addWidget(views, 2, 0, 2, 1);
    grid->addWidget(tender, 0, 1, 2, 1);
    grid->addWidget(clear, 2, 1);
    grid->addWidget(rule, 3, 1);
    grid->addWidget(index, 0, 2);
    grid->addWidget(part, 1, 2);
    grid->addWidget(sheet, 2, 2);
    grid->addWidget(response, 3, 2);
    grid->addWidget(misc, 0, 3, 2, 1);
    grid->addWidget(classes, 2, 3);
    grid->addWidget(abcd, 3, 3);

    auto* scroll = new QScrollArea;
    // The page grows with the window and gets scroll bars when the window is too small for it.
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    return scroll;
}

// The handlers keep a reference to the FileRule object found here, so the file must not replace
// that object while the dialog exists. FileRule must not be null; ShowTemplateEditor checks this
// before it creates the dialog.
void TTemplateEditorDlg::ConnectFileOptions() {
    documents::TFileRule& r = *fFile.FileRule;
    // Matters most for the textChanged handlers: that signal fires for setText() and
    // setPlainText() as well as for typing. The clicked signal of check boxes and radio buttons is
    // not sent by setChecked().
    auto live = [this] { return !LoadingGuard; };
    connect(mmoRemark, &QPlainTextEdit::textChanged, this, [this, &r, live] {
        // Split at the same character with which LoadOptions joins the lines, so loading and
        // writing back keep them unchanged. An emptied memo gives a list with one empty line.
        if (live()) r.TemplateRemark.Assign(mmoRemark->toPlainText().split(QLatin1Char('\n')));
    });
    connect(edtPassword1, &QLineEdit::textEdited, this, [this] { fPasswordStandIn = false; });
    connect(btnSetPassword, &QPushButton::clicked, this, [this] { SetPassword(); });
    connect(btnSaveSettings, &QPushButton::clicked, this, [this] { SaveSettings(); });
    connect(edtTenderType, &QLineEdit::textChanged, this, [this, &r, live](const QString& t) {
        // The present type is passed as the fallback, so that an emptied or half-typed field does
        // not replace it.
        if (live()) r.SetTenderType(IntOr(t, r.TenderType));
    });
    connect(grdTender, &QTableWidget::cellChanged, this, [this] { TenderGridEdited(); });
    connect(btnClearHistory, &QPushButton::clicked, this, [this] {
        documents::TProjectFile* p = Project();
        // The project is tested before the question, so for other files a click asks nothing and
        // does nothing.
        if (p && app::ConfirmYesNo(QStringLiteral("是否清空,清空后无就无法恢复了")))
            p->ClearHistoryData();
    });
    for (int i = 0; i < 3; ++i)
        connect(rbRule[i], &QRadioButton::clicked, this, [&r, i, live] {
            if (live()) r.BudgetCalcRuleStyle = documents::TBudgetCalcRuleStyle(i);
        });
    connect(edtDataIndex, &QLineEdit::textChanged, this, [&r, live](const QString& t) {
        if (live()) r.BudgetDataBaseIndstr = t;
    });
    // Writes all six flags whichever box was clicked, and so depends on LoadOptions having set all
    // six boxes from the same object. For a file that is no project the boxes can be clicked
    // without effect.
    auto writePlacement = [this, live] {
        documents::TProjectFile* p = Project();
        if (!live() || !p || !p->FileCalcOption) return;
        documents::TFileCalcOption& o = *p->FileCalcOption;
        o.PartAllowPart = chkPart[0]->isChecked();
        o.PartAllowBill = chkPart[1]->isChecked();
        o.PartAllowRation = chkPart[2]->isChecked();
        o.SheetAllowAddPart = chkSheet[0]->isChecked();
        o.SheetAllowAddBill = chkSheet[1]->isChecked();
        o.SheetAllowAddRation = chkSheet[2]->isChecked();
    };
    for (int i = 0; i < 3; ++i) {
        connect(chkPart[i], &QCheckBox::clicked, this, writePlacement);
        connect(chkSheet[i], &QCheckBox::clicked, this, writePlacement);
    }
    connect(rbMainBasic, &QRadioButton::clicked, this, [&r, live] { if (live()) r.ShowMainBasic = true; });
    connect(rbAppointed, &QRadioButton::clicked, this, [&r, live] { if (live()) r.ShowMainBasic = false; });
    connect(btnHashTable, &QPushButton::clicked, this, [this] {
        app::TShareData* data = app::ShareData();
        // Without shared data the path stays empty, and no dump is written for an empty path.
        const QString path = data ? data->AskSaveFileName(QStringLiteral("txt"), QStringLiteral("文本文件(*.txt)|*.txt"),
                                                          QString(), QString())
                                  : QString();
        if (!path.isEmpty())
            fFile.DumpHashTable(path);
    });
    connect(edtTemplateMark, &QLineEdit::textChanged, this, [this, live](const QString& t) {
        if (live() && fFile.Version) fFile.Version->TemplateMark = t;
    });
    connect(chkSamePrice, &QCheckBox::clicked, this, [&r, live](bool on) { if (live()) r.SameBasicSamePrice = on; });
    connect(mmoClasses, &QPlainTextEdit::textChanged, this, [this, &r, live] {
        if (live()) r.BasicClassNames.Assign(mmoClasses->toPlainText().split(QLatin1Char('\n')));
    });
    connect(mmoABCD, &QPlainTextEdit::textChanged, this, [this, &r, live] {
        if (live()) r.ABCDText.Assign(mmoABCD->toPlainText().split(QLatin1Char('\n')));
    });
    connect(chkSecondExchange, &QCheckBox::clicked, this, [&r, live](bool on) { if (live()) r.JsExchange = on; });
    connect(chkExchangeOnScript, &QCheckBox::clicked, this, [&r, live](bool on) { if (live()) r.ShowRationSpilt = on; });
    connect(chkHideStructTotal, &QCheckBox::clicked, this, [&r, live](bool on) { if (live()) r.HideStructTotal = on; });
    // The index is -1 when the box has no selection, and that must not be stored as a tax method.
    connect(cbMarketPrice, &QComboBox::currentIndexChanged, this, [&r, live](int i) { if (live() && i >= 0) r.TaxMethod = i; });
}

// The guard covers the whole fill because setting a text fires the same signals as typing. Without
// it, filling edtTenderType, for instance, would call SetTenderType with the value just read. The
// state before the call comes back when the method ends.
void TTemplateEditorDlg::LoadOptions() {
    TGuard guard(LoadingGuard);
    documents::TFileRule& r = *fFile.FileRule;
    documents::TProjectFile* project = Project();
    // 1. Remark, password, group project.
    mmoRemark->setPlainText(lines(r.TemplateRemark).join(QLatin1Char('\n')));
    fPasswordStandIn = !r.AdminPasswd.isEmpty();
    edtPassword1->setText(fPasswordStandIn ? kStandIn : QString());
    edtPassword2->clear();
    // 2. Views, width, boxes.
    const TPageSettings s = ReadPageSettings(r);
    chkMultiProject->setChecked(s.MultiProject);
    for (int i = 0; i < 5; ++i) {
        chkView[i]->setChecked(s.Checked[i]);
        edtViewName[i]->setText(s.Caption[i]);
        if (i < 4)
            edtViewKind[i]->setText(s.Kind[i]);
    }
    edtWidth->setText(s.Width);
    chkRationFee->setChecked(s.ShowBudgetfee);
    chkAmountExp->setChecked(s.ShowAmountExp);
    chkBillFeature->setChecked(s.ShowBillIndstr);
    // 3. Response materials.
    (r.ShowMainBasic ? rbMainBasic : rbAppointed)->setChecked(true);
    // 4. Structure trees.
    if (model::TStructNode* root = fFile.StructRoot())
        app::FillStructTree(tvCurrent, root);
    // Cleared first, so a file without a template root shows an empty tree and not what an earlier
    // fill left there.
    tvTemplate->clear();
    if (project && project->TemplateNodeRoot())
        app::FillStructTree(tvTemplate, project->TemplateNodeRoot());
    // 5. The script page takes over the window's script imports.
    Scripts->Load();
    // 6. Tender libraries.
    FillTenderGrid();
    // 7. Pricing mode, data index.
    const int style = int(r.BudgetCalcRuleStyle);
    // A style outside 0 to 2 leaves the buttons as they are; without the test it would index past
    // the end of rbRule.
    if (style >= 0 && style < 3)
        rbRule[style]->setChecked(true);
    edtDataIndex->setText(r.BudgetDataBaseIndstr);
    // 8. Node placement, projects only.
    if (project && project->FileCalcOption) {
        // The same pairing of boxes and flags as in writePlacement. The two must change together,
        // or a click on one box would write a value loaded for another option.
        const documents::TFileCalcOption& o = *project->FileCalcOption;
        chkPart[0]->setChecked(o.PartAllowPart);
        chkPart[1]->setChecked(o.PartAllowBill);
        chkPart[2]->setChecked(o.PartAllowRation);
        chkSheet[0]->setChecked(o.SheetAllowAddPart);
        chkSheet[1]->setChecked(o.SheetAllowAddBill);
        chkSheet[2]->setChecked(o.SheetAllowAddRation);
    }
    // 9. Tender type, template mark, same price, classes, ABCDE.
    edtTenderType->setText(QString::number(r.TenderType));
    edtTemplateMark->setText(fFile.Version ? fFile.Version->TemplateMark : QString());
    chkSamePrice->setChecked(r.SameBasicSamePrice);
    mmoClasses->setPlainText(lines(r.BasicClassNames).join(QLatin1Char('\n')));
    mmoABCD->setPlainText(lines(r.ABCDText).join(QLatin1Char('\n')));
    // 10. Edit password shown only as present or not.
    lblEditPassword->setText(EditPasswordDisplay(r.EditPasswd));
    // 11. Exchange windows, totals, market price.
    chkSecondExchange->setChecked(r.JsExchange);
    chkExchangeOnScript->setChecked(r.ShowRationSpilt);
    chkHideStructTotal->setChecked(r.HideStructTotal);
    // A TaxMethod other than 1 is displayed as the first entry. Because of the guard this is
    // display only, and the stored number stays as it was.
    cbMarketPrice->setCurrentIndex(r.TaxMethod == 1 ? 1 : 0);
    // 12. The first page, the font size.
    Pages->setCurrentIndex(0);
    ApplyFontSize(true);
}

// setItem() fires cellChanged for each cell. Without the guard, TenderGridEdited would run after
// the very first one and rebuild TenderDlls from a grid that is only partly filled.
void TTemplateEditorDlg::FillTenderGrid() {
    TGuard guard(LoadingGuard);
    const QList<QPair<QString, QString>> rows = TenderGridRows(fFile.FileRule->TenderDlls);
    grdTender->setRowCount(int(rows.size()));
    // The grid takes ownership of the new items and deletes the ones they replace, so the method
    // can run again on a filled grid.
    for (int i = 0; i < rows.size(); ++i) {
        grdTender->setItem(i, 0, new QTableWidgetItem(rows[i].first));
        grdTender->setItem(i, 1, new QTableWidgetItem(rows[i].second));
    }
}

// Rebuilds the complete list from all rows after a change to one cell, so the grid has to hold
// every entry at that moment. The guard keeps this from happening in the middle of a fill.
void TTemplateEditorDlg::TenderGridEdited() {
    if (LoadingGuard)
        return;
    QList<QPair<QString, QString>> rows;
    for (int i = 0; i < grdTender->rowCount(); ++i) {
        // item() is null for a cell that was never given an item; such a cell counts as an empty
        // text.
        auto text = [this, i](int c) { return grdTender->item(i, c) ? grdTender->item(i, c)->text() : QString(); };
        rows.append({text(0), text(1)});
    }
    fFile.FileRule->TenderDlls = TenderDllsFromRows(rows);
}

void TTemplateEditorDlg::SetPassword() {
    const TPasswordResult result =
        SetTemplatePassword(*fFile.FileRule, edtPassword1->text(), fPasswordStandIn, edtPassword2->text());
    // Returns before the flag is cleared, so the edits and the flag keep their state and the user
    // can correct the entry and try again.
    if (result == TPasswordResult::Mismatch) {
        app::ShowMessage(app::TMessageKind::mkError, QStringLiteral("提示"), QStringLiteral("两次密码不一致"));
        return;
    }
    fPasswordStandIn = false;
}

// The controls read here have no live handlers, so changes to them reach the file through this
// method alone and are lost if the dialog is closed without it.
void TTemplateEditorDlg::SaveSettings() {
    TPageSettings s;
    s.MultiProject = chkMultiProject->isChecked();
    for (int i = 0; i < 5; ++i) {
        s.Checked[i] = chkView[i]->isChecked();
        s.Caption[i] = edtViewName[i]->text();
        if (i < 4)
            s.Kind[i] = edtViewKind[i]->text();
    }
    s.Width = edtWidth->text();
    s.ShowBudgetfee = chkRationFee->isChecked();
    s.ShowAmountExp = chkAmountExp->isChecked();
    s.ShowBillIndstr = chkBillFeature->isChecked();
    SavePageSettings(*fFile.FileRule, s);
    // A text that was no number shows the value kept.
    TGuard guard(LoadingGuard);
    // Reads the settings back from the rule, so a kind or width that was not accepted is replaced
    // on screen by the value in force. Captions and boxes are taken as entered and need no
    // refresh.
    const TPageSettings kept = ReadPageSettings(*fFile.FileRule);
    for (int i = 0; i < 4; ++i)
        edtViewKind[i]->setText(kept.Kind[i]);
    edtWidth->setText(kept.Width);
}

void TTemplateEditorDlg::closeEvent(QCloseEvent* e) {
    // A running script ends first; its changes stay.
    Scripts->CancelRun();
    TBaseDlg::closeEvent(e);
}

// Esc calls reject() without a close event, so the script is cancelled here as well as in
// closeEvent(). CancelRun() is called on both ways whether or not a script is running.
void TTemplateEditorDlg::reject() {
    Scripts->CancelRun();
    TBaseDlg::reject();
}

// One set of hooks for the whole process, created at the first call, so it can be filled at any
// time before an editor opens. Callers get a reference and change the shared object itself.
TTemplateEditorHooks& TemplateEditorHooks() {
    static TTemplateEditorHooks hooks;
    return hooks;
}

// Returns silently when the window has no document, no base file or no rule; the dialog uses
// FileRule without further checks.
void ShowTemplateEditor(app::TBaseChildwin& AWindow) {
    documents::TBaseFile* file = AWindow.Document() ? AWindow.Document()->BaseFile() : nullptr;
    if (!file || !file->FileRule)
        return;
    TTemplateEditorDlg dlg(AWindow, *file);
    // Has to come before LoadOptions: its guard puts back the value found on entry, so a flag that
    // was true would stay true and the live handlers would ignore every edit.
    dlg.LoadingGuard = false;
    dlg.LoadOptions();
    app::ExecDialog(&dlg);
}

void RunTemplateEditorAction(app::TBaseChildwin* AWindow) {
    if (!AWindow || !AWindow->Document() || !AWindow->Document()->BaseFile())
        return;
    // Read before HasAdminAccounts() is called, so that it tells whether the window had the
    // account beforehand. A window that had it opens the editor without the question below.
    const bool held = AWindow->HasAdminAccount;
    if (!AWindow->HasAdminAccounts(false))
        return;
    // The question is worded in the negative, "do not enter the template editor": Yes leaves the
    // method, No goes on to the editor.
    if (!held && app::ConfirmYesNo(QStringLiteral("不进入工程模板编辑窗口。")))
        return;
    ShowTemplateEditor(*AWindow);
    // The live handlers change the file without recording that they did, so the window is marked
    // as modified after a visit even if the user changed nothing.
    AWindow->SetModified(true);
}

}  // namespace qv::tools::templates
