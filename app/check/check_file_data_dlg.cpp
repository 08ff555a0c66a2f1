/*
 * Runs the checks on a document and shows their outcome in one modeless window with three tabs:
 * progress and score, the editable check items, and the findings of one item. ShowCheckFileData
 * binds the window to a file and refills it. A run hands the file to TFileChecker, whose callbacks
 * fill the progress list and the combo box on the calling thread. Double clicks lead from a failed
 * item to its findings, and from a finding to its object in the document. Rows and combo entries
 * hold raw pointers to items owned by the file's CheckList, so they must not outlive those items.
 */
#include "app/check/check_file_data_dlg.h"

#include "app/check/file_checker.h"
#include "app/system/hooks.h"
#include "app/windows/base_childwin.h"
#include "app/windows/message_boxes.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/files/base_file.h"
#include "documents/files/version.h"
#include "documents/records/check_list.h"
#include "model/core/budget_exception.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "model/summary/basic_list.h"
#include "platform/messages/messages.h"
#include "platform/rtl/rtl.h"
#include "platform/workbook/workbook_writer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace qv::app {

using documents::TCheckItem;
using documents::TCheckItemResult;

namespace {

// Holds a TCheckItem pointer in the rows of the check list and the progress list, but a plain
// result index in the rows of the result list.
constexpr int kItemRole = Qt::UserRole + 1;

// The order must match the header captions set in the constructor, because the values are used
// directly as column indexes.
enum ItemColumn { colNo, colSelected, colName, colBlocking, colX, colY, colZ, colType, colApply };

// The locate request of a finding carries the finding behind the common fields.
struct TCheckLocateRecord : messages::TLocateObjectRecord {
    // Borrowed from the check item, which keeps ownership.
    TCheckItemResult* Result = nullptr;
};

// Gives nullptr when no child window is active or the active one is not a document window, so
// callers test the result.
TBaseChildwin* activeDocumentWindow() { return qobject_cast<TBaseChildwin*>(ActiveChildwin()); }

}  // namespace

// ---- stars ---------------------------------------------------------------------------------

TScoreStars::TScoreStars(QWidget* parent) : QWidget(parent) { setMinimumSize(sizeHint()); }

