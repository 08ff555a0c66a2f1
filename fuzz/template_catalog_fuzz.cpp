// Template files of the new-file dialog's folders that others send: the file lies alone in a
// folder of its own and is read as the dialog reads it (the rule in stream "r", the folder's
// template list, its description). The answers agree with each other, and a rule that was
// read writes itself into a new template that reads back the same.

#include "documents/files/base_file.h"
#include "documents/records/file_rule.h"
#include "fuzz/fuzz_support.h"
#include "model/core/model_types.h"
#include "platform/storage/compound_file.h"
#include "tools/editing/structure/new_file_catalog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

using namespace qv;
using namespace qv::tools::editing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qv::fuzz::EnsureApplication();
    documents::RegisterDocumentClasses();
    static QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("模板"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString path = TemplatePath(folder, QStringLiteral("工程"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    documents::TFileRule rule;
    const bool read = ReadTemplateRule(path, rule);
    const bool listed = read && !IsAuditTemplate(rule);
    const QList<TTemplateEntry> list = TemplateList(folder);
    // The list, the folder check and the description say the same of the one file.
    if (list.size() != (listed ? 1 : 0)) std::abort();
    if (HasNoTemplate(folder) == listed) std::abort();
    if (listed && list.first().Caption != QStringLiteral("工程")) std::abort();
    const QString description = TemplateDescription(path);
    if (!read && description != QStringLiteral("文件格式损坏")) std::abort();
    if (!read) return 0;
    // What was read writes itself into a template that reads back the same.
    const QString again = dir.filePath(QStringLiteral("again.yss"));
    QFile::remove(again);
    {
        auto file = cfb::CompoundFile::create(again);
        if (!file || !rule.SavetoStroage(file->root(), QStringLiteral("r"), model::CurrentFileVersion) ||
            !file->commit())
            return 0;
    }
    documents::TFileRule back;
    if (!ReadTemplateRule(again, back)) std::abort();
    if (back.TenderType != rule.TenderType || back.BudgetCalcRuleStyle != rule.BudgetCalcRuleStyle ||
        back.TemplateRemark.ToStringList() != rule.TemplateRemark.ToStringList())
        std::abort();
    if (TemplateDescription(again) != description) std::abort();
    return 0;
}
