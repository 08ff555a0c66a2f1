#pragma once
// The file check (文件检查) of a document: the checks that can be run over it, the findings
// of the last run, and the health score (工程健康指数) computed from them. The check window
// and check scripts run the checks and fill the findings; this record stores them, scores
// them and answers whether a tree node has a finding.

#include "model/storage/budget_stroage.h"
#include "model/core/the_string_list.h"

#include <QString>
#include <deque>
#include <memory>
#include <vector>

class QIODevice;

namespace qv::model {
class TObjectNode;
}

namespace qv::documents {

class TCheckList;

// One finding.
struct TCheckItemResult {
    int fID = 0;              // for fType 0: the ID of a tree node
    void* fData = nullptr;    // the object while the program runs; not stored
    int fType = 0;            // 0 a tree node; other kinds are the check runner's
    QString fCode;
    QString fName;
    QString fUnits;
    QString fTrueResult;
    QString fReMark;
};

class TCheckItem {
public:
    TCheckItem();
    ~TCheckItem();
    TCheckItem(const TCheckItem&) = delete;
    TCheckItem& operator=(const TCheckItem&) = delete;

    uint8_t CheckType = 0;
    bool Selected = false;
    QString Name;
    bool ExtFlag = false;
    model::TtheStringList ExtLines;
    QString XParam;
    QString YParam;
    QString ZParam;
    model::TtheStringList Remark;
    bool BidBlocking = false;  // stored above version 4
    int ApplyMode = 1;         // stored above version 58: 1 ordinary, 2 tender projects

    TCheckList* Owner() const { return fOwner; }

    void ClearResultArray();
    TCheckItemResult* AddResult();
    TCheckItemResult* AddResultItem(void* AData, int AType, const QString& ACode,
                                    const QString& AName, const QString& AUnits,
                                    const QString& ATrueResult, const QString& AReMark);
    TCheckItemResult* AddResultItem2(void* Sender, int AType, const QString& ACode,
                                     const QString& AName, const QString& AUnits,
                                     const QString& ATrueResult, const QString& AReMark);
    TCheckItemResult* AddResultItem3(void* Sender, int AType, const QString& ACode,
                                     const QString& AName, const QString& AUnits,
                                     const QString& ATrueResult, const QString& AReMark,
                                     int AID);
    bool IsError() const { return !fResults.empty(); }
    int ResultCount() const { return int(fResults.size()); }
    TCheckItemResult* Results(int Index) const;  // nullptr out of range

    // The item body at version Aver. A short stream raises filer::EReadError to the caller.
    bool LoadfromReader(filer::TReader& AReader, int Aver);
    void SavetoWriter(filer::TWriter& AWriter, int Aver) const;
    // The stand-alone form (check item files "chi"): the version, then the body, plain.
    // Too new data raises TBudgetException; short or damaged data gives false.
    bool LoadfromStream(QIODevice* AStream);
    bool SavetoStream(QIODevice* AStream) const;

private:
    friend class TCheckList;
    TCheckList* fOwner = nullptr;
    // In blocks, not one allocation each: a check of a big project lists tens of thousands
    // of findings and clears them all on the next run; a finding stays where it is while
    // more are added.
    std::deque<TCheckItemResult> fResults;
};

class TCheckList : public model::TBudgetStroage {
public:
    static QString StreamName() { return QStringLiteral("ch"); }
    static QString ItemFileExt() { return QStringLiteral("chi"); }
    static QString ListFileExt() { return QStringLiteral("chis"); }

    TCheckList();  // CheckTime: now
    ~TCheckList() override;

    int Score = 0;          // 0 to 100
    QString WarnHint;       // stored above version 66
    double CheckTime = 0;   // date value; stored above version 66

    // The list takes ownership and becomes the item's owner.
    void AddItem(std::unique_ptr<TCheckItem> AItem);
    // Appends when AIndex is not a current position.
    void InsertItem(int AIndex, std::unique_ptr<TCheckItem> AItem);
    void DeleteItem(int Aindex);
    void ClearItems();
    int indexOf(const TCheckItem* AItem) const;
    int ItemCount() const { return int(fItems.size()); }
    TCheckItem* Items(int Index) const;  // nullptr out of range

    void ClearAllResults();
    // The score of the last run: every selected check has an equal share of 100; a check
    // with findings costs half its share, or all of it when it blocks a tender.
    void CalcScore();
    // Some finding points at this tree node (kind 0, the node's ID).
    bool HasNodeError(const model::TObjectNode* ANode) const;

    // The version, Score, the items, the hint and the time. Too new data raises
    // TBudgetException; short or damaged data gives false and changes nothing.
    bool LoadfromStream(QIODevice* AStream) override;
    bool SaveToStream(QIODevice* AStream, int Aver) override;

private:
    std::vector<std::unique_ptr<TCheckItem>> fItems;
};

}  // namespace qv::documents