// Draws five stars in cells 24 pixels wide, each lit or grey as StarLit decides for the score and
// the star's index. A negative score, which refreshScore sets for a file that was not checked yet,
// leaves the widget blank.
void TScoreStars::paintEvent(QPaintEvent*) {
    if (Score < 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int w = 24;
    for (int i = 0; i < 5; ++i) {
        QPainterPath star;
        const QPointF c(i * w + w / 2.0, w / 2.0);
        // Ten corners alternate between an outer radius of 11 and an inner one of 4.8, in steps of
        // 36 degrees. The walk starts at -90 degrees, which is straight up because y grows
        // downwards. For star 0 the centre is (12, 12), so the first corner lies at (12, 1).
        for (int k = 0; k < 10; ++k) {
            const double r = (k % 2 == 0) ? w / 2.0 - 1 : w / 5.0;
            const double a = -M_PI / 2 + k * M_PI / 5;
            const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
            k == 0 ? star.moveTo(pt) : star.lineTo(pt);
        }
        star.closeSubpath();
        const bool lit = StarLit(Score, i);
        p.fillPath(star, lit ? QColor(255, 190, 0) : QColor(210, 210, 210));
        p.setPen(lit ? QColor(200, 140, 0) : QColor(160, 160, 160));
        p.drawPath(star);
    }
}

// ---- window --------------------------------------------------------------------------------

TCheckFileDataDlg::TCheckFileDataDlg(QWidget* parent) : TBaseDlg(parent) {
    setObjectName(QStringLiteral("CheckFileDataDlg"));
    setWindowTitle(QStringLiteral("文件检查"));
    // Modeless, so that the user can work in the document while the findings stay in view.
    setModal(false);
    resize(820, 560);
    auto* main = new QVBoxLayout(this);
    pgcMain = new QTabWidget(this);
    main->addWidget(pgcMain);

    // 检查进度
    auto* progressTab = new QWidget;
    auto* pv = new QVBoxLayout(progressTab);
    pnlHint = new QWidget;
    auto* hl = new QHBoxLayout(pnlHint);
    lblHint = new QLabel;
    lblHint->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    hl->addWidget(lblHint);
    pv->addWidget(pnlHint);
    auto* runRow = new QHBoxLayout;
    btnRun = new QPushButton(QStringLiteral("开始检查"));
    pbProgress = new QProgressBar;
    // Positions reported by the checker go into the bar unscaled, so they have to lie within 0 to
    // 600; QProgressBar ignores a value outside its range.
    pbProgress->setRange(0, 600);
    lblProgress = new QLabel;
    runRow->addWidget(btnRun);
    runRow->addWidget(pbProgress, 1);
    runRow->addWidget(lblProgress);
    pv->addLayout(runRow);
    lstCheckProgress = new QTreeWidget;
    lstCheckProgress->setColumnCount(2);
    lstCheckProgress->setHeaderLabels({QStringLiteral("检查项目"), QString()});
    lstCheckProgress->header()->setStretchLastSection(false);
    lstCheckProgress->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lstCheckProgress->setRootIsDecorated(false);
    // Without mouse tracking itemEntered would fire only while a button is held, and the hover
    // handler below depends on it.
    lstCheckProgress->setMouseTracking(true);
    pv->addWidget(lstCheckProgress, 1);
    pnlSocre = new QWidget;
    auto* sl = new QHBoxLayout(pnlSocre);
    sl->addWidget(new QLabel(QStringLiteral("工程健康指数：")));
    lblScore = new QLabel;
    QFont big = lblScore->font();
    big.setPointSize(16);
    big.setBold(true);
    lblScore->setFont(big);
    sl->addWidget(lblScore);
    pbStart = new TScoreStars;
    sl->addWidget(pbStart);
    lblErrorMsg = new QLabel;
    sl->addWidget(lblErrorMsg, 1);
    sl->addWidget(new QLabel(QStringLiteral("最后检查时间：")));
    lblLastTime = new QLabel;
    sl->addWidget(lblLastTime);
    pv->addWidget(pnlSocre);
    pgcMain->addTab(progressTab, QStringLiteral("检查进度"));

    // 检查项目
    auto* itemsTab = new QWidget;
    auto* iv = new QVBoxLayout(itemsTab);
    chkSelectAll = new QCheckBox(QStringLiteral("全选"));
    iv->addWidget(chkSelectAll);
    lstCheckList = new QTreeWidget;
    lstCheckList->setColumnCount(9);
    lstCheckList->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("选取"), QStringLiteral("名称"),
                                   QStringLiteral("拦标"), QStringLiteral("X参数"), QStringLiteral("Y参数"),
                                   QStringLiteral("Z参数"), QStringLiteral("类型"),
                                   QStringLiteral("适用于(1=普通 2=投标)")});
    lstCheckList->setRootIsDecorated(false);
    lstCheckList->setColumnWidth(colName, 240);
    // With this policy the context menu is built from the widget's own actions, so whatever
    // addAction attaches below appears there in the order of the calls.
    lstCheckList->setContextMenuPolicy(Qt::ActionsContextMenu);
    lstCheckList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::SelectedClicked);
    iv->addWidget(lstCheckList, 3);
    mmoremark = new QPlainTextEdit;
    iv->addWidget(mmoremark, 1);
    // Each action is a child of the dialog, which frees it, and is also attached to the check list
    // for the context menu.
    const auto addAction = [this](const QString& ACaption, void (TCheckFileDataDlg::*AHandler)()) {
        auto* a = new QAction(ACaption, this);
        connect(a, &QAction::triggered, this, AHandler);
        lstCheckList->addAction(a);
        return a;
    };
    actCheckList_Add = addAction(QStringLiteral("增加"), &TCheckFileDataDlg::actCheckList_AddExecute);
    actCheckList_New = addAction(QStringLiteral("新增"), &TCheckFileDataDlg::actCheckList_NewExecute);
    actCheckList_Del = addAction(QStringLiteral("删除"), &TCheckFileDataDlg::actCheckList_DelExecute);
    actCheckList_Save = addAction(QStringLiteral("另存为..."), &TCheckFileDataDlg::actCheckList_SaveExecute);
    actCheckList_OpenFile = addAction(QStringLiteral("打开方案..."), &TCheckFileDataDlg::actCheckList_OpenFileExecute);
    actCheckList_SaveToFile =
        addAction(QStringLiteral("另存为方案.."), &TCheckFileDataDlg::actCheckList_SaveToFileExecute);
    pgcMain->addTab(itemsTab, QStringLiteral("检查项目"));

    // 检查结果
    auto* resultTab = new QWidget;
    auto* rv = new QVBoxLayout(resultTab);
    auto* rtop = new QHBoxLayout;
    cbbErrorCheckItem = new QComboBox;
    cbbErrorCheckItem->setMinimumWidth(240);
    rtop->addWidget(cbbErrorCheckItem);
    rtop->addWidget(new QLabel(QStringLiteral("双击定位到项目")), 1);
    btnExportCurrent = new QPushButton(QStringLiteral("当前导出Excel"));
    btnExportAll = new QPushButton(QStringLiteral("全部导出Excel"));
    rtop->addWidget(btnExportCurrent);
    rtop->addWidget(btnExportAll);
    rv->addLayout(rtop);
    lstResultData = new QTreeWidget;
    lstResultData->setColumnCount(6);
    lstResultData->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("编号"), QStringLiteral("名称"),
                                    QStringLiteral("单位"), QStringLiteral("正确值"), QStringLiteral("备注")});
    lstResultData->setRootIsDecorated(false);
    lstResultData->setColumnWidth(2, 240);
    rv->addWidget(lstResultData, 1);
    pgcMain->addTab(resultTab, QStringLiteral("检查结果"));

    // bottom
    auto* bottom = new QHBoxLayout;
    chkCancelReadOnly = new QCheckBox(QStringLiteral("取消只读"));
    btnSetWarnHint = new QPushButton(QStringLiteral("设置提示警告词"));
    btnRun2 = new QPushButton(QStringLiteral("开始检查"));
    BtnClose = new QPushButton(QStringLiteral("关闭(&C)"));
    bottom->addWidget(chkCancelReadOnly);
    bottom->addWidget(btnSetWarnHint);
    bottom->addStretch(1);
    bottom->addWidget(btnRun2);
    bottom->addWidget(BtnClose);
    main->addLayout(bottom);

    // Both run buttons share this handler. FRunning decides between start and cancel, so it has to
    // change together with the caption, which setRunCaption takes care of.
    const auto runOrCancel = [this] {
        if (FRunning)
            actCheck_CancelRunExecute();
        else
            actCheck_RunExecute();
    };
    connect(btnRun, &QPushButton::clicked, this, runOrCancel);
    connect(btnRun2, &QPushButton::clicked, this, runOrCancel);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(btnSetWarnHint, &QPushButton::clicked, this, &TCheckFileDataDlg::actCheckList_SetWarnHintExecute);
    // Acts on the document window that is active at the moment of the click. The clicked signal
    // comes from the user alone, so the setChecked(false) in ShowCheckFileData resets the box
    // without touching the file status.
    connect(chkCancelReadOnly, &QCheckBox::clicked, this, [](bool AChecked) {
        if (TBaseChildwin* w = activeDocumentWindow()) {
            w->SetFileStatusMod(AChecked ? documents::fstEdit : documents::fstCalc);
            w->UpdateChildwin();
        }
    });
    // Writes the flag into the items first and rebuilds the rows from them afterwards, so the list
    // and the data agree.
    connect(chkSelectAll, &QCheckBox::clicked, this, [this](bool AChecked) {
        if (!FFile)
            return;
        for (int i = 0; i < FFile->CheckList->ItemCount(); ++i)
            FFile->CheckList->Items(i)->Selected = AChecked;
        fillCheckList();
        setModified();
    });
    connect(lstCheckList, &QTreeWidget::itemChanged, this, &TCheckFileDataDlg::checkListEdited);
    // Loading another item's remark into the memo also emits textChanged. FFilling keeps that
    // signal from being taken for typing, which would mark the document as modified on a mere
    // change of row.
    connect(lstCheckList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* ARow) {
        FFilling = true;
        TCheckItem* item = ItemOfRow(ARow);
        mmoremark->setPlainText(item ? item->Remark.Text() : QString());
        FFilling = false;
    });
    connect(mmoremark, &QPlainTextEdit::textChanged, this, [this] {
        if (FFilling)
            return;
        if (TCheckItem* item = ItemOfRow(lstCheckList->currentItem())) {
            item->Remark.SetText(mmoremark->toPlainText());
            setModified();
        }
    });
    connect(lstCheckProgress, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* ARow) { lstCheckProgressDblClick(ARow); });
    // The current row follows the mouse, and the hand cursor marks the rows whose double click
    // opens findings. Header rows carry no item and get the arrow.
    connect(lstCheckProgress, &QTreeWidget::itemEntered, this, [this](QTreeWidgetItem* ARow) {
        lstCheckProgress->setCurrentItem(ARow);
        TCheckItem* item = ItemOfRow(ARow);
        lstCheckProgress->viewport()->setCursor(item && item->IsError() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    });
    connect(cbbErrorCheckItem, &QComboBox::currentIndexChanged, this, [this] { fillResults(); });
    connect(lstResultData, &QTreeWidget::itemDoubleClicked, this, [this] { lstResultDataDblClick(); });
    // The item's name is offered as the file name. An empty answer means the dialog was cancelled,
    // and nothing is written.
    connect(btnExportCurrent, &QPushButton::clicked, this, [this] {
        const QString name = askFile(true, QStringLiteral("xls文件(*.xlsx)"), QStringLiteral("xlsx"),
                                     cbbErrorCheckItem->currentText());
        if (!name.isEmpty())
            ExportCurrent(name);
    });
    connect(btnExportAll, &QPushButton::clicked, this, [this] {
        const QString name =
            askFile(true, QStringLiteral("xls文件(*.xlsx)"), QStringLiteral("xlsx"), QStringLiteral("检查结果"));
        if (!name.isEmpty())
            ExportAll(name);
    });
}

