/*
 * Builds a budget with its fixed parts and one starting book, replaces the contents from a project
 * file, and computes project-level values by name. Loading runs in stages: version, header with
 * the names of books and fee lists, fixed parts, then the named books and lists, and at the end
 * suffixes and recalculation if nothing failed. The registry in FieldControl is refilled on the
 * way, and the rule decides which summary names exist. Event handlers are held back through
 * EventsEnabled while a load is under way.
 */
#include "exchange/edition2003/reader/budget.h"

#include "exchange/edition2003/reader/constants_table.h"
#include "exchange/edition2003/reader/storage_file.h"

#include "platform/archive/lh5_stream.h"

#include <QFile>

namespace qv::edition2003 {
namespace {

// Pairs of name and hint; an empty hint means the name has none. These names go into the summary
// list but not into ObjectNames, unlike those of the next table.
const char* const kTableA[][2] = {
    {"清单项目费", "分部分项工程量清单合价"}, {"清单项目人工费", ""}, {"清单项目材料费", ""},
    {"清单项目机械费", ""}, {"清单项目主材费", ""}, {"清单项目设备费", ""},
    {"清单项目管理费", ""}, {"清单项目利润", ""}, {"清单项目风险费", ""},
    {"措施项目费", "措施项目清单合价"}, {"其他项目费", "其他项目清单合价"},
    {"零星项目费", "零星工作项目合计"}, {"技术措施费", "技术措施清单合价"},
    {"技术措施人工费", ""}, {"技术措施材料费", ""}, {"技术措施机械费", ""},
    {"技术措施主材费", ""}, {"技术措施设备费", ""}, {"技术措施管理费", ""},
    {"技术措施利润", ""}, {"技术措施风险费", ""}};

const char* const kTableC[][2] = {
    {"工日数", "当前分部分项工程或子目的工日数"}, {"合价(综合)", "综合单价计算结果"},
    {"人工费(综合)", ""}, {"材料费(综合)", ""}, {"机械费(综合)", ""}, {"主材费(综合)", ""},
    {"设备费(综合)", ""}, {"管理费", ""}, {"利润", ""}, {"风险费", ""},
    {"合价", "市场价计算结果"}, {"人工费", ""}, {"材料费", ""}, {"机械费", ""}, {"主材费", ""},
    {"设备费", ""}, {"定额价合价", "定额价计算结果"}, {"定额价人工费", ""}, {"定额价材料费", ""},
    {"定额价机械费", ""}, {"定额价主材费", ""}, {"定额价设备费", ""}, {"单列费用", ""}};

// The hints for this table are found by index in tableEHint, so a name inserted or moved here
// shifts them. Index 7, for example, is 定额价合价(直) and takes the hint for case 7.
const char* const kTableE[] = {
    "工日数", "合价(直)", "人工费(直)", "材料费(直)", "机械费(直)", "主材费(直)", "设备费(直)",
    "定额价合价(直)", "定额价人工费(直)", "定额价材料费(直)", "定额价机械费(直)",
    "定额价主材费(直)", "定额价设备费(直)", "合价(技措)", "人工费(技措)", "材料费(技措)",
    "机械费(技措)", "主材费(技措)", "设备费(技措)", "定额价合价(技措)", "定额价人工费(技措)",
    "定额价材料费(技措)", "定额价机械费(技措)", "定额价主材费(技措)", "定额价设备费(技措)",
    "合价", "人工费", "材料费", "机械费", "主材费", "设备费", "定额价合价", "定额价人工费",
    "定额价材料费", "定额价机械费", "定额价主材费", "定额价设备费", "合价(综合)",
    "人工费(综合)", "材料费(综合)", "机械费(综合)", "主材费(综合)", "设备费(综合)", "管理费",
    "利润", "风险费", "单列费用", "材料价差", "建筑面积", "建安工程费", "人工价外差",
    "人工价内差", "土建.人工价外差", "土建.人工价内差", "安装.人工价外差", "安装.人工价内差"};

QString tableEHint(int i) {
    switch (i) {
        case 0: return QStringLiteral("工日数");
        case 1: return QStringLiteral("直接工程费部分市场价计算结果");
        case 7: return QStringLiteral("直接工程费部分定额价计算结果");
        case 13: return QStringLiteral("技术措施费部分市场价计算结果");
        case 19: return QStringLiteral("技术措施费部分定额价计算结果");
        case 25: return QStringLiteral("直接工程费和技术措施费市场价合计");
        case 31: return QStringLiteral("直接工程费和技术措施费定额价合计");
        case 37: return QStringLiteral("综合单价计算结果");
        case 46: return QStringLiteral("其他费用元素");
        case 50: return QStringLiteral("人工价外差=市场价-调整预算价");
        case 51: return QStringLiteral("人工价内差=调整预算价-预算价");
        default: return {};
    }
}

}  // namespace

// The registry is created before the parts that are registered with it, and the rule before
// BuildSummaryNames, which reads it. Events stay off until the starting book is in place.
TOrvikBudget::TOrvikBudget() : TOrvikFieldFactory(nullptr) {
    fFactoryName = QStringLiteral("工程汇总");
    fFactoryType = 7;
    CalcEnabled = true;
    EventsEnabled = false;
    FieldControl = std::make_unique<TOrvikFieldControl>(this);
    Version = std::make_unique<TOrvikVersion>(this);
    Rule = std::make_unique<TOrvikRule>(this);
    Brief = std::make_unique<TOrvikBrief>(this);
    BasicList = std::make_unique<TOrvikBasicList>(this);
    LandAreaList = std::make_unique<TOrvikLandAreaList>(this, QStringLiteral("超高设置"), 5);
    ProjectStru = std::make_unique<TOrvikProjectStru>(this, QStringLiteral("项目结构"), 5);
    AudioList = std::make_unique<TOrvikAudioList>(this, QStringLiteral("送审清单"), 5);
    ZhxsList = std::make_unique<TOrvikZhxsList>(this);
    BuildSummaryNames();
    FieldControl->RegisterObject(this);
    FieldControl->RegisterObject(Brief.get());
    FieldControl->RegisterObject(BasicList.get());
    AddTask(QStringLiteral("预算书"));
    FirstTask = GetTask(0);
    Rule->FieldControl = FieldControl.get();
    EventsEnabled = true;
}

TOrvikBudget::~TOrvikBudget() {
    ClearTasks();
    ClearFeeLists();
    // The members unregister themselves as they go, the registry (declared first) last; the
    // budget's own link goes now, before its registry.
    FieldControl->UnregisterObject(this);
    // This is the base class's own pointer, which the budget's member of the same name hides. The
    // base destructor runs after the members are destroyed, when the registry no longer exists.
    TOrvikFieldFactory::FieldControl = nullptr;
}

// Appends a book that already holds one division with one item below it, and returns its index.
// FirstTask is left alone, so a caller that adds the first book has to set it. The id comes from
// NextId, which a load must therefore have read from the header beforehand.
int TOrvikBudget::AddTask(const QString& name) {
    auto task = std::make_unique<TOrvikTasks>(this);
    task->fFactoryName = name;
    task->Data->fName = name;
    task->Id = NextObjectId();
    task->Data->fattrib = 0;
    task->CreateFeeTable();
    TOrvikTasks* book = task.get();
    tasks_.push_back(std::move(task));
    auto division = std::make_unique<TOrvikJob>();
    division->Data->fattrib = 2;
    division->Data->fName = QStringLiteral("新建分部");
    // The raw pointer is taken first because the move below hands the division over to the book.
    TOrvikObject* d = division.get();
    book->AddChild(std::move(division));
    d->View->SetAmountExpression(QStringLiteral("1"));
    auto item = std::make_unique<TOrvikJob>();
    item->Data->fattrib = 3;
    d->AddChild(std::move(item));
    FieldControl->RegisterObject(book);
    return GetTaskCount() - 1;
}

// Fee list names are unique: a name already in use gives -1 and adds nothing. FirstFeeList is not
// updated here.
int TOrvikBudget::AddFeeList(qint32 listKind, const QString& name) {
    for (const auto& list : feeLists_)
        if (list->fFactoryName == name) return -1;
    auto list = std::make_unique<TOrvikOtherFeeList>(this, name, listKind);
    FieldControl->RegisterObject(list.get());
    feeLists_.push_back(std::move(list));
    return GetFeeListCount() - 1;
}

void TOrvikBudget::ClearTasks() {
    // Reset before the books are freed, so that the pointer does not outlive its target.
    FirstTask = nullptr;
    tasks_.clear();
}

void TOrvikBudget::ClearFeeLists() {
    FirstFeeList = nullptr;
    feeLists_.clear();
}

quint8 TOrvikBudget::GetProjectStyle() const {
    // The first book's own style counts only when there are several books; with one or none the
    // rule decides.
    if (GetTaskCount() > 1 && FirstTask) return FirstTask->ProjectStyle;
    return Rule->fProjectStyle;
}

// Has to run again whenever the rule changes, as the load does once the rule has been read.
// SummaryNames and SummaryHints are filled in step, so one index serves both.
void TOrvikBudget::BuildSummaryNames() {
    SummaryNames.clear();
    SummaryHints.clear();
    ObjectNames.clear();
    // With another area style the lists stay empty, and GetVariableValue then finds no name at
    // all.
    if (Rule->fAreaStyle != 1) return;
    if (Rule->ffilestyle == 0 || Rule->ffilestyle == 2) {
        for (const auto& e : kTableA) {
            SummaryNames << QString::fromUtf8(e[0]);
            SummaryHints << QString::fromUtf8(e[1]);
        }
        for (const auto& e : kTableC) {
            SummaryNames << QString::fromUtf8(e[0]);
            SummaryHints << QString::fromUtf8(e[1]);
            ObjectNames << QString::fromUtf8(e[0]);
        }
    } else {
        int i = 0;
        for (const char* n : kTableE) {
            SummaryNames << QString::fromUtf8(n);
            ObjectNames << QString::fromUtf8(n);
            SummaryHints << tableEHint(i++);
        }
    }
}

// The names handled first have sources of their own and ignore CurrentObject. The remaining names
// are taken from the current object if one is set, otherwise from the books.
Extended TOrvikBudget::GetSummaryValue(const QString& name) const {
    Extended x = 0;
    if (name == QStringLiteral("措施项目费")) {
        // The first book of type 10 supplies the value; without such a book it is 0.
        for (const auto& task : tasks_)
            if (task->fFactoryType == 10) return task->View->GetValueByName(name);
        return 0;
    }
    if (name == QStringLiteral("其他项目费") || name == QStringLiteral("零星项目费")) {
        // The two names differ only in the style of fee list they add up: 3 for 其他项目费, 4 for
        // 零星项目费.
        const int kind = name == QStringLiteral("其他项目费") ? 3 : 4;
        for (const auto& list : feeLists_)
            if (list->ffeestyle == kind) x += list->GetItemsTotal();
        return x;
    }
    // None of the name tables above holds this name, so it is reached by calling this method and
    // not through GetVariableValue.
    if (name == QStringLiteral("总造价")) {
        for (const auto& list : feeLists_)
            if (list->ffeestyle == 1) x += list->GetTotal();
        return x;
    }
    if (name == QStringLiteral("建筑面积")) {
        for (int i = 0; i < Brief->GetItemCount(); ++i) {
            auto* table = dynamic_cast<TBriefValues*>(Brief->GetItem(i));
            if (!table || table->fBriefType != 1) continue;
            for (int k = 0; k < table->GetCount(); ++k) {
                // A partial match is enough, so a row named 总建筑面积 counts too. Within a table the
                // first such row is used, and a text that is not a number gives 0.
                if (!table->GetValue(k)->Name.contains(QStringLiteral("建筑面积"))) continue;
                Extended v = 0;
                x = TextToExtended(table->GetValue(k)->Value, v) ? v : 0;
                break;
            }
        }
        return x;
    }
    if (name == QStringLiteral("建安工程费")) {
        for (const auto& list : feeLists_) {
            if (list->ffeestyle != 1) continue;
            // With a single book the fee list of style 1 stands for the whole project. Otherwise
            // only lists with a non-empty fExtraText are added up.
            if (GetTaskCount() == 1)
                x = list->GetTotal();
            else if (!list->fExtraText.isEmpty())
                x += list->GetTotal();
        }
        return x;
    }
    // The object's value for the name is multiplied by its quantity and then rounded to the bill
    // total digits: 12.5 with a quantity of 3 is 37.5 before rounding.
    if (CurrentObject)
        return RoundDigits(Rule->Precision.BillTotalDigits,
                           CurrentObject->View->GetValueByName(name) *
                               CurrentObject->View->GetCollectAmount());
    // Names without 技术措施 are summed over the books of type 4, which are not rounded here.
    if (!name.contains(QStringLiteral("技术措施"))) {
        for (const auto& task : tasks_)
            if (task->fFactoryType == 4) x += task->View->GetValueByName(name);
        return x;
    }
    // Names with 技术措施 come from a book of type 10, from its first direct child with directory id
    // 202. If there is no such child the result stays 0.
    for (const auto& task : tasks_) {
        if (task->fFactoryType != 10) continue;
        for (int i = 0; i < task->GetChildCount(); ++i) {
            if (task->GetChild(i)->Data->fDirectoryId == QLatin1String("202")) {
                x = task->GetChild(i)->View->GetValueByName(name);
                break;
            }
        }
    }
    return x;
}

bool TOrvikBudget::GetVariableValue(TOrvikFieldFactory*, const QString& reference,
                                    QString& value) {
    const QString name = StripBrackets(reference);
    for (const QString& n : SummaryNames) {
        // Case is ignored in the comparison, but the listed spelling is passed on, because
        // GetSummaryValue compares names exactly.
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            value = FloatText(GetSummaryValue(n));
            return true;
        }
    }
    return false;
}

