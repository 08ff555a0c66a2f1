#include "app/frame/action_list.h"

#include "app/system/client_system.h"

#include <QAction>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

namespace qv::app {

struct TActionList::TItem {
    QAction* Action = nullptr;  // owned by the list as its Qt parent
    QString Category;
    int Tag = 0;
    TExecuteHandler OnExecute;
    TUpdateHandler OnUpdate;
};

namespace {
// The text Qt shows as tool tip while none is set: the caption without mnemonics and
// without a trailing ellipsis.
QString strippedCaption(QString s) {
    s.remove(QStringLiteral("..."));
    for (qsizetype i = 0; i < s.size(); ++i)
        if (s.at(i) == QLatin1Char('&'))
            s.remove(i, 1);  // "&&" keeps one "&"
    return s.trimmed();
}
// One timer runs the update pass of every list that asked for it, while the event loop is
// otherwise idle; the lists of the main window and of each document window share it.
struct TIdleUpdater {
    QTimer* Timer = nullptr;
    QList<TActionList*> Lists;
};

TIdleUpdater& idleUpdater() {
    static TIdleUpdater updater;
    return updater;
}

// The key of a name: its case folding. Names are mostly ASCII, whose folding is the lower
// case of A-Z; the full folding runs only for a name with other characters.
QString foldedKey(const QString& AName) {
    const qsizetype n = AName.size();
    const QChar* in = AName.constData();
    QString key(n, Qt::Uninitialized);
    QChar* out = key.data();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i].unicode();
        if (c >= 0x80)
            return AName.toCaseFolded();
        out[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c);
    }
    return key;
}

}  // namespace

TActionList::TActionList(QObject* parent) : QObject(parent) {}

TActionList::~TActionList() { SetAutoUpdate(false); }

QAction* TActionList::Add(const QString& name, const QString& caption, const QString& category,
                          const QKeySequence& shortcut, const QString& hint) {
    if (name.isEmpty() || find(name))
        throw std::invalid_argument("action name empty or already listed: " + name.toStdString());
    auto item = std::make_unique<TItem>();
    item->Action = new QAction(caption, this);
    item->Action->setObjectName(name);
    item->Action->setShortcut(shortcut);
    item->Category = category;
    TItem* raw = item.get();
    if (FOpenPlace >= 0) {
        // Into the open place: it and every place kept after it move on by one.
        FItems.insert(FItems.begin() + static_cast<std::ptrdiff_t>(FPlaces[size_t(FOpenPlace)]), std::move(item));
        for (size_t p = size_t(FOpenPlace); p < FPlaces.size(); ++p)
            ++FPlaces[p];
    } else {
        FItems.push_back(std::move(item));
    }
    if (!FByNameStale)
        FByName.insert(foldedKey(name), raw);
    connect(raw->Action, &QObject::objectNameChanged, this, [this] { FByNameStale = true; });
    SetHint(raw->Action, hint);
    connect(raw->Action, &QAction::triggered, this, [this, raw] { run(*raw); });
    return raw->Action;
}

int TActionList::ReservePlace() {
    FPlaces.push_back(FItems.size());
    return static_cast<int>(FPlaces.size()) - 1;
}

int TActionList::OpenPlace(int APlace) {
    const int was = FOpenPlace;
    FOpenPlace = APlace >= 0 && size_t(APlace) < FPlaces.size() ? APlace : -1;
    return was;
}

TActionList::TItem* TActionList::find(const QAction* action) const {
    for (const auto& i : FItems)
        if (i->Action == action)
            return i.get();
    return nullptr;
}

TActionList::TItem* TActionList::find(const QString& name) const {
    if (FByNameStale) {
        FByName.clear();
        // The first of equal names wins, as a walk in order would find it.
        for (const auto& i : FItems)
            if (const QString key = foldedKey(i->Action->objectName()); !FByName.contains(key))
                FByName.insert(key, i.get());
        FByNameStale = false;
    }
    return FByName.value(foldedKey(name), nullptr);
}