// Takes the application-wide filter out again; the call does nothing when no filter is installed.
TCheckFileDataDlg::~TCheckFileDataDlg() { qApp->removeEventFilter(this); }

// Binds the window to AFile and brings it to the front. It can be called again for the same file,
// in which case the lists of the last run are kept while the check list and the score are read
// anew. AFile may be null, which leaves an empty check list.
void TCheckFileDataDlg::ShowCheckFileData(documents::TBaseFile* AFile, bool AAdmin, int ATab) {
    FFilling = false;
    // The old rows point into the previous file's check list, so they have to go before another
    // file is bound.
    if (AFile != FFile) {
        cbbErrorCheckItem->clear();
        lstResultData->clear();
        lstCheckProgress->clear();
    }
    FFile = AFile;
    FAdmin = AAdmin;
    // Remembered for the run: check scripts go to this window even if another one is active by
    // then.
    FChildwin = ActiveChildwin();
    // An index outside the three tabs is pulled to the nearest one: -1 opens tab 0 and 7 opens tab
    // 2.
    pgcMain->setCurrentIndex(std::clamp(ATab, 0, 2));
    chkCancelReadOnly->setChecked(false);
    refill();
    // A file without a structure root counts as not being a tender. The flag is passed to the
    // checker on each run.
    model::TStructRoot* root = FFile ? FFile->StructRoot() : nullptr;
    FTender = root && root->GetIsTender();
    show();
    raise();
    QCoreApplication::processEvents();
}

