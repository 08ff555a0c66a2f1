/*
 * Edits a report model in a window with tabs for settings, grid format, preview and messages. Cell
 * edits go straight into the model, while column widths, row heights and the settings page live in
 * the widgets until StoreGeometry and storeSettings fetch them; StoreBack does both before
 * accepting, previewing, saving or opening the advanced designer. Commands are registered through
 * addAction with a condition that updateActions evaluates again and again. shownPage_ names the
 * page on the grid, and updating_ marks that widgets are being filled, so their handlers must not
 * write back.
 */
#include "report_engine/designer/report_design_dialog.h"

#include "platform/report/layout_xml.h"
#include "platform/report/prepared.h"
#include "platform/report/preview_widget.h"
#include "platform/report/writers.h"
#include "platform/rtl/rtl.h"
#include "report_engine/cellgrid/cell_grid.h"
#include "report_engine/designer/cell_property_dialog.h"
#include "report_engine/designer/color_box.h"
#include "report_engine/designer/design_grid_ops.h"
#include "report_engine/designer/field_picker.h"
#include "report_engine/designer/layout_designer_dialog.h"
#include "report_engine/model/page_builder.h"
#include "report_engine/designer/row_property_dialog.h"
#include "report_engine/designer/water_font_dialog.h"
#include "report_engine/ui/library_dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::report::designer {

using qv::cellgrid::TdsrCellGrid;

namespace {
// Restores a flag on leaving, also when an error interrupts.
class TFlag {
public:
    // Remembers the earlier value so that uses can nest: an inner flag puts back true, and only
    // the outermost one lowers it.
    explicit TFlag(bool& f) : f_(f), old_(f) { f_ = true; }
    ~TFlag() { f_ = old_; }

private:
    bool& f_;
    bool old_;
};

// The number is what the model keeps as PaperNumber; width and height are in millimetres, as the
// text shows.
struct TPaper {
    const char* text;
    int number, width, height;
};
// The order is that of the combo box: filling, storing and the size boxes use the item's index
// directly as an index here.
const TPaper kPapers[] = {{"自定义", 0, 0, 0},
                          {"A3 297 x 420 mm", 8, 297, 420},
                          {"A4 210 x 297 mm", 9, 210, 297},
                          {"A5 148 x 210 mm", 11, 148, 210},
                          {"B4 (JIS) 250 x 354 mm", 12, 250, 354},
                          {"B5 (JIS) 182 x 257 mm", 13, 182, 257}};

QString helpText() {
    return QStringLiteral(
        "A、变量\r\n[PAGE#]:当前页码\r\n[DAY]:日\r\n[TIME]:时间\r\n[LINE#]:行序号(如有分部则分部内重新排)\r\n"
        "[LINETHROUGH#]:行序号(不分分部,一直向下排)\r\n[$X]:X参数值\r\n[$Y]:Y参数值\r\n[$Z]:Z参数值\r\n"
        "[COLUMN#]:总行数\r\n[CURRENT#]:当前行\r\n[TOTALPAGES]:总页数，注报表要选择两遍报表才有效\r\n"
        "[变量名]: 直接引用到当前节点的变量 例如[FF] [FCS]\r\n\r\n"
        "B、全局函数\r\nCUpperCase, Str, Copy, If, FormatFloat, FormatDateTime, StrToDate, StrToTime, UpperCase, "
        "LowerCase, NameCase, Length, Trim, Pos, Round0..Round4, R0..R4, Hzsj, s2f, Rc, Lc, xmqz, Bfb\r\n\r\n"
        "C、算术函数\r\nInt, Frac, Round, Mod, MinNum, MaxNum\r\n\r\n"
        "D、汇总函数\r\nSum, Avg, Min, Max, Count\r\n\r\n"
        "E、运行过程\r\nCurY, FreeSpace, FinalPass, PageHeight, PageWidth, StopReport, NewPage, NewColumn, ShowBand\r\n\r\n"
        "F、单元格引用\r\n单元格可定义变量a，其他单元格用\"!a\"引用，例如\"[!a+!b]\"");
}

// Colour of a cell's frame lines by its row's type, so kinds of rows can be told apart on the
// grid.
QColor rowPen(int rowType) {
    switch (rowType) {
    case 5: return Qt::red;
    case 8: return Qt::magenta;
    case 11: return QColor(128, 0, 128);
    default: return Qt::blue;
    }
}

// Steps of one from 8 to 20, then of two up to 72. A cell whose size is not among them shows an
// empty size box.
QStringList fontSizeItems() {
    QStringList sizes;
    for (int s = 8; s <= 20; ++s) sizes << QString::number(s);
    for (int s = 22; s <= 72; s += 2) sizes << QString::number(s);
    return sizes;
}
}  // namespace

// model_ refers to the caller's model, so edits reach it at once. The dialog itself undoes nothing
// on rejection; EditReportStyle reloads its snapshot for that.
TReportDesingDlg::TReportDesingDlg(TDesignInputs inputs, QWidget* parent)
    : QDialog(parent), in_(std::move(inputs)), model_(*in_.Model) {
    setWindowTitle(QStringLiteral("报表编辑器"));
    setWindowFlags((windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) &
                   ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    topBar_ = new QToolBar(this);
    topBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(topBar_);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_, 1);
    auto* settings = new QWidget;
    auto* design = new QWidget;
    tabs_->addTab(settings, QStringLiteral("设置"));
    tabs_->addTab(design, QStringLiteral("报表格式"));
    auto* previewPage = new QWidget;
    auto* pl = new QVBoxLayout(previewPage);
    pl->setContentsMargins(0, 0, 0, 0);
    progress_ = new QLabel(QStringLiteral("进度..."), previewPage);
    progress_->setFrameShape(QFrame::Panel);
    progress_->hide();
    pl->addWidget(progress_);
    preview_ = new qv::rpt::TPreviewWidget(previewPage);
    pl->addWidget(preview_, 1);
    tabs_->addTab(previewPage, QStringLiteral("预览"));
    logs_ = new QPlainTextEdit;
    logs_->setReadOnly(true);
    tabs_->addTab(logs_, QStringLiteral("错误信息"));
    // The order matters: buildActions looks up a check box made by buildSettings and attaches
    // menus to the grid and the page tabs made by buildDesign.
    buildSettings(settings);
    buildDesign(design);
    buildActions();
    {
        // The first fill raises the same signals as user edits; the flag keeps them from being
        // stored or applied.
        TFlag f(updating_);
        fillPageTabs();
        fillSettings();
        if (model_.PageCount() > 0) LoadPage(0);
        if (in_.LogList) logs_->setPlainText(in_.LogList->join(QStringLiteral("\n")));
    }
    tabs_->setCurrentIndex(1);
    // Connected after the start tab is chosen. The preview is prepared anew each time its tab is
    // entered, so it follows the latest edits.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 2) ShowPreview();
        if (index == 3 && in_.LogList) logs_->setPlainText(in_.LogList->join(QStringLiteral("\n")));
    });
    setWindowState(Qt::WindowMaximized);
    resize(1200, 800);
    updateActions();
    // Menus and buttons follow the selection as the program's actions do: from an idle timer.
    auto* idle = new QTimer(this);
    idle->setInterval(200);
    connect(idle, &QTimer::timeout, this, [this] {
        if (isVisible()) updateActions();
    });
    idle->start();
}

// The handlers capture this. The grid is a child widget, destroyed only by the base class after
// this object's members are gone, so a late call would reach a half-destroyed dialog.
TReportDesingDlg::~TReportDesingDlg() {
    grid_->OnDrawCell = nullptr;
    grid_->Grid().OnGetEditText = nullptr;
    grid_->Grid().OnSetEditText = nullptr;
    grid_->Grid().OnSelectCell = nullptr;
}

