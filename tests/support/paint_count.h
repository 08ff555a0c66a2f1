#pragma once
// Counts the paints of the widgets whose events it filters (one window's, or the program's
// when installed on the application), or the events of one type they receive.

#include <QEvent>
#include <QMap>
#include <QObject>

namespace qv::test_support {

class TPaintCount : public QObject {
public:
    QMap<QObject*, int> Paints;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
        if (AEvent->type() == QEvent::Paint)
            ++Paints[AWatched];
        return false;
    }
};

class TEventCount : public QObject {
public:
    explicit TEventCount(QEvent::Type AType) : FType(AType) {}
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* AEvent) override {
        Count += AEvent->type() == FType;
        return false;
    }

private:
    QEvent::Type FType;
};

}  // namespace qv::test_support