// Brings the controls back to their idle state from FFile and FAdmin, both of which must be set
// before. The type and apply columns and the warning word button are shown to an administrator
// only.
void TCheckFileDataDlg::refill() {
    lstCheckList->setColumnHidden(colType, !FAdmin);
    lstCheckList->setColumnHidden(colApply, !FAdmin);
    fillCheckList();
    pbProgress->setValue(0);
    lblProgress->clear();
    setRunCaption(QStringLiteral("开始检查"), false);
    const QString hint = FFile ? FFile->CheckList->WarnHint : QString();
    // An administrator sees the panel even while the text is empty.
    pnlHint->setVisible(!hint.isEmpty() || FAdmin);
    lblHint->setText(hint);
    btnSetWarnHint->setVisible(FAdmin);
    refreshScore();
}

// Rebuilds the rows from the items, so it must follow each change in the number or order of the
// items; otherwise a row could point to a deleted item.
void TCheckFileDataDlg::fillCheckList() {
    FFilling = true;
    lstCheckList->clear();
    if (FFile) {
        documents::TCheckList& list = *FFile->CheckList;
        // Starts as false for an empty list, so "select all" is not ticked when there is nothing
        // to select. One unselected item is enough to clear it.
        bool all = list.ItemCount() > 0;
        for (int i = 0; i < list.ItemCount(); ++i) {
            TCheckItem* item = list.Items(i);
            auto* row = new QTreeWidgetItem(lstCheckList);
            row->setData(0, kItemRole, QVariant::fromValue<void*>(item));
            row->setFlags(row->flags() | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
            row->setText(colNo, QString::number(i + 1));
            row->setCheckState(colSelected, item->Selected ? Qt::Checked : Qt::Unchecked);
            row->setText(colName, item->Name);
            row->setCheckState(colBlocking, item->BidBlocking ? Qt::Checked : Qt::Unchecked);
            row->setText(colX, item->XParam);
            row->setText(colY, item->YParam);
            row->setText(colZ, item->ZParam);
            row->setText(colType, QString::number(item->CheckType));
            row->setText(colApply, QString::number(item->ApplyMode));
            all = all && item->Selected;
        }
        // setChecked does not emit clicked, so this does not start the "select all" handler again.
        chkSelectAll->setChecked(all);
    }
    const bool focused = FFile != nullptr;
    actCheckList_New->setEnabled(focused);
    actCheckList_OpenFile->setEnabled(focused);
    actCheckList_SaveToFile->setEnabled(focused);
    FFilling = false;
}

// Copies one edited cell back into its item and marks the document as modified only if the value
// really differs. The signal also arrives for changes made by code, which is why unchanged values
// must not count. The number column has no case, so typing there changes no item.
void TCheckFileDataDlg::checkListEdited(QTreeWidgetItem* ARow, int AColumn) {
    TCheckItem* item = ItemOfRow(ARow);
    if (FFilling || !item)
        return;
    bool changed = false;
    const QString text = ARow->text(AColumn);
    const auto storeText = [&](QString& AField) {
        // A change of letter case only is no change.
        if (AField.compare(text, Qt::CaseInsensitive) != 0) {
            AField = text;
            changed = true;
        }
    };
    switch (AColumn) {
    case colSelected: {
        const bool on = ARow->checkState(colSelected) == Qt::Checked;
        changed = on != item->Selected;
        item->Selected = on;
        break;
    }
    case colBlocking: {
        const bool on = ARow->checkState(colBlocking) == Qt::Checked;
        changed = on != item->BidBlocking;
        item->BidBlocking = on;
        break;
    }
    case colName: storeText(item->Name); break;
    case colX: storeText(item->XParam); break;
    case colY: storeText(item->YParam); break;
    case colZ: storeText(item->ZParam); break;
    case colType: {
        // The clamp makes the cast to uint8_t below lossless: 300 is stored as 255 and -4 as 0.
        const int kind = std::clamp(text.toInt(), 0, 255);  // a non-number gives 0
        changed = kind != item->CheckType;
        item->CheckType = uint8_t(kind);
        break;
    }
    case colApply: {
        // Unlike the type column, text that is not a number is ignored here and the old mode
        // stays.
        bool ok = false;
        const int mode = text.toInt(&ok);
        if (ok && mode != item->ApplyMode) {
            item->ApplyMode = mode;
            changed = true;
        }
        break;
    }
    default: break;
    }
    if (changed)
        setModified();
}

// Returns nullptr for a null row and for the header rows of the progress list, which store no
// pointer. The pointer is not checked against the check list, so rows must be removed together
// with their items.
TCheckItem* TCheckFileDataDlg::ItemOfRow(QTreeWidgetItem* ARow) const {
    return ARow ? static_cast<TCheckItem*>(ARow->data(0, kItemRole).value<void*>()) : nullptr;
}

// Marks the active document window as modified; does nothing if no such window is active.
void TCheckFileDataDlg::setModified() {
    if (auto* w = qobject_cast<TBaseChildwin*>(ActiveChildwin()))
        w->SetModified(true);
}

// Shows score, verdict, stars and time of the last run as stored in the check list, so a file
// checked earlier displays its result without a new run.
void TCheckFileDataDlg::refreshScore() {
    // Before the first run there is no score to show: a 0 would read as a failed tender.
    if (!FFile || !CheckHasRun(*FFile->CheckList)) {
        // The negative value makes the star widget paint nothing.
        pbStart->Score = -1;
        lblScore->clear();
        lblErrorMsg->clear();
        lblLastTime->clear();
        if (FFile)
            lblErrorMsg->setText(QStringLiteral("尚未检查，请点击“开始检查”。"));
        pbStart->update();
        return;
    }
    const int score = FFile->CheckList->Score;
    // Indexed by ScoreColour, which therefore has to return 0, 1 or 2; a further colour class
    // needs an entry here.
    static const char* colours[] = {"#00a000", "#d0a000", "#e00000"};
    lblScore->setText(QString::number(score) + QStringLiteral("分"));
    lblScore->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colours[ScoreColour(score)])));
    lblErrorMsg->setText(ScoreVerdict(score));
    lblLastTime->setText(rtl::DateTimeToStr(FFile->CheckList->CheckTime));
    pbStart->Score = score;
    pbStart->update();
}

