#include "platform/dataset/script/dataset_import.h"

#include "platform/dataset/client_data_set.h"
#include "platform/dataset/expression.h"
#include "platform/pascal/script_engine.h"

#include <QHash>
#include <QSet>

namespace qv::dataset {

using qv::pascal::EScriptError;
using qv::pascal::TCall;
using qv::pascal::TPropertyAccess;
using qv::pascal::TValue;
using qv::pascal::TValueKind;

namespace {

// A field of a data set as an object; it stays valid while the set lives.
struct TFieldObject {
    TClientDataSet* Set = nullptr;
    QString Name;
};

QVariant toVariant(const TValue& v) {
    switch (v.k) {
    case TValueKind::Int: return QVariant(v.i);
    case TValueKind::Float:
    case TValueKind::Currency: return QVariant(v.ToFloat());
    case TValueKind::Bool: return QVariant(v.i != 0);
    case TValueKind::Empty:
    case TValueKind::Null: return QVariant();
    default: return QVariant(v.ToString());
    }
}

TValue toValue(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return TValue::NullValue();
    switch (v.typeId()) {
    case QMetaType::Double: case QMetaType::Float: return TValue::Float(v.toDouble());
    case QMetaType::Bool: return TValue::Bool(v.toBool());
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
        return TValue::Int(v.toLongLong());
    default: return TValue::Wide(v.toString());
    }
}

// Errors of data sets become script exceptions with their own message.
template <class F> void guarded(F&& f) {
    try {
        f();
    } catch (const EDatabaseError& e) {
        throw EScriptError(QString::fromUtf8(e.what()));
    }
}

}  // namespace

TValue ToScriptValue(const QVariant& value) { return toValue(value); }

struct TDataSetImport::TImpl {
    QHash<const TClientDataSet*, QHash<QString, std::shared_ptr<TFieldObject>>> Fields;
    QSet<TClientDataSet*> Created;  // made by scripts

