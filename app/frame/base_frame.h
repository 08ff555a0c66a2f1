#pragma once
// The base of the program's frames: its owner calls InitFrame after creating it and
// FinalizeFrame before freeing it.

#include <QFrame>

class QTreeView;

namespace qv::app {

class TBaseFrame : public QFrame {
    Q_OBJECT
public:
    explicit TBaseFrame(QWidget* parent = nullptr);

    virtual void InitFrame();
    virtual void FinalizeFrame() {}
    virtual void SetControlIme(QWidget* control, const QString& name);
    void ApplyFontSize(bool initial);
    bool IsReadOnly() const;
    void ScaleColumns(QTreeView* grid, int oldSize);

    // The owning document window (set by the owner; a TBaseChildwin).
    QWidget* FOwnerWindow = nullptr;
};

}  // namespace qv::app