// Changes the caption and FRunning in one place, so that both buttons show what a click on them
// will do.
void TCheckFileDataDlg::setRunCaption(const QString& ACaption, bool ARunning) {
    FRunning = ARunning;
    btnRun->setText(ACaption);
    btnRun2->setText(ACaption);
}

// Removes the rows and combo entries that point to check items. Clearing the combo box also fires
// its change signal; fillResults then finds no item and disables the export of the current one.
void TCheckFileDataDlg::clearRunLists() {
    lstCheckProgress->clear();
    cbbErrorCheckItem->clear();
    lstResultData->clear();
}

// While the walk runs, only the cancel buttons take input: nothing edits or closes the
// document under it.
bool TCheckFileDataDlg::eventFilter(QObject* AWatched, QEvent* AEvent) {
    // Outside a run the events go straight to the base class. During a run the types not listed,
    // such as paint and timer events, still pass, so the window keeps redrawing.
    if (FRunning) {
        switch (AEvent->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Close:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
            return AWatched != btnRun && AWatched != btnRun2;
        default: break;
        }
    }
    return TBaseDlg::eventFilter(AWatched, AEvent);
}

// The run occupies the GUI thread, so the checker's callbacks come through here to let the window
// repaint. Events are pumped at most once in 50 ms to keep the cost low: with calls at 0, 30 and
// 60 ms, the first and the third pump.
void TCheckFileDataDlg::keepAlive() {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - FLastEvents < 50)
        return;
    FLastEvents = now;
    QCoreApplication::processEvents();
}

// Only raises a flag, which the checker polls through its Cancelled callback; the run ends when
// the checker reacts.
void TCheckFileDataDlg::actCheck_CancelRunExecute() {
    FCancel = true;
    // Passes FRunning on unchanged. It must stay true until Run has returned, or a second run
    // could start inside the first.
    setRunCaption(QStringLiteral("开始检查"), FRunning);
    btnRun->setText(QStringLiteral("开始检查"));
}

// Performs one complete run and returns when it is over. The callbacks pump events, so this method
// can be entered again from within itself; the FRunning test at the top turns such a call away.
void TCheckFileDataDlg::actCheck_RunExecute() {
    if (!FFile || FRunning)
        return;
    pgcMain->setCurrentIndex(0);
    FCancel = false;
    setRunCaption(QStringLiteral("取消检查"), true);
    pnlSocre->hide();
    pbProgress->show();
    lblProgress->show();
    // Installed on the application so that it sees the events of every window, not just those of
    // this dialog. FRunning is already true here, so the filter works at once.
    qApp->installEventFilter(this);
    // Zero makes the first keepAlive call pump events without waiting for the interval.
    FLastEvents = 0;

    clearRunLists();
    auto* correctHeader = new QTreeWidgetItem(lstCheckProgress, {QStringLiteral("正确项目")});
    QFont bold = correctHeader->font(0);
    bold.setBold(true);
    bold.setPointSize(10);
    correctHeader->setFont(0, bold);
    QTreeWidgetItem* errorHeader = nullptr;
    lblProgress->setText(QStringLiteral("检查选取内容"));
    pbProgress->setValue(0);

    // The checker and its callbacks live only for this call, which is why OnGroupDone may capture
    // local variables by reference.
    TFileChecker checker(FFile);
    checker.OnStep = [this](const QString& AText, int APosition) {
        lblProgress->setText(AText);
        pbProgress->setValue(APosition);
        keepAlive();
    };
    checker.OnAdvance = [this](int APosition) {
        pbProgress->setValue(APosition);
        keepAlive();
    };
    checker.Cancelled = [this] { return FCancel; };
    // A guarded pointer, captured by value: it turns null if the document window is destroyed, and
    // the script is then skipped.
    QPointer<QWidget> childwin = FChildwin;
    checker.RunScript = [childwin](TCheckItem* AItem) {
        if (auto* w = qobject_cast<TBaseChildwin*>(childwin.data()))
            w->RunCheckScript(AItem);
    };
    // Keeps errors above the passed items in the order they arrive. Passed items go to the end of
    // the list; the first error adds its header at the top, and each error is inserted just before
    // the header of the passed ones. With A passed, then B and C failed, the list reads: error
    // header, B, C, passed header, A.
    checker.OnGroupDone = [&](const std::vector<TCheckItem*>& AItems) {
        for (TCheckItem* item : AItems) {
            auto* row = new QTreeWidgetItem({item->Name});
            row->setData(0, kItemRole, QVariant::fromValue<void*>(item));
            if (item->IsError()) {
                if (!errorHeader) {
                    errorHeader = new QTreeWidgetItem({QStringLiteral("发现错误或警告项目")});
                    errorHeader->setFont(0, bold);
                    lstCheckProgress->insertTopLevelItem(0, errorHeader);
                }
                // An item that blocks the bid gets the critical icon, other failed items the
                // warning icon.
                row->setIcon(0, style()->standardIcon(item->BidBlocking ? QStyle::SP_MessageBoxCritical
                                                                        : QStyle::SP_MessageBoxWarning));
                row->setText(1, QStringLiteral("查看"));
                lstCheckProgress->insertTopLevelItem(lstCheckProgress->indexOfTopLevelItem(correctHeader), row);
                // Only failed items enter the combo box, so it doubles as the list of items with
                // findings. The first entry becomes current by itself, which fills the result list
                // during the run.
                cbbErrorCheckItem->addItem(item->Name, QVariant::fromValue<void*>(item));
            } else {
                row->setIcon(0, style()->standardIcon(QStyle::SP_DialogApplyButton));
                lstCheckProgress->addTopLevelItem(row);
            }
        }
    };
    // The result picks the button caption below: "check again" after true, "start" after false.
    const bool normal = checker.Run(FTender);

    qApp->removeEventFilter(this);
    pbProgress->hide();
    lblProgress->hide();
    FCancel = false;
    setRunCaption(normal ? QStringLiteral("再次检查") : QStringLiteral("开始检查"), false);
    if (lstCheckProgress->topLevelItemCount() > 0)
        lstCheckProgress->setCurrentItem(lstCheckProgress->topLevelItem(0));
    pnlSocre->show();
    refreshScore();
    setModified();
}