QAction* TActionList::Action(const QString& name) const {
    TItem* i = find(name);
    return i ? i->Action : nullptr;
}

QList<QAction*> TActionList::Actions() const {
    QList<QAction*> out;
    out.reserve(static_cast<qsizetype>(FItems.size()));
    for (const auto& i : FItems)
        out.append(i->Action);
    return out;
}

QString TActionList::Category(const QAction* action) const {
    TItem* i = find(action);
    return i ? i->Category : QString();
}

int TActionList::Tag(const QAction* action) const {
    TItem* i = find(action);
    return i ? i->Tag : 0;
}

void TActionList::SetTag(QAction* action, int tag) {
    if (TItem* i = find(action))
        i->Tag = tag;
}

QString TActionList::Hint(const QAction* action) const {
    if (!action)
        return {};
    const QString tip = action->toolTip();
    return tip == action->text() || tip == strippedCaption(action->text()) ? QString() : tip;
}

void TActionList::SetHint(QAction* action, const QString& hint) {
    if (!action)
        return;
    action->setToolTip(hint);
    action->setStatusTip(hint);
}

bool TActionList::IsUserEditable(const QAction* action) const {
    TItem* i = find(action);
    return i && i->Tag != -1 && !i->Category.startsWith(QLatin1String("--"));
}

QStringList TActionList::UserCategories() const {
    QStringList out;
    for (const auto& i : FItems) {
        if (i->Category.isEmpty() || i->Category.startsWith(QLatin1String("--")))
            continue;
        if (!out.contains(i->Category))
            out.append(i->Category);
    }
    std::stable_sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return out;
}

void TActionList::SetExecute(const QString& name, TExecuteHandler handler) {
    if (TItem* i = find(name))
        i->OnExecute = std::move(handler);
}

void TActionList::SetUpdate(const QString& name, TUpdateHandler handler) {
    if (TItem* i = find(name))
        i->OnUpdate = std::move(handler);
}

bool TActionList::Execute(const QString& name) {
    TItem* i = find(name);
    if (!i || !i->Action->isEnabled())
        return false;
    i->Action->trigger();
    return true;
}

void TActionList::run(TItem& item) {
    QAction* a = item.Action;
    if (FExecuteHook && FExecuteHook(a))
        return;
    if (item.OnExecute)
        item.OnExecute(a);
    emit Executed(a);
}

void TActionList::UpdateActions() {
    // A handler may add actions to the list; walk by index so that growth is safe.
    for (size_t k = 0; k < FItems.size(); ++k)
        if (FItems[k]->OnUpdate)
            FItems[k]->OnUpdate(FItems[k]->Action);
}

void TActionList::SetAutoUpdate(bool on, int intervalMs) {
    TIdleUpdater& u = idleUpdater();
    if (!on) {
        u.Lists.removeAll(this);
        if (u.Lists.isEmpty() && u.Timer) {
            delete u.Timer;
            u.Timer = nullptr;
        }
        return;
    }
    if (!u.Lists.contains(this))
        u.Lists.append(this);
    if (!u.Timer) {
        u.Timer = new QTimer;
        QObject::connect(u.Timer, &QTimer::timeout, [] {
            // A pass may close a window and free its list: walk a copy, skip the gone.
            const QList<TActionList*> lists = idleUpdater().Lists;
            for (TActionList* list : lists)
                if (idleUpdater().Lists.contains(list))
                    list->UpdateActions();
        });
    }
    u.Timer->start(std::max(0, intervalMs));
}

bool TActionList::AutoUpdate() const {
    const TIdleUpdater& u = idleUpdater();
    return u.Timer && u.Timer->isActive() && u.Lists.contains(const_cast<TActionList*>(this));
}

void TActionList::LoadHotkeys(const TClientSystem& system, int windowKind) {
    system.LoadHotkeys(windowKind, Actions());
}

void TActionList::SaveHotkeys(const TClientSystem& system, int windowKind) const {
    system.SaveHotkeys(windowKind, Actions());
}

}  // namespace qv::app
