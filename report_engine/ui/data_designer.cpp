/*
 * Builds the designer in which a data script is written, compiled, run and checked against the
 * data sets it uses, with a find box and a field viewer as helper dialogs. The designer holds no
 * data sets itself: it asks the host for them by name, hands the editor text to the host to run,
 * and puts the returned lines in its message list. Data grids are filled by copying records, so a
 * grid row and a record number differ by one. The field list works both ways: cell edits go back
 * into the host's field set, and a flag tells edits by the user from cells filled by code.
 */
#include "report_engine/ui/data_designer.h"

#include "platform/dataset/client_data_set.h"
#include "platform/pascal/script_engine.h"
#include "platform/text/rtf_reader.h"
#include "report_engine/host/engine_host.h"
#include "report_engine/ui/library_dialogs.h"

#include <Qsci/qsciscintilla.h>
#include <Qsci/qscilexerpascal.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::report {

namespace {

// Fills three combo boxes: the two browse panes and the field list page. A combo box selects its
// first entry, so "cdsMaster" is the starting choice in each. The browse panes pass these strings
// to DataSetByName, so the spelling matters.
const char* const kBrowseNames[] = {"cdsMaster", "qryMaster", "qryTemp", "qryTemp2", "cdsTable", "cdsTable2",
                                    "cdsTable3", "cdsTable4", "cdsTable5", "cdsTable6", "qryTemp3", "qryTemp4"};

// A fixed text, not derived from the script engine, so a change to the script functions has to be
// repeated here by hand. The live listing of classes comes from ReadObjects instead.
QString usageText() {
    return QStringLiteral(
        "数据集：cdsMaster, cdsTable, cdsTable2 .. cdsTable6（客户数据集）；\n"
        "数据源：dsMaster, dsTable .. dsTable6, dsQryMaster, dsTemp .. dsTemp4（DataSet 可设置）；\n"
        "DataStream：数据设计的内存流；\n"
        "脚本变量：DataSource, IndStr, XParam, YParam, ZParam；\n\n"
        "函数：\n"
        "  AddVariable('名称', 值); ExistsVariable('名称'); DeleteVariable('名称'); ClearVariable; GetVariable('名称')\n"
        "  ShowProgress('读取数据...'); HideProgress\n"
        "  D(cdsTable, '类型=1')              删除符合条件的记录，返回删除的条数\n"
        "  U(cdsTable, '上级主键', cdsMaster, '主键')   建立主从关系\n"
        "  U2(...)                            同 U，并为没有明细的主记录补一条明细\n"
        "  V(cdsTable, '金额=数量*单价')        明细汇总到主表字段，可加 \\条件\n"
        "  S(cdsTable, '编号;^金额')             排序，^ 表示降序\n"
        "  SetColPrint / GetColPrint / SetRowPrint / GetRowPrint / SetPagePrint / GetPagePrint\n"
        "  SetCellText / GetCellText / SetCellMerger / SetCellLine / SetCellAlignment / SetCellFontName\n"
        "  AddCol / InsertCol / DelCol / GetColCount / SetWaterText\n"
        "  R0..R4(数值)  四舍五入；StrToFloatDef('1.5', 0)；xmqz(标识, '代码') 取工程数据\n\n"
        "例：\n"
        "begin\n"
        "  U(cdsTable, '上级主键', cdsMaster, '主键');\n"
        "  V(cdsTable, '合价=数量*单价');\n"
        "end;");
}

QString accessText(qv::pascal::TPropertyAccess a) {
    switch (a) {
    case qv::pascal::TPropertyAccess::ReadWrite: return QStringLiteral("可读写");
    case qv::pascal::TPropertyAccess::ReadOnly: return QStringLiteral("只读");
    case qv::pascal::TPropertyAccess::WriteOnly: return QStringLiteral("只写");
    }
    // Reached only by a value outside the three enumerators. As the switch has no default, a
    // compiler with switch warnings on can report an enumerator added later.
    return QStringLiteral("未知");
}

}  // namespace

