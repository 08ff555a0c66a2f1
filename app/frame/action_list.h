#pragma once
// One list of named commands of a window. Menus, toolbars, hotkey.xml, the shortcut dialog
// and plug-ins reach a command only through its name; the list owns the QActions.
// Execute is the action's triggered signal; Update is a per-action function that one timer
// runs for every action of the list while the program is idle.

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAction;

namespace qv::app {

class TClientSystem;

class TActionList : public QObject {
    Q_OBJECT
public:
    using TExecuteHandler = std::function<void(QAction*)>;
    using TUpdateHandler = std::function<void(QAction*)>;
    // Asked before an action's own handler runs; true when it took the command over (the
    // plug-in runner answers for plug-ins that claim an action by name).
    using TExecuteHook = std::function<bool(QAction*)>;

    explicit TActionList(QObject* parent = nullptr);
    ~TActionList() override;

    // Adds an action; the name is its object name. A second action of a name already in the
    // list (compared without regard to case) is refused with std::invalid_argument.
    QAction* Add(const QString& name, const QString& caption, const QString& category,
                 const QKeySequence& shortcut = {}, const QString& hint = {});

    // The action of a name, compared without regard to case; null when there is none.
    QAction* Action(const QString& name) const;
    QAction* operator[](const QString& name) const { return Action(name); }
    // Every action in the order it was added.
    QList<QAction*> Actions() const;
    int Count() const { return static_cast<int>(FItems.size()); }

    // A place at the list's end kept for the commands a part made later adds: what is added
    // while the place is open goes there, before everything added after the place was kept,
    // and after what went into places kept before it. The list's order is then the one it had
    // had with the part made at once (menus, the shortcut dialog and the update pass follow it).
    int ReservePlace();
    // Adds go into APlace until another place is opened; -1 adds at the end again. Returns the
    // place open before.
    int OpenPlace(int APlace);

    QString Category(const QAction* action) const;
    int Tag(const QAction* action) const;
    void SetTag(QAction* action, int tag);
    QString Hint(const QAction* action) const;
    void SetHint(QAction* action, const QString& hint);
    // Offered by the shortcut dialog: a tag other than -1 and a category not beginning "--".
    bool IsUserEditable(const QAction* action) const;
    // The categories of the offered actions, without repeats, sorted without regard to case.
    QStringList UserCategories() const;

    void SetExecute(const QString& name, TExecuteHandler handler);
    void SetUpdate(const QString& name, TUpdateHandler handler);
    void SetExecuteHook(TExecuteHook hook) { FExecuteHook = std::move(hook); }
    // Triggers an enabled action as a click would; false when the name is unknown or the
    // action is disabled.
    bool Execute(const QString& name);

    // One pass of every update function, in list order.
    void UpdateActions();
    // Enters the list into (or takes it out of) the one idle timer that runs the update
    // passes of the program's lists.
    void SetAutoUpdate(bool on, int intervalMs = 200);
    bool AutoUpdate() const;

    // The shortcut table of hotkey.xml for one window kind (THotkeyWindowKind).
    void LoadHotkeys(const TClientSystem& system, int windowKind);
    void SaveHotkeys(const TClientSystem& system, int windowKind) const;  // raises

signals:
    // After an action's own handler ran (not when the hook took the command over).
    void Executed(QAction* action);

private:
    struct TItem;
    TItem* find(const QAction* action) const;
    TItem* find(const QString& name) const;
    void run(TItem& item);

    std::vector<std::unique_ptr<TItem>> FItems;
    // Where each kept place's next action goes in FItems; places kept later never lie before
    // earlier ones.
    std::vector<size_t> FPlaces;
    int FOpenPlace = -1;
    // The first item of each case-folded name: a window adds and looks up hundreds of names
    // while it is built. Made again after an action was renamed.
    mutable QHash<QString, TItem*> FByName;
    mutable bool FByNameStale = false;
    TExecuteHook FExecuteHook;
};

}  // namespace qv::app