// ---- building ----------------------------------------------------------------------------------
void TReportDesingDlg::buildSettings(QWidget* page) {
    auto* l = new QGridLayout(page);
    // Registers a widget under its caption. Control() finds it by that exact text, so a caption
    // changed here must also change in fillSettings, storeSettings and the handlers.
    auto remember = [this](const QString& name, QWidget* w) {
        controls_.insert(name, w);
        return w;
    };
    l->addWidget(remember(QStringLiteral("两遍读取(主要用于取页总数)"),
                          new QCheckBox(QStringLiteral("两遍读取(主要用于取页总数)"), page)),
                 0, 0);
    marginGroup_ = new QGroupBox(QStringLiteral("页边距(毫米)"), page);
    auto* ml = new QFormLayout(marginGroup_);
    // Left, right, top, bottom: fillSettings and storeSettings pair the boxes with the model's
    // margins in this order.
    const char* sides[4] = {"左", "右", "上", "下"};
    for (int i = 0; i < 4; ++i) {
        margins_[i] = new QLineEdit(marginGroup_);
        remember(QString::fromUtf8(sides[i]), margins_[i]);
        ml->addRow(QString::fromUtf8(sides[i]), margins_[i]);
    }
    l->addWidget(marginGroup_, 1, 0);
    auto* orient = new QGroupBox(QStringLiteral("方向"), page);
    auto* ol = new QHBoxLayout(orient);
    ol->addWidget(remember(QStringLiteral("纵向"), new QRadioButton(QStringLiteral("纵向"), orient)));
    ol->addWidget(remember(QStringLiteral("横向"), new QRadioButton(QStringLiteral("横向"), orient)));
    l->addWidget(orient, 2, 0);
    auto* foot = new QHBoxLayout;
    foot->addWidget(remember(QStringLiteral("右下方小字："), new QCheckBox(QStringLiteral("右下方小字："), page)));
    foot->addWidget(remember(QStringLiteral("右下方小字文本"), new QLineEdit(page)));
    l->addLayout(foot, 3, 0);
    auto* water = new QGroupBox(QStringLiteral("水印"), page);
    auto* wl = new QFormLayout(water);
    wl->addRow(remember(QStringLiteral("打印水印"), new QCheckBox(QStringLiteral("打印水印"), water)));
    wl->addRow(remember(QStringLiteral("水印文本"), new QPlainTextEdit(water)));
    auto* waterFont = new QPushButton(QStringLiteral("字体"), water);
    wl->addRow(remember(QStringLiteral("水印字体"), waterFont));
    connect(waterFont, &QPushButton::clicked, this, [this] {
        // The font goes into the model at once; 取消 of the editor gives the model back whole.
        if (EditWaterFont(model_.Water, this)) showWaterFont();
    });
    for (const char* caption : {"纵向数：", "横向数：", "左移：", "上移："})
        wl->addRow(QString::fromUtf8(caption), remember(QString::fromUtf8(caption), new QLineEdit(water)));
    auto* centred = new QCheckBox(QStringLiteral("居中"), water);
    centred->setToolTip(QStringLiteral("水平垂直居中"));
    wl->addRow(remember(QStringLiteral("居中"), centred));
    auto* dir = new QHBoxLayout;
    for (const char* caption : {"水平", "45度", "垂直"})
        dir->addWidget(remember(QString::fromUtf8(caption), new QRadioButton(QString::fromUtf8(caption), water)));
    wl->addRow(dir);
    wl->addRow(new QLabel(QStringLiteral("导出PDF报表水印限一行，字体大小为小三。"), water));
    l->addWidget(water, 0, 1, 4, 1);
    l->addWidget(remember(QStringLiteral("采用第二代报表引擎"), new QCheckBox(QStringLiteral("采用第二代报表引擎"), page)), 4, 0);
    auto* advanced = new QCheckBox(QStringLiteral("高级报表格式"), page);
    l->addWidget(remember(QStringLiteral("高级报表格式"), advanced), 5, 0);
    auto* paper = new QGroupBox(QStringLiteral("纸张"), page);
    auto* pl = new QFormLayout(paper);
    auto* papers = new QComboBox(paper);
    for (const TPaper& p : kPapers) papers->addItem(QString::fromUtf8(p.text));
    pl->addRow(remember(QStringLiteral("纸张"), papers));
    pl->addRow(QStringLiteral("宽："), remember(QStringLiteral("宽："), new QLineEdit(paper)));
    pl->addRow(QStringLiteral("高："), remember(QStringLiteral("高："), new QLineEdit(paper)));
    l->addWidget(paper, 4, 1, 2, 1);
    l->addWidget(remember(QStringLiteral("满页打印"), new QCheckBox(QStringLiteral("满页打印"), page)), 6, 0);
    l->setRowStretch(7, 1);
    // activated comes only from the user's choice, so fillSettings can set the paper without
    // overwriting the width and height stored in the model.
    connect(papers, &QComboBox::activated, this, [this](int i) {
        if (i <= 0) return;  // "自定义" leaves the boxes
        static_cast<QLineEdit*>(Control(QStringLiteral("宽：")))->setText(QString::number(kPapers[i].width));
        static_cast<QLineEdit*>(Control(QStringLiteral("高：")))->setText(QString::number(kPapers[i].height));
    });
    // In advanced format the designer button takes the place of the grid, and margins and
    // orientation are locked. On the way back the margins stay locked if they are set centrally.
    connect(advanced, &QCheckBox::toggled, this, [this](bool on) {
        for (QLineEdit* m : margins_) m->setEnabled(!on && !in_.CentralMargins);
        Control(QStringLiteral("纵向"))->setEnabled(!on);
        Control(QStringLiteral("横向"))->setEnabled(!on);
        gridPanel_->setVisible(!on);
        advancedButton_->setVisible(on);
    });
}

void TReportDesingDlg::buildDesign(QWidget* page) {
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    advancedButton_ = new QToolButton(page);
    advancedButton_->setText(QStringLiteral("高级格式设置"));
    advancedButton_->hide();
    l->addWidget(advancedButton_);
    gridPanel_ = new QWidget(page);
    auto* gl = new QVBoxLayout(gridPanel_);
    gl->setContentsMargins(0, 0, 0, 0);
    formatBar_ = new QToolBar(gridPanel_);
    formatBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    gl->addWidget(formatBar_);
    pageTabs_ = new QTabBar(gridPanel_);
    pageTabs_->setShape(QTabBar::RoundedSouth);
    pageTabs_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* split = new QSplitter(gridPanel_);
    grid_ = new TdsrCellGrid(split);
    grid_->Grid().SetOptions(qv::cellgrid::kDefaultGridOptions | qv::cellgrid::goColSizing |
                             qv::cellgrid::goRowSizing | qv::cellgrid::goEditing);
    help_ = new QPlainTextEdit(split);
    help_->setReadOnly(true);
    help_->setPlainText(helpText());
    help_->hide();
    split->setStretchFactor(0, 1);
    gl->addWidget(split, 1);
    gl->addWidget(pageTabs_);
    l->addWidget(gridPanel_, 1);
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);

    grid_->OnDrawCell = [this](QPainter& p, int c, int r, const QRect& rect, bool selected) {
        drawCell(p, c, r, rect, selected);
    };
    auto& g = grid_->Grid();
    // currentCell_ holds model coordinates: grid cell (6, 5) becomes (2, 3). Entering a header
    // cell leaves it at the last data cell, while cellEntered still empties the formatting bar.
    g.OnSelectCell = [this](int c, int r, bool&) {
        if (IsDataPosition(c, r)) currentCell_ = QPoint(c - kHeaderCols, r - kHeaderRows);
        cellEntered(c, r);
    };
    g.OnGetEditText = [this](int c, int r, QString& value) {
        TzpReportPage* page = CurrentPage();
        if (!page) return;
        // A null cell means a header position here, whose text comes from the settings of the row
        // or column.
        if (TzpReportMemoView* cell = ModelCell(*page, c, r)) value = CellEditText(*cell);
        else value = HeaderEditText(*page, c, r);
    };
    g.OnSetEditText = [this](int c, int r, const QString& value) {
        TzpReportPage* page = CurrentPage();
        if (updating_ || !page) return;
        // An unchanged text costs no repaint. After a change in a data cell the text box above the
        // grid is brought in line, so both editors show the same.
        if (StoreEditText(model_, *page, c, r, value)) {
            if (TzpReportMemoView* cell = ModelCell(*page, c, r)) textBox_->setText(CellEditText(*cell));
            grid_->viewport()->update();
        }
    };
    connect(pageTabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (updating_ || index < 0) return;
        // shownPage_ still names the page being left. Its widths and heights exist only in the
        // grid and must be saved before LoadPage replaces them.
        if (TzpReportPage* shown = model_.Page(shownPage_)) StoreGeometry(grid_->Grid(), *shown);
        LoadPage(index);
    });
}

// Registers a command under its name, the key for menus and lookups. Without a condition of its
// own it is enabled only while a page is shown, which is why many of the bodies below use page()
// without a check.
QAction* TReportDesingDlg::addAction(const char* name, const QString& caption, std::function<void()> run,
                                     std::function<bool()> enabled) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(name));
    // The enabled state may lag behind the selection by a timer tick, so it is worked out again
    // before running. Afterwards the command may have changed what the others depend on.
    connect(a, &QAction::triggered, this, [this, a, run = std::move(run)] {
        updateActions();
        if (a->isEnabled()) run();
        updateActions();
    });
    actions_.insert(a->objectName(), a);
    enabled_.insert(a->objectName(), enabled ? std::move(enabled) : std::function<bool()>([this] { return pageShown(); }));
    return a;
}