    TFieldObject* field(TClientDataSet* set, const QString& name) {
        if (!set->HasField(name)) return nullptr;
        auto& byName = Fields[set];
        auto& slot = byName[name.toLower()];
        if (!slot) slot = std::make_shared<TFieldObject>(TFieldObject{set, set->FieldDefs()[set->FieldIndex(name)].Name});
        return slot.get();
    }
};

TDataSetImport::TDataSetImport(qv::pascal::TScriptEngine& e) : engine_(e), d_(std::make_unique<TImpl>()) {
    e.AddType("TFieldType",
              "(ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD, "
              "ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic, "
              "ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString, "
              "ftLargeint)");
    e.AddType("TLocateOption", "(loCaseInsensitive, loPartialKey)");
    e.AddType("TLocateOptions", "set of TLocateOption");
    e.AddType("TDataSetState", "(dsInactive, dsBrowse, dsEdit, dsInsert)");

    TImpl* d = d_.get();
    auto set = [](TCall& c) -> TClientDataSet& {
        if (!c.Self) throw EScriptError(QStringLiteral("数据集不存在。"));
        return *c.This<TClientDataSet>();
    };
    auto fld = [](TCall& c) -> TFieldObject& {
        auto* f = c.This<TFieldObject>();
        if (!f || !f->Set) throw EScriptError(QStringLiteral("字段不存在。"));
        return *f;
    };

    // ---- fields ----
    qv::pascal::TScriptClass* field = e.AddClass("TField", "TObject");
    field->AddProperty("FieldName", "string", TPropertyAccess::ReadOnly,
                       [fld](TCall& c) { c.Result = TValue::Wide(fld(c).Name); });
    field->AddProperty("DisplayLabel", "string", TPropertyAccess::ReadOnly, [fld](TCall& c) {
        TFieldObject& f = fld(c);
        const TFieldDef& def = f.Set->FieldDefs()[f.Set->FieldIndex(f.Name)];
        c.Result = TValue::Wide(def.DisplayLabel.isEmpty() ? def.Name : def.DisplayLabel);
    });
    field->AddProperty("DataType", "TFieldType", TPropertyAccess::ReadOnly, [fld](TCall& c) {
        TFieldObject& f = fld(c);
        c.Result = TValue::Int(f.Set->FieldDefs()[f.Set->FieldIndex(f.Name)].DataType);
    });
    auto writeField = [fld](TCall& c) {
        TFieldObject& f = fld(c);
        guarded([&] { f.Set->SetValue(f.Name, toVariant(c[c.Count - 1])); });
    };
    field->AddProperty("Value", "Variant", TPropertyAccess::ReadWrite,
                       [fld](TCall& c) { TFieldObject& f = fld(c); guarded([&] { c.Result = toValue(f.Set->Value(f.Name)); }); },
                       writeField);
    field->AddProperty("AsString", "string", TPropertyAccess::ReadWrite,
                       [fld](TCall& c) { TFieldObject& f = fld(c); guarded([&] { c.Result = TValue::Wide(f.Set->AsString(f.Name)); }); },
                       writeField);
    field->AddProperty("AsFloat", "Double", TPropertyAccess::ReadWrite,
                       [fld](TCall& c) { TFieldObject& f = fld(c); guarded([&] { c.Result = TValue::Float(f.Set->AsFloat(f.Name)); }); },
                       writeField);
    field->AddProperty("AsCurrency", "Double", TPropertyAccess::ReadWrite,
                       [fld](TCall& c) { TFieldObject& f = fld(c); guarded([&] { c.Result = TValue::Float(f.Set->AsFloat(f.Name)); }); },
                       writeField);
    field->AddProperty("AsInteger", "Integer", TPropertyAccess::ReadWrite,
                       [fld](TCall& c) { TFieldObject& f = fld(c); guarded([&] { c.Result = TValue::Int(f.Set->AsInteger(f.Name)); }); },
                       writeField);
    field->AddProperty("AsBoolean", "Boolean", TPropertyAccess::ReadWrite,
                       [fld](TCall& c) { TFieldObject& f = fld(c); guarded([&] { c.Result = TValue::Bool(f.Set->AsBoolean(f.Name)); }); },
                       writeField);
    field->AddProperty("IsNull", "Boolean", TPropertyAccess::ReadOnly, [fld](TCall& c) {
        TFieldObject& f = fld(c);
        guarded([&] { c.Result = TValue::Bool(f.Set->Value(f.Name).isNull()); });
    });
    field->AddMethod("procedure Clear", [fld](TCall& c) {
        TFieldObject& f = fld(c);
        guarded([&] { f.Set->SetValue(f.Name, QVariant()); });
    });

    // ---- data sources ----
    qv::pascal::TScriptClass* source = e.AddClass("TDataSource", "TObject");
    source->AddConstructor("constructor Create(AOwner: TObject)",
                           [](TCall& c) { c.Result = TValue::Object(new TDataSource()); });
    source->SetDestructor([](void* p) { delete static_cast<TDataSource*>(p); });

    // ---- data sets ----
    qv::pascal::TScriptClass* ds = e.AddClass("TClientDataSet", "TObject");
    dataSetClass_ = ds;
    e.AddType("TDataSet", "TClientDataSet");
    source->AddProperty("DataSet", "TClientDataSet", TPropertyAccess::ReadWrite,
                        [](TCall& c) { c.Result = TValue::Object(c.This<TDataSource>()->DataSet, nullptr); },
                        [](TCall& c) { c.This<TDataSource>()->DataSet = static_cast<TClientDataSet*>(c[c.Count - 1].p); });
    source->AddProperty("Name", "string", TPropertyAccess::ReadOnly,
                        [](TCall& c) { c.Result = TValue::Wide(c.This<TDataSource>()->Name); });
    ds->AddConstructor("constructor Create(AOwner: TObject)", [d](TCall& c) {
        auto* s = new TClientDataSet();
        d->Created.insert(s);
        c.Result = TValue::Object(s);
    });
    ds->SetDestructor([d](void* p) {
        auto* s = static_cast<TClientDataSet*>(p);
        if (!d->Created.remove(s)) return;  // a host's set is never freed by a script
        d->Fields.remove(s);
        delete s;
    });
    ds->AddProperty("Name", "string", TPropertyAccess::ReadWrite,
                    [set](TCall& c) { c.Result = TValue::Wide(set(c).Name()); },
                    [set](TCall& c) { set(c).SetName(c.Str(c.Count - 1)); });
    ds->AddProperty("Tag", "Integer", TPropertyAccess::ReadWrite,
                    [set](TCall& c) { c.Result = TValue::Int(set(c).Tag); },
                    [set](TCall& c) { set(c).Tag = int(c.Int(c.Count - 1)); });
    ds->AddProperty("Active", "Boolean", TPropertyAccess::ReadWrite,
                    [set](TCall& c) { c.Result = TValue::Bool(set(c).Active()); },
                    [set](TCall& c) {
                        TClientDataSet& s = set(c);
                        guarded([&] {
                            if (c.Bool(c.Count - 1) && !s.Active()) s.CreateDataSet();
                            else if (!c.Bool(c.Count - 1)) s.Close();
                        });
                    });
    auto proc = [&](const char* decl, std::function<void(TClientDataSet&)> f) {
        ds->AddMethod(QString::fromLatin1(decl), [set, f](TCall& c) { guarded([&] { f(set(c)); }); });
    };
    proc("procedure Open", [](TClientDataSet& s) { if (!s.Active()) s.CreateDataSet(); });
    proc("procedure Close", [](TClientDataSet& s) { s.Close(); });
    proc("procedure CreateDataSet", [](TClientDataSet& s) { s.CreateDataSet(); });
    proc("procedure EmptyDataSet", [](TClientDataSet& s) { s.EmptyDataSet(); });
    proc("procedure First", [](TClientDataSet& s) { s.First(); });
    proc("procedure Last", [](TClientDataSet& s) { s.Last(); });
    proc("procedure Next", [](TClientDataSet& s) { s.Next(); });
    proc("procedure Prior", [](TClientDataSet& s) { s.Prior(); });
    proc("procedure Append", [](TClientDataSet& s) { s.Append(); });
    proc("procedure Insert", [](TClientDataSet& s) { s.Insert(); });
    proc("procedure Edit", [](TClientDataSet& s) { s.Edit(); });
    proc("procedure Post", [](TClientDataSet& s) { s.Post(); });
    proc("procedure Cancel", [](TClientDataSet& s) { s.Cancel(); });
    proc("procedure Delete", [](TClientDataSet& s) { s.Delete(); });
    proc("procedure DisableControls", [](TClientDataSet&) {});
    proc("procedure EnableControls", [](TClientDataSet&) {});
    proc("procedure ClearFields", [](TClientDataSet& s) {
        for (int i = 0; i < s.FieldCount(); ++i) s.SetValue(i, QVariant());
    });
    proc("procedure ClearIndexDefs", [](TClientDataSet& s) { s.ClearIndexDefs(); });
    ds->AddMethod("procedure MoveBy(Distance: Integer)", [set](TCall& c) { guarded([&] { set(c).MoveBy(int(c.Int(0))); }); });
    ds->AddMethod("procedure AddFieldDef(Name: string; DataType: TFieldType; Size: Integer)", [set](TCall& c) {
        const qint64 t = c.Int(1);
        const TFieldType type = t == 8 ? ftFloat : TFieldType(t);  // BCD holds numbers here
        guarded([&] { set(c).AddFieldDef(c.Str(0), type, int(c.Int(2))); });
    });
    ds->AddMethod("procedure ClearFieldDefs", [set](TCall& c) { guarded([&] { set(c).ClearFieldDefs(); }); });
    ds->AddMethod("procedure AddIndex(Name, Fields, DescFields: string)",
                  [set](TCall& c) { guarded([&] { set(c).AddIndex(c.Str(0), c.Str(1), c.Str(2)); }); });
    ds->AddMethod("procedure DeleteIndex(Name: string)", [set](TCall& c) { guarded([&] { set(c).DeleteIndex(c.Str(0)); }); });
    ds->AddMethod("function FieldByName(FieldName: string): TField", [set, d](TCall& c) {
        TClientDataSet& s = set(c);
        TFieldObject* f = d->field(&s, c.Str(0));
        if (!f) throw EScriptError(QStringLiteral("字段 %1 不存在。").arg(c.Str(0)));
        c.Result = TValue::Object(f);
    });
    ds->AddMethod("function FindField(FieldName: string): TField", [set, d](TCall& c) {
        c.Result = TValue::Object(d->field(&set(c), c.Str(0)));
    });
    ds->AddProperty("Fields", "TField Integer", TPropertyAccess::ReadOnly, [set, d](TCall& c) {
        TClientDataSet& s = set(c);
        const qint64 i = c.Int(0);
        if (i < 0 || i >= s.FieldCount()) throw EScriptError(QStringLiteral("List index out of bounds (%1)").arg(i));
        c.Result = TValue::Object(d->field(&s, s.FieldDefs()[int(i)].Name));
    });
    ds->AddProperty("FieldValues", "Variant string", TPropertyAccess::ReadWrite,
                    [set](TCall& c) { guarded([&] { c.Result = toValue(set(c).Value(c.Str(0))); }); },
                    [set](TCall& c) { guarded([&] { set(c).SetValue(c.Str(0), toVariant(c[1])); }); });
    ds->SetDefaultProperty("FieldValues");
    ds->AddProperty("FieldCount", "Integer", TPropertyAccess::ReadOnly,
                    [set](TCall& c) { c.Result = TValue::Int(set(c).FieldCount()); });
    ds->AddProperty("RecordCount", "Integer", TPropertyAccess::ReadOnly,
                    [set](TCall& c) { guarded([&] { c.Result = TValue::Int(set(c).Active() ? set(c).RecordCount() : 0); }); });
    ds->AddProperty("RecNo", "Integer", TPropertyAccess::ReadWrite,
                    [set](TCall& c) { guarded([&] { c.Result = TValue::Int(set(c).Active() ? set(c).RecNo() : 0); }); },
                    [set](TCall& c) { guarded([&] { set(c).SetRecNo(int(c.Int(c.Count - 1))); }); });
    ds->AddProperty("Eof", "Boolean", TPropertyAccess::ReadOnly, [set](TCall& c) { c.Result = TValue::Bool(set(c).Eof()); });
    ds->AddProperty("Bof", "Boolean", TPropertyAccess::ReadOnly, [set](TCall& c) { c.Result = TValue::Bool(set(c).Bof()); });
    ds->AddProperty("IsEmpty", "Boolean", TPropertyAccess::ReadOnly,
                    [set](TCall& c) { guarded([&] { c.Result = TValue::Bool(!set(c).Active() || set(c).IsEmpty()); }); });
    ds->AddProperty("State", "TDataSetState", TPropertyAccess::ReadOnly,
                    [set](TCall& c) { c.Result = TValue::Int(int(set(c).State())); });
    ds->AddProperty("Filter", "string", TPropertyAccess::ReadWrite,
                    [set](TCall& c) { c.Result = TValue::Wide(set(c).FilterText()); },
                    [set](TCall& c) { guarded([&] { SetFilterText(set(c), c.Str(c.Count - 1)); }); });
    ds->AddProperty("Filtered", "Boolean", TPropertyAccess::ReadWrite,
                    [set](TCall& c) { c.Result = TValue::Bool(set(c).Filtered()); },
                    [set](TCall& c) { guarded([&] { set(c).SetFiltered(c.Bool(c.Count - 1)); }); });
    ds->AddProperty("IndexFieldNames", "string", TPropertyAccess::ReadWrite,
                    [set](TCall& c) { c.Result = TValue::Wide(set(c).IndexFieldNames()); },
                    [set](TCall& c) { guarded([&] { set(c).SetIndexFieldNames(c.Str(c.Count - 1)); }); });
    ds->AddProperty("IndexName", "string", TPropertyAccess::ReadWrite,
                    [set](TCall& c) { c.Result = TValue::Wide(set(c).IndexName()); },
                    [set](TCall& c) { guarded([&] { set(c).SetIndexName(c.Str(c.Count - 1)); }); });
    ds->AddProperty("MasterFields", "string", TPropertyAccess::ReadWrite,
                    [set](TCall& c) { c.Result = TValue::Wide(set(c).MasterFields()); },
                    [set](TCall& c) {
                        TClientDataSet& s = set(c);
                        guarded([&] { s.SetMasterSource(s.MasterSource(), c.Str(c.Count - 1)); });
                    });
    ds->AddProperty("MasterSource", "TDataSource", TPropertyAccess::WriteOnly, {}, [set](TCall& c) {
        TClientDataSet& s = set(c);
        auto* src = static_cast<TDataSource*>(c[c.Count - 1].p);
        guarded([&] { s.SetMasterSource(src ? src->DataSet : nullptr, s.MasterFields()); });
    });
    ds->AddMethod("function Locate(KeyFields: string; KeyValues: Variant; Options: TLocateOptions): Boolean",
                  [set](TCall& c) {
                      TLocateOptions o;
                      o.CaseInsensitive = c[2].SetHas(0);
                      o.PartialKey = c[2].SetHas(1);
                      guarded([&] { c.Result = TValue::Bool(set(c).Locate(c.Str(0), {toVariant(c[1])}, o)); });
                  });
    ds->AddMethod("procedure CopyFrom(Source: TClientDataSet)", [set](TCall& c) {
        auto* src = static_cast<TClientDataSet*>(c[0].p);
        if (!src) throw EScriptError(QStringLiteral("数据集不存在。"));
        guarded([&] { set(c).CopyFrom(*src); });
    });
}

TDataSetImport::~TDataSetImport() = default;

void TDataSetImport::PublishDataSet(const QString& name, std::function<TClientDataSet*()> get) {
    engine_.AddVariable(name, QStringLiteral("TClientDataSet"),
                        [get, cls = dataSetClass_] { return TValue::Object(get(), cls); });
}

void TDataSetImport::PublishDataSource(const QString& name, TDataSource* source) {
    engine_.AddVariable(name, QStringLiteral("TDataSource"), [source] { return TValue::Object(source); });
}

void TDataSetImport::Forget(const TClientDataSet* set) { d_->Fields.remove(set); }

}  // namespace qv::dataset
