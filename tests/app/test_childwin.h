#pragma once
// The document window of the frame's tests: a base window that creates its document through
// the document factory and shows its path, so the frame's routines (open, save, backups, the
// window list) are tested without the project and library windows above them.

#include "app/frame/open_save.h"
#include "app/windows/base_childwin.h"
#include "app/windows/child_document.h"

#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

namespace qv::app::test {

class TTestChildwin : public TBaseChildwin {
public:
    TTestChildwin(int kind, const QString& made) : TBaseChildwin(nullptr) {
        DocumentKind = kind;
        setObjectName(made);
        lblDocument = new QLabel(pnlBaseClient);
        lblDocument->setAlignment(Qt::AlignCenter);
        ClientLayout()->addWidget(lblDocument);
    }
    void InitAfterCreate() override {
        if (!Document())
            AttachFile(ChildDocumentFactory() ? ChildDocumentFactory()(DocumentKind)
                                              : CreateFileDocument(DocumentKind));
        TBaseChildwin::InitAfterCreate();
    }
    void AfterFileLoaded() override {
        TBaseChildwin::AfterFileLoaded();
        lblDocument->setText(QDir::toNativeSeparators(FileName));
    }

    QLabel* lblDocument;
};

// Fills the frame's two window factories as the program's wiring does, with test windows
// named after the factory that made them.
inline void InstallTestWindowFactories() {
    ProjectWindowFactory() = [] { return new TTestChildwin(1, QStringLiteral("project")); };
    LibraryWindowFactory() = [](int kind) -> TBaseChildwin* {
        return new TTestChildwin(kind, QStringLiteral("library"));
    };
}

inline void RemoveWindowFactories() {
    ProjectWindowFactory() = {};
    LibraryWindowFactory() = {};
}

}  // namespace qv::app::test