// Opens the findings of a failed item. Header rows have no item and are ignored, and a passed item
// is not in the combo box, so findData gives -1 and nothing changes.
void TCheckFileDataDlg::lstCheckProgressDblClick(QTreeWidgetItem* ARow) {
    TCheckItem* item = ItemOfRow(ARow);
    if (!item)
        return;
    const int index = cbbErrorCheckItem->findData(QVariant::fromValue<void*>(item));
    if (index >= 0)
        cbbErrorCheckItem->setCurrentIndex(index);
    if (item->IsError()) {
        // Needed when the item was already the current entry, because setCurrentIndex then sends
        // no change signal.
        fillResults();
        pgcMain->setCurrentIndex(2);
    }
}

// Lists the findings of the current combo entry. An empty combo box yields a null item, which
// leaves the list empty and disables the export button.
void TCheckFileDataDlg::fillResults() {
    lstResultData->clear();
    auto* item = static_cast<TCheckItem*>(cbbErrorCheckItem->currentData().value<void*>());
    btnExportCurrent->setEnabled(item != nullptr);
    // The item may have left the scheme since the run.
    if (!item || !FFile || FFile->CheckList->indexOf(item) < 0)
        return;
    for (int i = 0; i < item->ResultCount(); ++i) {
        const TCheckItemResult* r = item->Results(i);
        auto* row = new QTreeWidgetItem(
            lstResultData, {QString::number(i + 1), r->fCode, r->fName, r->fUnits, r->fTrueResult, r->fReMark});
        // The index is stored instead of a pointer; the double click uses it to fetch the finding
        // from the item again.
        row->setData(0, kItemRole, i);
    }
}

namespace {

// The object a finding names, found again in the document by its identity: a node by its ID,
// the other kinds by being still where the run found them. Nullptr when it is gone.
void* liveObject(documents::TBaseFile* AFile, const TCheckItemResult& AResult) {
    // Without a file or a structure root nothing can be located.
    model::TStructRoot* root = AFile ? AFile->StructRoot() : nullptr;
    if (!root)
        return nullptr;
    switch (AResult.fType) {
    case 0: return root->GetObjectByID(AResult.fID);
    // Walks the whole structure and compares addresses only. The stored pointer is not
    // dereferenced, so a table that has been deleted is simply not found. Nodes without a cost
    // table list are passed over.
    case 1:
        for (model::TObjectNode* s = root; s; s = s->GetStructNext2())
            if (auto* sn = dynamic_cast<model::TStructNode*>(s))
                if (auto* tables = dynamic_cast<documents::TCostTableList*>(sn->CostTableList.get()))
                    for (int i = 0; i < tables->ItemCount(); ++i)
                        if (static_cast<void*>(tables->Items(i)) == AResult.fData)
                            return AResult.fData;
        return nullptr;
    // The same search by address, here in the summary list of the root.
    case 2:
        if (auto* summary = dynamic_cast<model::TBasicList*>(root->BasicList.get()))
            for (int i = 0; i < summary->GetItemCount(); ++i)
                if (static_cast<void*>(summary->GetItems(i)) == AResult.fData)
                    return AResult.fData;
        return nullptr;
    default: return nullptr;
    }
}

}  // namespace

