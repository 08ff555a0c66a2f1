/*
 * Builds the start page window, fills its areas from local data and from the web service, and
 * registers the hooks that create and finalize it. Local areas (recent projects, tip, version) are
 * filled at once in InitAfterCreate; news, banner and version check go through post(), which runs
 * the request on a thread and queues the reply back to the GUI thread. Widgets and request
 * counters are therefore touched on the GUI thread alone and need no lock. The constructor makes
 * just the timers, so the page is usable after InitAfterCreate, and FinalizeWindow must stop the
 * timers before the program ends.
 */
#include "app/start/start_page.h"

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/frame/open_save.h"
#include "app/frame/program.h"
#include "app/start/http_post_text.h"
#include "app/start/my_image.h"
#include "app/system/client_system.h"
#include "app/system/web_address.h"
#include "platform/messages/messages.h"
#include "platform/rtl/rtl.h"
#include "platform/text/codepage.h"

#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::app {

namespace {

// A QPointer turns null by itself when the window is destroyed, so StartPage() and the finalize
// hook never see a dangling page.
QPointer<TStartChildwinDlgByCloseNet> gStartPage;

// One entry per tile. An empty Action makes a tile without a command: buildTiles gives it no
// tooltip and tileClicked ignores it.
struct TTileDef {
    const char* Name;
    const char* Action;
    const char* Caption;  // shown while the tile has no picture
};
// The order fixes the place in the three-column grid, and buildTiles loops over exactly eight
// entries and treats index 7 as the wide one. Adding or moving an entry means changing that loop
// too.
const TTileDef kTiles[] = {
    {"img_NewprojectA", "actfile_new", "新建工程"},
    {"img_ImporttenderA", "actTender_ImportTenderFile", "导入招标文件"},
    {"img_updatetenderA", "actTender_UpdateTenderFile", "更新招标文件"},
    {"img_OpenprojectA", "actfile_open", "打开工程"},
    {"img_loginNrvyunA", "actxt_UserLogin", "云端登录"},
    {"img_RestoreProjectA", "actfile_openbackupfile", "恢复工程"},
    {"img_FeedBackA", "act_FeedBack", "反馈建议"},
    {"img_AndriodA", "", "手机应用"},
};

const QString kGridStyle = QStringLiteral(
    "QTreeWidget{border:none;background:white;font-size:11pt;color:#0165C3;}"
    "QTreeWidget::item{height:25px;}"
    "QTreeWidget::item:hover{background:#ABDCFA;color:#F64927;}");

// Makes a list with hidden headers whose first column takes the spare width. Both lists keep the
// click target (path or address) in column 1, which the caller hides.
QTreeWidget* makeGrid(QWidget* parent, const QString& name, const QStringList& columns) {
    auto* grid = new QTreeWidget(parent);
    grid->setObjectName(name);
    grid->setColumnCount(static_cast<int>(columns.size()));
    grid->setHeaderLabels(columns);
    grid->setHeaderHidden(true);
    grid->setRootIsDecorated(false);
    grid->setFrameShape(QFrame::NoFrame);
    grid->setFocusPolicy(Qt::NoFocus);
    // The view emits itemEntered only with mouse tracking on; the hover selection in
    // lstRecentFiles depends on it.
    grid->setMouseTracking(true);
    grid->setAlternatingRowColors(false);
    grid->setStyleSheet(kGridStyle);
    grid->header()->setStretchLastSection(false);
    grid->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    return grid;
}

// A label that underlines itself while hovered (unless disabled) and reports clicks.
class TLinkLabel : public QLabel {
public:
    TLinkLabel(const QString& text, QWidget* parent, std::function<void()> onClick)
        : QLabel(text, parent), FClick(std::move(onClick)) {}

protected:
    // The enabled state is read at each entry, so a disabled link such as lblMore in offline mode
    // keeps the plain look and the arrow cursor.
    void enterEvent(QEnterEvent* e) override {
        QLabel::enterEvent(e);
        if (isEnabled()) {
            QFont f = font();
            f.setUnderline(true);
            setFont(f);
            setCursor(Qt::PointingHandCursor);
        } else {
            setCursor(Qt::ArrowCursor);
        }
    }
    // Resets without asking isEnabled(), so a label disabled while the mouse is over it still
    // loses its underline.
    void leaveEvent(QEvent* e) override {
        QLabel::leaveEvent(e);
        QFont f = font();
        f.setUnderline(false);
        setFont(f);
        setCursor(Qt::ArrowCursor);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        QLabel::mouseReleaseEvent(e);
        if (isEnabled() && FClick)
            FClick();
    }

private:
    // May be empty; a click then does nothing.
    std::function<void()> FClick;
};

}  // namespace

