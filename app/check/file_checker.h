#pragma once
// The file check (文件检查) run over a document: the selected items of the document's check
// scheme, sorted into six groups by kind, each group walking its part of the project and
// adding findings to its items, then the score. No window here: the check window feeds it the
// progress display, the cancel question and the script host.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace qv::documents {
class TBaseFile;
class TCheckItem;
class TCheckList;
}  // namespace qv::documents

namespace qv::app {

// A price range from the collaboration service for one bill code and unit.
struct TBillPriceLimit {
    double Upper = 0;
    double Lower = 0;
};

// Filled by the program: the price limits of the given library codes, keyed by code followed
// by unit. Empty (not signed in, no answer) means kind 15 finds nothing.
struct TFileCheckHooks {
    std::function<QHash<QString, TBillPriceLimit>(const QStringList& codes)> BillLimits;
};
TFileCheckHooks& FileCheckHooks();

// The groups in their run order.
enum class TCheckGroup { Nodes, CostTables, Resources, Other, Scripts, ProjectInfo };
// The group of a kind (scripts for 0 and 16..255).
TCheckGroup GroupOfKind(int AKind);
QString GroupText(TCheckGroup AGroup);
int GroupPosition(TCheckGroup AGroup);

class TFileChecker {
public:
    explicit TFileChecker(documents::TBaseFile* AFile) : fFile(AFile) {}

    // Called with the group's text and bar position as it starts, and with the bar position
    // as the walk advances; keeps the window alive.
    std::function<void(const QString& AText, int APosition)> OnStep;
    std::function<void(int APosition)> OnAdvance;
    // Asked before every node, resource item and script item (not in the cost-table group).
    std::function<bool()> Cancelled;
    // Runs a script item; the script adds the findings.
    std::function<void(documents::TCheckItem*)> RunScript;

    // The tender flag of the project decides the scope of ApplyMode. Clears every result,
    // runs the selected items in scope, lists them per group (OnGroupDone) and scores.
    // False when the run was cancelled.
    bool Run(bool AIsTender);
    // After each group that ran to its end: its items in scheme order.
    std::function<void(const std::vector<documents::TCheckItem*>& AItems)> OnGroupDone;

    // The items that took part, in the order the groups listed them.
    const std::vector<documents::TCheckItem*>& Listed() const { return fListed; }

private:
    bool runNodes(const std::vector<documents::TCheckItem*>& AItems);
    void runCostTables(const std::vector<documents::TCheckItem*>& AItems);
    bool runResources(const std::vector<documents::TCheckItem*>& AItems);
    bool runScripts(const std::vector<documents::TCheckItem*>& AItems);
    bool runProjectInfo(const std::vector<documents::TCheckItem*>& AItems);
    bool cancelled() const { return Cancelled && Cancelled(); }
    void advance(int APosition) const {
        if (OnAdvance)
            OnAdvance(APosition);
    }

    documents::TBaseFile* fFile;
    std::vector<documents::TCheckItem*> fListed;
};

// A scheme that was never run holds score 0 and no finding; any run leaves a score above 0 or
// a finding, since a score of 0 needs failed items.
bool CheckHasRun(const documents::TCheckList& AList);
// A selected blocking item (拦标) with findings: the tender may not go out as it is.
bool CheckBlocksTender(const documents::TCheckList& AList);

// What the score panel shows.
QString ScoreVerdict(int AScore);
// 0 green (80 and above), 1 yellow (60 to 79), 2 red.
int ScoreColour(int AScore);
// Star i (0..4) is lit.
bool StarLit(int AScore, int AIndex);

}  // namespace qv::app
