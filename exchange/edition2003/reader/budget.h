/*
 * Declares the owner of a whole project: the budget holds its fixed parts, books and fee lists
 * through unique pointers, while the plain pointers among its fields refer to objects owned
 * elsewhere. A caller loads a file and then reaches the contents through the public parts and the
 * index getters. Loading again replaces the books and fee lists, so pointers to them must not be
 * kept across a load.
 */
#pragma once
// The in-memory image of one project file of the 2003 edition: every object the file holds,
// loaded in a fixed order under the file's version gates, recalculated once after a
// successful load, and answering the project-level summary values and references.

#include "exchange/edition2003/reader/basic_list.h"
#include "exchange/edition2003/reader/brief.h"
#include "exchange/edition2003/reader/fee_list.h"
#include "exchange/edition2003/reader/field_control.h"
#include "exchange/edition2003/reader/land_area_list.h"
#include "exchange/edition2003/reader/object.h"
#include "exchange/edition2003/reader/rule.h"
#include "exchange/edition2003/reader/version.h"
#include "exchange/edition2003/reader/zhxs_list.h"

#include <QSet>
#include <functional>
#include <memory>
#include <vector>

namespace qv::edition2003 {

class TOrvikStorage;

class TOrvikBudget : public TOrvikFieldFactory {
public:
    TOrvikBudget();
    ~TOrvikBudget() override;

    // Events; the importer assigns none.
    std::function<void(TOrvikBudget*, TOrvikObject* parent, TOrvikObject* item, bool& allow)> OnBeforeAdd;
    // This handler and the ones below, apart from OnAzZhxsUpdate, are called only while
    // EventsEnabled is true.
    std::function<void(TOrvikBudget*, TOrvikObject* parent, TOrvikObject* item)> OnAfterAdd;
    std::function<void(TOrvikBudget*, TOrvikObject* item, bool& allow)> OnEditing;
    std::function<void(TOrvikBudget*, TOrvikObject* item)> OnUpdate;
    std::function<void(TOrvikBudget*)> OnRefresh;
    std::function<void(TOrvikBudget*)> OnFeeChanged;
    std::function<void(TOrvikBudget*, TOrvikObject* item, bool needBuildAll)> OnAzZhxsUpdate;

    // The registry first: it outlives every object registered with it.
    std::unique_ptr<TOrvikFieldControl> FieldControl;
    std::unique_ptr<TOrvikVersion> Version;
    std::unique_ptr<TOrvikRule> Rule;
    std::unique_ptr<TOrvikBrief> Brief;
    std::unique_ptr<TOrvikBasicList> BasicList;
    std::unique_ptr<TOrvikLandAreaList> LandAreaList;
    std::unique_ptr<TOrvikProjectStru> ProjectStru;
    std::unique_ptr<TOrvikAudioList> AudioList;
    std::unique_ptr<TOrvikZhxsList> ZhxsList;

    // The next free object id. A load resets it and then takes the file's value, so that books
    // created afterwards continue from there.
    qint32 NextId = 0;
    bool EventsEnabled = false;
    bool CalcEnabled = true;
    // Not owned. While set, it turns most summary values from project totals into values of this
    // one object, so it should be reset to null once that object is done with.
    TOrvikObject* CurrentObject = nullptr;
    // SummaryNames and SummaryHints run parallel. TaskNames and FeeListNames come from the file
    // header and drive the creation of books and fee lists during a load.
    QStringList ObjectNames, TaskNames, FeeListNames, SummaryNames, SummaryHints;
    // Not owned; it points to the first book, or is null when there is none.
    TOrvikTasks* FirstTask = nullptr;
    TOrvikOtherFeeList* FirstFeeList = nullptr;
    QString HeaderText1, HeaderText2, HeaderText3;
    QStringList HeaderList;
    QByteArray HeaderBlob;
    Extended HeaderValue1 = 0, HeaderValue2 = 0;
    // Used as it stands for files below version 38, which do not store the rate.
    Extended SafeRate = 0.00114L;

    bool LoadFromFile(const QString& path);
    // The same over a file's bytes (the loader reads the file whole, then this).
    bool LoadFromBytes(const QByteArray& fileBytes);

    int GetTaskCount() const { return int(tasks_.size()); }
    // None outside the count.
    TOrvikTasks* GetTask(int index) const {
        return index >= 0 && index < GetTaskCount() ? tasks_[size_t(index)].get() : nullptr;
    }
    int GetFeeListCount() const { return int(feeLists_.size()); }
    TOrvikOtherFeeList* GetFeeList(int index) const {
        return index >= 0 && index < GetFeeListCount() ? feeLists_[size_t(index)].get() : nullptr;
    }
    int AddTask(const QString& name);
    // Returns the new list's index, or -1 if the name is taken, so the result must be checked
    // before it is used.
    int AddFeeList(qint32 listKind, const QString& name);
    void ClearTasks();
    void ClearFeeLists();
    Extended GetSummaryValue(const QString& name) const;
    bool GetVariableValue(TOrvikFieldFactory* context, const QString& reference,
                          QString& value) override;
    quint8 GetProjectStyle() const;
    // Hands out the current value and then advances: with NextId at 5 the caller gets 5 and the
    // next one 6.
    qint32 NextObjectId() { return NextId++; }
    void DisableEvents() { EventsEnabled = false; }
    // Sets the flag outright and does not count nested calls; code that may run with events
    // already off has to save the old value and put it back, as the load does.
    void EnableEvents() { EventsEnabled = true; }
    void SetCurrentObject(TOrvikObject* object) { CurrentObject = object; }
    void BuildSummaryNames();
    void Recalculate(bool rebuildResources, bool billsOnly);
    void RecalcMeasureBook();
    void Notify(TOrvikFieldFactory* sender, int code, int extra) override;
    void AssignBillSuffixes(TOrvikObject* book);

    void DoBeforeAdd(TOrvikObject* parent, TOrvikObject* item, bool& allow);
    void DoAfterAdd(TOrvikObject* parent, TOrvikObject* item);
    void DoEditing(TOrvikObject* item, bool& allow);
    void DoUpdate(TOrvikObject* item);
    void DoRefresh();
    void DoFeeChanged();
    void DoAzZhxsUpdate(TOrvikObject* item, bool needBuildAll);

private:
    // Takes the version as an argument because the header is read before the Version member is
    // loaded.
    bool readHeader(const TOrvikStorage& storage, qint32 version);
    // Declared after the registry, so the books and fee lists are destroyed before it.
    std::vector<std::unique_ptr<TOrvikTasks>> tasks_;
    std::vector<std::unique_ptr<TOrvikOtherFeeList>> feeLists_;
};

}  // namespace qv::edition2003