// These codes are passed on as a fee change; other codes have no effect here.
void TOrvikBudget::Notify(TOrvikFieldFactory*, int code, int) {
    if (code == 400 || code == 402 || code == 404 || code == 405 || code == 406) DoFeeChanged();
}

void TOrvikBudget::DoBeforeAdd(TOrvikObject* parent, TOrvikObject* item, bool& allow) {
    // Unlike the handlers below, this one is called even while EventsEnabled is false. Without a
    // handler, allow keeps the caller's value.
    if (OnBeforeAdd) OnBeforeAdd(this, parent, item, allow);
}
void TOrvikBudget::DoAfterAdd(TOrvikObject* parent, TOrvikObject* item) {
    if (OnAfterAdd && EventsEnabled) OnAfterAdd(this, parent, item);
}
void TOrvikBudget::DoEditing(TOrvikObject* item, bool& allow) {
    if (OnEditing && EventsEnabled) OnEditing(this, item, allow);
}
void TOrvikBudget::DoUpdate(TOrvikObject* item) {
    if (OnUpdate && EventsEnabled) OnUpdate(this, item);
}
void TOrvikBudget::DoRefresh() {
    if (OnRefresh && EventsEnabled) OnRefresh(this);
}
void TOrvikBudget::DoFeeChanged() {
    if (OnFeeChanged && EventsEnabled) OnFeeChanged(this);
}
void TOrvikBudget::DoAzZhxsUpdate(TOrvikObject* item, bool needBuildAll) {
    // Depends on CalcEnabled and not on EventsEnabled, so switching events off does not silence
    // it.
    if (OnAzZhxsUpdate && CalcEnabled) OnAzZhxsUpdate(this, item, needBuildAll);
}

