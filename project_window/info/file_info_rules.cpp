/*
 * These functions hold no state of their own: the page hands them strings, a row item or its page
 * and gets back cells, permissions, choices or a path. The column numbers are shared, as a cell
 * built by the row function is checked and stored under the same number. The value-list functions
 * both find their place in the option list through one marker search, and a chosen line is then
 * cut into value and remark. The last two functions serve the opening of attachments.
 */
#include "project_window/info/file_info_rules.h"

#include "model/structure/file_info.h"

#include <QDir>

namespace qv::project_window::info {

QString FileInfoTabCaption(const QString& code, const QString& title) {
    // Both arguments go in through one arg call, so a "%2" inside the code is not replaced by the
    // title.
    return code.isEmpty() ? title : QStringLiteral("%1\\%2").arg(code, title);
}

// The order must match the switch in CommitFileInfoCell: 1 is the code, 2 the value, 6 the last
// text. Column 0 is only the running number and is never stored.
QStringList FileInfoRowCells(const model::TFileInfoItem& item, int number) {
    return {QString::number(number), item.fCode, item.fValue, item.fRemark, item.fAText, item.fBText, item.fCText};
}

// A read-only item locks its code alone: column 1 is refused while columns 2 and up stay editable.
// A null item and column 0 are refused in every case.
bool FileInfoCellEditable(bool readOnly, const model::TFileInfoItem* item, int col) {
    return !readOnly && item && col > 0 && (!item->fReadOnly || col >= 2);
}

bool CommitFileInfoCell(model::TFileInfo& page, model::TFileInfoItem& item, int col, const QString& text) {
    auto store = [&](QString& field) {
        if (field.compare(text, Qt::CaseInsensitive) == 0)
            return false;
        field = text;
        return true;
    };
    switch (col) {
    case 1: return store(item.fCode);
    case 2: {
        // An unchanged value ends here, so the page's SetValue runs only after a real change.
        if (!store(item.fValue))
            return false;
        const QString code = item.fCode.trimmed();
        if (item.fCode == QStringLiteral("gcmc") || code == QStringLiteral("建筑面积") ||
            code == QStringLiteral("工程名称"))
            page.SetValue(item.fCode, text);
        return true;
    }
    case 3: return store(item.fRemark);
    case 4: return store(item.fAText);
    case 5: return store(item.fBText);
    case 6: return store(item.fCText);
    default: return false;
    }
}

namespace {
qsizetype markerOf(const QStringList& options, const QString& code) {
    // Only "%1" is a placeholder, the percent signs around it stay: the code "abc" gives "%abc%".
    const QString marker = QStringLiteral("%%1%").arg(code);
    for (qsizetype i = 0; i < options.size(); ++i)
        if (options[i].trimmed().compare(marker, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
}  // namespace

bool OffersValues(const QStringList& options, const QString& code) {
    // Without the empty check an empty code would look for the line "%%".
    return !code.isEmpty() && markerOf(options, code) >= 0;
}

QStringList ValueChoices(const QStringList& options, const QString& code) {
    QStringList out;
    const qsizetype at = code.isEmpty() ? -1 : markerOf(options, code);
    if (at < 0)
        return out;
    // With the lines "%A%", "x", "", "y|z", "%B%" the code "A" gives "x" and "y|z": blank lines
    // are dropped and the next marker ends the list.
    for (qsizetype i = at + 1; i < options.size() && !options[i].startsWith(u'%'); ++i)
        if (!options[i].isEmpty())
            out << options[i];
    return out;
}

void SplitChoice(const QString& choice, QString& value, QString& remark, bool& hasRemark) {
    const qsizetype bar = choice.indexOf(u'|');
    // "a|b|c" gives the value "a" and the remark "b|c". "a|" still counts as having a remark, an
    // empty one, unlike "a".
    hasRemark = bar >= 0;
    value = hasRemark ? choice.left(bar) : choice;
    remark = hasRemark ? choice.mid(bar + 1) : QString();
}

QString AttachmentTempPath(const QString& dir, const QString& name, const QString& ext) {
    QString bare = name;
    // Separators go first: filePath returns an absolute name as it is and would drop the folder.
    // "a/../b" becomes "a_.._b" here and "a___b" after the loop.
    bare.replace(u'/', u'_').replace(u'\\', u'_');
    while (bare.contains(QStringLiteral("..")))
        bare.replace(QStringLiteral(".."), QStringLiteral("_"));
    if (bare.isEmpty())
        bare = QStringLiteral("附件");
    QString suffix = ext;
    suffix.replace(u'/', u'_').replace(u'\\', u'_');
    return QDir(dir).filePath(bare + suffix);
}

bool OpenableMimeType(const QString& mime, const QStringList& parents) {
    static const QStringList refused = {QStringLiteral("application/x-executable"),
                                        QStringLiteral("application/x-sharedlib"),
                                        QStringLiteral("application/x-pie-executable"),
                                        QStringLiteral("application/x-shellscript"),
                                        QStringLiteral("application/x-desktop"),
                                        QStringLiteral("application/x-ms-dos-executable"),
                                        QStringLiteral("application/x-msdownload"),
                                        QStringLiteral("application/x-msi"),
                                        QStringLiteral("application/x-perl"),
                                        QStringLiteral("text/x-python"),
                                        QStringLiteral("application/x-python-code"),
                                        QStringLiteral("application/java-archive"),
                                        QStringLiteral("application/x-bat"),
                                        QStringLiteral("application/x-executable-script")};
    // The parent types are tested too, so a type derived from a refused one is refused with it. A
    // type that matches nothing passes.
    QStringList all = parents;
    all << mime;
    for (const QString& m : all)
        if (refused.contains(m) || m.startsWith(QStringLiteral("text/x-script")) ||
            m == QStringLiteral("application/x-shellscript"))
            return false;
    return true;
}

}  // namespace qv::project_window::info