TStartChildwinDlgByCloseNet* StartPage() { return gStartPage.data(); }

// Creates the timers but starts neither: tmr1 waits for a banner with text, tmrCheckVer for the
// end of InitAfterCreate.
TStartChildwinDlgByCloseNet::TStartChildwinDlgByCloseNet(QWidget* parent) : TBaseChildwin(parent) {
    setObjectName(QStringLiteral("StartChildwinDlgByCloseNet"));
    DocumentKind = 0;
    setWindowTitle(QStringLiteral("起始页"));
    // bounded(n) yields 0 to n - 1 and n has to be positive; TipLineIndex handles the line counts
    // that would give 0.
    FRandom = [](int n) { return static_cast<int>(QRandomGenerator::global()->bounded(n)); };
    tmr1 = new QTimer(this);
    tmr1->setInterval(50);
    connect(tmr1, &QTimer::timeout, this, &TStartChildwinDlgByCloseNet::tmr1Timer);
    tmrCheckVer = new QTimer(this);
    tmrCheckVer->setInterval(20000);
    connect(tmrCheckVer, &QTimer::timeout, this, &TStartChildwinDlgByCloseNet::tmrCheckVerTimer);
}

TStartChildwinDlgByCloseNet::~TStartChildwinDlgByCloseNet() {
    // A request thread calls back into this window: none may outlive it.
    for (QThread* t : std::as_const(FRequests)) {
        // Qt aborts the program when a running QThread is deleted, so the wait must come first.
        // Replies still queued for this window are discarded when its QObject part is destroyed.
        t->wait();
        delete t;
    }
}

// Also true when there is no client system. loadNews relies on that: it uses the system pointer
// without a test of its own once offline() has returned false.
bool TStartChildwinDlgByCloseNet::offline() const {
    // News, banner and version come from the resource address the user configured; without
    // one nothing is asked.
    const TClientSystem* system = ClientSystem();
    return !system || system->FCloseNet || system->FWebAddress.trimmed().isEmpty();
}

QString TStartChildwinDlgByCloseNet::webAddress() const {
    const TClientSystem* system = ClientSystem();
    return system ? system->FWebAddress : QString();
}

// Widgets come first and the loaders last, because the loaders and the reply handlers write into
// lists and labels made here. The left column must be complete before the right one, as
// buildRightPanel takes its parent widget from memTips.
void TStartChildwinDlgByCloseNet::InitAfterCreate() {
    TBaseChildwin::InitAfterCreate();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    auto* page = new QWidget(pnlBaseClient);
    page->setObjectName(QStringLiteral("pnlStartPage"));
    page->setStyleSheet(QStringLiteral("#pnlStartPage{background:white;}"));
    ClientLayout()->addWidget(page);
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);

    // The banner strip across the top: the banner moves inside it by hand.
    pnlBanner = new QWidget(page);
    pnlBanner->setFixedHeight(40);
    outer->addWidget(pnlBanner);

    auto* centre = new QHBoxLayout;
    centre->addStretch(1);
    auto* content = new QWidget(page);
    content->setFixedWidth(1001);
    centre->addWidget(content);
    centre->addStretch(1);
    outer->addSpacing(20);
    outer->addLayout(centre);
    outer->addStretch(1);

    auto* columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    auto* left = new QVBoxLayout;
    auto* tiles = new QGridLayout;
    tiles->setHorizontalSpacing(9);
    tiles->setVerticalSpacing(9);
    buildTiles(tiles);
    left->addLayout(tiles);

    auto* tipsHead = new QLabel(QStringLiteral("小贴士"), content);
    tipsHead->setStyleSheet(QStringLiteral("font-size:12pt;font-weight:bold;color:#F64927;"));
    left->addWidget(tipsHead);
    memTips = new QTextEdit(content);
    memTips->setObjectName(QStringLiteral("memTips"));
    memTips->setReadOnly(true);
    memTips->setFrameShape(QFrame::NoFrame);
    memTips->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memTips->setFixedHeight(110);
    memTips->setStyleSheet(QStringLiteral("QTextEdit{background:#E6F5FE;font-size:11pt;padding:9px 0 0 10px;}"));
    left->addWidget(memTips);
    left->addStretch(1);
    columns->addLayout(left);
    columns->addSpacing(15);
    auto* right = new QVBoxLayout;
    buildRightPanel(right);
    columns->addLayout(right);

    lblVersion = new QLabel(page);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignCenter);
    if (const TClientSystem* system = ClientSystem())
        lblVersion->setText(FHotlineText + rtl::Format(QStringLiteral("%d.%d.%d.%d"),
                                                       {system->FMajor, system->FMinor, system->FRelease,
                                                        system->FBuild}));
    // The layout ends with a stretch, so count() - 1 puts the version above it. With banner,
    // spacing, content and stretch the count is 4 and the label goes in at index 3.
    outer->insertWidget(outer->count() - 1, lblVersion);

    // From here on the areas are filled. Recent files and tip are done on return; news and banner
    // merely start a request and appear when the event loop delivers the reply.
    RefreshRecentFiles();
    loadNews();
    loadBanner();
    showTip();
    if (!offline())
        tmrCheckVer->start();
}

