#pragma once
// Pushing changed resource items into the files that hold copies of them: each listed file is
// opened, its matching resource lines are replaced by fresh copies (or take only the tax
// fields) and the file is saved in place.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace qv::model {
class TObjectNode;
}
namespace qv::documents {
class TBudgetDataBase;
}

namespace qv::libraries {

// The criteria a resource line must meet to count as a copy of a changed item.
struct TUpdateMatchRules {
    bool Code = true, Name = true, Spec = true, Units = true, Price = true, Attrib = true;
};

enum class TUpdateFilesMode { Replace, Tax };

enum class TUpdateFileResult { Missing, Unreadable, Unknown, Unchanged, Updated };

// True when candidate counts as a copy of changed; at least one of the five text and price
// criteria must be on, the attribute alone never matches.
bool IsMatchNode(const model::TObjectNode& candidate, const model::TObjectNode& changed,
                 const TUpdateMatchRules& rules);

// Visits the resource lines under root in pre-order and applies the first matching changed
// item to each. step runs after every visited node and answers true to stop the walk. True
// when at least one line changed, also when the walk was stopped.
bool UpdateFileNodes(model::TObjectNode& root, const std::vector<model::TObjectNode*>& changed,
                     const TUpdateMatchRules& rules, TUpdateFilesMode mode,
                     const std::function<bool()>& step = {});

// Opens the document at path by the kind of its version record, updates it and saves it in
// place when anything changed (calculated first when calc is set). progress is told of each
// of the file's three steps.
TUpdateFileResult UpdateFile(const QString& path, const std::vector<model::TObjectNode*>& changed,
                             const TUpdateMatchRules& rules, TUpdateFilesMode mode, bool calc,
                             documents::TBudgetDataBase* dataBase, const std::function<void()>& progress,
                             const std::function<bool()>& step);

// The list line that reports result for path; unmarked results give the path unchanged.
QString MarkedFileLine(TUpdateFileResult result, const QString& path);

// The existing ration library files of the library index, in index order.
QStringList RationLibraryFiles(const documents::TBudgetDataBase& dataBase);

}  // namespace qv::libraries
