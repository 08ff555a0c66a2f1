// A tender extension library for tests. Its tender and answer files are text, one bill a line:
//   code<TAB>name<TAB>unit<TAB>quantity
// A first line "#trade<TAB>name" names the trade project; without it the bills go to the first
// page of the first trade project (attribute 4) of the new project;
// an update takes the old project's bills first, then the answer file's. The exports write one
// line per bill of the project: code<TAB>name<TAB>综合单价 ("%.2f").
// Knobs from the environment: QV_TENDER_VERSION and QV_TENDER_INTERFACE (the two versions,
// 2 and 56 unless set), QV_TENDER_FAIL (a road name: "show", "import", "update", "export"
// answers false), QV_TENDER_HASERROR=1 (GethasError true), QV_TENDER_NOFLAG=1 (the tender
// flag is never set), QV_TENDER_THROW (a road name that throws).

#include "documents/files/base_file_intf.h"
#include "model/interfaces/node_interfaces.h"
#include "model/core/model_types.h"
#include "model/interfaces/model_interfaces.h"

#include <QFile>
#include <QLabel>
#include <QTextStream>
#include <QVBoxLayout>
#include <stdexcept>

using qv::model::IBaseFile;
using qv::model::IObjectNode;
using qv::model::ISheetNode;
using qv::model::IStructNode;

namespace {

int envInt(const char* AName, int ADefault) {
    bool ok = false;
    const int v = qEnvironmentVariable(AName).toInt(&ok);
    return ok ? v : ADefault;
}

bool knob(const char* AName, const char* ARoad) {
    return qEnvironmentVariable(AName) == QLatin1String(ARoad);
}

bool hasError = false;

// A library reaches a node's other interfaces only through QueryInterface.
IStructNode* asStruct(IObjectNode* ANode) { return qv::model::QueryInterfaceAs<IStructNode>(ANode); }

ISheetNode* firstTradePage(IObjectNode* ANode, const QString& AName = {}) {
    IStructNode* s = asStruct(ANode);
    if (s)
        s->LoadAllSheetsByLazy();
    if (s && s->GetAttrib() == qv::model::saPro && s->GetSheetCount() > 0 &&
        (AName.isEmpty() || s->GetView()->GetName() == AName))
        return s->GetSheetNodes(0);
    for (int i = 0; i < ANode->GetItemCount(); ++i)
        if (IObjectNode* c = ANode->GetItems(i); c && asStruct(c))
            if (ISheetNode* p = firstTradePage(c, AName))
                return p;
    return nullptr;
}

QString tradeNamed(const QString& AFile) {
    QFile f(AFile);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QStringList first = QString::fromUtf8(f.readLine()).trimmed().split(u'\t');
    return first.size() == 2 && first[0] == QLatin1String("#trade") ? first[1] : QString();
}

void addBill(ISheetNode* APage, const QString& ACode, const QString& AName, const QString& AUnit,
             const QString& AAmount) {
    IObjectNode* bill = APage->AddNewNode(qv::model::ntBill);
    if (!bill)
        return;
    bill->SetAttrib(qv::model::saBill);
    bill->GetView()->SetCode(ACode);
    bill->GetView()->SetName(AName);
    bill->GetView()->SetUnits(AUnit);
    bill->GetView()->SetAmountExpression(AAmount);
    if (auto* b = qv::model::QueryInterfaceAs<qv::model::IBillNode>(bill))
        b->SetAmount(AAmount.toDouble());
}

bool readBills(ISheetNode* APage, const QString& AFile) {
    QFile f(AFile);
    if (!APage || !f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QStringList parts = in.readLine().split(u'\t');
        if (parts.size() >= 4 && !parts[0].startsWith(u'#'))
            addBill(APage, parts[0], parts[1], parts[2], parts[3]);
    }
    return true;
}

void collectBills(IObjectNode* ANode, QList<IObjectNode*>& AOut) {
    if (IStructNode* s = asStruct(ANode))
        s->LoadAllSheetsByLazy();
    for (int i = 0; i < ANode->GetItemCount(); ++i) {
        IObjectNode* c = ANode->GetItems(i);
        if (!c)
            continue;
        if (c->GetAttrib() == qv::model::saBill && !asStruct(c))
            AOut << c;
        collectBills(c, AOut);
    }
}

IStructNode* rootOf(IBaseFile* AProject) { return AProject ? AProject->GetStructRootNode() : nullptr; }

void finish(IBaseFile* AProject) {
    if (qEnvironmentVariable("QV_TENDER_NOFLAG") != QLatin1String("1"))
        rootOf(AProject)->SetIsTender(true);
    hasError = qEnvironmentVariable("QV_TENDER_HASERROR") == QLatin1String("1");
}

bool writeBills(qv::documents::IProjectFile* AProject, const char* AFileName, const char* ARoad) {
    if (knob("QV_TENDER_THROW", ARoad))
        throw std::runtime_error("test library failure");
    if (knob("QV_TENDER_FAIL", ARoad) || !AProject)
        return false;
    QList<IObjectNode*> bills;
    collectBills(AProject->GetStructRootNode(), bills);
    QFile f(QFile::decodeName(AFileName));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&f);
    for (IObjectNode* b : bills) {
        // The bid price is the bill's 综合单价; a bill never calculated has only its view price.
        const double unit = b->GetDynamicValueByName(QStringLiteral("综合单价"));
        out << b->GetView()->GetCode() << '\t' << b->GetView()->GetName() << '\t'
            << QString::asprintf("%.2f", unit != 0 ? unit : b->GetView()->GetPrice()) << '\n';
    }
    return true;
}

}  // namespace