// Lays the tiles out row by row, three to a row. Without a main window the tiles are still made,
// but get no tooltip.
void TStartChildwinDlgByCloseNet::buildTiles(QGridLayout* grid) {
    TActionList* actions = MainDlg() ? &MainDlg()->ActionList() : nullptr;
    for (int i = 0; i < 8; ++i) {
        const TTileDef& def = kTiles[i];
        auto* tile = new TMyImage(QString::fromLatin1(def.Action), QString::fromUtf8(def.Caption));
        tile->setObjectName(QString::fromLatin1(def.Name));
        // The last tile spans two columns: 385 is two tiles of 188 plus the 9 pixel gap. Its index
        // 7 gives row 7 / 3 = 2 and column 7 % 3 = 1, so it fills columns 1 and 2.
        tile->setFixedSize(i == 7 ? 385 : 188, 115);
        if (actions && *def.Action)
            if (QAction* a = actions->Action(QString::fromLatin1(def.Action)))
                tile->setToolTip(a->text());
        connect(tile, &TMyImage::Clicked, this, [this, tile] { tileClicked(tile); });
        grid->addWidget(tile, i / 3, i % 3, 1, i == 7 ? 2 : 1);
        FTiles.append(tile);
    }
}

// The command is looked up by name in the main window's action list at the click, so the tile
// holds no pointer to an action.
void TStartChildwinDlgByCloseNet::tileClicked(TMyImage* tile) {
    if (tile->ActionName().isEmpty() || !MainDlg())
        return;
    MainDlg()->ActionList().Execute(tile->ActionName());
}

