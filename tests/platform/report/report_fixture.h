/*
 * Small builders fill a style, a text object or a band and leave the remaining members at their
 * defaults, so a test states just what it needs. TSets plays the host of a preparer: it answers
 * requests for data sets and variables and collects the error texts for the test to read. RunTool
 * returns what a program prints, and NoBlanks lets such text be compared regardless of spacing.
 */
#pragma once
// Layout reports built in code and the outside programs that read their PDFs back.

#include "platform/dataset/client_data_set.h"
#include "platform/report/layout.h"
#include "platform/report/preparer.h"

#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <memory>

namespace qv::rpt::test {

inline TStylePtr Style(int frame = 0, int fill = kNoColor, int align = alMiddle, double size = 10) {
    auto s = std::make_shared<TTextStyle>();
    s->FrameBits = frame;
    s->FillColor = fill;
    s->Alignment = align;
    s->FontSize = size;
    return s;
}

// The default style is built anew for each call, so memos do not share one by accident.
inline TLayoutObject Memo(const QString& name, const QString& text, QRectF rect, TStylePtr style = Style()) {
    TLayoutObject o;
    o.Name = name;
    o.Text = text;
    o.Rect = rect;
    o.Style = style;
    return o;
}

inline TLayoutBand Band(int kind, const QString& name, double top, double height, QString dataSet = {}) {
    TLayoutBand b;
    b.Kind = kind;
    b.Name = name;
    b.Top = top;
    b.Height = height;
    b.DataSet = dataSet;
    return b;
}

// Data sets by name, any of the engine's names for one set ("fdsMaster" is "cdsMaster").
class TSets : public TPrepareContext {
public:
    QHash<QString, qv::dataset::TClientDataSet*> Sets;
    QHash<QString, QVariant> Vars;
    QStringList Errors;
    qv::dataset::TClientDataSet* DataSet(const QString& name) override {
        QString n = name.toLower();
        // fdsMaster becomes fdsmaster, then cdsmaster, so the keys of Sets must be in lower case.
        // An unknown name gives a null pointer.
        if (n.startsWith(QLatin1String("fds"))) n = QStringLiteral("cds") + n.mid(3);
        return Sets.value(n);
    }
    bool Variable(const QString& name, QVariant& value) override {
        if (!Vars.contains(name)) return false;
        value = Vars.value(name);
        return true;
    }
    void Error(const QString& text) override { Errors << text; }
};

inline QString RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // Waits a minute at most; a program that cannot start yields an empty string.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString NoBlanks(QString s) {
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

}  // namespace qv::rpt::test
