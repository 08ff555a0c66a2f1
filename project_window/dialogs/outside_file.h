#pragma once
// Files the user opens into a page are outside input: they are read into a scratch object
// first, and the page's record changes only when that read succeeded. The file dialogs of
// the side pages go through the program's open and save hooks, which tests answer.

#include <QString>
#include <functional>

class QIODevice;

namespace qv::model {
class TBudgetStroage;
}

namespace qv::project_window {

enum class TOutsideReadResult { Ok, Failed, TooNew };

struct TOutsideRead {
    TOutsideReadResult Result = TOutsideReadResult::Failed;
    QString Message;  // the reader's refusal ("无法打开高版本文件,请升级你的主程序。")
    bool Ok() const { return Result == TOutsideReadResult::Ok; }
};

// Runs a reader that fills a scratch object: its answer, a refusal it raised, or any other
// failure.
TOutsideRead ReadOutside(const std::function<bool()>& ARead);
// A scratch object read from a file through its Loadfromfile.
TOutsideRead ReadOutsideFile(model::TBudgetStroage& AScratch, const QString& APath);
// Shows the refusal of a too new file as an error; true when it did.
bool ShowTooNew(const TOutsideRead& ARead);
// After a read: nothing shown and true when it succeeded; else the refusal of a too new
// file, or AMessage (an error, or a warning when AWarning), and false.
bool ReportOutsideRead(const TOutsideRead& ARead, const QString& AMessage, bool AWarning = false);

// Copies a record through its stream form at the stored version (every field the file
// carries, nothing more).
bool CopyThroughStream(model::TBudgetStroage& ASource, model::TBudgetStroage& ATarget);

// The file dialogs ("name(*.ext)|*.ext" filters); empty on Cancel. A name typed without an
// extension gets ADefaultExt.
QString AskOpenPath(const QString& ADefaultExt, const QString& AFilter, const QString& AInitialDir = {});
QString AskSavePath(const QString& ADefaultExt, const QString& AFilter, const QString& AProposedName = {},
                    const QString& AInitialDir = {});

}  // namespace qv::project_window
