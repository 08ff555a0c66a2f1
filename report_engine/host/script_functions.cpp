// The functions data scripts call besides the script libraries: report variables, progress,
// reshaping data sets (D, U, U2, V, S), the first page of the report model, rounding and
// the host's project values.

#include "platform/dataset/client_data_set.h"
#include "platform/dataset/expression.h"
#include "platform/pascal/script_engine.h"
#include "platform/rtl/rtl.h"
#include "report_engine/host/engine_host.h"
#include "report_engine/host/library_state.h"
#include "report_engine/model/zp_report.h"

namespace qv::report {

using qv::dataset::TClientDataSet;
using qv::pascal::EScriptError;
using qv::pascal::TCall;
using qv::pascal::TValue;
using qv::pascal::TValueKind;

namespace {

bool isNumberType(qv::dataset::TFieldType t) {
    using namespace qv::dataset;
    return t == ftSmallint || t == ftInteger || t == ftWord || t == ftLargeint || t == ftAutoInc ||
           t == ftFloat || t == ftCurrency;
}
bool isIntegerType(qv::dataset::TFieldType t) {
    using namespace qv::dataset;
    return t == ftSmallint || t == ftInteger || t == ftWord || t == ftLargeint || t == ftAutoInc;
}
bool isTextType(qv::dataset::TFieldType t) {
    using namespace qv::dataset;
    return t == ftString || t == ftWideString || t == ftMemo;
}

TClientDataSet* setArg(TCall& c, int i) { return static_cast<TClientDataSet*>(c[i].p); }

// D: deletes the records the filter shows; answers how many.
int deleteMatching(TClientDataSet& ds, const QString& filter) {
    const QString oldText = ds.FilterText();
    const bool oldFiltered = ds.Filtered();
    ds.SetFiltered(false);
    qv::dataset::SetFilterText(ds, filter);
    ds.SetFiltered(true);
    const int n = ds.RecordCount();
    ds.First();
    while (ds.RecordCount() > 0) ds.Delete();
    ds.SetFiltered(false);
    qv::dataset::SetFilterText(ds, oldText);
    ds.SetFiltered(oldFiltered);
    return n;
}

void link(TClientDataSet& detail, const QString& detailFields, TClientDataSet& master, const QString& masterFields) {
    detail.ClearIndexDefs();
    for (const QString& part : detailFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        detail.AddIndex(part, part);
    detail.SetIndexFieldNames(detailFields);
    detail.SetMasterSource(&master, masterFields);
}

// V: target = A [op B] [\ condition].
void sumInto(TClientDataSet& detail, const QString& spec) {
    QString body = spec, condition;
    const int slash = int(spec.indexOf(QLatin1Char('\\')));
    if (slash >= 0) {
        body = spec.left(slash);
        condition = spec.mid(slash + 1);
    }
    const int eq = int(body.indexOf(QLatin1Char('=')));
    if (eq < 0) return;
    const QString target = body.left(eq).trimmed();
    const QString rest = body.mid(eq + 1);
    QString a = rest, b;
    QChar op;
    for (int i = 0; i < rest.size(); ++i)
        if (rest[i] == u'*' || rest[i] == u'+' || rest[i] == u'-' || rest[i] == u'/') {
            op = rest[i];
            a = rest.left(i);
            b = rest.mid(i + 1);
            break;
        }
    a = a.trimmed();
    b = b.trimmed();
    const int ia = detail.FieldIndex(a);
    const int ib = b.isEmpty() ? -1 : detail.FieldIndex(b);
    if (ia < 0) return;
    const QString oldText = detail.FilterText();
    const bool oldFiltered = detail.Filtered();
    if (!condition.isEmpty()) {
        detail.SetFiltered(false);
        qv::dataset::SetFilterText(detail, condition);
        detail.SetFiltered(true);
    }
    const auto ta = detail.FieldDefs()[ia].DataType;
    const auto tb = ib >= 0 ? detail.FieldDefs()[ib].DataType : qv::dataset::ftUnknown;
    TClientDataSet* master = detail.MasterSource();
    auto setTarget = [](TClientDataSet& s, const QString& field, double sum, const QString& text) {
        const int it = s.FieldIndex(field);
        if (it < 0) return;
        const auto tt = s.FieldDefs()[it].DataType;
        s.Edit();
        if (isTextType(tt)) s.SetValue(it, text);
        else if (isIntegerType(tt)) s.SetValue(it, double(qRound64(sum)));
        else s.SetValue(it, sum);
        s.Post();
    };
    if (master && !detail.MasterFields().isEmpty()) {
        if (master->State() == qv::dataset::TDataSetState::dsEdit ||
            master->State() == qv::dataset::TDataSetState::dsInsert)
            master->Post();
        for (master->First(); !master->Eof(); master->Next()) {
            double sum = 0;
            QStringList texts;
            for (detail.First(); !detail.Eof(); detail.Next()) {
                if (op.isNull() || ib < 0) {
                    texts << detail.AsString(a);
                    if (isNumberType(ta)) sum += detail.AsFloat(a);
                } else if (op == u'+') {
                    if (isNumberType(ta) && isNumberType(tb)) sum += detail.AsFloat(a) + detail.AsFloat(b);
                    else if (isTextType(ta) && isTextType(tb)) texts << detail.AsString(a) + detail.AsString(b);
                } else if (op == u'*') {
                    if (isNumberType(ta) && isNumberType(tb)) sum += detail.AsFloat(a) * detail.AsFloat(b);
                }
            }
            setTarget(*master, target, sum, texts.join(QStringLiteral("\r\n")));
            if (master->Eof()) break;
        }
    } else if (!op.isNull() && ib >= 0) {
        for (detail.First(); !detail.Eof(); detail.Next()) {
            double sum = 0;
            QString text;
            const bool nums = isNumberType(ta) && isNumberType(tb);
            const bool txts = isTextType(ta) && isTextType(tb);
            if (op == u'+' && nums) sum = detail.AsFloat(a) + detail.AsFloat(b);
            else if (op == u'+' && txts) text = detail.AsString(a) + QStringLiteral("\r\n") + detail.AsString(b);
            else if (op == u'*' && nums) sum = detail.AsFloat(a) * detail.AsFloat(b);
            setTarget(detail, target, sum, text);
        }
    }
    if (!condition.isEmpty()) {
        detail.SetFiltered(false);
        qv::dataset::SetFilterText(detail, oldText);
        detail.SetFiltered(oldFiltered);
    }
}

bool sortBy(TClientDataSet& ds, const QString& spec) {
    const QStringList fields = spec.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (fields.size() <= 1) {
        const QString f = fields.value(0);
        const bool desc = f.startsWith(u'^');
        const QString name = desc ? f.mid(1) : f;
        const QString index = QStringLiteral("我的排序");
        for (const auto& def : ds.IndexDefs())
            if (def.Name == index) {
                ds.DeleteIndex(index);
                break;
            }
        ds.AddIndex(index, name, desc ? name : QString());
        ds.SetIndexName(index);
        return true;
    }
    QStringList plain;
    for (const QString& f : fields) {
        const bool desc = f.startsWith(u'^');
        const QString name = desc ? f.mid(1) : f;
        ds.AddIndex(name, name, desc ? name : QString());
        plain << name;
    }
    ds.SetIndexFieldNames(plain.join(QLatin1Char(';')));
    if (fields.last().startsWith(u'^')) {
        // The records are reversed physically, the index settings cleared.
        TClientDataSet scratch;
        scratch.CopyFrom(ds);
        std::vector<QVariantList> rows;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            QVariantList r;
            for (int i = 0; i < ds.FieldCount(); ++i) r << ds.Value(i);
            rows.push_back(r);
        }
        ds.SetIndexFieldNames(QString());
        ds.SetIndexName(QString());
        ds.ClearIndexDefs();
        ds.EmptyDataSet();
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) ds.AppendRecord(*it);
    }
    return true;
}

TzpReportPage* page0(TEditScriptDlg& h) { return h.Model ? h.Model->Page(0) : nullptr; }

}  // namespace