// Registers the commands first and then hangs them into menus and bars by name. A name looked up
// before its addAction call would yield a null action.
void TReportDesingDlg::buildActions() {
    auto page = [this] { return CurrentPage(); };
    auto reload = [this] { ReloadPage(); };
    // Needed before a reload, which sets the grid's sizes from the page: sizes the user has
    // dragged would be lost otherwise.
    auto storeGeometry = [this] {
        if (TzpReportPage* p = CurrentPage()) StoreGeometry(grid_->Grid(), *p);
    };
    // Negative when the selection starts in the headers: grid column 2 gives 2 - 4 = -2. Users of
    // these two clamp the result or check the row they get.
    auto selLeft = [this] { return grid_->Grid().MergedSelection().Left - kHeaderCols; };
    auto selTop = [this] { return grid_->Grid().MergedSelection().Top - kHeaderRows; };
    auto yes = [this](const QString& text, const QString& caption) {
        return LibraryMessage(this, QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    };
    // Pages.
    addAction("actPage_Add", QStringLiteral("增加页面"), [this] {
        model_.AddPage(std::make_unique<TzpReportPage>(QStringLiteral("页面%1").arg(model_.PageCount() + 1)));
        fillPageTabs();
        pageTabs_->setCurrentIndex(model_.PageCount() - 1);
    }, [] { return true; });
    addAction("actPage_Ins", QStringLiteral("插入页面"), [this] {
        const int at = std::max(0, pageTabs_->currentIndex());
        model_.InsertPage(at, std::make_unique<TzpReportPage>(QStringLiteral("页面%1").arg(model_.PageCount() + 1)));
        // After the insertion the old index no longer stands for the page it was taken from.
        shownPage_ = -1;
        fillPageTabs();
        LoadPage(at);
    }, [this] { return model_.PageCount() >= 1; });
    addAction("actPage_Del", QStringLiteral("删除页面"), [this, yes] {
        if (!yes(QStringLiteral("删除页面吗?"), QStringLiteral("删除"))) return;
        const int at = pageTabs_->currentIndex();
        model_.DeletePage(at);
        shownPage_ = -1;
        fillPageTabs();
        // Shows the page before the deleted one: deleting index 2 shows 1, deleting the first
        // shows the new first. The condition keeps at least one page in the model.
        LoadPage(std::max(0, at - 1));
    }, [this] { return model_.PageCount() > 1; });
    addAction("actPage_ReName", QStringLiteral("重命名..."), [this, page] {
        QString name = page()->Name;
        if (!LibraryInput(this, QStringLiteral("重命名"), QStringLiteral("名称"), name)) return;
        page()->Name = name;
        updatePageTab(pageTabs_->currentIndex());
    });
    addAction("actPage_hasPrint", QStringLiteral("设置(取消)打印"), [this, page] {
        page()->PagePrint = !page()->PagePrint;
        updatePageTab(pageTabs_->currentIndex());
    });
    // A null entry stands for a separator, here and in the grid's menu below.
    for (const char* n : std::initializer_list<const char*>{"actPage_ReName", nullptr, "actPage_Del", "actPage_Ins", "actPage_Add", "actPage_hasPrint"}) {
        if (!n) {
            auto* sep = new QAction(pageTabs_);
            sep->setSeparator(true);
            pageTabs_->addAction(sep);
        } else {
            pageTabs_->addAction(actions_.value(QString::fromLatin1(n)));
        }
    }
    // Files and closing.
    addAction("actfile_Open", QStringLiteral("打开"), [this] { openStyle(); }, [] { return true; });
    addAction("actfile_saveto", QStringLiteral("另存为"), [this] { saveStyle(); }, [] { return true; });
    addAction("actFile_Ok", QStringLiteral("确定(&O)"), [this] {
        // Widths, heights and settings must be in the model before accept() ends the dialog. The
        // flag then spares the user the question in closeEvent.
        StoreBack();
        closingByButton_ = true;
        accept();
    }, [] { return true; });
    addAction("actFile_Cancel", QStringLiteral("取消(&C)"), [this, yes] {
        if (!yes(QStringLiteral("是否取消修改内容"), QStringLiteral("提示"))) return;
        // The question has just been answered, so closeEvent must not ask it a second time.
        closingByButton_ = true;
        reject();
    }, [] { return true; });
    addAction("actFile_DataBase", QStringLiteral("数据设计"), [this] {
        if (in_.DataDesigner) in_.DataDesigner();
    }, [] { return true; });
    // Reads the check box and not the model, which learns of the change only at the next
    // StoreBack.
    addAction("actSet_Advanced", QStringLiteral("高级格式设置"), [this] { designAdvanced(); }, [this] {
        return static_cast<QAbstractButton*>(Control(QStringLiteral("采用第二代报表引擎")))->isChecked();
    });
    advancedButton_->setDefaultAction(actions_.value(QStringLiteral("actSet_Advanced")));
    // The designer is offered as soon as the second engine is chosen.
    connect(static_cast<QAbstractButton*>(Control(QStringLiteral("采用第二代报表引擎"))), &QAbstractButton::toggled, this,
            [this] { updateActions(); });
    // Follows prepared_: available only after ShowPreview has produced a report, and off again
    // while there is none.
    addAction("actPrv_ExportPDF", QStringLiteral("导出PDF文件..."), [this] { exportPdf(); },
              [this] { return prepared_ != nullptr; });
    addAction("actLogs_Clear", QStringLiteral("清空"), [this] {
        logs_->clear();
        if (in_.LogList) in_.LogList->clear();
    }, [] { return true; });
    addAction("actLogs_ReLoad", QStringLiteral("刷新"), [this] {
        if (in_.LogList) logs_->setPlainText(in_.LogList->join(QStringLiteral("\n")));
    }, [] { return true; });
    for (const char* n : {"actfile_Open", "actfile_saveto", "actFile_Ok", "actFile_Cancel", "actFile_DataBase"})
        topBar_->addAction(actions_.value(QString::fromLatin1(n)));
    preview_->setContextMenuPolicy(Qt::ActionsContextMenu);
    preview_->addAction(actions_.value(QStringLiteral("actPrv_ExportPDF")));
    logs_->setContextMenuPolicy(Qt::ActionsContextMenu);
    logs_->addAction(actions_.value(QStringLiteral("actLogs_ReLoad")));
    logs_->addAction(actions_.value(QStringLiteral("actLogs_Clear")));

    // The grid's actions.
    const int maxCols = kMaxModelCols;
    addAction("actGrid_AddColumn", QStringLiteral("增加列"), [=, this] {
        page()->AddCol();
        storeGeometry();
        reload();
    }, [=, this] { return page() && page()->ColCount() < maxCols; });
    addAction("actGrid_InsertColumn", QStringLiteral("插入列"), [=, this] {
        const int at = std::max(0, selLeft());
        // A selection in the headers inserts at column 0. Past the last column there is nothing to
        // stand before, and widths[at] below would be out of range.
        if (at >= page()->ColCount()) return;
        // Widths follow their columns; the new column takes the width of the one it stands before.
        std::vector<int> widths;
        for (int c = 0; c < page()->ColCount(); ++c) widths.push_back(grid_->Grid().ColWidths(c + kHeaderCols));
        page()->InsertCol(at);
        // The widths were read before InsertCol, while grid and page still had the same columns.
        // With 50, 80, 60 and at = 1 the result is 50, 80, 80, 60.
        widths.insert(widths.begin() + at, widths[size_t(at)]);
        for (int c = 0; c < page()->ColCount(); ++c) page()->SetColWidth(c, widths[size_t(c)]);
        // The heights are saved as well, because the reload takes both from the page.
        for (int r = 0; r < page()->RowCount(); ++r) page()->Row(r)->Height = grid_->Grid().RowHeights(r + kHeaderRows);
        reload();
    }, [=, this] { return page() && page()->ColCount() < maxCols; });
    addAction("actGrid_DeleteColumn", QStringLiteral("删除列"), [=, this] {
        if (!yes(QStringLiteral("删除列?"), QStringLiteral("提示"))) return;
        // Must come before the deletion: grid and page have the same columns only until then, and
        // each width would land one column off afterwards.
        storeGeometry();
        page()->DelCol(std::max(0, selLeft()));
        reload();
    });
    addAction("actGrid_AddRow", QStringLiteral("增加行"), [=, this] {
        page()->AddRow();
        storeGeometry();
        reload();
    });
    addAction("actGrid_InsertRow", QStringLiteral("插入行"), [=, this] {
        // Saved first for the same reason: below the new row each grid row would no longer match
        // its model row.
        storeGeometry();
        const int at = std::max(0, selTop());
        page()->InsertRow(at);
        if (TzpReportRow* row = page()->Row(at)) row->Height = 24;
        reload();
    });
    addAction("actGrid_DeleteRow", QStringLiteral("删除行"), [=, this] {
        if (!yes(QStringLiteral("删除行?"), QStringLiteral("提示"))) return;
        storeGeometry();
        page()->DelRow(std::max(0, selTop()));
        reload();
    });
    addAction("actGrid_CellProperty", QStringLiteral("单元格属性..."), [this] { cellProperty(); });
    addAction("actGrid_SelRepfields", QStringLiteral("选择变量"), [this, page] {
        // Negative until a data cell has been entered.
        if (currentCell_.x() < 0) return;
        TzpReportMemoView* cell = page()->Cell(currentCell_.x(), currentCell_.y());
        QString text;
        if (!cell || !SelectReportField(in_.Fields, text, this)) return;
        // The chosen reference replaces the cell's whole text, with all its lines.
        cell->Memo = QStringList(text);
        textBox_->setText(text);
        grid_->viewport()->update();
    });
    addAction("act_RowCondition", QStringLiteral("分组条件"), [=, this] {
        TzpReportRow* row = page()->Row(selTop());
        // The selection may start in the header rows or beyond the page; then there is no row to
        // give a condition.
        if (!row) return;
        QString value = row->GroupCondition;
        if (LibraryInput(this, QStringLiteral("分组条件"), QStringLiteral("条件"), value)) row->GroupCondition = value;
    });
    addAction("act_RowProperty", QStringLiteral("行属性设置..."), [=, this] {
        const int r = selTop();
        TzpReportRow* row = page()->Row(r);
        if (!row) return;
        grid_->SetEditorMode(false);
        // The dialog changes the row in the model. The grid must take the new height too, or the
        // next StoreGeometry would write the old one back.
        if (EditRowProperty(model_, *row, this)) grid_->Grid().SetRowHeights(r + kHeaderRows, row->Height);
        grid_->viewport()->update();
    });
    addAction("act_RowHeigth", QStringLiteral("设置行高..."), [this] { rowHeight(); });
    addAction("actCell_EnterEditCell", QStringLiteral("确定修改值"), [=, this] {
        const auto s = grid_->Grid().MergedSelection();
        // Writes into the top-left cell of the selection only. The condition below keeps header
        // cells out, so the text box cannot change row or column settings.
        if (StoreEditText(model_, *page(), s.Left, s.Top, textBox_->text())) grid_->viewport()->update();
    }, [=, this] {
        const auto s = grid_->Grid().MergedSelection();
        return page() && ModelCell(*page(), s.Left, s.Top) != nullptr;
    });
    addAction("actCell_Merge", QStringLiteral("合并"), [=, this] {
        if (currentCell_.x() < 0) return;
        MergeSelectedCells(grid_->Grid(), *page());
        // Merging changes which cells are covered, so the grid lays itself out again. In old
        // format merged areas are not shown, and merging and splitting are disabled.
        grid_->Relayout();
    }, [this] { return pageShown() && !model_.OldFormat; });
    addAction("actCell_Split", QStringLiteral("折分"), [=, this] {
        SplitSelectedCells(grid_->Grid(), *page());
        grid_->Relayout();
    }, [this] { return pageShown() && !model_.OldFormat; });
    QAction* old = addAction("actGrid_IsOldDesing", QStringLiteral("老格式"), [this] {
        // The reload is needed because merged areas are built only outside the old format. The
        // check mark follows from updateActions, which copies the model's value.
        model_.OldFormat = !model_.OldFormat;
        ReloadPage();
    });
    old->setCheckable(true);
    for (const char* n : std::initializer_list<const char*>{"actGrid_SelRepfields", "actGrid_CellProperty", "act_RowProperty", "act_RowHeigth", nullptr,
                          "actCell_Merge", "actCell_Split", nullptr, "actGrid_AddColumn", "actGrid_InsertColumn",
                          "actGrid_DeleteColumn", nullptr, "actGrid_AddRow", "actGrid_InsertRow", "actGrid_DeleteRow",
                          nullptr, "act_RowCondition", "actGrid_IsOldDesing"}) {
        if (!n) {
            auto* sep = new QAction(grid_);
            sep->setSeparator(true);
            grid_->addAction(sep);
        } else {
            grid_->addAction(actions_.value(QString::fromLatin1(n)));
        }
    }

    // The formatting bar.
    auto toggle = [this](const QString& text, std::function<void(bool)> run) {
        QAction* a = formatBar_->addAction(text);
        a->setCheckable(true);
        // triggered comes from the user, not from setChecked, so cellEntered can press and release
        // buttons without changing cells.
        connect(a, &QAction::triggered, this, [run](bool on) { run(on); });
        return a;
    };
    auto apply = [this](std::function<void(const std::vector<TzpReportMemoView*>&)> change) {
        applyToSelection(change);
    };
    // These buttons trigger the menu's actions, so the same condition and the same code apply from
    // either place.
    formatBar_->addAction(QStringLiteral("+列"), actions_.value(QStringLiteral("actGrid_AddColumn")), &QAction::trigger);
    formatBar_->addAction(QStringLiteral("+行"), actions_.value(QStringLiteral("actGrid_AddRow")), &QAction::trigger);
    formatBar_->addAction(QStringLiteral("单元格"), actions_.value(QStringLiteral("actGrid_CellProperty")), &QAction::trigger);
    formatBar_->addAction(QStringLiteral("变量"), actions_.value(QStringLiteral("actGrid_SelRepfields")), &QAction::trigger);
    formatBar_->addAction(QStringLiteral("行属性"), actions_.value(QStringLiteral("act_RowProperty")), &QAction::trigger);
    formatBar_->addAction(actions_.value(QStringLiteral("actCell_Merge")));
    formatBar_->addAction(actions_.value(QStringLiteral("actCell_Split")));
    formatBar_->addSeparator();
    // Bits of FrameTyp, read the same way by cellEntered and drawCell. The captions double as
    // keys: cellEntered finds the buttons by them.
    const std::pair<const char*, uint16_t> lines[] = {{"画左线", 4}, {"画上线", 8}, {"画右线", 1}, {"画下线", 2},
                                                      {"右对角线", 16}, {"左对角线", 32}};
    for (const auto& [text, bit] : lines) {
        const uint16_t b = bit;
        toggle(QString::fromUtf8(text), [=](bool on) { apply([=](const auto& cells) { SetFrameBit(cells, b, on); }); });
    }
    formatBar_->addAction(QStringLiteral("画全线"), this, [=] { apply([](const auto& cells) { SetAllLines(cells, true); }); });
    formatBar_->addAction(QStringLiteral("清空画线"), this, [=] { apply([](const auto& cells) { SetAllLines(cells, false); }); });
    formatBar_->addAction(QStringLiteral("画粗边框，支持多选。"), this, [this] {
        if (updating_ || !CurrentPage()) return;
        // Works on the grid's selection instead of a list of cells, because only its outer sides
        // count. It therefore repeats the checks that applyToSelection makes for the others.
        const auto s = grid_->Grid().MergedSelection();
        if (!IsDataPosition(s.Left, s.Top)) return;
        ThickBorder(grid_->Grid(), *CurrentPage());
        grid_->viewport()->update();
    });
    formatBar_->addSeparator();
    // The codes are those in the low two bits of Alignment. The pressed state is ignored: clicking
    // 居中 on a centred cell centres it again and does not undo it.
    const std::pair<const char*, int> aligns[] = {{"居左", 0}, {"居中", 2}, {"居右", 1}};
    for (const auto& [text, align] : aligns) {
        const int a = align;
        toggle(QString::fromUtf8(text), [=](bool) { apply([=](const auto& cells) { SetHorizontalAlign(cells, a); }); });
    }
    // Here 2 is bold and 1 italic, the reverse of the layout styles in the advanced designer,
    // where 1 is bold and 2 italic.
    const std::pair<const char*, uint16_t> styles[] = {{"粗体", 2}, {"斜体", 1}, {"下划线", 4}};
    for (const auto& [text, bit] : styles) {
        const uint16_t b = bit;
        toggle(QString::fromUtf8(text), [=](bool on) { apply([=](const auto& cells) { SetFontStyleBit(cells, b, on); }); });
    }
    fontName_ = new QComboBox(formatBar_);
    fontName_->setToolTip(QStringLiteral("字体"));
    QStringList families = QFontDatabase::families();
    std::reverse(families.begin(), families.end());
    fontName_->addItems(families);
    formatBar_->addWidget(fontName_);
    // activated is raised by the user only, so showing a cell's font in cellEntered does not apply
    // it to the selection.
    connect(fontName_, &QComboBox::activated, this, [=, this](int) {
        const QString name = fontName_->currentText();
        apply([=](const auto& cells) { SetFontName(cells, name); });
    });
    fontSize_ = new QComboBox(formatBar_);
    fontSize_->setToolTip(QStringLiteral("字体大小"));
    fontSize_->addItems(fontSizeItems());
    formatBar_->addWidget(fontSize_);
    connect(fontSize_, &QComboBox::activated, this, [=, this](int) {
        const int size = qv::rtl::StrToIntDef(fontSize_->currentText(), 0);
        apply([=](const auto& cells) { SetFontSize(cells, size); });
    });
    toggle(QStringLiteral("文本"), [=](bool) { apply([](const auto& cells) { SetTextFormat(cells); }); });
    toggle(QStringLiteral("数字 ，小数位："), [=](bool) { apply([](const auto& cells) { SetNumberFormat(cells); }); });
    places_ = new QComboBox(formatBar_);
    places_->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    places_->setToolTip(QStringLiteral("如填写格式内容，以格式内容为准。"));
    formatBar_->addWidget(places_);
    formatBox_ = new QLineEdit(formatBar_);
    formatBox_->setToolTip(QStringLiteral("格式内容, #.## 或 0.00"));
    formatBox_->setMaximumWidth(80);
    formatBar_->addWidget(formatBox_);
    connect(places_, &QComboBox::activated, this, [=, this](int places) {
        if (updating_) return;
        {
            // Raised for this block only. It stops the format box from applying the new text
            // through its own handler, and must be down again below, because applyToSelection does
            // nothing while it is up.
            TFlag f(updating_);
            formatBox_->setText(FormatForPlaces(places, formatBox_->text().contains(u'#')));
            BarButton(QStringLiteral("数字 ，小数位："))->defaultAction()->setChecked(true);
        }
        const QString format = formatBox_->text();
        apply([=](const auto& cells) { SetFormatString(cells, format, places); });
    });
    // Runs for typed text as well as for setText. When cellEntered or the places box sets the
    // text, updating_ makes the apply do nothing.
    connect(formatBox_, &QLineEdit::textChanged, this, [=, this](const QString& format) {
        const int places = places_->currentIndex();
        // With no number of places chosen the index is -1 and counts as 0.
        apply([=](const auto& cells) { SetFormatString(cells, format, std::max(0, places)); });
    });
    const char* rangeHints[4] = {"向左拉通几格", "向右拉通几格", "向上拉通几格", "向下拉通几格"};
    // The index is the direction, left, right, up, down, and also the place in MergeExtents that
    // cellEntered shows in the same box.
    for (int i = 0; i < 4; ++i) {
        ranges_[i] = new QLineEdit(formatBar_);
        ranges_[i]->setToolTip(QString::fromUtf8(rangeHints[i]));
        ranges_[i]->setMaximumWidth(30);
        formatBar_->addWidget(ranges_[i]);
        connect(ranges_[i], &QLineEdit::textEdited, this, [this, i](const QString& text) {
            if (updating_ || !CurrentPage()) return;
            const auto s = grid_->Grid().MergedSelection();
            TzpReportMemoView* cell = ModelCell(*CurrentPage(), s.Left, s.Top);
            qint32 v = 0;
            // Text that is not yet a number, such as an empty box or a lone minus sign, leaves the
            // cell as it is. Only the selection's top-left cell gets the value.
            if (cell && qv::rtl::TryStrToInt(text.trimmed(), v)) SetMergeExtent(*cell, i, v);
        });
    }
    textBox_ = new QLineEdit(formatBar_);
    textBox_->setToolTip(QStringLiteral("按回车确定修改值"));
    formatBar_->addWidget(textBox_);
    // The action's state is brought up to date first: a click on a cell does not update it.
    connect(textBox_, &QLineEdit::returnPressed, this, [this] { Action(QStringLiteral("actCell_EnterEditCell"))->trigger(); });
    formatBar_->addAction(actions_.value(QStringLiteral("actCell_EnterEditCell")));
    formatBar_->addAction(QStringLiteral("显示->"), this, [this] { help_->setVisible(!help_->isVisible()); })
        ->setToolTip(QStringLiteral("显示关闭报表编辑说明"));
}

// Finds a button by its caption, first in the formatting bar and then in the top bar. Null when no
// action has that text or the bar has no tool button for it.
QToolButton* TReportDesingDlg::BarButton(const QString& text) const {
    for (QToolBar* bar : {formatBar_, topBar_})
        for (QAction* a : bar->actions())
            if (a->text() == text) return qobject_cast<QToolButton*>(bar->widgetForAction(a));
    return nullptr;
}

QWidget* TReportDesingDlg::Control(const QString& name) const { return controls_.value(name); }

// Brings the states up to date first, so a caller can rely on isEnabled, and trigger works right
// after a selection change.
QAction* TReportDesingDlg::Action(const QString& name) {
    updateActions();
    return actions_.value(name);
}

// Evaluates each condition, and does so several times a second while the window shows. Conditions
// must therefore stay cheap, change nothing and cope with no page being shown.
void TReportDesingDlg::updateActions() {
    for (auto it = actions_.begin(); it != actions_.end(); ++it) it.value()->setEnabled(enabled_.value(it.key())());
    if (QAction* old = actions_.value(QStringLiteral("actGrid_IsOldDesing"))) old->setChecked(model_.OldFormat);
}

bool TReportDesingDlg::pageShown() const { return CurrentPage() != nullptr; }

TzpReportPage* TReportDesingDlg::CurrentPage() const { return model_.Page(shownPage_); }

// ---- pages --------------------------------------------------------------------------------------
void TReportDesingDlg::fillPageTabs() {
    // Removing and adding tabs raises currentChanged. Without the flag each step would store the
    // grid's sizes and load some page.
    TFlag f(updating_);
    while (pageTabs_->count() > 0) pageTabs_->removeTab(0);
    for (int i = 0; i < model_.PageCount(); ++i) {
        pageTabs_->addTab(QString());
        updatePageTab(i);
    }
}

// Pages excluded from printing are marked twice, by "(×)" before the name and by red text.
void TReportDesingDlg::updatePageTab(int index) {
    const TzpReportPage* page = model_.Page(index);
    if (!page) return;
    pageTabs_->setTabText(index, page->PagePrint ? page->Name : QStringLiteral("(×)") + page->Name);
    pageTabs_->setTabTextColor(index, page->PagePrint ? palette().color(QPalette::WindowText) : QColor(Qt::red));
}

// Makes a page the shown one without saving the sizes of the page before it; callers that need
// them store them first. A missing page leaves everything as it was.
void TReportDesingDlg::LoadPage(int index) {
    TzpReportPage* page = model_.Page(index);
    if (!page) return;
    // Setting the tab below would otherwise enter the tab handler, which stores the old grid into
    // a page and calls this method again.
    TFlag f(updating_);
    shownPage_ = index;
    pageTabs_->setCurrentIndex(index);
    grid_->SetEditorMode(false);
    grid_->BeginUpdate();
    // Qualified, because the member of the same name hides the free function that fills the grid.
    designer::LoadPage(grid_->Grid(), model_, *page);
    grid_->EndUpdate();
    updateActions();
}

// Rebuilds the grid from the page after a change to its structure, so the page must already hold
// the sizes to keep. Only the top-left cell of the old selection is focused again.
void TReportDesingDlg::ReloadPage() {
    const auto sel = grid_->Grid().Selection();
    LoadPage(shownPage_);
    auto& g = grid_->Grid();
    // The grid may have shrunk: with 9 columns left, a selection at column 9 moves to column 8.
    const int c = std::min(sel.Left, g.ColCount() - 1), r = std::min(sel.Top, g.RowCount() - 1);
    g.FocusCell(std::max(0, c), std::max(0, r), true);
    grid_->viewport()->update();
}

// Selects a range in code from one corner to the other. The handler is called by hand for the
// first corner, so that currentCell_ and the bar follow it.
void TReportDesingDlg::SelectGridCells(int col1, int row1, int col2, int row2) {
    auto& g = grid_->Grid();
    bool can = true;
    if (g.OnSelectCell) g.OnSelectCell(col1, row1, can);
    g.FocusCell(col1, row1, true);
    g.FocusCell(col2, row2, false);
    grid_->viewport()->update();
}

// ---- settings -----------------------------------------------------------------------------------
void TReportDesingDlg::fillSettings() {
    // The casts rely on the caption: it must belong to a control of that kind registered in
    // buildSettings, as nothing is checked here.
    auto check = [this](const char* n, bool v) { static_cast<QAbstractButton*>(Control(QString::fromUtf8(n)))->setChecked(v); };
    auto edit = [this](const char* n, const QString& v) { static_cast<QLineEdit*>(Control(QString::fromUtf8(n)))->setText(v); };
    check("两遍读取(主要用于取页总数)", model_.TwoPasses);
    if (in_.CentralMargins) {
        marginGroup_->setTitle(marginGroup_->title() + QStringLiteral("统一设置边距"));
        for (QLineEdit* m : margins_) {
            m->setEnabled(false);
            m->clear();
        }
    } else {
        const double values[4] = {model_.LeftMargin, model_.RightMargin, model_.TopMargin, model_.BottomMargin};
        for (int i = 0; i < 4; ++i) margins_[i]->setText(qv::rtl::FloatToStr(values[i]));
    }
    // Only the button to switch on is named; the other radio button in the same box goes off by
    // itself.
    check(model_.Orientation == 1 ? "横向" : "纵向", true);
    check("右下方小字：", model_.FootTextFlag);
    edit("右下方小字文本", model_.FootText);
    check("打印水印", model_.Water.Print);
    static_cast<QPlainTextEdit*>(Control(QStringLiteral("水印文本")))->setPlainText(model_.Water.Lines.join(u'\n'));
    showWaterFont();
    edit("纵向数：", qv::rtl::IntToStr(model_.Water.Rows));
    edit("横向数：", qv::rtl::IntToStr(model_.Water.Columns));
    edit("左移：", qv::rtl::IntToStr(model_.Water.LeftShift));
    edit("上移：", qv::rtl::IntToStr(model_.Water.TopShift));
    check("居中", model_.Water.Centred);
    // 1 is horizontal, 2 vertical, and any other value is shown as 45 degrees, which storeSettings
    // writes as 0.
    check(model_.Water.Direction == 1 ? "水平" : model_.Water.Direction == 2 ? "垂直" : "45度", true);
    check("采用第二代报表引擎", model_.FastReportEngine);
    check("高级报表格式", model_.AdvancedFormat);
    auto* papers = static_cast<QComboBox*>(Control(QStringLiteral("纸张")));
    // A number that is not in the list also shows as 自定义; storeSettings takes care not to lose it.
    int paper = 0;
    for (int i = 0; i < int(std::size(kPapers)); ++i)
        if (kPapers[i].number == model_.PaperNumber) paper = i;
    papers->setCurrentIndex(paper);
    edit("宽：", qv::rtl::IntToStr(model_.PaperWidth));
    edit("高：", qv::rtl::IntToStr(model_.PaperHeight));
    check("满页打印", model_.FillPage);
}

// The watermark's text box serves as its sample: it takes on the font and colour the model holds.
// Runs after the font dialog and at every fill of the settings.
void TReportDesingDlg::showWaterFont() {
    auto* memo = static_cast<QPlainTextEdit*>(Control(QStringLiteral("水印文本")));
    memo->setFont(WaterFont(model_.Water));
    QPalette p = memo->palette();
    p.setColor(QPalette::Text, TemplateColorToQt(model_.Water.FontColor));
    memo->setPalette(p);
}

void TReportDesingDlg::storeSettings() {
    auto checked = [this](const char* n) { return static_cast<QAbstractButton*>(Control(QString::fromUtf8(n)))->isChecked(); };
    auto text = [this](const char* n) { return static_cast<QLineEdit*>(Control(QString::fromUtf8(n)))->text().trimmed(); };
    // Text that is not an integer takes the fallback: 3 for the watermark counts, the model's
    // present value for shifts and paper size.
    auto intOf = [](const QString& t, int32_t& target, int32_t fallback) {
        qint32 v = 0;
        target = qv::rtl::TryStrToInt(t, v) ? v : fallback;
    };
    model_.TwoPasses = checked("两遍读取(主要用于取页总数)");
    // With central margins the boxes are empty and disabled. Reading them would turn all four
    // margins into 15, so the model's values are left alone.
    if (!in_.CentralMargins) {
        double* values[4] = {&model_.LeftMargin, &model_.RightMargin, &model_.TopMargin, &model_.BottomMargin};
        for (int i = 0; i < 4; ++i) {
            double v = 0;
            const QString t = margins_[i]->text().trimmed();
            // Kept for the comparison after the value is overwritten. Text that is no number gives
            // 15.
            const double before = *values[i];
            *values[i] = qv::rtl::TryStrToFloat(t, v) ? v : 15;
            // The text shows the stored value: an unchanged text keeps its exact value.
            if (t == qv::rtl::FloatToStr(before)) *values[i] = before;
        }
    }
    model_.Orientation = checked("横向") ? 1 : 0;
    model_.FootTextFlag = checked("右下方小字：");
    model_.FootText = static_cast<QLineEdit*>(Control(QStringLiteral("右下方小字文本")))->text();
    model_.Water.Print = checked("打印水印");
    const QString water = static_cast<QPlainTextEdit*>(Control(QStringLiteral("水印文本")))->toPlainText();
    // Splitting an empty text would give one empty line, so an empty box is mapped to an empty
    // list.
    const QStringList lines = water.isEmpty() ? QStringList() : water.split(u'\n');
    if (lines != model_.Water.Lines) model_.Water.Lines = lines;
    intOf(text("纵向数："), model_.Water.Rows, 3);
    intOf(text("横向数："), model_.Water.Columns, 3);
    intOf(text("左移："), model_.Water.LeftShift, model_.Water.LeftShift);
    intOf(text("上移："), model_.Water.TopShift, model_.Water.TopShift);
    model_.Water.Centred = checked("居中");
    model_.Water.Direction = checked("水平") ? 1 : checked("垂直") ? 2 : 0;
    model_.FastReportEngine = checked("采用第二代报表引擎");
    model_.AdvancedFormat = checked("高级报表格式");
    const int paper = static_cast<QComboBox*>(Control(QStringLiteral("纸张")))->currentIndex();
    // 自定义 sets the number to 0 only if the old one is in the list: 9 becomes 0, while 256, which
    // the list cannot show, stays 256.
    if (paper > 0) model_.PaperNumber = kPapers[paper].number;
    else if (paper == 0 && model_.PaperNumber != 0) {
        bool known = false;
        for (const TPaper& p : kPapers) known = known || p.number == model_.PaperNumber;
        if (known) model_.PaperNumber = 0;
    }
    intOf(text("宽："), model_.PaperWidth, model_.PaperWidth);
    intOf(text("高："), model_.PaperHeight, model_.PaperHeight);
    model_.FillPage = checked("满页打印");
}

// Brings the model up to date with what only the widgets hold. The settings are stored even when
// no page is shown.
void TReportDesingDlg::StoreBack() {
    if (TzpReportPage* page = CurrentPage()) StoreGeometry(grid_->Grid(), *page);
    storeSettings();
    // Models of the second engine are laid out from the model at every preparation: the
    // stream kept in the model stays as it was.
}

// ---- the grid -----------------------------------------------------------------------------------
void TReportDesingDlg::cellEntered(int c, int r) {
    // Without the flag, setting the format box below would apply this cell's format to the
    // selection.
    TFlag f(updating_);
    for (QLineEdit* e : ranges_) e->clear();
    // All buttons go up first, since alignments and formats form no exclusive group. For a header
    // cell they stay up and the boxes stay empty.
    for (QAction* a : formatBar_->actions())
        if (a->isCheckable()) a->setChecked(false);
    TzpReportPage* page = CurrentPage();
    TzpReportMemoView* cell = page ? ModelCell(*page, c, r) : nullptr;
    if (!cell) {
        textBox_->clear();
        return;
    }
    textBox_->setText(CellEditText(*cell));
    for (int i = 0; i < 4; ++i) ranges_[i]->setText(qv::rtl::IntToStr(cell->MergeExtents[i]));
    auto press = [this](const char* text, bool on) {
        if (QToolButton* b = BarButton(QString::fromUtf8(text))) b->defaultAction()->setChecked(on);
    };
    press("画左线", cell->FrameTyp & 4);
    press("画上线", cell->FrameTyp & 8);
    press("画右线", cell->FrameTyp & 1);
    press("画下线", cell->FrameTyp & 2);
    press("右对角线", cell->FrameTyp & 16);
    press("左对角线", cell->FrameTyp & 32);
    // Code 3 has no button of its own and is shown as left.
    const int h = cell->Alignment & 3;
    press(h == 1 ? "居右" : h == 2 ? "居中" : "居左", true);
    press("粗体", cell->FontStyle & 2);
    press("斜体", cell->FontStyle & 1);
    press("下划线", cell->FontStyle & 4);
    // A font that is not installed is not found; the index -1 then leaves the box empty and the
    // cell's font unchanged.
    fontName_->setCurrentIndex(fontName_->findText(cell->FontName));
    fontSize_->setCurrentIndex(fontSize_->findText(QString::number(cell->FontSize)));
    // The kind of format sits in bits 24 to 27, where 0 means text: kNumberFormat, 0x0104002E,
    // gives 1 and presses the number button.
    const bool number = ((uint32_t(cell->Format) >> 24) & 0x0F) != 0;
    press(number ? "数字 ，小数位：" : "文本", true);
    // Only 0 to 4 are in the list. Other values leave the box without a choice, and the stored
    // number is not touched.
    places_->setCurrentIndex(cell->DecimalPlaces >= 0 && cell->DecimalPlaces <= 4 ? cell->DecimalPlaces : -1);
    formatBox_->setText(cell->FormatStr);
}

// The common way for the bar's changes into the cells. Does nothing while widgets are being
// filled, without a page, or when the selection starts in the headers.
void TReportDesingDlg::applyToSelection(const std::function<void(const std::vector<TzpReportMemoView*>&)>& change) {
    TzpReportPage* page = CurrentPage();
    if (updating_ || !page) return;
    const auto s = grid_->Grid().MergedSelection();
    if (!IsDataPosition(s.Left, s.Top)) return;
    change(SelectedCells(grid_->Grid(), *page));
    grid_->viewport()->update();
}

void TReportDesingDlg::cellProperty() {
    TzpReportPage* page = CurrentPage();
    auto& g = grid_->Grid();
    const std::vector<TzpReportMemoView*> cells = SelectedCells(g, *page);
    if (cells.empty()) return;
    const auto s = g.MergedSelection();
    TzpReportMemoView* topLeft = ModelCell(*page, s.Left, s.Top);
    grid_->SetEditorMode(false);
    if (cells.size() == 1 && topLeft) {
        // A single cell is handed to the dialog itself, with no scratch copy in between.
        EditCellProperty(*topLeft, in_.Fields, this);
    } else {
        // For several cells the dialog edits one scratch copy, and only what differs from the
        // second, untouched copy goes to each cell. Properties in which the cells differ thus
        // survive unless the user changed them. If the selection starts in the headers, the first
        // selected cell serves as the source.
        const TzpReportMemoView& source = topLeft ? *topLeft : *cells.front();
        TzpReportMemoView edited, before;
        AssignCell(edited, source);
        AssignCell(before, source);
        if (EditCellProperty(edited, in_.Fields, this))
            for (TzpReportMemoView* cell : cells) CopyChangedProperties(before, edited, *cell);
    }
    grid_->viewport()->update();
}

void TReportDesingDlg::rowHeight() {
    TzpReportPage* page = CurrentPage();
    const auto s = grid_->Grid().MergedSelection();
    std::vector<int> rows;
    // Header rows are skipped: a selection of grid rows 0 to 4 gives model rows 0, 1 and 2. Grid
    // rows without a model row are left out.
    for (int r = std::max(s.Top, kHeaderRows); r <= s.Bottom; ++r)
        if (page->Row(r - kHeaderRows)) rows.push_back(r - kHeaderRows);
    if (rows.empty()) return;
    const QString shown = qv::rtl::IntToStr(page->Row(rows.front())->Height);
    QString value = shown;
    if (!LibraryInput(this, QStringLiteral("设置行高(支持块操作)"), QStringLiteral("行高："), value)) return;
    qint32 height = 0;
    // The box shows only the first row's height. With several rows an unchanged value is taken as
    // no choice, since applying it would level rows of different heights.
    if ((rows.size() > 1 && value == shown) || !qv::rtl::TryStrToInt(value.trimmed(), height)) return;
    for (int r : rows) {
        page->Row(r)->Height = height;
        // The grid must follow the model, or the next StoreGeometry would bring the old height
        // back.
        grid_->Grid().SetRowHeights(r + kHeaderRows, height);
    }
}

// Paints one grid cell from the model: header cells and data cells take separate paths, and frame
// lines, name tag and highlight mark are drawn last, over the content.
void TReportDesingDlg::drawCell(QPainter& p, int c, int r, const QRect& rect, bool selected) {
    TzpReportPage* page = CurrentPage();
    if (!page) return;
    // Pen, font and clip are changed below, so each way out from here on must call restore().
    p.save();
    p.setClipRect(rect);
    const QPalette& pal = palette();
    if (!IsDataPosition(c, r)) {
        QString text;
        QColor back = pal.color(QPalette::Button);
        QFont font = this->font();
        if (r == 0 && c >= kHeaderCols) text = ColumnLetter(c - kHeaderCols);
        else if (r == 0 && c == 1) text = QStringLiteral("打印=1");
        else if (r == 0 && c == 2) text = QStringLiteral("行类型");
        else if (r == 0 && c == 3) text = QStringLiteral("变量");
        else if (r == 1 && c >= kHeaderCols) {
            text = page->ColPrint(c - kHeaderCols) ? QStringLiteral("1") : QStringLiteral("0");
            back = Qt::yellow;
        } else if (r >= kHeaderRows) {
            const TzpReportRow* row = page->Row(r - kHeaderRows);
            if (c == 0) {
                // Rows are numbered from 1: grid row 2, the first after the headers, shows 1.
                text = QString::number(r - 1);
                const auto s = grid_->Grid().Selection();
                font.setBold(r >= s.Top && r <= s.Bottom);
            } else if (c == 1 && row) {
                text = row->Print ? QStringLiteral("1") : QStringLiteral("0");
                back = Qt::yellow;
            } else if (c == 2 && row) {
                text = TzpReport::RowTypeName(row->RowType);  // "5主表数据"
            } else if (c == 3 && row) {
                text = row->BandName;
                if (!row->Script.isEmpty()) p.fillRect(QRect(rect.right() - 4, rect.top() + 2, 3, 3), Qt::darkGreen);
            }
        }
        if (!selected) p.fillRect(rect, back);
        p.setFont(font);
        p.setPen(pal.color(QPalette::ButtonText));
        p.drawText(rect.adjusted(1, 0, -1, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
        p.restore();
        return;
    }
    const TzpReportMemoView* cell = ModelCell(*page, c, r);
    const TzpReportRow* row = page->Row(r - kHeaderRows);
    if (!cell || !row) {
        p.restore();
        return;
    }
    // In old format a cell that is not Shown gets a pattern of dots, one pixel in every second
    // column and line, instead of its text. Its frame lines still follow.
    if (model_.OldFormat && !cell->Shown) {
        for (int y = rect.top(); y <= rect.bottom(); y += 2)
            for (int x = rect.left(); x <= rect.right(); x += 2) p.fillRect(x, y, 1, 1, QColor(0, 0, 128));
    } else {
        if (!selected) p.fillRect(rect, cell->FillColor == clNone ? QColor(Qt::white)
                                                                   : QColor::fromRgba(qv::rpt::ColorToRgb(cell->FillColor)));
        const QRect content = rect.adjusted(1, 1, -1, -1);
        int flags = Qt::TextWordWrap;
        // Bit 8 centres vertically and wins over bit 16, which aligns to the bottom; with neither
        // the text starts at the top.
        flags |= (cell->Alignment & 8) ? Qt::AlignVCenter : (cell->Alignment & 16) ? Qt::AlignBottom : Qt::AlignTop;
        const int h = cell->Alignment & 3;
        flags |= h == 1 ? Qt::AlignRight : h == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
        QFont font(cell->FontName.isEmpty() ? this->font().family() : cell->FontName);
        // QFont accepts only sizes above zero, so a stored 0 is drawn as 1.
        font.setPointSize(std::max(1, int(cell->FontSize)));
        font.setBold(cell->FontStyle & 2);
        font.setItalic(cell->FontStyle & 1);
        font.setUnderline(cell->FontStyle & 4);
        font.setStrikeOut(cell->FontStyle & 8);
        p.setFont(font);
        p.setPen(selected ? pal.color(QPalette::HighlightedText) : QColor::fromRgba(qv::rpt::ColorToRgb(cell->FontColor)));
        // Style kinds 1 and 2 are shown as a placeholder; for the other kinds the cell's lines are
        // drawn as text.
        const QString text = cell->StyleKind == 1 ? QStringLiteral("[RTF]") : cell->StyleKind == 2
                                                                                 ? QStringLiteral("[图像]")
                                                                                 : cell->Memo.join(u'\n');
        p.drawText(content.adjusted(2, 0, -2, 0), flags, text);
    }
    auto pen = [&](double width) {
        // Width 3 is the width ThickBorder sets, and it is drawn blue whatever the row's type. A
        // width of 2.6 rounds to 3 and counts as thick, 0.4 rounds to 0 and is drawn one pixel
        // wide.
        QPen line(std::lround(width) == 3 ? QColor(Qt::blue) : rowPen(row->RowType));
        line.setWidth(std::max(1, int(std::lround(width))));
        p.setPen(line);
    };
    // Pulled in by one pixel, so that the right and bottom lines stay inside the clip rectangle.
    const QRect b = rect.adjusted(0, 0, -1, -1);
    // SideWidths runs left, top, right, bottom, which is not the order of the bits 4, 8, 1, 2. The
    // diagonals have no width of their own and use FrameWidth.
    if (cell->FrameTyp & 4) { pen(cell->SideWidths[0]); p.drawLine(b.topLeft(), b.bottomLeft()); }
    if (cell->FrameTyp & 8) { pen(cell->SideWidths[1]); p.drawLine(b.topLeft(), b.topRight()); }
    if (cell->FrameTyp & 1) { pen(cell->SideWidths[2]); p.drawLine(b.topRight(), b.bottomRight()); }
    if (cell->FrameTyp & 2) { pen(cell->SideWidths[3]); p.drawLine(b.bottomLeft(), b.bottomRight()); }
    if (cell->FrameTyp & 16) { pen(cell->FrameWidth); p.drawLine(b.bottomLeft(), b.topRight()); }
    if (cell->FrameTyp & 32) { pen(cell->FrameWidth); p.drawLine(b.topLeft(), b.bottomRight()); }
    // The cell's name is tagged in the top right corner, in a box measured to fit the text at 8
    // points.
    if (!cell->Name.isEmpty()) {
        QFont small = this->font();
        small.setPointSize(8);
        p.setFont(small);
        const QRect tag(rect.right() - QFontMetrics(small).horizontalAdvance(cell->Name) - 2, rect.top(),
                        QFontMetrics(small).horizontalAdvance(cell->Name) + 2, QFontMetrics(small).height());
        p.fillRect(tag, Qt::black);
        p.setPen(Qt::cyan);
        p.drawText(tag, Qt::AlignCenter, cell->Name);
    }
    if (HasActiveHighlight(*cell)) p.fillRect(QRect(rect.left() + 1, rect.top() + 1, 4, 4), Qt::darkYellow);
    p.restore();
}

// ---- preview, files, closing --------------------------------------------------------------------
void TReportDesingDlg::ShowPreview() {
    // The preview is prepared from the model, so sizes and settings still held by the widgets must
    // be stored first.
    StoreBack();
    // The old report goes before anything can fail. An early return or an error then leaves an
    // empty preview and the PDF export disabled, not an outdated report.
    prepared_.reset();
    preview_->SetReport(nullptr);
    // An advanced design can be previewed only if its stream is layout XML. Otherwise the reason
    // goes to the top of the message list, once, however often the tab is opened.
    if (model_.AdvancedFormat && !qv::rpt::IsLayoutXml(model_.FastReportStream)) {
        const QString line = QStringLiteral("高级格式报表不能在此版本中预览。");
        if (in_.LogList && !in_.LogList->contains(line)) in_.LogList->prepend(line);
        updateActions();
        return;
    }
    if (!in_.Preview) return;
    QString error;
    // The panel shows the page being built and lets the window repaint; the end hides it.
    struct THide {
        QLabel* panel;
        ~THide() { panel->hide(); }
    } hide{progress_};
    // The callback receives the number of the page being built. The result may be null, and then
    // the preview stays empty.
    prepared_ = in_.Preview(&error, [this](int page) {
        progress_->setText(QStringLiteral("生成第%1页").arg(qv::rtl::IntToStr(page)));
        progress_->show();
        // Paints at once instead of waiting for the event loop.
        progress_->repaint();
    });
    if (prepared_) preview_->SetReport(prepared_);
    updateActions();
}

void TReportDesingDlg::exportPdf() {
    if (!prepared_) return;
    const QString name = LibraryFileName(this, QStringLiteral("导出PDF文件..."), QStringLiteral("PDF 文件 (*.pdf)"), true);
    if (name.isEmpty()) return;
    qv::rpt::TPdfOptions options(prepared_->Title);
    options.Author = QStringLiteral("veZudodi");
    QString error;
    if (!qv::rpt::WritePdfFile(*prepared_, name, options, &error))
        LibraryMessage(this, QMessageBox::Warning, QStringLiteral("提示"), error);
}

// Opens the designer on the stored layout, or on one built from the model when there is none yet.
// The model is brought up to date first, because that build reads it.
void TReportDesingDlg::designAdvanced() {
    StoreBack();
    qv::rpt::TLayoutReport layout;
    QString error;
    if (!model_.FastReportStream.isEmpty()) {
        // A stream that cannot be read ends the command with its error. It is not replaced by a
        // new layout, so the stored design is kept.
        if (!qv::rpt::ReadLayoutXml(model_.FastReportStream, layout, &error)) {
            LibraryMessage(this, QMessageBox::Warning, QStringLiteral("高级格式设置"), error);
            return;
        }
    } else {
        // The first design starts from the layout the second engine makes of the model.
        const bool engine = model_.FastReportEngine, advanced = model_.AdvancedFormat;
        // The two flags are forced only for the build.
        model_.FastReportEngine = true;
        model_.AdvancedFormat = false;
        const bool built = BuildLayoutReport(model_, layout, {}, &error);
        // Given back before the result is looked at, so the error return leaves the model's
        // settings unchanged too.
        model_.FastReportEngine = engine;
        model_.AdvancedFormat = advanced;
        if (!built) {
            LibraryMessage(this, QMessageBox::Warning, QStringLiteral("高级格式设置"), error);
            return;
        }
        // The watermark follows the settings at every preparation: it is not part of the design.
        for (qv::rpt::TLayoutPage& page : layout.Pages)
            RemoveWatermarkBands(page);
    }
    TLayoutDesignerDlg designer(std::move(layout), in_.Fields, this);
    // Only an accepted design reaches the model. From then on the stream is not empty, and the
    // next call opens it instead of building from the model.
    if (LibraryDesignDialog(designer) && designer.result() == QDialog::Accepted)
        model_.FastReportStream = qv::rpt::WriteLayoutXml(designer.Layout());
}

// Replaces the whole model by one from a file. When the editor was entered through
// EditReportStyle, cancelling it still brings back the model from before.
void TReportDesingDlg::openStyle() {
    const QString name = LibraryFileName(this, QStringLiteral("打开"), QStringLiteral("报表样式(*.bbys) (*.bbys)"), false);
    if (name.isEmpty()) return;
    QString error;
    if (!model_.LoadModelFromFile(name, &error)) {
        LibraryMessage(this, QMessageBox::Critical, QStringLiteral("打开"), QStringLiteral("打开错误"));
        return;
    }
    TFlag f(updating_);
    // The index belonged to the old model. Tabs and settings are filled anew before the first page
    // is loaded, all under the flag so that nothing is written back into the new model.
    shownPage_ = -1;
    fillPageTabs();
    fillSettings();
    LoadPage(0);
}

void TReportDesingDlg::saveStyle() {
    QString name = LibraryFileName(this, QStringLiteral("另存为"), QStringLiteral("报表样式(*.bbys) (*.bbys)"), true);
    if (name.isEmpty()) return;
    // Only a name without any suffix gets one: "a" becomes "a.bbys", "a.txt" stays.
    if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".bbys");
    // Comes after the file name is known, so cancelling the file dialog stores nothing.
    StoreBack();
    QString error;
    if (!model_.SaveModelToFile(name, &error))
        LibraryMessage(this, QMessageBox::Warning, QStringLiteral("另存为"), error);
}

// Closing the window by its frame asks the same question as 取消; OK and 取消 raise closingByButton_
// beforehand and pass straight through. Answering no keeps the window open.
void TReportDesingDlg::closeEvent(QCloseEvent* event) {
    if (closingByButton_) return QDialog::closeEvent(event);
    if (LibraryMessage(this, QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("是否取消修改内容"),
                       QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    // Raised before reject(), so that a further close event on the way out ends without asking
    // again.
    closingByButton_ = true;
    event->accept();
    setResult(QDialog::Rejected);
    QDialog::closeEvent(event);
    reject();
}

}  // namespace qv::report::designer
