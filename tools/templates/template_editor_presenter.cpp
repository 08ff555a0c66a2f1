#include "tools/templates/template_editor_presenter.h"

#include "documents/cost_tables/cost_table.h"
#include "documents/records/check_list.h"
#include "documents/records/dynamic_data.h"
#include "documents/records/file_rule.h"
#include "documents/records/macro_list.h"
#include "app/windows/base_childwin.h"
#include "model/core/budget_exception.h"
#include "model/structure/struct_node.h"
#include "platform/filer/filer.h"

#include <QFile>
#include <QSaveFile>
#include <QBuffer>
#include <QSet>

namespace qv::tools::templates {

namespace {
constexpr int kPageSetFileVersion = 139;
}

int IntOr(const QString& AText, int AOld) {
    bool ok = false;
    const int v = AText.trimmed().toInt(&ok, 10);
    return ok ? v : AOld;
}

quint8 KindOr(const QString& AText, quint8 AOld) {
    bool ok = false;
    const int v = AText.trimmed().toInt(&ok, 10);
    // Stored as one byte: the low eight bits of the number.
    return ok ? quint8(v & 0xFF) : AOld;
}

QString EditPasswordDisplay(const QString& AStored) { return AStored.isEmpty() ? QString() : QString(6, QLatin1Char('*')); }

TPasswordResult SetTemplatePassword(documents::TFileRule& ARule, const QString& AFirst, bool AFirstIsStandIn,
                                    const QString& ASecond) {
    if (AFirstIsStandIn || AFirst.compare(ASecond, Qt::CaseInsensitive) != 0)
        return TPasswordResult::Mismatch;
    if (AFirst.isEmpty()) {
        ARule.AdminPasswd.clear();
        return TPasswordResult::Removed;
    }
    ARule.AdminPasswd = app::PasswordForStorage(AFirst);
    return TPasswordResult::Set;
}

QList<QPair<QString, QString>> TenderGridRows(const QList<documents::TTenderDllPlugin>& ADlls) {
    QList<QPair<QString, QString>> rows;
    for (const documents::TTenderDllPlugin& d : ADlls)
        rows.append({d.Caption, d.FileName});
    const qsizetype want = ADlls.size() + 6;
    while (rows.size() < want)
        rows.append({QString(), QString()});
    return rows;
}

QList<documents::TTenderDllPlugin> TenderDllsFromRows(const QList<QPair<QString, QString>>& ARows) {
    QList<documents::TTenderDllPlugin> out;
    for (const auto& [caption, file] : ARows)
        if (!caption.trimmed().isEmpty())
            out.append({file, caption});
    return out;
}

TPageSettings ReadPageSettings(const documents::TFileRule& ARule) {
    TPageSettings s;
    s.MultiProject = ARule.MultiProject;
    for (int i = 0; i < 5; ++i) {
        s.Checked[i] = ARule.PageNames[size_t(i)].Shown;
        s.Caption[i] = ARule.PageNames[size_t(i)].Name;
        if (i < 4)
            s.Kind[i] = QString::number(ARule.PageNames[size_t(i)].Kind);
    }
    s.Width = QString::number(ARule.ViewWidth);
    s.ShowBudgetfee = ARule.ShowBudgetfee;
    s.ShowAmountExp = ARule.ShowAmountExp;
    s.ShowBillIndstr = ARule.ShowBillIndstr;
    return s;
}

void SavePageSettings(documents::TFileRule& ARule, const TPageSettings& s) {
    ARule.MultiProject = s.MultiProject;
    for (int i = 0; i < 5; ++i) {
        documents::TCheckOrName& p = ARule.PageNames[size_t(i)];
        p.Shown = s.Checked[i];
        p.Name = s.Caption[i];
        if (i < 4)
            p.Kind = KindOr(s.Kind[i], p.Kind);
    }
    ARule.ViewWidth = IntOr(s.Width, ARule.ViewWidth);
    ARule.ShowBudgetfee = s.ShowBudgetfee;
    ARule.ShowAmountExp = s.ShowAmountExp;
    ARule.ShowBillIndstr = s.ShowBillIndstr;
}

QStringList TEditedItem::ScriptLines() const {
    if (CostTable)
        return CostTable->Script;
    if (CheckItem)
        return CheckItem->ExtLines.ToStringList();
    if (MacroItem)
        return MacroItem->Script.ToStringList();
    return {};
}

void TEditedItem::SetScriptLines(const QStringList& ALines) const {
    if (CostTable)
        CostTable->Script = ALines;
    else if (CheckItem)
        CheckItem->ExtLines.Assign(ALines);
    else if (MacroItem)
        MacroItem->Script.Assign(ALines);
}

int AssignUniqueTenderGuids(const QList<model::TStructNode*>& ANodes, const std::function<QString()>& ANewGuid) {
    QSet<QString> seen;
    int renewed = 0;
    for (model::TStructNode* n : ANodes) {
        if (!n)
            continue;
        const QString g = n->TenderGUID;
        if (g.size() != 36 || seen.contains(g)) {
            n->SetTenderGUID(ANewGuid ? ANewGuid() : QString());
            ++renewed;
        } else {
            seen.insert(g);
        }
    }
    return renewed;
}

QString SavePageSetFile(const model::TStructNode& ANode, const QString& APath) {
    // Version 139; a text that is not plain ASCII goes as UTF-8 under tag 20, so that a page
    // set moves between programs whatever their code page.
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    {
        filer::TWriter w(&bytes, filer::TextMode::Utf8WhenDiffers);
        w.WriteInteger(kPageSetFileVersion);
        ANode.TabSets.SavetoWriter(w, kPageSetFileVersion);
        w.FlushBuffer();
    }
    QSaveFile f(APath);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes.data()) != bytes.data().size() || !f.commit())
        return QStringLiteral("无法保存文件");
    return QString();
}

QString LoadPageSetFile(model::TStructNode& ANode, const QString& APath) {
    QFile f(APath);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("无法打开文件");
    QBuffer whole;
    whole.setData(f.readAll());
    whole.open(QIODevice::ReadOnly);
    model::TBudgetTabSetGroup read;
    try {
        if (!read.LoadFromStream(&whole))
            return QStringLiteral("无法打开文件");
    } catch (const model::TBudgetException& e) {
        return e.Message();
    }
    ANode.TabSets.Assign(read);
    return QString();
}

namespace {

documents::TDynamicData* effectiveFeeData(const model::TStructNode& ANode) {
    return dynamic_cast<documents::TDynamicData*>(ANode.GetDynamicData());
}

}  // namespace

QString CreateFeeData(model::TStructNode& ANode) {
    if (ANode.HasDynamicData())
        return QStringLiteral("节点已有取费定额了");
    ANode.CreateDynamicData();
    return QString();
}

QString DeleteFeeData(model::TStructNode& ANode) {
    if (ANode.Attrib == model::saRoot)
        return QStringLiteral("整体的取费定额不能删除。");
    if (!ANode.HasDynamicData())
        return QStringLiteral("没有取费定额");
    ANode.DeleteDynamicData();
    return QString();
}

bool FeeDataTransposed(const model::TStructNode& ANode) {
    const documents::TDynamicData* d = effectiveFeeData(ANode);
    return d && d->Transposed;
}

bool ToggleFeeDataTransposed(model::TStructNode& ANode) {
    documents::TDynamicData* d = effectiveFeeData(ANode);
    if (!d)
        return false;
    d->Transposed = !d->Transposed;
    return true;
}

}  // namespace qv::tools::templates