extern "C" {

Q_DECL_EXPORT int32_t GetVersion() { return envInt("QV_TENDER_VERSION", 2); }

Q_DECL_EXPORT int32_t GetQuantivaInterfaceVersion() { return envInt("QV_TENDER_INTERFACE", 56); }

Q_DECL_EXPORT bool ShowTenderPlugDialog(void* ParentWnd, int32_t Mode) {
    if (knob("QV_TENDER_FAIL", "show") || !ParentWnd)
        return false;
    auto* panel = static_cast<QWidget*>(ParentWnd);
    auto* layout = new QVBoxLayout(panel);
    auto* label = new QLabel(Mode == 0 ? QStringLiteral("测试招标接口：导入") : QStringLiteral("测试招标接口：更新"), panel);
    label->setObjectName(QStringLiteral("tenderTestPanel"));
    layout->addWidget(label);
    return true;
}

Q_DECL_EXPORT void GetImportTenderFileExtStr(QString* Ext) { *Ext = QStringLiteral("zbs"); }

Q_DECL_EXPORT bool ImportTender(void*, IBaseFile* Project, const QString* TenderFile) {
    if (knob("QV_TENDER_THROW", "import"))
        throw std::runtime_error("test library failure");
    if (knob("QV_TENDER_FAIL", "import") || !rootOf(Project))
        return false;
    if (!readBills(firstTradePage(rootOf(Project), tradeNamed(*TenderFile)), *TenderFile))
        return false;
    finish(Project);
    return true;
}

Q_DECL_EXPORT bool UpdateTender(void*, IBaseFile* NewProject, const QString* AnswerFile, IBaseFile* OldProject) {
    if (knob("QV_TENDER_FAIL", "update") || !rootOf(NewProject) || !rootOf(OldProject))
        return false;
    ISheetNode* page = firstTradePage(rootOf(NewProject));
    if (!page)
        return false;
    QList<IObjectNode*> old;
    collectBills(rootOf(OldProject), old);
    for (IObjectNode* b : old)
        addBill(page, b->GetView()->GetCode(), b->GetView()->GetName(), b->GetView()->GetUnits(),
                b->GetView()->GetAmountExpression());
    if (!readBills(page, *AnswerFile))
        return false;
    finish(NewProject);
    return true;
}

Q_DECL_EXPORT bool GethasError() { return hasError; }

Q_DECL_EXPORT void GetTenderFileExtStr(QString* Ext) { *Ext = QStringLiteral("zbs"); }

Q_DECL_EXPORT bool ExportTenderProjectFile(void*, qv::documents::IProjectFile* Project, const char* FileName) {
    return writeBills(Project, FileName, "export");
}

Q_DECL_EXPORT void GetBidFileExtStr(QString* Ext) { *Ext = QStringLiteral("tbs"); }

Q_DECL_EXPORT bool ExportBidProjectFile(void*, qv::documents::IProjectFile* Project, const char* FileName) {
    return writeBills(Project, FileName, "export");
}

}