// ---- find ------------------------------------------------------------------------------------
TfrmFind::TfrmFind(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("查找"));
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(12);
    setFont(f);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("查找内容:"), this));
    text_ = new QComboBox(this);
    text_->setEditable(true);
    text_->setMinimumWidth(240);
    row->addWidget(text_, 1);
    layout->addLayout(row);
    auto* groups = new QHBoxLayout;
    auto* options = new QGroupBox(QStringLiteral("选项"), this);
    auto* ol = new QVBoxLayout(options);
    matchCase_ = new QCheckBox(QStringLiteral("区分大小写"), options);
    wholeWords_ = new QCheckBox(QStringLiteral("全字查找"), options);
    ol->addWidget(matchCase_);
    ol->addWidget(wholeWords_);
    // Radio buttons exclude each other within one parent widget. Each pair therefore has its own
    // group box as parent; with the dialog as common parent, only one of the six buttons could be
    // checked.
    auto* dir = new QGroupBox(QStringLiteral("方向"), this);
    auto* dl = new QVBoxLayout(dir);
    auto* up = new QRadioButton(QStringLiteral("向上"), dir);
    up->setChecked(true);
    // Only the second button of each pair is kept in a member, as the first one is checked exactly
    // when the second is not.
    down_ = new QRadioButton(QStringLiteral("向下"), dir);
    dl->addWidget(up);
    dl->addWidget(down_);
    auto* scope = new QGroupBox(QStringLiteral("范围"), this);
    auto* sl = new QVBoxLayout(scope);
    auto* all = new QRadioButton(QStringLiteral("全部"), scope);
    all->setChecked(true);
    selection_ = new QRadioButton(QStringLiteral("选中内容"), scope);
    sl->addWidget(all);
    sl->addWidget(selection_);
    auto* origin = new QGroupBox(QStringLiteral("开始位置"), this);
    auto* gl = new QVBoxLayout(origin);
    auto* caret = new QRadioButton(QStringLiteral("当前位置"), origin);
    caret->setChecked(true);
    entire_ = new QRadioButton(QStringLiteral("整个范围"), origin);
    gl->addWidget(caret);
    gl->addWidget(entire_);
    for (QGroupBox* g : {options, dir, scope, origin}) groups->addWidget(g);
    layout->addLayout(groups);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("查找"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] {
        // Every press adds the text to the history, also when it is there already or empty.
        text_->insertItem(text_->count(), text_->currentText());
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Sets the edit text without adding an entry to the drop-down list; the history grows only when
// the find button is pressed.
void TfrmFind::SetText(const QString& text) { text_->setCurrentText(text); }
QString TfrmFind::Text() const { return text_->currentText(); }

// Packs the choices into one number, a bit for each: 1 case, 2 whole words, 4 down, 8 entire
// range, 16 selection. Case plus entire range gives 1 | 8 = 9. The designer tests these bits by
// number, so a bit changed here has to change there too.
int TfrmFind::Options() const {
    return (matchCase_->isChecked() ? 1 : 0) | (wholeWords_->isChecked() ? 2 : 0) | (down_->isChecked() ? 4 : 0) |
           (selection_->isChecked() ? 16 : 0) | (entire_->isChecked() ? 8 : 0);
}

QStringList TfrmFind::History() const {
    QStringList out;
    for (int i = 0; i < text_->count(); ++i) out << text_->itemText(i);
    return out;
}

// ---- field viewer ----------------------------------------------------------------------------
TReportDBMemoViewDlg::TReportDBMemoViewDlg(qv::dataset::TClientDataSet& set, const QString& field, QWidget* parent)
    : QDialog(parent), set_(set) {
    setWindowTitle(QStringLiteral("浏览"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    fields_ = new QComboBox(this);
    for (const auto& def : set.FieldDefs()) fields_->addItem(def.Name);
    // Filling the combo box has selected its first entry. Clearing that keeps the box from naming
    // a field whose value is not on display.
    fields_->setCurrentIndex(-1);
    auto* rbMemo = new QRadioButton(QStringLiteral("rbMemo"), this);
    // Checked before the signal is connected, so the handler does not run here. The starting state
    // is set by hand to match: the memo is visible and rich_ is hidden.
    rbMemo->setChecked(true);
    auto* rbRich = new QRadioButton(QStringLiteral("rbRich"), this);
    top->addWidget(fields_, 1);
    top->addWidget(rbMemo);
    top->addWidget(rbRich);
    layout->addLayout(top);
    memo_ = new QPlainTextEdit(this);
    memo_->setReadOnly(true);
    rich_ = new QTextEdit(this);
    rich_->setReadOnly(true);
    rich_->hide();
    layout->addWidget(memo_, 1);
    layout->addWidget(rich_, 1);
    // textActivated comes only from a choice by the user, not from setCurrentIndex, so changes
    // made in code do not load a field.
    connect(fields_, &QComboBox::textActivated, this, &TReportDBMemoViewDlg::ShowField);
    // One handler serves both buttons, because checking rbRich unchecks rbMemo and so toggles it.
    // Switching only changes visibility, since ShowField has already filled both views.
    connect(rbMemo, &QRadioButton::toggled, this, [this](bool on) {
        memo_->setVisible(on);
        rich_->setVisible(!on);
    });
    resize(640, 480);
    if (!field.isEmpty()) ShowField(field);
}

// Loads the field's value from the record the set stands on into both views. The set is not moved.
void TReportDBMemoViewDlg::ShowField(const QString& field) {
    // A closed set, an unknown field or a set with no records gives an empty string, which clears
    // the text of the field shown before. The order counts: fields and records are asked for only
    // once the set is known to be active.
    const bool has = set_.Active() && set_.HasField(field) && set_.RecordCount() > 0;
    const QString value = has ? set_.AsString(field) : QString();
    memo_->setPlainText(value);
    // The rich view shows the runs of a rich text (bold, italic, underline, colour, size).
    QString html;
    for (const qv::text::TRichRun& r : qv::text::ReadRichText(value)) {
        QString style;
        if (r.Bold) style += QStringLiteral("font-weight:bold;");
        if (r.Italic) style += QStringLiteral("font-style:italic;");
        if (r.Underline) style += QStringLiteral("text-decoration:underline;");
        // A run without a positive size gets no font-size rule and takes the default size of the
        // view.
        if (r.Size > 0) style += QStringLiteral("font-size:%1pt;").arg(r.Size);
        // The low byte of Color is red and the third byte is blue, while HTML wants red first. So
        // 0x336699 is taken apart as 99, 66, 33 and becomes "#996633". The width of 2 with a zero
        // fill keeps a byte such as 5 as "05".
        style += QStringLiteral("color:#%1%2%3;")
                     .arg(r.Color & 0xFF, 2, 16, QLatin1Char('0'))
                     .arg((r.Color >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                     .arg((r.Color >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
        // Escaping has to come before the line breaks are replaced, or the inserted <br> tags
        // would be escaped too and appear as text. Passing both values in one arg call keeps a
        // "%1" inside the style or the text from being taken for a placeholder.
        html += QStringLiteral("<span style=\"%1\">%2</span>")
                    .arg(style, r.Text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
    }
    rich_->setHtml(html);
}

QString TReportDBMemoViewDlg::PlainText() const { return memo_->toPlainText(); }

// Runs the viewer modally: the dialog lives on the stack, and the call returns once the user
// closes it. An empty field name opens it with nothing loaded.
void ShowFieldViewer(qv::dataset::TClientDataSet& set, const QString& field, QWidget* parent) {
    TReportDBMemoViewDlg dlg(set, field, parent);
    dlg.exec();
}

// ---- designer --------------------------------------------------------------------------------
TDataDesigner::TDataDesigner(TEditScriptDlg& host, QWidget* parent) : QDialog(parent), host_(host) {
    setWindowTitle(QStringLiteral("数据设计器"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_);

    // Code page.
    auto* code = new QWidget;
    auto* cl = new QVBoxLayout(code);
    auto* bar = new QToolBar(code);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(QStringLiteral("打开"), this, &TDataDesigner::OpenFile);
    bar->addAction(QStringLiteral("保存"), this, &TDataDesigner::SaveFile);
    bar->addSeparator();
    bar->addAction(QStringLiteral("运行"), this, &TDataDesigner::Run);
    bar->addAction(QStringLiteral("编译"), this, &TDataDesigner::Compile);
    bar->addSeparator();
    // Undo and redo are created without a target because editor_ does not exist yet. They are
    // connected further down, after the editor is built.
    QAction* undo = bar->addAction(QStringLiteral("撤消"));
    QAction* redo = bar->addAction(QStringLiteral("重做"));
    QAction* find = bar->addAction(QStringLiteral("查找..."), this, &TDataDesigner::Find);
    // QAction strips the trailing dots when it derives the icon text, and a text-only tool bar
    // shows the icon text. Setting it explicitly keeps the dots on the button.
    find->setIconText(QStringLiteral("查找..."));
    find->setToolTip(QStringLiteral("查找, 按下F3再查。"));
    execute_ = new QCheckBox(QStringLiteral("执行脚本处理"), code);
    bar->addSeparator();
    bar->addWidget(execute_);
    QAction* note = bar->addAction(QStringLiteral("使用说明"));
    note->setCheckable(true);
    note->setChecked(true);
    note->setToolTip(QStringLiteral("使用说明"));
    cl->addWidget(bar);
    auto* split = new QSplitter(Qt::Horizontal, code);
    auto* left = new QSplitter(Qt::Vertical, split);
    editor_ = new QsciScintilla(left);
    // setLexer does not take ownership, so the editor is made the parent and deletes the lexer
    // with itself.
    auto* lexer = new QsciLexerPascal(editor_);
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSize(10);  // 13 pixels at 96 dpi; the editor sizes its styles in points
    lexer->setDefaultFont(mono);
    // The Pascal lexer has fonts of its own for some styles, such as keywords and comments.
    // Setting styles 0 to 31 one by one replaces these, so the whole script keeps one fixed-width
    // font.
    for (int style = 0; style < 32; ++style) lexer->setFont(mono, style);
    editor_->setLexer(lexer);
    editor_->setMarginType(0, QsciScintilla::NumberMargin);
    // The string is a sample for measuring: the margin becomes wide enough for line numbers of
    // five digits.
    editor_->setMarginWidth(0, QStringLiteral("00000"));
    // Together with the next setting, this makes the Tab key insert spaces up to the next tab
    // stop, also at the start of a line.
    editor_->setTabIndents(false);
    editor_->setIndentationsUseTabs(false);
    editor_->setUtf8(true);
    messages_ = new QListWidget(left);
    // With this policy the list builds its context menu from its own actions, so adding the action
    // below is enough.
    messages_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* clear = new QAction(QStringLiteral("清空信息"), messages_);
    connect(clear, &QAction::triggered, messages_, &QListWidget::clear);
    messages_->addAction(clear);
    left->addWidget(editor_);
    left->addWidget(messages_);
    left->setStretchFactor(0, 4);
    left->setStretchFactor(1, 1);
    auto* noteTabs = noteTabs_ = new QTabWidget(split);
    auto* usage = new QPlainTextEdit(usageText(), noteTabs);
    usage->setReadOnly(true);
    noteTabs->addTab(usage, QStringLiteral("使用说明"));
    auto* objects = new QWidget;
    auto* ol = new QVBoxLayout(objects);
    tree_ = new QTreeWidget(objects);
    tree_->setHeaderHidden(true);
    // Members are long lines ("属性: FieldValues: tkVariant (可读写)"): they scroll, never elide.
    tree_->setTextElideMode(Qt::ElideNone);
    tree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // A stretched last section would be sized to the view instead of its contents. With stretching
    // off the single column can grow past the view, which is what makes the tree scroll sideways.
    tree_->header()->setStretchLastSection(false);
    auto* read = new QPushButton(QStringLiteral("读取"), objects);
    nameBox_ = new QLineEdit(objects);
    ol->addWidget(read);
    ol->addWidget(tree_, 1);
    ol->addWidget(nameBox_);
    noteTabs->addTab(objects, QStringLiteral("对象浏览"));
    noteTabs->setMinimumWidth(320);
    split->addWidget(left);
    split->addWidget(noteTabs);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    cl->addWidget(split, 1);
    tabs_->addTab(code, QStringLiteral("代码"));
    connect(note, &QAction::toggled, noteTabs, &QWidget::setVisible);
    connect(read, &QPushButton::clicked, this, &TDataDesigner::ReadObjects);
    // The item is null when the tree loses its current item, as when ReadObjects clears it; the
    // name box then keeps its text. The stored role holds the bare class or member name, without
    // the description shown in the tree.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item) nameBox_->setText(item->data(0, Qt::UserRole).toString());
    });
    connect(undo, &QAction::triggered, editor_, &QsciScintilla::undo);
    connect(redo, &QAction::triggered, editor_, &QsciScintilla::redo);
    connect(editor_, &QsciScintilla::textChanged, this, [this, undo, redo] {
        undo->setEnabled(editor_->isUndoAvailable());
        redo->setEnabled(editor_->isRedoAvailable());
    });
    connect(messages_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // The row is the number after "行:" in the message line.
        const auto m = QRegularExpression(QStringLiteral("行:(\\d+)")).match(item->text());
        if (m.hasMatch()) showMessage(m.captured(1).toInt());
    });
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(f3, &QShortcut::activated, this, &TDataDesigner::FindAgain);

    // Browse page.
    auto* browse = new QWidget;
    auto* bl = new QVBoxLayout(browse);
    auto* nav = new QToolBar(browse);
    nav->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Moves the cursor of the data set itself, not just the grid selection, and serves the upper
    // pane only. The combo box is read at the time of the click, so it is no problem that sets_ is
    // filled further down.
    auto move = [this](int how) {
        if (auto* s = host_.DataSetByName(sets_[0]->currentText()); s && s->Active()) {
            if (how == 0) s->First();
            else if (how == 1) s->Prior();
            else if (how == 2) s->Next();
            else s->Last();
            // RecNo counts from 1 and grid rows from 0, so record 3 selects row 2. A set without a
            // current record reports no positive number and leaves the selection alone.
            if (s->RecNo() > 0) grids_[0]->selectRow(s->RecNo() - 1);
        }
    };
    nav->addAction(QStringLiteral("首条"), this, [move] { move(0); });
    nav->addAction(QStringLiteral("上条"), this, [move] { move(1); });
    nav->addAction(QStringLiteral("下条"), this, [move] { move(2); });
    nav->addAction(QStringLiteral("末条"), this, [move] { move(3); });
    nav->addAction(QStringLiteral("等宽"), this, [this] {
        for (QTableWidget* g : grids_)
            for (int c = 0; c < g->columnCount(); ++c) g->setColumnWidth(c, 80);
    });
    auto* viewer = new QToolButton(nav);
    viewer->setText(QStringLiteral("字段浏览"));
    viewer->setPopupMode(QToolButton::InstantPopup);
    auto* viewerMenu = new QMenu(viewer);
    viewer->setMenu(viewerMenu);
    nav->addWidget(viewer);
    bl->addWidget(nav);
    auto* gridSplit = new QSplitter(Qt::Vertical, browse);
    for (int i = 0; i < 2; ++i) {
        auto* pane = new QWidget(gridSplit);
        auto* pl = new QVBoxLayout(pane);
        sets_[i] = new QComboBox(pane);
        // The first entry becomes current without a textActivated signal, so both grids stay empty
        // until the user picks a name.
        for (const char* n : kBrowseNames) sets_[i]->addItem(QString::fromLatin1(n));
        grids_[i] = new QTableWidget(pane);
        grids_[i]->setEditTriggers(QAbstractItemView::NoEditTriggers);
        pl->addWidget(sets_[i]);
        pl->addWidget(grids_[i], 1);
        gridSplit->addWidget(pane);
        connect(sets_[i], &QComboBox::textActivated, this, [this, i](const QString& n) { BrowseDataSet(i, n); });
    }
    for (int i = 0; i < 2; ++i) {
        viewerMenu->addAction(i == 0 ? QStringLiteral("主数据源") : QStringLiteral("从数据源"), this, [this, i] {
            const QString n = sets_[i]->currentText();
            // Only these five sets open in the viewer. For the other names of the combo box the
            // menu entry does nothing.
            static const QStringList allowed = {"cdsMaster", "cdsTable", "cdsTable2", "cdsTable3", "cdsTable4"};
            if (!allowed.contains(n)) return;
            if (auto* s = host_.DataSetByName(n)) ShowFieldViewer(*s, QString(), this);
        });
    }
    bl->addWidget(gridSplit, 1);
    tabs_->addTab(browse, QStringLiteral("数据浏览"));

    // Field list page.
    auto* fieldsPage = new QWidget;
    auto* fl = new QVBoxLayout(fieldsPage);
    auto* fieldBar = new QToolBar(fieldsPage);
    fieldBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    fieldSet_ = new QComboBox(fieldsPage);
    for (const char* n : kBrowseNames) fieldSet_->addItem(QString::fromLatin1(n));
    fieldBar->addWidget(fieldSet_);
    fieldBar->addAction(QStringLiteral("插入"), this, [this] { AddField(); });
    // The grid shows the records in the order of the filtered set, so row 0 is record 1. Without a
    // current cell the row is -1, and nothing is deleted. The grid is filled again afterwards
    // because the later rows move up by one.
    fieldBar->addAction(QStringLiteral("删除"), this, [this] {
        qv::dataset::TClientDataSet& f = host_.Fields();
        const int row = fieldGrid_->currentRow();
        if (row < 0 || row >= f.RecordCount()) return;
        f.SetRecNo(row + 1);
        f.Delete();
        ShowFields();
    });
    fl->addWidget(fieldBar);
    fieldGrid_ = new QTableWidget(fieldsPage);
    fieldGrid_->setColumnCount(4);
    fieldGrid_->setHorizontalHeaderLabels({QStringLiteral("变量"), QStringLiteral("名称"),
                                           QStringLiteral("类型(0=文本 1=数据 9=选项变量不显示)"), QStringLiteral("数据类型")});
    fieldGrid_->horizontalHeader()->setStretchLastSection(true);
    fl->addWidget(fieldGrid_, 1);
    tabs_->addTab(fieldsPage, QStringLiteral("选择数据源"));
    connect(fieldSet_, &QComboBox::textActivated, this, [this] { ShowFields(); });
    // itemChanged also fires for each cell that ShowFields puts in. The flag keeps those from
    // being written back, which would move the record cursor in the middle of its loop.
    connect(fieldGrid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (showingFields_) return;
        qv::dataset::TClientDataSet& f = host_.Fields();
        if (item->row() >= f.RecordCount()) return;
        // The order has to match the header labels above and the columns filled in ShowFields, as
        // the column index alone picks the field to write.
        static const char* const cols[] = {"ZCODE", "ZNAME", "ZTYPE", "ZDATASET"};
        f.SetRecNo(item->row() + 1);
        f.Edit();
        try {
            f.SetValue(QString::fromLatin1(cols[item->column()]), item->text());
            f.Post();
        } catch (const std::exception&) {
            // If setting or posting the value throws, the edit is dropped, so the field set does
            // not stay in edit mode with a half-made change.
            f.Cancel();
        }
    });

    // One find box is kept for the life of the designer, so its search history and options carry
    // over from one search to the next, and F3 can reuse its text.
    find_ = new TfrmFind(this);
    // Needs the combo box and the grid, so it comes after the pages are built. With "cdsMaster" as
    // the current entry, the list opens filtered to that set.
    ShowFields();
    setWindowState(Qt::WindowMaximized);
    resize(1100, 760);
}

// ShowFields only ever turns the filter on, and this is where it is turned off again. The host is
// used here, so it has to outlive the designer.
TDataDesigner::~TDataDesigner() {
    // The list leaves the designer whole: no filter stays on it.
    host_.Fields().SetFiltered(false);
}

void TDataDesigner::SetScript(const QStringList& lines, bool execute) {
    editor_->setText(lines.join(QLatin1Char('\n')));
    execute_->setChecked(execute);
}

// Splits the editor text into lines, with Windows line ends reduced to "\n" first so that no line
// ends in "\r". The text "a\r\nb" gives "a" and "b". Empty lines are kept, so list positions match
// editor lines; an empty editor gives one empty line.
QStringList TDataDesigner::Script() const {
    QString t = editor_->text();
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return t.split(QLatin1Char('\n'));
}

bool TDataDesigner::ExecuteScript() const { return execute_->isChecked(); }

// Common path of both buttons. The script is taken from the editor as it stands, so it need not be
// saved first.
void TDataDesigner::run(bool compileOnly) {
    // For the duration, errors go to the message list instead of the error list.
    QStringList lines;
    const bool ok = host_.RunScript(Script(), compileOnly, &lines);
    // Each line goes in at the top, so the newest message comes first. Returned lines A, B end up
    // as B, A, with the success line above them.
    for (const QString& l : lines) messages_->insertItem(0, l);
    if (ok) messages_->insertItem(0, compileOnly ? QStringLiteral("编译成功。") : QStringLiteral("运行成功。"));
}

void TDataDesigner::Run() { run(false); }
void TDataDesigner::Compile() { run(true); }

void TDataDesigner::showMessage(int row) {
    editor_->setFocus();
    editor_->setCursorPosition(std::max(0, row - 1), 0);
    editor_->ensureLineVisible(std::max(0, row - 1));
}

void TDataDesigner::Find() {
    find_->SetText(editor_->selectedText());
    // A cancelled dialog leaves findOptions_ as it was, so F3 goes on with the options of the last
    // accepted search.
    if (find_->exec() != QDialog::Accepted) return;
    findOptions_ = find_->Options();
    int line = 0, index = 0;
    editor_->getCursorPosition(&line, &index);
    if (findOptions_ & 8) line = index = (findOptions_ & 4) ? std::max(0, editor_->lines() - 1) : 0;
    // The text is searched as a plain string, not as a regular expression, and the search wraps
    // around when it runs out of text.
    editor_->findFirst(find_->Text(), false, findOptions_ & 1, findOptions_ & 2, true, !(findOptions_ & 4), line, index);
}

void TDataDesigner::FindAgain() {
    const int options = findOptions_ & ~8;
    // No line or index is passed, so the search goes on from the caret, also when the dialog asked
    // for the entire range. Starting from a fixed place each time would find the same match again.
    editor_->findFirst(find_->Text(), false, options & 1, options & 2, true, !(options & 4));
}

// Rebuilds the tree from the engine's class listing, with one top item for each class and its
// properties and methods below. The visible text is for reading; the bare name goes into the user
// role, from where the name box takes it.
void TDataDesigner::ReadObjects() {
    tree_->clear();
    for (const qv::pascal::TClassListing& cls : host_.Engine().ClassListing()) {
        auto* item = new QTreeWidgetItem(tree_, {QStringLiteral("%1 - 继承于 %2").arg(cls.Name, cls.Parent)});
        item->setData(0, Qt::UserRole, cls.Name);
        for (const auto& p : cls.Properties) {
            auto* c = new QTreeWidgetItem(item, {QStringLiteral("属性: %1: %2 (%3)").arg(p.Name, p.Kind, accessText(p.Access))});
            c->setData(0, Qt::UserRole, p.Name);
        }
        for (const auto& m : cls.Methods) {
            auto* c = new QTreeWidgetItem(item, {QStringLiteral("方法: %1: %2 (参数: %3 )").arg(m.Name, m.ResultKind).arg(m.ArgCount)});
            c->setData(0, Qt::UserRole, m.Name);
        }
    }
}

// Replaces the editor text with the file, read as UTF-8 just as SaveFile writes it. An empty name
// leaves the editor unchanged, and the check box for running the script is not part of the file.
void TDataDesigner::OpenFile() {
    const QString name = LibraryFileName(this, QStringLiteral("打开"), QStringLiteral("脚本文件(*.script);;所有文件(*.*)"), false);
    if (name.isEmpty()) return;
    QFile f(name);
    if (f.open(QIODevice::ReadOnly)) editor_->setText(QString::fromUtf8(f.readAll()));
}

void TDataDesigner::SaveFile() {
    QString name = LibraryFileName(this, QStringLiteral("保存"), QStringLiteral("脚本文件(*.script);;所有文件(*.*)"), true);
    if (name.isEmpty()) return;
    // A name without any dot gets the extension: "abc" becomes "abc.script", while "abc.txt" stays
    // as it is.
    if (!name.contains(QLatin1Char('.'))) name += QStringLiteral(".script");
    QSaveFile f(name);
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // write leaves an existing file as it was. The tests stop at the first failure, and each of
    // the three failures leads to the same message.
    if (!f.open(QIODevice::WriteOnly) || f.write(editor_->text().toUtf8()) < 0 || !f.commit())
        LibraryMessage(this, QMessageBox::Warning, QStringLiteral("提示"), QStringLiteral("文件不能创建，检查是否正在使用。"));
}

// The twelve names filter the field list for the engine's seven data sets only.
void TDataDesigner::ShowFields() {
    qv::dataset::TClientDataSet& f = host_.Fields();
    const QString chosen = fieldSet_->currentText();
    static const QStringList filtering = {"cdsMaster", "cdsTable", "cdsTable2", "cdsTable3",
                                          "cdsTable4", "cdsTable5", "cdsTable6"};
    if (filtering.contains(chosen)) {
        // The filter stays on the set after this method returns, so the name is captured by value;
        // a reference to the local would dangle.
        f.SetFilter([chosen](const qv::dataset::TRecordRef& r) { return r.Value(QStringLiteral("ZDATASET")).toString() == chosen; });
        f.SetFiltered(true);
    }
    // Raised before the first setItem and lowered after the last one. If it stayed set, later
    // edits by the user would not reach the field set.
    showingFields_ = true;
    fieldGrid_->setRowCount(f.RecordCount());
    int row = 0;
    // Leaves the field set at its end. The edit and delete handlers set the record number
    // themselves, so they do not depend on where this loop stops.
    for (f.First(); !f.Eof(); f.Next(), ++row) {
        fieldGrid_->setItem(row, 0, new QTableWidgetItem(f.AsString(QStringLiteral("ZCODE"))));
        fieldGrid_->setItem(row, 1, new QTableWidgetItem(f.AsString(QStringLiteral("ZNAME"))));
        fieldGrid_->setItem(row, 2, new QTableWidgetItem(f.AsString(QStringLiteral("ZTYPE"))));
        fieldGrid_->setItem(row, 3, new QTableWidgetItem(f.AsString(QStringLiteral("ZDATASET"))));
    }
    showingFields_ = false;
}

void TDataDesigner::AddField() {
    qv::dataset::TClientDataSet& f = host_.Fields();
    f.Append();
    f.SetValue(QStringLiteral("ZTYPE"), 0);
    // The new record carries the chosen set's name, so it passes a filter on that name and shows
    // up when the list is filled again.
    f.SetValue(QStringLiteral("ZDATASET"), fieldSet_->currentText());
    f.Post();
    ShowFields();
}

// Counts the rows on display, which under a filter means the matching records, not the whole field
// set.
int TDataDesigner::FieldRows() const { return fieldGrid_->rowCount(); }

// Copies a data set into one of the two grids; the index must be 0 or 1. The cells are a snapshot,
// so later changes to the set show only after its name is picked again.
void TDataDesigner::BrowseDataSet(int grid, const QString& name) {
    QTableWidget* g = grids_[grid];
    g->clear();
    // clear() empties cells and headers but keeps the size of the table. Setting both counts to 0
    // leaves a truly empty grid if the set is unknown or closed.
    g->setRowCount(0);
    g->setColumnCount(0);
    qv::dataset::TClientDataSet* s = host_.DataSetByName(name);
    if (!s || !s->Active()) return;
    QStringList headers;
    for (const auto& def : s->FieldDefs()) headers << def.Name;
    g->setColumnCount(int(headers.size()));
    g->setHorizontalHeaderLabels(headers);
    // The loop below walks the set's own cursor to the end. The position is noted here and put
    // back afterwards, so that looking at the data does not move the current record. An empty set
    // has no position to restore.
    const int keep = s->RecNo();
    g->setRowCount(s->RecordCount());
    int r = 0;
    // Row r holds record r + 1, which the navigation buttons rely on when they select a row.
    for (s->First(); !s->Eof(); s->Next(), ++r)
        for (int c = 0; c < s->FieldCount(); ++c) g->setItem(r, c, new QTableWidgetItem(s->AsString(headers[c])));
    if (keep > 0) s->SetRecNo(keep);
}

}  // namespace qv::report
