#pragma once
// Project information (工程信息) of a structure node: pages of named rows or free text,
// addressed by formulas, reports and scripts as "<page code>.<row code>" (w1.gcmc).
//
// These records belong to the structure nodes that own and stream them, so they live in the
// model beside those nodes.

#include "model/storage/budget_stroage.h"
#include "model/core/the_string_list.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace qv::model {

class TFileInfoList;
class TStructNode;

struct TFileInfoItem {
    QString fName;
    QString fCode;
    QString fValue;
    bool fReadOnly = false;
    QString fRemark;
    QString fAText;
    QString fBText;
    QString fCText;
};

class TFileInfo : public TBudgetStroage {
public:
    // A table page with the default rows.
    explicit TFileInfo(TFileInfoList* AOwner = nullptr);
    ~TFileInfo() override;

    TFileInfoList* Owner = nullptr;  // not owned
    TtheStringList SelectedSource;
    QString Title;
    QByteArray Content;    // the text of a document page
    bool PageFlag = false;
    uint8_t PageKind = 0;  // 0 table page, 1 document page

    QString GetValue(const QString& ACode) const;
    void SetValue(const QString& ACode, const QString& AValue);
    bool AddItem(const QString& ACode, const QString& AName, const QString& AValue,
                 bool AReadOnly);
    bool AddItemEx(const QString& ACode, const QString& AName, const QString& AValue,
                   bool AReadOnly, const QString& ARemark, const QString& AAText,
                   const QString& ABText, const QString& ACText);
    int AddRow(std::unique_ptr<TFileInfoItem> AItem);
    void DelItem(int AIndex);
    int InsertItem(int AIndex, std::unique_ptr<TFileInfoItem> AItem);
    int IndexOf(const TFileInfoItem* AItem) const;
    void Move(int ACurIndex, int ANewIndex);
    int GetItemCount() const { return int(fItems.size()); }
    TFileInfoItem* GetItems(int AIndex) const;
    QString GetItemCode(int AIndex) const;
    void ClearItems() { fItems.clear(); }

    QString GetAText(int AIndex) const;
    void SetAText(int AIndex, const QString& AValue);
    QString GetBText(int AIndex) const;
    void SetBText(int AIndex, const QString& AValue);
    QString GetCText(int AIndex) const;
    void SetCText(int AIndex, const QString& AValue);
    QString GetRemark(int AIndex) const;
    void SetRemark(int AIndex, const QString& AValue);
    QString GetItemValue(int AIndex) const;
    void SetItemValue(int AIndex, const QString& AValue);

    QString GetTitle() const { return Title; }
    void SetTitle(const QString& AValue) { Title = AValue; }
    // The content's bytes are code page 936 text.
    QString GetContentText() const;
    void SetContentText(const QString& AText);
    bool GetPageFlag() const { return PageFlag; }
    void SetPageFlag(bool AValue) { PageFlag = AValue; }

    void Assign(const TFileInfo& ASource);
    QString SavetoJSON() const;
    bool LoadfromJSON(const QString& AStr);

    bool GetStrByCode(const QString& ACode, QString& AValue) override;
    bool GetValueByCode(const QString& ACode, double& AValue) override;
    ICalcNode* GetParentCalcObject() override;

    // The page body at AVer (no version in front); false on damaged data.
    void SaveBody(filer::TWriter& AWriter, int AVer) const;
    bool LoadBody(filer::TReader& AReader, int AVer);
    bool LoadfromStream(QIODevice* AStream) override;
    bool SaveToStream(QIODevice* AStream, int Aver) override;

private:
    std::vector<std::unique_ptr<TFileInfoItem>> fItems;
};

class TFileInfoList : public TBudgetStroage {
public:
    explicit TFileInfoList(TStructNode* AOwner = nullptr) : Owner(AOwner) {}
    ~TFileInfoList() override;

    TStructNode* Owner = nullptr;  // not owned
    int ActivePage = 0;

    void AddItem(std::unique_ptr<TFileInfo> APage);
    TFileInfo* AddPage(int AKind);
    void DeleteItem(int AIndex);
    void Move(int ACurIndex, int ANewIndex);
    int IndexOf(const TFileInfo* APage) const;
    int GetItemCount() const { return int(fPages.size()); }
    TFileInfo* GetItems(int AIndex) const;
    TFileInfo* GetFileInfoByCodeid2(const QString& ACode) const;
    void Assign(const TFileInfoList& ASource);

    bool GetStrByCode(const QString& ACode, QString& AValue) override;
    bool GetValueByCode(const QString& ACode, double& AValue) override;
    ICalcNode* GetParentCalcObject() override;

    // The writer form (no version in front), at the enclosing stream's version.
    void SavetoWriter(filer::TWriter& AWriter, int AVer) const;
    // A list without pages is a valid, empty list.
    bool LoadfromReader(filer::TReader& AReader, int AVer);
    bool LoadfromStream(QIODevice* AStream) override;
    bool SaveToStream(QIODevice* AStream, int Aver) override;

private:
    std::vector<std::unique_ptr<TFileInfo>> fPages;
};

}  // namespace qv::model