void TOrvikBudget::AssignBillSuffixes(TOrvikObject* book) {
    // Bills without a suffix get one at a time in tree order, from the codes the other bills
    // of the book hold so far (no bill asks another back); the codes are kept counted so
    // that a book of many bills is numbered in one pass.
    auto codeOf = [](const TOrvikObject* o) {
        return (o->Data->fCustomCode.isEmpty() ? o->Data->fCode : o->Data->fCustomCode) +
               o->Data->fsuffix;
    };
    // Counts are needed because several bills may hold the same code, and a code becomes free only
    // when its last holder gives it up. Two bills A without suffix and one A with 001 start as A:
    // 2, A001: 1; the first then gets 002 and the second 003.
    QHash<QString, QHash<QString, int>> codes;  // data code -> codes held -> count
    for (const TOrvikObject* o = book->FirstChild(); o; o = o->GetNext())
        if (o->GetKind() == 36) ++codes[o->Data->fCode][codeOf(o)];
    for (TOrvikObject* o = book->FirstChild(); o; o = o->GetNext()) {
        // Bills that already have a suffix, or whose fFlag1 is 2, keep what they have, yet their
        // codes were counted above and stay taken.
        if (o->GetKind() != 36 || !o->Data->fsuffix.isEmpty() || o->Data->fFlag1 == 2) continue;
        QHash<QString, int>& held = codes[o->Data->fCode];
        const QString own = codeOf(o);
        // The bill's own code is withdrawn before the search. An entry that falls to zero is
        // removed because the search tests for presence, not for a count.
        if (--held[own] <= 0) held.remove(own);
        for (int n = 1;; ++n) {
            // Padding sets a minimum of three digits and cuts nothing off: 7 becomes 007, 1000
            // stays 1000.
            const QString suffix = QString::number(n).rightJustified(3, QLatin1Char('0'));
            if (!held.contains(o->Data->fCode + suffix)) {
                o->Data->fsuffix = suffix;
                break;
            }
        }
        ++held[codeOf(o)];
    }
}

