/*
 * Holds the rules behind the expression editor that need no window: which common variables are
 * listed, how variable files are read and written, how a "name=value" constant is split, and how
 * an expression is tested. Files pass through a byte array in memory in both directions. Readers
 * decode into a scratch object and hand it over only when all of it was good, so the caller's data
 * survives a failed load. Failures come back as false with a text in error.
 */
#include "tools/pricing/fees/expression_vars.h"

#include "documents/cost_tables/params_table.h"
#include "documents/files/project_file.h"
#include "documents/parser/math_parser.h"
#include "model/core/budget_exception.h"
#include "platform/filer/filer.h"
#include "platform/rtl/rtl.h"
#include "tools/pricing/fees/small_files.h"

#include <QBuffer>

namespace qv::tools::pricing {

using documents::TVarConstItem;

// Returns indices, not copies, so they hold only until the vector changes. For types {0, 1, 2} and
// mode 1 an ordinary user gets {0, 1}, an administrator {0, 1, 2}.
std::vector<int> ListedVarConstItems(const std::vector<TVarConstItem>& items, bool admin, int mode) {
    std::vector<int> out;
    for (int i = 0; i < int(items.size()); ++i)
        if (admin || items[size_t(i)].Type == 0 || items[size_t(i)].Type == mode)
            out.push_back(i);
    return out;
}

QByteArray CyblBytes(const std::vector<TVarConstItem>& items) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    filer::TWriter w(&buffer);
    // The count comes first, then Variable, Name, Type and Description for each item; ReadCyblFile
    // reads in this same order, so both must change together.
    w.WriteInteger(qint32(items.size()));
    for (const TVarConstItem& item : items) {
        w.WriteString(item.Variable);
        w.WriteString(item.Name);
        w.WriteInteger(item.Type);
        w.WriteString(item.Description);
    }
    // The writer buffers its output, so without the flush the returned array could lack the last
    // items.
    w.FlushBuffer();
    return bytes;
}

bool ReadCyblFile(const QString& path, std::vector<TVarConstItem>& items, QString& error) {
    QByteArray bytes;
    if (!ReadSmallFile(path, bytes, error))
        return false;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    std::vector<TVarConstItem> scratch;
    try {
        filer::TReader r(&buffer);
        // The count comes from the file, so it is bounded before the loop trusts it: 10 bytes can
        // hold at most 2 entries, and a count of 3 is treated as damage.
        const qint32 count = r.ReadInteger();
        // An entry holds three strings and an integer: at least four bytes each.
        if (count < 0 || count > bytes.size() / 4)
            throw filer::EReadError("count");
        for (qint32 i = 0; i < count; ++i) {
            TVarConstItem item;
            item.Variable = r.ReadString();
            item.Name = r.ReadString();
            item.Type = r.ReadInteger();
            item.Description = r.ReadString();
            scratch.push_back(item);
        }
    } catch (const filer::EReadError&) {
        error = DamagedFileText(path);
        return false;
    }
    // Reached only when every entry was read; a file that breaks off midway leaves items
    // unchanged.
    items = std::move(scratch);
    return true;
}

bool WriteCyblFile(const QString& path, const std::vector<TVarConstItem>& items, QString& error) {
    return WriteSmallFile(path, CyblBytes(items), error);
}

bool ReadParamtFile(const QString& path, documents::TParamsTable& table, QString& error) {
    QByteArray bytes;
    if (!ReadSmallFile(path, bytes, error))
        return false;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    documents::TParamsTable scratch;
    try {
        // A false result becomes the damaged-file text, while an exception passes on its own
        // message; the editor shows the first as a warning and the second as an error.
        if (!scratch.LoadfromStream(&buffer)) {
            error = DamagedFileText(path);
            return false;
        }
    } catch (const model::TBudgetException& e) {
        error = e.Message();
        return false;
    }
    table.Assign(scratch);
    return true;
}

bool WriteParamtFile(const QString& path, documents::TParamsTable& table, QString& error) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The table is serialized in memory first, so when that fails WriteSmallFile is not called at
    // all.
    if (!table.SaveToStream(&buffer, model::CurrentFileVersion)) {
        error = QStringLiteral("保存文件失败：") + path;
        return false;
    }
    return WriteSmallFile(path, bytes, error);
}

QString ConstVarName(const QString& line) {
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? line : line.left(eq);
}

// Splits at the first "=", so "a=b=c" has the name "a" and the value "b=c". A line without "=" is
// all name and has an empty value.
QString ConstVarValue(const QString& line) {
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.mid(eq + 1);
}

// A numeric value is shown with four decimals, "0.5" as "0.5000"; other text is returned
// unchanged, including its spaces.
QString ConstVarValueText(const QString& line) {
    const QString value = ConstVarValue(line);
    double number = 0;
    return rtl::TryStrToFloat(value.trimmed(), number) ? rtl::FormatFloat(QStringLiteral("0.0000"), number) : value;
}

TExpressionCheck CheckExpression(const QString& text, model::ICalcNode* context, bool costTable) {
    TExpressionCheck check;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return check;
    documents::TMathParser parser;
    // Cost-table expressions are evaluated in upper case, others as typed. Value is filled only on
    // success, so a failed check leaves it at its default.
    const documents::TMathOutcome outcome = parser.Evaluate(context, costTable ? trimmed.toUpper() : trimmed);
    check.Ok = outcome.Ok;
    if (check.Ok)
        check.Value = rtl::FloatToStr(double(outcome.Result));
    return check;
}

}  // namespace qv::tools::pricing
