#include "documents/records/bill_features.h"

#include "model/core/name_values.h"
#include "platform/text/ini_text.h"

namespace qv::documents {

QStringList FeatureTextLines(const model::TNameValuesList& list, bool onlyValue) {
    QStringList out;
    for (int i = 0; i < list.ItemCount(); ++i) {
        const model::TNameValues* p = list.Items(i);
        if (!p || !p->Selected || (p->name.isEmpty() && p->ResultValue.isEmpty()))
            continue;
        QString text;
        if (p->name.isEmpty())
            text = p->ResultValue;
        else if (!onlyValue)
            text = p->ResultValue.isEmpty() ? p->name : p->name + QStringLiteral("：") + p->ResultValue;
        else
            text = p->ResultValue;
        out << QStringLiteral("%1、%2").arg(out.size() + 1).arg(text);
    }
    return out;
}

void FeatureValuesFromText(model::TNameValuesList& list, const QStringList& lines) {
    int line = 0;
    for (int i = 0; i < list.ItemCount() && line < lines.size(); ++i) {
        model::TNameValues* p = list.Items(i);
        if (p && p->Selected && !p->ResultValue.isEmpty())
            p->ResultValue = lines[line++];
    }
}

bool FeatureNameStorable(const QString& name) {
    return !name.isEmpty() && !name.contains(u'[') && !name.contains(u']') && !name.contains(u'\n') &&
           !name.contains(u'\r');
}

namespace {
// Every stored entry of the section, empty ones included.
QStringList sectionValues(const text::TIniText& ini, const QString& name) {
    QStringList out;
    const int count = ini.ReadString(name, QStringLiteral("count"), QStringLiteral("0")).toInt();
    for (int i = 0; i < count && i < 10000; ++i)
        out << ini.ReadString(name, QString::number(i));
    return out;
}
}  // namespace

QStringList ReadFeatureValueLibrary(const QString& file, const QString& name) {
    text::TIniText ini;
    QStringList out;
    if (!FeatureNameStorable(name) || !ini.Load(file))
        return out;
    for (const QString& v : sectionValues(ini, name))
        if (!v.isEmpty())
            out << v;
    return out;
}

bool WriteFeatureValueLibrary(const QString& file, const QString& name, const QStringList& values) {
    if (!FeatureNameStorable(name))
        return true;
    text::TIniText ini;
    if (!ini.Load(file))
        return false;
    const QStringList stored = sectionValues(ini, name);
    QStringList kept = stored;
    for (const QString& v : values)
        if (!v.contains(u'\n') && !v.contains(u'\r') && !kept.contains(v))
            kept << v;
    kept.removeAll(QString());
    if (kept == stored && (ini.HasSection(name) || kept.isEmpty()))
        return true;
    ini.ClearSection(name);
    ini.WriteString(name, QStringLiteral("count"), QString::number(kept.size()));
    for (int i = 0; i < kept.size(); ++i)
        ini.WriteString(name, QString::number(i), kept[i]);
    return ini.Save(file);
}

QStringList FeaturePickList(const QStringList& own, const QStringList& library) {
    QStringList front;
    for (const QString& v : library)
        if (!own.contains(v) && !front.contains(v))
            front << v;
    return front + own;
}

}  // namespace qv::documents