void TStartChildwinDlgByCloseNet::buildRightPanel(QVBoxLayout* column) {
    // The content widget that holds the left column; memTips must already exist.
    QWidget* owner = memTips->parentWidget();
    auto* recentHead = new QHBoxLayout;
    auto* recentCaption = new QLabel(QStringLiteral("最近打开工程"), owner);
    recentCaption->setStyleSheet(QStringLiteral("font-size:12pt;font-weight:bold;color:#F64927;"));
    recentHead->addWidget(recentCaption);
    recentHead->addStretch(1);
    // The click runs the command and leaves the list here alone. The rows change when
    // RefreshRecentFiles runs, for instance on WM_REFRESH_RECENT_FILES.
    lblClear = new TLinkLabel(QStringLiteral("清空"), owner, [] {
        if (MainDlg())
            MainDlg()->ActionList().Execute(QStringLiteral("actFile_ClearHistoryFile"));
    });
    lblClear->setObjectName(QStringLiteral("lblClear"));
    recentHead->addWidget(lblClear);
    column->addLayout(recentHead);

    lstRecentFiles = makeGrid(owner, QStringLiteral("lstRecentFiles"),
                              {QStringLiteral("最近打开工程"), QStringLiteral("tcFileName")});
    // Column 1 carries the full path for the click handler; the user sees the numbered name and
    // gets the path as tooltip.
    lstRecentFiles->setColumnHidden(1, true);
    lstRecentFiles->setFixedSize(407, 228);
    // Leave events for the item area arrive at the viewport, not at the tree widget, so the filter
    // sits there.
    lstRecentFiles->viewport()->installEventFilter(this);
    // The file is tested again at the click, since it may have been deleted or moved after the
    // list was filled.
    connect(lstRecentFiles, &QTreeWidget::itemClicked, this, [](QTreeWidgetItem* item) {
        const QString path = item->text(1);
        if (MainDlg() && QFileInfo(path).isFile())
            MainDlg()->Routines().tbxmrlstHistoryFileClick(path);
    });
    // The row under the mouse becomes the current one; eventFilter clears it when the mouse leaves
    // the list.
    connect(lstRecentFiles, &QTreeWidget::itemEntered, this, [this](QTreeWidgetItem* item) {
        lstRecentFiles->setCurrentItem(item);
    });
    column->addWidget(lstRecentFiles);

    auto* newsHead = new QHBoxLayout;
    auto* newsCaption = new QLabel(QStringLiteral("新闻公告"), owner);
    newsCaption->setStyleSheet(QStringLiteral("font-size:12pt;font-weight:bold;color:#F64927;"));
    newsHead->addWidget(newsCaption);
    newsHead->addStretch(1);
    // The address is put together at the click, so a FNewsPageUrl set after the page was built is
    // still used.
    lblMore = new TLinkLabel(QStringLiteral("更多>>"), owner, [this] {
        OpenWebAddress(FNewsPageUrl.isEmpty() ? webAddress() + QStringLiteral("/quantiva/news/") : FNewsPageUrl);
    });
    lblMore->setObjectName(QStringLiteral("lblMore"));
    // Decided once while the page is built; a later change of the network setting does not enable
    // or disable the link.
    lblMore->setEnabled(!offline());
    newsHead->addWidget(lblMore);
    column->addLayout(newsHead);

    lstNews = makeGrid(owner, QStringLiteral("lstNews"),
                       {QStringLiteral("新闻公告"), QStringLiteral("tcNews1"), QStringLiteral("tcDate")});
    lstNews->setColumnHidden(1, true);
    lstNews->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    lstNews->setFixedSize(387, 152);
    // A news item without an address stays in the list but does not react to clicks.
    connect(lstNews, &QTreeWidget::itemClicked, this, [](QTreeWidgetItem* item) {
        if (!item->text(1).isEmpty())
            OpenWebAddress(item->text(1));
    });
    column->addWidget(lstNews);
    column->addStretch(1);
}

// Drops the hover selection made by itemEntered. The event is not consumed but passed on to the
// base class.
bool TStartChildwinDlgByCloseNet::eventFilter(QObject* watched, QEvent* e) {
    if (watched == lstRecentFiles->viewport() && e->type() == QEvent::Leave)
        lstRecentFiles->setCurrentItem(nullptr);
    return TBaseChildwin::eventFilter(watched, e);
}

// Rebuilds the whole list. It may be called before InitAfterCreate has made the list, since the
// window is added to the main window earlier and can receive messages by then; it then does
// nothing.
void TStartChildwinDlgByCloseNet::RefreshRecentFiles() {
    if (!lstRecentFiles)
        return;
    lstRecentFiles->clear();
    const TClientSystem* system = ClientSystem();
    const QList<TRecentFileRow> rows = RecentFileRows(system ? system->FRecentFiles : QStringList());
    int index = 0;
    for (const TRecentFileRow& row : rows) {
        // The running number counts shown rows, so skipped files leave no gap. The name is filled
        // in by the last arg() call, so a "%1" inside a file name is kept as it is.
        auto* item = new QTreeWidgetItem(lstRecentFiles, {QStringLiteral("%1  %2").arg(++index).arg(row.Name), row.FileName});
        item->setToolTip(0, row.FileName);
    }
}

// The refresh request is fully handled here; other messages and events go to the base class.
bool TStartChildwinDlgByCloseNet::event(QEvent* e) {
    if (e->type() == messages::TMessageEvent::eventType()) {
        auto* m = static_cast<messages::TMessageEvent*>(e);
        if (m->Msg == messages::WM_REFRESH_RECENT_FILES) {
            RefreshRecentFiles();
            return true;
        }
    }
    return TBaseChildwin::event(e);
}