struct TScriptFunctions {
    static void Register(TEditScriptDlg& h) {
        qv::pascal::TScriptEngine& e = *h.engine_;
        auto guarded = [](auto&& f) {
            try {
                f();
            } catch (const qv::dataset::EDatabaseError& ex) {
                throw EScriptError(QString::fromUtf8(ex.what()));
            }
        };
        e.AddFunction("procedure AddVariable(Name: string; Value: Variant)", [&h](TCall& c) {
            if (h.Variables) h.Variables->Set(c.Str(0), c[1].ToString());
        });
        e.AddFunction("function ExistsVariable(Name: string): Boolean", [&h](TCall& c) {
            c.Result = TValue::Bool(h.Variables && h.Variables->Exists(c.Str(0)));
        });
        e.AddFunction("procedure DeleteVariable(Name: string)", [&h](TCall& c) {
            if (h.Variables) h.Variables->Delete(c.Str(0));
        });
        e.AddFunction("procedure ClearVariable", [&h](TCall&) {
            if (h.Variables) h.Variables->Clear();
            if (h.Model) h.Model->PageNumberOffset = 0;
        });
        e.AddFunction("function GetVariable(Name: string): Variant", [&h](TCall& c) {
            QString v;
            if (h.Variables && h.Variables->Get(c.Str(0), &v)) c.Result = TValue::Wide(v);
            else c.Result = TValue();
        });
        e.AddFunction("procedure ShowProgress(Text: string)", [&h](TCall& c) { h.ShowProgress(c.Str(0), 0); });
        e.AddFunction("procedure HideProgress", [&h](TCall&) { h.HideProgress(); });
        e.AddFunction("function D(DataSet: TClientDataSet; Filter: string): Integer", [guarded](TCall& c) {
            TClientDataSet* ds = setArg(c, 0);
            if (!ds) throw EScriptError(QStringLiteral("数据集不存在。"));
            guarded([&] { c.Result = TValue::Int(deleteMatching(*ds, c.Str(1))); });
        });
        auto linkFn = [&h, guarded](TCall& c, bool fillEmpty) {
            TClientDataSet* detail = setArg(c, 0);
            TClientDataSet* master = setArg(c, 2);
            bool known = false;
            for (int i = 0; i < kEngineDataSetCount; ++i) known |= master && master == h.DataSet(i);
            if (!detail || !known || detail == master) {
                c.Result = TValue::Bool(false);
                return;
            }
            guarded([&] {
                link(*detail, c.Str(1), *master, c.Str(3));
                if (fillEmpty) {
                    const QString df = c.Str(1), mf = c.Str(3);
                    for (master->First(); !master->Eof(); master->Next())
                        if (detail->RecordCount() == 0) {
                            const QVariant v = master->Value(mf);
                            detail->Append();
                            detail->SetValue(df, v);
                            detail->Post();
                        }
                }
            });
            c.Result = TValue::Bool(true);
        };
        e.AddFunction("function U(Detail: TClientDataSet; DetailFields: string; Master: TClientDataSet; MasterFields: string): Boolean",
                      [linkFn](TCall& c) { linkFn(c, false); });
        e.AddFunction("function U2(Detail: TClientDataSet; DetailFields: string; Master: TClientDataSet; MasterFields: string): Boolean",
                      [linkFn](TCall& c) { linkFn(c, true); });
        e.AddFunction("procedure V(Detail: TClientDataSet; Spec: string)", [guarded](TCall& c) {
            TClientDataSet* ds = setArg(c, 0);
            if (!ds) throw EScriptError(QStringLiteral("数据集不存在。"));
            guarded([&] { sumInto(*ds, c.Str(1)); });
        });
        e.AddFunction("function S(DataSet: TClientDataSet; Fields: string): Boolean", [guarded](TCall& c) {
            TClientDataSet* ds = setArg(c, 0);
            if (!ds) throw EScriptError(QStringLiteral("数据集不存在。"));
            guarded([&] { c.Result = TValue::Bool(sortBy(*ds, c.Str(1))); });
        });
        // ---- the first page of the model ----
        e.AddFunction("procedure SetColPrint(Col: Integer; Value: Boolean)", [&h](TCall& c) {
            TzpReportPage* p = page0(h);
            const qint64 col = c.Int(0);
            if (p && col >= 0 && col < p->ColPrints.size()) p->ColPrints[int(col)] = c.Bool(1);
        });
        e.AddFunction("function GetColPrint(Col: Integer): Boolean", [&h](TCall& c) {
            TzpReportPage* p = page0(h);
            const qint64 col = c.Int(0);
            c.Result = TValue::Bool(p && col >= 0 && col < p->ColPrints.size() && p->ColPrints[int(col)]);
        });
        auto cellAt = [&h](TCall& c) -> TzpReportMemoView* {
            TzpReportPage* p = page0(h);
            const qint64 col = c.Int(0), row = c.Int(1);
            if (!p || col < 0 || row < 0 || col >= p->ColCount() || row >= p->RowCount()) return nullptr;
            return p->Cell(int(col), int(row));
        };
        e.AddFunction("procedure SetCellText(Col, Row: Integer; Text: string)", [cellAt](TCall& c) {
            if (TzpReportMemoView* cell = cellAt(c)) cell->Memo = c.Str(2).split(QStringLiteral("\r\n"));
        });
        e.AddFunction("function GetCellText(Col, Row: Integer): string", [cellAt](TCall& c) {
            TzpReportMemoView* cell = cellAt(c);
            c.Result = TValue::Wide(cell ? cell->Memo.join(QStringLiteral("\r\n")) : QString());
        });
        e.AddFunction("procedure SetWaterText(Text: string)", [&h](TCall& c) {
            if (h.Model) h.Model->Water.Lines = QStringList(c.Str(0));
        });
        e.AddFunction("procedure SetRowPrint(Row: Integer; Value: Boolean)", [&h](TCall& c) {
            TzpReportPage* p = page0(h);
            const qint64 r = c.Int(0);
            if (p && r >= 0 && r < p->RowCount()) p->Row(int(r))->Print = c.Bool(1);
        });
        e.AddFunction("function GetRowPrint(Row: Integer): Boolean", [&h](TCall& c) {
            TzpReportPage* p = page0(h);
            const qint64 r = c.Int(0);
            c.Result = TValue::Bool(p && r >= 0 && r < p->RowCount() && p->Row(int(r))->Print);
        });
        e.AddFunction("procedure SetCellMerger(Col, Row, Left, Top, Right, Bottom: Integer)", [cellAt](TCall& c) {
            TzpReportMemoView* cell = cellAt(c);
            if (!cell) return;
            // Counts are cut to the page's size, as a stored extent is.
            const auto clampExtent = [](qint64 v) { return int(std::clamp<qint64>(v, 0, 1 << 20)); };
            SetMergeExtent(*cell, TzpReportMemoView::msLeft, clampExtent(c.Int(2)));
            SetMergeExtent(*cell, TzpReportMemoView::msTop, clampExtent(c.Int(3)));
            SetMergeExtent(*cell, TzpReportMemoView::msRight, clampExtent(c.Int(4)));
            SetMergeExtent(*cell, TzpReportMemoView::msBottom, clampExtent(c.Int(5)));
        });
        auto stretchNew = [](TzpReportPage& p, int col) {
            for (int r = 0; r < p.RowCount(); ++r)
                if (TzpReportMemoView* cell = p.Cell(col, r)) cell->StretchMaxHeight = true;
        };
        e.AddFunction("procedure AddCol", [&h, stretchNew](TCall&) {
            if (TzpReportPage* p = page0(h)) {
                p->AddCol();
                stretchNew(*p, p->ColCount() - 1);
            }
        });
        e.AddFunction("procedure InsertCol(Index: Integer)", [&h, stretchNew](TCall& c) {
            TzpReportPage* p = page0(h);
            const qint64 i = c.Int(0);
            if (p && i >= 0 && i < p->ColCount()) {
                p->InsertCol(int(i));
                stretchNew(*p, int(i));
            }
        });
        e.AddFunction("procedure DelCol(Index: Integer)", [&h](TCall& c) {
            TzpReportPage* p = page0(h);
            const qint64 i = c.Int(0);
            if (p && i >= 0 && i < p->ColCount()) p->DelCol(int(i));
        });
        e.AddFunction("function GetColCount: Integer", [&h](TCall& c) {
            TzpReportPage* p = page0(h);
            c.Result = TValue::Int(p ? p->ColCount() : 0);
        });
        e.AddFunction("procedure SetCellLine(Col, Row: Integer; Left, Top, Right, Bottom: Boolean)", [cellAt](TCall& c) {
            if (TzpReportMemoView* cell = cellAt(c))
                cell->FrameTyp = uint16_t((c.Bool(2) ? 4 : 0) | (c.Bool(3) ? 8 : 0) | (c.Bool(4) ? 1 : 0) | (c.Bool(5) ? 2 : 0));
        });
        e.AddFunction("procedure SetCellAlignment(Col, Row, Horizontal, Vertical: Integer)", [cellAt](TCall& c) {
            TzpReportMemoView* cell = cellAt(c);
            if (!cell) return;
            const qint64 hz = c.Int(2), vt = c.Int(3);
            int a = cell->Alignment;
            if (hz & 1) a = 8;
            if (hz & 2) a = 10;
            if (hz & 4) a = 9;
            // The horizontal code keeps its bits, the vertical ones follow (1 top, 2 middle, 4 bottom).
            cell->Alignment = (a & ~(8 | 16)) | int((vt / 2) % 4) * 8;
        });
        e.AddFunction("procedure SetPagePrint(Page: Integer; Value: Boolean)", [&h](TCall& c) {
            if (!h.Model) return;
            if (h.Model->AdvancedFormat) throw EScriptError(QStringLiteral("高级格式的报表模板不能在此版本中修改页面。"));
            if (TzpReportPage* p = h.Model->Page(int(c.Int(0)))) p->PagePrint = c.Bool(1);
        });
        e.AddFunction("function GetPagePrint(Page: Integer): Boolean", [&h](TCall& c) {
            TzpReportPage* p = h.Model ? h.Model->Page(int(c.Int(0))) : nullptr;
            c.Result = TValue::Bool(p && p->PagePrint);
        });
        e.AddFunction("function StrToFloatDef(S: string; Default: Extended): Extended", [](TCall& c) {
            c.Result = TValue::Float(qv::rtl::StrToFloatDef(c.Str(0), c.Float(1)));
        });
        e.AddFunction("procedure SetCellFontName(Col, Row: Integer; FontName: string)", [cellAt](TCall& c) {
            if (TzpReportMemoView* cell = cellAt(c)) cell->FontName = c.Str(2);
        });
        for (int digits = 0; digits <= 4; ++digits)
            e.AddFunction(QStringLiteral("function R%1(Value: Variant): Variant").arg(digits), [digits](TCall& c) {
                // Only floating-point values are rounded; integers and texts give no result.
                if (c[0].k == TValueKind::Float || c[0].k == TValueKind::Currency)
                    c.Result = TValue::Float(qv::rtl::RoundToDigits(digits, c[0].ToFloat()));
                else c.Result = TValue();
            });
        e.AddFunction("function xmqz(Id: Integer; Code: string): Double", [](TCall& c) {
            double value = 0;
            const QByteArray code = c.Str(1).toUtf8();
            if (Library().Slot1) Library().Slot1->GetNodeValueByCode(int32_t(c.Int(0)), code.constData(), &value);
            else if (Library().Slot2) Library().Slot2->GetNodeValueByCode(int32_t(c.Int(0)), code.constData(), &value);
            c.Result = TValue::Float(value);
        });
    }
};

void TEditScriptDlg::registerScriptFunctions() { TScriptFunctions::Register(*this); }

}  // namespace qv::report