// The stream has no field tags, so values that are no longer kept must still be read to reach the
// next one. A version 10 file, for example, has an integer, NextId, a text, five numbers, the two
// name lists, then an old list and a byte block, and ends there.
bool TOrvikBudget::readHeader(const TOrvikStorage& storage, qint32 v) {
    const auto stream = storage.Stream(QStringLiteral("预算文件"));
    if (!stream) return false;
    try {
        TOrvikReader r(*stream);
        if (v <= 20) r.ReadInteger();
        NextId = r.ReadInteger();
        if (v > 3 && v < 16) r.ReadString();
        if (v < 16)
            for (int i = 0; i < 4; ++i) r.ReadExtended();
        if (v > 3 && v < 16) r.ReadExtended();
        TaskNames.clear();
        qint32 n = r.ReadCount();
        for (qint32 i = 0; i < n; ++i) TaskNames << r.ReadString();
        FeeListNames.clear();
        n = r.ReadCount();
        for (qint32 i = 0; i < n; ++i) FeeListNames << r.ReadString();
        if (v < 12) {
            n = r.ReadCount();
            for (qint32 i = 0; i < n; ++i) r.ReadString();
            r.ReadSizedBytes();
        }
        if (v > 24) HeaderText1 = r.ReadString();
        // The third text comes before the second in the stream; swapping these reads would swap
        // the contents.
        if (v > 27) {
            HeaderText3 = r.ReadString();
            HeaderText2 = r.ReadString();
            n = r.ReadCount();
            for (qint32 i = 0; i < n; ++i) HeaderList << r.ReadString();
        }
        if (v >= 30) HeaderBlob = r.ReadSizedBytes();
        if (v > 33) {
            HeaderValue1 = r.ReadExtended();
            HeaderValue2 = r.ReadExtended();
        }
        // Older files leave SafeRate at the value it had before.
        if (v >= 38) SafeRate = r.ReadExtended();
        return true;
    } catch (const EOrvikReadError&) {
        return false;
    }
}