// Starts one request and returns at once; done runs later on the GUI thread with the success flag
// and the raw reply, also after a failure. Call it from the GUI thread, as FRequests and
// FPendingReplies have no lock. The thread objects stay in FRequests until a later post() or the
// destructor deletes them.
void TStartChildwinDlgByCloseNet::post(const QString& url, const QStringList& fields, bool withFields,
                                       int timeoutSeconds, std::function<void(bool, const QByteArray&)> done) {
    // Finished threads of earlier requests go first.
    for (qsizetype i = FRequests.size() - 1; i >= 0; --i)
        if (FRequests.at(i)->isFinished())
            delete FRequests.takeAt(i);
    // Counted before the thread starts and taken back in the queued call, so the number covers
    // requests still running as well as replies not yet delivered.
    ++FPendingReplies;
    // Everything is captured by value because the caller's arguments are gone when the thread
    // runs; &fields below points to the lambda's own copy. A null pointer there means a request
    // without fields.
    QThread* thread = QThread::create([this, url, fields, withFields, timeoutSeconds, done] {
        QByteArray reply;
        const bool ok = HttpPostBytes(url, withFields ? &fields : nullptr, reply, timeoutSeconds);
        // Runs on the worker thread, so it touches no member itself and queues the reply to the
        // window's thread.
        QMetaObject::invokeMethod(
            this,
            [this, ok, reply, done] {
                --FPendingReplies;
                done(ok, reply);
            },
            Qt::QueuedConnection);
    });
    FRequests.append(thread);
    thread->start();
}

// Blocks the GUI thread. Once all threads have ended their replies are already queued, so
// delivering this window's posted events brings the counter to 0. Waiting for the threads alone
// would leave the replies unhandled.
void TStartChildwinDlgByCloseNet::WaitForRequests() {
    for (QThread* t : std::as_const(FRequests))
        t->wait();
    while (FPendingReplies > 0)
        QCoreApplication::sendPostedEvents(this);
}

// Timers stop first so that no tick starts a new request during the wait. Queued replies are not
// delivered here and the threads are left for the destructor to delete.
void TStartChildwinDlgByCloseNet::FinalizeWindow() {
    tmr1->stop();
    tmrCheckVer->stop();
    for (QThread* t : std::as_const(FRequests))
        t->wait();
}

// Asked once per page. If the request fails the list stays empty and is not asked for again.
void TStartChildwinDlgByCloseNet::loadNews() {
    if (offline())
        return;
    const TClientSystem* system = ClientSystem();
    const QString url = webAddress() + QStringLiteral("/quantiva/exe/exe_getnews.php?gid=") +
                        QString::number(system->FSoftBackAdminId);
    post(url, {}, false, 10, [this](bool ok, const QByteArray& reply) {
        if (ok)
            fillNews(ParseNewsReply(reply));
    });
}

// Column 0 shows the number and title, the hidden column 1 keeps the address for the click
// handler, column 2 the date. Earlier rows are replaced.
void TStartChildwinDlgByCloseNet::fillNews(const QList<TNewsItem>& items) {
    lstNews->clear();
    int index = 0;
    for (const TNewsItem& n : items) {
        auto* item = new QTreeWidgetItem(lstNews, {QStringLiteral("%1  %2").arg(++index).arg(n.Title), n.Url, n.Date});
        item->setToolTip(0, n.Title);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setForeground(2, Qt::black);
    }
}

void TStartChildwinDlgByCloseNet::loadBanner() {
    if (offline())
        return;
    post(webAddress() + QStringLiteral("/download/guanggao.html"), {}, false, 10,
         [this](bool ok, const QByteArray& reply) {
             if (ok)
                 showBanner(ParseBannerPage(reply));
         });
}

// Makes the label when the reply arrives, long after the strip was laid out, which is why it is
// placed by hand and needs its own show(). A page without a link leaves lblGuanggao null.
void TStartChildwinDlgByCloseNet::showBanner(const TBannerLink& link) {
    if (!link.Found)
        return;
    FBannerLink = link.Href;
    lblGuanggao = new TLinkLabel(link.Text, pnlBanner, [this] { OpenWebAddress(FBannerLink); });
    lblGuanggao->setObjectName(QStringLiteral("lblGuanggao"));
    lblGuanggao->setStyleSheet(QStringLiteral("font-size:12pt;font-weight:bold;color:#F64927;background:transparent;"));
    // The style must be set before this, as the bold 12 pt font decides the width kept as
    // FBannerFullWidth, the limit to which tmr1Timer lets the label grow.
    lblGuanggao->adjustSize();
    lblGuanggao->move(0, 10);
    FBannerFullWidth = lblGuanggao->width();
    lblGuanggao->show();
    // A link without text has nothing to scroll, so the timer stays off.
    if (!link.Text.isEmpty() && !offline())
        tmr1->start();
}