// Asks the active document window to move to the object of the current finding. Returns true only
// if the window handled the message; a missing row, an item no longer in the check list or an
// object that has gone gives false.
bool TCheckFileDataDlg::lstResultDataDblClick() {
    auto* item = static_cast<TCheckItem*>(cbbErrorCheckItem->currentData().value<void*>());
    QTreeWidgetItem* row = lstResultData->currentItem();
    TBaseChildwin* w = activeDocumentWindow();
    if (!item || !row || !w || w->DocumentKind == 0 || !FFile || FFile->CheckList->indexOf(item) < 0)
        return false;
    TCheckItemResult* r = item->Results(row->data(0, kItemRole).toInt());
    void* object = r ? liveObject(FFile, *r) : nullptr;
    if (!object)
        return false;
    // Lives on the stack and is passed by address, so the receiver must be done with it when
    // SendMessage returns.
    TCheckLocateRecord record;
    record.Object = object;
    record.Kind = r->fType;
    record.Result = r;
    return messages::SendMessage(w, messages::WM_LOCATE_OBJECT, 0, reinterpret_cast<qintptr>(&record)) != 0;
}

// ---- exports -------------------------------------------------------------------------------

namespace {

// Writes headers and findings of one item. The grid supplies only captions and column widths while
// the data comes from the item, so items not on display can be written too. Row 0 is left for a
// title, the headers are in row 1 and finding i goes to row i + 2, in columns 1 to 6.
void writeResultSheet(workbook::TWorkbookWriter& AWriter, int ASheet, const TCheckItem& AItem,
                      const QTreeWidget& AGrid) {
    workbook::TCellFormat text;
    // The spreadsheet format for text, which keeps a code such as 0101 from turning into the
    // number 101 when the cell is edited.
    text.numberFormat = QStringLiteral("@");
    for (int c = 0; c < 6; ++c) {
        AWriter.WriteText(ASheet, 1, c + 1, AGrid.headerItem()->text(c), text);
        // pointSize is -1 for a font sized in pixels, so the lower bound keeps the divisor
        // positive. A column of 240 pixels with a 9 point font gives a width of about 27.7.
        const int fontSize = std::max(1, AGrid.font().pointSize());
        AWriter.SetColumnWidth(ASheet, c + 1, c + 1, AGrid.columnWidth(c) / double(fontSize) + 1);
    }
    for (int i = 0; i < AItem.ResultCount(); ++i) {
        const TCheckItemResult* r = AItem.Results(i);
        const QString cells[6] = {QString::number(i + 1), r->fCode, r->fName, r->fUnits, r->fTrueResult, r->fReMark};
        for (int c = 0; c < 6; ++c)
            AWriter.WriteText(ASheet, i + 2, c + 1, cells[c], text);
    }
}

}  // namespace

bool TCheckFileDataDlg::ExportCurrent(const QString& AFileName) {
    auto* item = static_cast<TCheckItem*>(cbbErrorCheckItem->currentData().value<void*>());
    if (!item || !FFile || FFile->CheckList->indexOf(item) < 0)
        return false;
    workbook::TWorkbookWriter writer(AFileName);
    const int sheet = writer.AddSheet(item->Name.isEmpty() ? QStringLiteral("Sheet1") : item->Name);
    workbook::TCellFormat title;
    title.bold = true;
    title.fontSize = 14;
    title.hAlign = workbook::HAlign::Center;
    // The title spans the six data columns in row 0, above the headers.
    writer.MergeRange(sheet, {0, 1, 0, 6}, item->Name, title);
    writeResultSheet(writer, sheet, *item, *lstResultData);
    QString error;
    if (!writer.Save(&error)) {
        ShowError(error);
        return false;
    }
    ShowMessage(TMessageKind::mkInformation, QStringLiteral("提示"), QStringLiteral("导出成功!"));
    return true;
}

// Writes one sheet per entry of the combo box, so only items that failed in the last run are
// included, and entries whose item has left the check list are skipped.
bool TCheckFileDataDlg::ExportAll(const QString& AFileName) {
    if (!FFile)
        return false;
    workbook::TWorkbookWriter writer(AFileName);
    QStringList taken;
    for (int k = 0; k < cbbErrorCheckItem->count(); ++k) {
        auto* item = static_cast<TCheckItem*>(cbbErrorCheckItem->itemData(k).value<void*>());
        if (!item || FFile->CheckList->indexOf(item) < 0)
            continue;
        const int sheet = writer.AddSheet(item->Name.isEmpty() ? QStringLiteral("Sheet") : item->Name);
        writeResultSheet(writer, sheet, *item, *lstResultData);
    }
    // A workbook needs at least one sheet, so an export without findings still produces a file
    // that opens.
    if (writer.SheetCount() == 0)
        writer.AddSheet(QStringLiteral("Sheet1"));
    QString error;
    if (!writer.Save(&error)) {
        ShowError(error);
        return false;
    }
    ShowMessage(TMessageKind::mkInformation, QStringLiteral("提示"), QStringLiteral("导出成功!"));
    return true;
}

// ---- scheme files --------------------------------------------------------------------------