// A file that cannot be opened or is too large still empties the books and fee lists, so the
// previous project's books are not mistaken for the new one's.
bool TOrvikBudget::LoadFromFile(const QString& path) {
    QFile f(path);
    // The packed file is bounded by what it may unpack to.
    if (!f.open(QIODevice::ReadOnly) || f.size() > archive::kMaxLh5UnpackedSize) {
        ClearTasks();
        ClearFeeLists();
        return false;
    }
    return LoadFromBytes(f.readAll());
}

// Returns true only if every required part was read. After a failure the parts that did load stay
// in the budget, but suffixes, distribution and recalculation are left out.
bool TOrvikBudget::LoadFromBytes(const QByteArray& fileBytes) {
    const bool events = EventsEnabled;
    TOrvikZhxsList older;
    // Distribution stays off while the data is incomplete and is set from the rule after a
    // successful load.
    LandAreaList->DistributionOn = false;
    DisableEvents();
    NextId = 0;
    // Cleared before the books, because it may point into one of them.
    CurrentObject = nullptr;
    ClearTasks();
    ClearFeeLists();
    TaskNames.clear();
    FeeListNames.clear();

    bool result = false;
    const std::unique_ptr<TOrvikStorage> storage = TOrvikStorage::FromFileBytes(fileBytes);
    if (storage) {
        // The version record gates the header stream, which is read first.
        TOrvikVersion probe;
        const bool versionOk = probe.LoadFromStorageFile(*storage, false, false);
        // Without a readable version the header is still tried, as version 41, though the result
        // is then false. The call stands left of the && so that it runs in either case; the loads
        // below are written the same way, so one failure does not stop the next part.
        result = readHeader(*storage, versionOk ? probe.fVersion : 41) && versionOk;
        for (TOrvikFieldFactory* o : std::initializer_list<TOrvikFieldFactory*>{
                 Version.get(), Brief.get(), Rule.get(), BasicList.get(), LandAreaList.get(),
                 ProjectStru.get()})
            result = o->LoadFromStorageFile(*storage, false, false) && result;
        const qint32 v = Version->fVersion;
        if (v >= 23) result = AudioList->LoadFromStorageFile(*storage, false, false) && result;
        if (v > 26) result = ZhxsList->LoadFromStorageFile(*storage, false, false) && result;
        result = FieldControl->MathParser->LoadFromStorageFile(*storage, false, false) && result;

        // Drops the entries of the previous contents and registers the fixed objects again in the
        // constructor's order. Books and fee lists follow as they are added.
        FieldControl->ClearObjects();
        FieldControl->RegisterObject(this);
        FieldControl->RegisterObject(Brief.get());
        FieldControl->RegisterObject(BasicList.get());

        for (const QString& name : TaskNames) {
            const int index = AddTask(name);
            TOrvikTasks* book = GetTask(index);
            result = book->LoadFromStorageFile(*storage, false, false) && result;
            // Before version 27 the coefficients lie outside the budget's own list and are
            // imported book by book. Below version 9 every book reads the same shared record; from
            // 9 to 26 a book named B has its own, B.AZZHXS. A record that fails to load counts as
            // empty and does not fail the whole load.
            if (v < 27) {
                older.Clear();
                older.fFactoryName = v < 9 ? QStringLiteral("安装综合系数")
                                           : name + QStringLiteral(".AZZHXS");
                if (!older.LoadFromStorageFile(*storage, false, false)) older.Clear();
                ZhxsList->ImportOldList(older, book);
            }
        }
        // Null if the header named no books.
        FirstTask = GetTask(0);
        for (const QString& name : FeeListNames) {
            const int index = AddFeeList(5, name);
            // A name the file gives twice would load over another list: refused.
            if (index < 0) {
                result = false;
                continue;
            }
            result = GetFeeList(index)->LoadFromStorageFile(*storage, false, false) && result;
        }
        FirstFeeList = GetFeeList(0);
        // The names built in the constructor followed the default rule; the file's rule may call
        // for another table.
        BuildSummaryNames();
        if (v < 27) ZhxsList->AssignMeasureIds(this);
        // Suffixes and recalculation need all books and fee lists in place, so they wait until the
        // last one is loaded.
        if (result) {
            for (int t = 0; t < GetTaskCount(); ++t) AssignBillSuffixes(GetTask(t));
            LandAreaList->DistributionOn = Rule->SuperHighActive;
            Recalculate(false, false);
        }
    }
    EnableEvents();
    EventsEnabled = events;
    return result;
}

}  // namespace qv::edition2003
