/*
 * Turns feature pairs into numbered text and back, and keeps a library of known values per feature
 * name in an ini file. The library functions load the file on each call, so no state is held
 * between them.
 */
#include "project_window/info/bill_features.h"

#include "model/name_values.h"
#include "platform/text/ini_text.h"

namespace qv::project_window::info {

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
        // Only a pair that takes a value uses up a line: values A, empty, B with lines x, y become
        // x, empty, y. Pairs left when the lines run out keep their values.
        model::TNameValues* p = list.Items(i);
        if (p && p->Selected && !p->ResultValue.isEmpty())
            p->ResultValue = lines[line++];
    }
}

QStringList ReadFeatureValueLibrary(const QString& file, const QString& name) {
    text::TIniText ini;
    QStringList out;
    if (name.isEmpty() || !ini.Load(file))
        return out;
    const int count = ini.ReadString(name, QStringLiteral("count"), QStringLiteral("0")).toInt();
    for (int i = 0; i < count && i < 10000; ++i) {
        const QString v = ini.ReadString(name, QString::number(i));
        if (!v.isEmpty())
            out << v;
    }
    return out;
}

bool WriteFeatureValueLibrary(const QString& file, const QString& name, const QStringList& values) {
    if (name.isEmpty())
        return true;
    text::TIniText ini;
    if (!ini.Load(file))
        return false;
    int count = ini.ReadString(name, QStringLiteral("count"), QStringLiteral("0")).toInt();
    QStringList known;
    for (int i = 0; i < count; ++i)
        known << ini.ReadString(name, QString::number(i));
    bool changed = false;
    for (const QString& v : values)
        if (!v.isEmpty() && !known.contains(v)) {
            // The old count is the next free key: with count 3 the value goes to key "3" and count
            // becomes 4. Adding it to known stops a repeat within the same call.
            ini.WriteString(name, QString::number(count++), v);
            known << v;
            changed = true;
        }
    if (!changed)
        return true;
    ini.WriteString(name, QStringLiteral("count"), QString::number(count));
    return ini.Save(file);
}

// Own candidates keep their order at the end: library A, B, C with own B, D gives A, C, B, D.
QStringList FeaturePickList(const QStringList& own, const QStringList& library) {
    QStringList front;
    for (const QString& v : library)
        if (!own.contains(v) && !front.contains(v))
            front << v;
    return front + own;
}

}  // namespace qv::project_window::info
