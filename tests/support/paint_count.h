#pragma once
// Counts the paints of the widgets whose events it filters (one window's, or the program's
// when installed on the application).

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

}  // namespace qv::test_support