QString TCheckFileDataDlg::askFile(bool ASave, const QString& AFilter, const QString& AExt, const QString& AName) {
    QFileDialog dialog(this);
    dialog.setAcceptMode(ASave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(ASave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(AFilter);
    dialog.setDefaultSuffix(AExt);
    if (!AName.isEmpty())
        dialog.selectFile(AName);
    if (ExecDialog(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

namespace {
const QString kItemFilter = QStringLiteral("检查子项(*.chi)");
const QString kListFilter = QStringLiteral("检查项目内容(*.chis)");
const QString kTooNew = QStringLiteral("无法打开高版本文件,请升级你的主程序。");
}  // namespace

void TCheckFileDataDlg::actCheckList_AddExecute() {
    if (!FFile)
        return;
    const QString name = askFile(false, kItemFilter, QStringLiteral("chi"), {});
    if (name.isEmpty())
        return;
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly)) {
        ShowError(QStringLiteral("无法打开文件：") + name);
        return;
    }
    // The file is read into an item of its own, which joins the check list only after a complete
    // read. After a failure the list is unchanged and the item is freed on return.
    auto item = std::make_unique<TCheckItem>();
    try {
        if (!item->LoadfromStream(&f)) {
            ShowError(QStringLiteral("文件已损坏，无法读取：") + name);
            return;
        }
    } catch (const model::TBudgetException&) {
        ShowError(kTooNew);
        return;
    }
    FFile->CheckList->AddItem(std::move(item));
    fillCheckList();
    setModified();
}

void TCheckFileDataDlg::actCheckList_NewExecute() {
    if (!FFile)
        return;
    FFile->CheckList->AddItem(std::make_unique<TCheckItem>());
    fillCheckList();
    // Selects the last row, where the new item stands, so that it can be edited at once.
    lstCheckList->setCurrentItem(lstCheckList->topLevelItem(lstCheckList->topLevelItemCount() - 1));
    setModified();
}

void TCheckFileDataDlg::actCheckList_DelExecute() {
    TCheckItem* item = ItemOfRow(lstCheckList->currentItem());
    if (!item || !FFile)
        return;
    // The progress list and the combo box may still point to the item, so they are emptied before
    // it is deleted. The check list is rebuilt right after.
    clearRunLists();
    FFile->CheckList->DeleteItem(FFile->CheckList->indexOf(item));
    fillCheckList();
    setModified();
}

void TCheckFileDataDlg::actCheckList_SaveExecute() {
    TCheckItem* item = ItemOfRow(lstCheckList->currentItem());
    if (!item)
        return;
    const QString name = askFile(true, kItemFilter, QStringLiteral("chi"), item->Name);
    if (name.isEmpty())
        return;
    QFile f(name);
    // If the file cannot be opened, the item is not written; both failures share one message.
    if (!f.open(QIODevice::WriteOnly) || !item->SavetoStream(&f))
        ShowError(QStringLiteral("文件保存失败：") + name);
}

void TCheckFileDataDlg::actCheckList_SaveToFileExecute() {
    if (!FFile)
        return;
    const QString name = askFile(true, kListFilter, QStringLiteral("chis"), {});
    if (name.isEmpty())
        return;
    if (!FFile->CheckList->Savetofile(name))
        ShowError(QStringLiteral("文件保存失败：") + name);
}

void TCheckFileDataDlg::actCheckList_OpenFileExecute() {
    if (!FFile)
        return;
    const QString name = askFile(false, kListFilter, QStringLiteral("chis"), {});
    if (name.isEmpty())
        return;
    bool ok = false;
    try {
        ok = FFile->CheckList->Loadfromfile(name);
        if (!ok)
            ShowError(QStringLiteral("文件已损坏，无法读取：") + name);
    } catch (const model::TBudgetException&) {
        ShowError(kTooNew);
        return;
    }
    // Rows of the last run may point to items that the load has replaced, so they are dropped and
    // the check list and score are read again. This happens after a false result as well, but only
    // a successful load marks the document as modified.
    clearRunLists();
    fillCheckList();
    refreshScore();
    if (ok)
        setModified();
}

// The query starts with the present text. Cancelling keeps it, while confirming an empty text
// removes the warning and hides the panel for anyone but an administrator.
void TCheckFileDataDlg::actCheckList_SetWarnHintExecute() {
    if (!FFile)
        return;
    QString text = FFile->CheckList->WarnHint;
    if (!ShowInputQuery(QStringLiteral("输入"), QStringLiteral("提示警告词:"), text))
        return;
    FFile->CheckList->WarnHint = text;
    // Marks the file itself, since the warning text is stored with its check list.
    FFile->SetModified(true);
    lblHint->setText(text);
    pnlHint->setVisible(!text.isEmpty() || FAdmin);
}

// ---- the one window ------------------------------------------------------------------------

namespace {
// The guarded pointer becomes null when the dialog is destroyed, for instance together with its
// parent, so it never dangles.
QPointer<TCheckFileDataDlg>& theWindow() {
    static QPointer<TCheckFileDataDlg> dlg;
    return dlg;
}
}  // namespace

// Creates the window on first use, and again if the earlier one has been destroyed. The main
// window is the parent and owns it.
TCheckFileDataDlg* CheckFileDataDlg() {
    QPointer<TCheckFileDataDlg>& dlg = theWindow();
    if (!dlg)
        dlg = new TCheckFileDataDlg(MainWindow());
    return dlg;
}

// Returns false in every case, so the result says nothing about the check.
bool ShowCheckFileData(documents::TBaseFile* AFile, bool AAdmin, int ATab) {
    CheckFileDataDlg()->ShowCheckFileData(AFile, AAdmin, ATab);
    return false;
}

// Asks the stored pointer directly, so the query does not create the window.
bool IsCheckFileDataShowing() { return theWindow() && theWindow()->isVisible(); }

}  // namespace qv::app
