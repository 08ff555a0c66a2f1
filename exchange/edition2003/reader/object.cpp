#include "exchange/edition2003/reader/object.h"

#include "exchange/edition2003/reader/budget.h"

#include <cmath>

namespace qv::edition2003 {
namespace {
// Object records nest in a book's stream; a hostile file could nest them without end.
constexpr int kMaxRecordDepth = 64;
}  // namespace

bool IsRationKind(int k) {
    return (k >= 11 && k <= 20) || (k >= 23 && k <= 26) || (k >= 38 && k <= 40);
}
bool IsOwnPriceRationKind(int k) {
    return (k >= 11 && k <= 15) || k == 19 || k == 20 || (k >= 23 && k <= 26) ||
           (k >= 38 && k <= 40);
}
bool IsResourceKind(int k) { return k >= 4 && k <= 10; }

TOrvikObject::TOrvikObject(TOrvikFieldFactory* owner)
    : TOrvikFieldFactory(owner),
      Data(std::make_unique<TOrvikData>(this)),
      View(std::make_unique<TOrvikView>(this)),
      budget_(dynamic_cast<TOrvikBudget*>(owner)) {
    fFactoryName = QStringLiteral("预算书");
    fFactoryType = 4;
}

TOrvikObject::~TOrvikObject() { ClearChildren(); }

TOrvikObject* TOrvikObject::GetNextSibling() const {
    return Parent ? Parent->GetChild(indexInParent_ + 1) : nullptr;
}

TOrvikObject* TOrvikObject::GetPrevSibling() const {
    return Parent ? Parent->GetChild(indexInParent_ - 1) : nullptr;
}

TOrvikObject* TOrvikObject::GetNext() const {
    if (HasChildren()) return FirstChild();
    for (const TOrvikObject* o = this; o; o = o->Parent)
        if (TOrvikObject* next = o->GetNextSibling()) return next;
    return nullptr;
}

TOrvikObject* TOrvikObject::GetPrev() const {
    TOrvikObject* prev = GetPrevSibling();
    if (!prev) return Parent;
    while (prev->HasChildren()) prev = prev->LastChild();
    return prev;
}

int TOrvikObject::GetLevel() const {
    int n = 0;
    for (const TOrvikObject* p = Parent; p; p = p->Parent) ++n;
    return n;
}

TOrvikObject* TOrvikObject::GetRoot() const {
    const TOrvikObject* o = this;
    while (o->Parent) o = o->Parent;
    return const_cast<TOrvikObject*>(o);
}

TOrvikBudget* TOrvikObject::GetBudget() const { return GetRoot()->budget_; }

int TOrvikObject::GetDivisionCount() const {
    int n = 0;
    for (const auto& c : children_)
        if (c->GetKind() == 2) ++n;
    return n;
}

TOrvikObject* TOrvikObject::GetDivision(int index) const {
    for (const auto& c : children_)
        if (c->GetKind() == 2 && index-- == 0) return c.get();
    return nullptr;
}

TOrvikObject* TOrvikObject::FindDivision() const {
    for (const TOrvikObject* o = this; o; o = o->Parent)
        if (o->GetKind() == 2) return const_cast<TOrvikObject*>(o);
    return nullptr;
}

TOrvikObject* TOrvikObject::FindByKey(const QString& key) const {
    const QString k = AnsiUpper(key);
    for (TOrvikObject* o = GetRoot()->FirstChild(); o; o = o->GetNext())
        if (AnsiUpper(o->Key) == k) return o;
    return nullptr;
}

QString TOrvikObject::GetColumnText(const QString& column) const {
    const QString c = AnsiLower(column);
    const TOrvikView& v = *View;
    auto num = [](Extended x) { return FloatText(x); };
    if (c == QStringLiteral("单价") || c == QLatin1String("i")) return num(v.GetValue(15));
    if (c == QStringLiteral("人工费") || c == QLatin1String("m")) return num(v.GetValue(16));
    if (c == QStringLiteral("材料费") || c == QLatin1String("o")) return num(v.GetValue(17));
    if (c == QStringLiteral("机械费") || c == QLatin1String("p")) return num(v.GetValue(18));
    if (c == QStringLiteral("管理费") || c == QLatin1String("q")) return num(v.GetValue(22));
    if (c == QStringLiteral("利润") || c == QLatin1String("r")) return num(v.GetValue(23));
    if (c == QStringLiteral("数量") || c == QLatin1String("h")) return num(v.GetAmount());
    if (c == QLatin1String("c")) return v.GetCodeText();
    if (c == QLatin1String("d")) return v.GetNameText();
    if (c == QLatin1String("e")) return v.GetUnitsText();
    if (c == QLatin1String("f")) return v.GetJobContent();
    if (c == QLatin1String("g")) return v.famountexpression;
    if (c == QLatin1String("j")) return num(v.GetCompositeTotal(0));
    if (c == QLatin1String("k")) return num(v.GetValue(21));
    if (c == QLatin1String("l")) return num(v.GetValue(20));
    if (c == QLatin1String("n")) return num(v.GetValue(19));
    if (c == QLatin1String("s")) return num(v.GetPrice());
    if (c == QLatin1String("t")) return num(v.GetValue(4));
    if (c == QLatin1String("u")) return num(v.GetValue(3));
    if (c == QLatin1String("v")) return num(v.GetValue(0));
    if (c == QLatin1String("x")) return num(v.GetValue(1));
    if (c == QLatin1String("y")) return num(v.GetValue(2));
    if (c == QLatin1String("w")) return num(v.Rgs);
    static const struct { const char* column; int total; } totals[] = {
        {"z", 1}, {"aa", 6}, {"ab", 5}, {"ac", 0}, {"ad", 4}, {"ae", 2}, {"af", 3}};
    for (const auto& t : totals)
        if (c == QLatin1String(t.column)) return num(v.GetTotal(t.total));
    if (c == QLatin1String("ag")) return num(LabourCoef);
    if (c == QLatin1String("ah")) return num(MaterialCoef);
    if (c == QLatin1String("ai")) return num(MachineCoef);
    if (c == QLatin1String("ak")) return num(ExtraValue);
    if (c == QLatin1String("am")) return num(v.GetValue(24));
    if (c == QLatin1String("al")) return Key;
    return {};
}

Extended TOrvikObject::GetCoefficient(int index) const {
    switch (index) {
        case 0: return AddQuantity;
        case 1: return LabourCoef;
        case 2: return MaterialCoef;
        case 3: return MachineCoef;
        case 4: return TotalCoef;
        default: return 0;
    }
}

void TOrvikObject::SetCoefficient(int index, Extended x) {
    if (index < 0 || index > 4) return;
    if (std::fabs(double(x - GetCoefficient(index))) < 1e-7) return;
    const Extended def = index == 0 ? 0 : 1;
    Extended stored = x;
    if (index == 0 && std::fabs(double(x)) < 1e-7) stored = 0;
    if (index > 0 && std::fabs(std::fabs(double(x)) - 1) < 1e-7) stored = 1;
    auto followState = [&]() {
        if (stored == def) {
            if (ChangeState != 2 && ChangeState != 4 && ChangeState != 6) ChangeState = 0;
        } else if (ChangeState == 0) {
            ChangeState = 1;
        }
    };
    if (GetKind() == 36) {
        followState();
        View->UpdateBook();
        return;
    }
    UnregisterResources();
    switch (index) {
        case 0: AddQuantity = stored; break;
        case 1: LabourCoef = stored; break;
        case 2: MaterialCoef = stored; break;
        case 3: MachineCoef = stored; break;
        default: TotalCoef = stored; break;
    }
    followState();
    RegisterResources();
    Recalculate();
    if (Parent) Parent->Recalculate();
    if (TOrvikBudget* budget = GetBudget()) budget->DoUpdate(this);
    if (Parent) RecalcUpward(this, Parent);
}

bool TOrvikObject::HasConversion() const {
    const int k = GetKind();
    if (k == 0 || k == 2 || k == 3) return false;
    if (AddQuantity != 0 || LabourCoef != 1 || MaterialCoef != 1 || MachineCoef != 1 ||
        TotalCoef != 1)
        return true;
    for (const auto& c : children_)
        if (c->HasConversion() || c->ChangeState != 0) return true;
    return false;
}

bool TOrvikObject::IsPriceChanged() const {
    const int k = GetKind();
    if (IsRationKind(k) || (k == 10 && UseComponents)) {
        for (const auto& c : children_)
            if (c->IsPriceChanged()) return true;
        if (IsRationKind(k)) return false;
    }
    if (!IsResourceKind(k)) return false;
    if (k == 10 && UseComponents) return false;
    if (k == 6 || k == 9) return View->GetPrice() > 0;
    return std::fabs(double(View->GetPrice() - Data->fprice)) >= 1e-7;
}

bool TOrvikObject::IsMarkedA() const {
    return IsRationKind(GetKind()) && GetIdentity().contains(QLatin1Char('A'));
}

bool TOrvikObject::IsPercentItem() const {
    const QString& id = GetIdentity();
    return IsResourceKind(GetKind()) && (id.contains(QLatin1Char('A')) ||
                                         id.contains(QLatin1Char('B')) ||
                                         id.contains(QLatin1Char('R')));
}

void TOrvikObject::renumberChildren(size_t from) {
    for (size_t i = from; i < children_.size(); ++i) children_[i]->indexInParent_ = int(i);
}

void TOrvikObject::numberSubtree(TOrvikBudget* budget) {
    if (Id == -1) Id = budget->NextObjectId();
    for (const auto& c : children_) c->numberSubtree(budget);
}

void TOrvikObject::InsertChild(int index, std::unique_ptr<TOrvikObject> child, TInsertMode mode) {
    TOrvikObject* c = child.get();
    c->Parent = this;
    if (TOrvikBudget* budget = GetBudget())
        if (c->Id == -1) c->numberSubtree(budget);
    size_t at = children_.size();
    if (mode == TInsertMode::imInsertBack && index >= 0 && index < GetChildCount() - 1)
        at = size_t(index + 1);
    else if (mode == TInsertMode::imInsertForward && index >= 0 && index <= GetChildCount())
        at = size_t(index);
    children_.insert(children_.begin() + qsizetype(at), std::move(child));
    renumberChildren(at);
}

void TOrvikObject::AddChild(std::unique_ptr<TOrvikObject> child) {
    bool allow = true;
    TOrvikBudget* budget = GetBudget();
    TOrvikObject* c = child.get();
    if (budget) budget->DoBeforeAdd(this, c, allow);
    if (!allow) return;
    InsertChild(-1, std::move(child), TInsertMode::imAdd);
    const int k = c->GetKind();
    if (k != 1 && k != 2 && k != 3) {
        c->RegisterResources();
        c->Recalculate();
        RecalcUpward(this, this);
    }
    if (budget) budget->DoAfterAdd(this, c);
}

void TOrvikObject::ClearChildren() {
    while (!children_.empty()) children_.pop_back();
}

void TOrvikObject::CreateFeeTable() {
    FeeTable = std::make_unique<TOrvikFeeList>(this, QStringLiteral("工程费用表"), 0);
}

bool TOrvikObject::ReadFields(TOrvikReader& r, qint32& version, bool skipIdentity) {
    if (!TOrvikFieldFactory::ReadFields(r, version, skipIdentity)) return false;
    const qint32 v = version;
    r.lastHeaderVersion = v;
    r.ReadInteger();  // class marker
    if (v > 3 && v <= 32) r.ReadInteger();
    Tag = r.ReadInteger();
    Id = r.ReadInteger();
    ResourceId = r.ReadInteger();
    Key = r.ReadString();
    if (!Data->LoadFromReader(r, v)) return false;
    View->LoadFromReader(r, v);
    for (Extended& x : Market.Values) x = r.ReadExtended();
    for (QString& t : Market.Texts) t = r.ReadString();
    Market.Date = r.ReadDateTime();
    Market.Flag = r.ReadBoolean();
    ExtraValue = r.ReadExtended();
    Flag1 = r.ReadBoolean();
    Flag2 = r.ReadBoolean();
    Number1 = r.ReadInteger();
    if (v < 21) r.ReadInteger();
    Text1 = r.ReadString();
    UseComponents = r.ReadBoolean();
    Flag3 = r.ReadBoolean();
    ChangeState = quint8(r.ReadInteger());
    AddQuantity = r.ReadExtended();
    TotalCoef = r.ReadExtended();
    LabourCoef = r.ReadExtended();
    MaterialCoef = r.ReadExtended();
    MachineCoef = r.ReadExtended();
    Note = r.ReadString();
    if (v > 25) {
        Style = quint8(r.ReadInteger());
        StyleValue = r.ReadExtended();
    }
    if (v > 22) {
        Number2 = r.ReadInteger();
        Flag4 = r.ReadBoolean();
    }
    SeparateFee = r.ReadBoolean();
    if (v > 32) {
        NeedPriceFx = r.ReadBoolean();
        NeedGljFx = r.ReadBoolean();
    }
    FeeTable.reset();
    if (r.ReadBoolean()) {
        FeeTable = std::make_unique<TOrvikFeeList>(this, QStringLiteral("费用表"), 0);
        qint32 fv = 0;
        FeeTable->Clear();
        if (!FeeTable->ReadFields(r, fv, false)) return false;
        r.lastHeaderVersion = fv;
    }
    const qint32 n = r.ReadCount();
    if (n > 0 && r.depth + 1 >= kMaxRecordDepth) throw EOrvikReadError("records nested too deep");
    for (qint32 i = 0; i < n; ++i) {
        const qint32 cls = r.ReadInteger();
        std::unique_ptr<TOrvikObject> child;
        if (cls == 0)
            child = std::make_unique<TOrvikBasic>();
        else if (cls == 1)
            child = std::make_unique<TOrvikJob>();
        else
            return false;
        child->Parent = this;
        ++r.depth;
        qint32 cv = 0;
        const bool ok = child->ReadFields(r, cv, false);
        --r.depth;
        children_.push_back(std::move(child));
        children_.back()->indexInParent_ = int(children_.size() - 1);
        if (!ok) return false;
    }
    return true;
}

bool TOrvikObject::GetVariableValue(TOrvikFieldFactory* caller, const QString& reference,
                                    QString& value) {
    if (reference.isEmpty()) return false;
    TOrvikBudget* budget = GetBudget();
    const QString upper = AnsiUpper(reference);
    const QString stripped = StripBrackets(reference);
    auto byName = [&](const QString& name) -> bool {
        if (!budget) return false;
        for (const QString& n : budget->ObjectNames) {
            if (n.compare(name, Qt::CaseInsensitive) == 0) {
                value = FloatText(View->GetValueByName(n));
                return true;
            }
        }
        return false;
    };
    const TOrvikObject* root = GetRoot();
    if (upper.contains(QLatin1Char('[') + AnsiUpper(root->fFactoryName) + QLatin1Char('.')) &&
        byName(AfterFirstDot(stripped)))
        return true;
    if (caller == this && byName(stripped)) return true;
    QString field;
    QString key, column;
    if (MatchReference(fFactoryId, reference, field)) {
        if (!SplitReference(field, key, column)) return false;
        const TOrvikObject* o = FindByKey(key);
        if (!o) return false;
        value = o->GetColumnText(column);
        return true;
    }
    if (!SplitReference(AfterFirstDot(stripped), key, column)) return false;
    const TOrvikObject* o = FindByKey(key);
    if (!o) return false;
    value = o->GetColumnText(column);
    return true;
}

TOrvikTasks::TOrvikTasks(TOrvikFieldFactory* owner) : TOrvikJob(owner) {}

bool TOrvikTasks::ReadFields(TOrvikReader& r, qint32& version, bool skipIdentity) {
    if (!TOrvikObject::ReadFields(r, version, skipIdentity)) return false;
    // The gates use the version of the most recent header read in the stream.
    const qint32 v = r.lastHeaderVersion;
    if (v > 32) {
        fbillcode = r.ReadString();
        funitprojectname = r.ReadString();
        ProjectStyle = quint8(r.ReadInteger());
    }
    if (v > 34) {
        flawrate = r.ReadExtended();
        ftaxrate = r.ReadExtended();
    }
    if (v > 35) {
        fspecprojectname = r.ReadString();
        ffeebase = r.ReadString();
    }
    if (v > 37) fsaferate = r.ReadExtended();
    return true;
}

QString GetListValue(const QString& name, const QString& text) {
    const QString pattern = name + QLatin1Char(':');
    for (const QString& piece : text.split(QLatin1Char(';'))) {
        const qsizetype at = piece.indexOf(pattern);
        if (at >= 0) return piece.left(at) + piece.mid(at + pattern.size());
    }
    return {};
}

}  // namespace qv::edition2003