// Moves the banner 3 pixels left per tick, about 60 pixels a second at 50 ms. While the mouse is
// over it the label stands still so that it can be clicked.
void TStartChildwinDlgByCloseNet::tmr1Timer() {
    if (!lblGuanggao)
        return;
    // With a strip of 1000 and the label at 900, 100 pixels are visible and a wider label is cut
    // to 100. After the mouse leaves it grows again by 3 pixels a tick.
    if (lblGuanggao->underMouse()) {
        // Held while hovered, cut at the strip's right edge.
        const int visible = pnlBanner->width() - lblGuanggao->x();
        if (lblGuanggao->width() > visible)
            lblGuanggao->resize(std::max(0, visible), lblGuanggao->height());
        return;
    }
    int left = lblGuanggao->x() - 3;
    int width = lblGuanggao->width();
    // The label has left the strip on the left and starts again at the right edge with no width.
    // In a strip of 1000 it gets x 1000 and width 3 in this tick, then 997 and 6, 994 and 9, so it
    // unrolls from the edge until min() stops it at its full width.
    if (left + width <= 0) {
        width = 0;
        left = pnlBanner->width();
    }
    if (width < FBannerFullWidth)
        width = std::min(FBannerFullWidth, width + 3);
    lblGuanggao->setGeometry(left, lblGuanggao->y(), width, lblGuanggao->height());
}

// Picks one line of the tips file. A missing client system or an unreadable file leaves the box
// empty without a message.
void TStartChildwinDlgByCloseNet::showTip() {
    const TClientSystem* system = ClientSystem();
    if (!system)
        return;
    QFile file(system->GetProgramDir() + QStringLiteral("/小贴士.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    // Tips files come in UTF-8 or in the code page of older installations.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // UTF-8 is tried first because its decoder reports bytes that do not fit, which is what
    // triggers the second attempt. In text::fromCp936 the name before :: is looked up as a
    // namespace, so the local variable text does not get in the way.
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = text::fromCp936(bytes);
    // Handles both line endings: the split is at the line feed and a carriage return left at the
    // end of a line is cut off.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    // A final line break yields an empty last entry that is no tip: "A", "B" and a closing break
    // split into three entries, of which two remain. An empty file ends with 0 lines, and
    // TipLineIndex then returns -1.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const int index = TipLineIndex(static_cast<int>(lines.size()), FRandom);
    if (index >= 0)
        memTips->setPlainText(lines.at(index));
}

// The timer keeps running, so this method decides whether a tick does anything. It stops asking
// after an announcement and while an earlier request is unanswered.
void TStartChildwinDlgByCloseNet::tmrCheckVerTimer() {
    TClientSystem* system = ClientSystem();
    if (!system || system->FCloseNet || system->FGroupInfoFetched || FAnnouncer.Announced() || FVersionRunning)
        return;
    // Cleared first thing in the reply handler, also after a failure, so the next tick can try
    // again.
    FVersionRunning = true;
    const QStringList fields = {rtl::Format(QStringLiteral("gid=%d"), {system->FSoftBackAdminId}),
                                rtl::Format(QStringLiteral("appv_id=%d"), {1}),
                                rtl::Format(QStringLiteral("appv_ind=%s"), {system->FAppVInd})};
    post(webAddress() + QStringLiteral("/quantiva/exe/exe_getappver2.php"), fields, true, 1,
         [this](bool ok, const QByteArray& reply) {
             FVersionRunning = false;
             // Fetched again rather than captured, because the reply comes later and the pointer
             // must be valid at that time.
             TClientSystem* system = ClientSystem();
             if (!ok || !system)
                 return;
             const TVersionReply v = ParseVersionReply(reply);
             // ShouldAnnounce also records the announcement, so it is called once per usable reply
             // and nothing may return between it and the notice.
             if (!FAnnouncer.ShouldAnnounce(system->FUpgradeVer, v.Version))
                 return;
             // Stored before the notice is shown, so the offered version is already known when the
             // notice appears.
             system->FOfferedUpgradeVer = v.Version;
             if (ChildwinHooks().ShowNotice)
                 ChildwinHooks().ShowNotice(1, v.Announcement);
         });
}

// Sets the hooks and creates no window itself. The page is made when CreateStartPage runs, and
// without a main window none is made.
void InstallStartPage() {
    ProgramHooks().CreateStartPage = [] {
        TMainDlg* main = MainDlg();
        if (!main)
            return;
        auto* page = new TStartChildwinDlgByCloseNet;
        // Set before the page is added and filled, so StartPage() already answers while
        // InitAfterCreate runs.
        gStartPage = page;
        main->AddChildWindow(page);
        page->InitAfterCreate();
    };
    ProgramHooks().FinalizeStartPage = [] {
        if (gStartPage)
            gStartPage->FinalizeWindow();
    };
}

}  // namespace qv::app
