#pragma once
// A project's stored reports (stream "b"): each report's name, parameters, structure level,
// data sources and template, and the page settings that all of the project's reports share.
// Templates are the report engine's bytes; the model stores, copies and hands them over
// unread, and asks the document to convert them when a project is saved for an older
// program.

#include "model/core/base_node.h"
#include "model/storage/budget_stroage.h"
#include "model/core/model_types.h"
#include "model/core/the_string_list.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;

namespace qv::model {
class TModelDocument;
class TtheMemoryStream;
}  // namespace qv::model

namespace qv::documents {

class TReportList;
class TReportItem;
class TDataSourceList;

// The document's answer to "this template in report-template version Atover, please": the
// converted bytes are appended to AStream; an empty AStream means no conversion.
using TOnReportStreamToVersionEnvent =
    std::function<void(TReportItem* AItem, int Atover, QIODevice* AStream)>;

class TReportItem : public model::TBaseNode {
public:
    TReportItem();
    ~TReportItem() override;

    bool Checked = false;   // picked for batch printing; not stored
    QString Name;           // a leading "*" makes a group heading
    QString XParam;
    QString YParam;
    QString ZParam;
    model::TAttrib Level = model::saPro;  // saRoot, saUnit or saPro
    model::TtheStringList Lines;
    QString SpecialMark;    // stored above version 28
    bool Expanded = true;   // stored above version 52

    TReportList* Owner() const { return fOwner; }
    TDataSourceList* DataSources() const { return fDataSources.get(); }
    const QByteArray& ReportBytes() const;

    // Every field but Expanded and the owner.
    void Assign(const TReportItem& ASource);
    // The whole content of AStream becomes the template; the document is marked modified.
    void SetReportStream(QIODevice* AStream);
    // The whole template, written at AStream's position.
    void GetReportStream(QIODevice* AStream) const;

    // The item body at version AVer; templates are converted for older versions through
    // the owning document's handler. Short or damaged data: false.
    bool LoadfromReader(filer::TReader& AReader, int AVer);
    void SavetoWriter(filer::TWriter& AWriter, int AVer);

    // Report files and the exchange with the report engine: the version, then the body,
    // compressed. LoadfromStream also takes an uncompressed stream; too new data raises
    // TBudgetException; data beyond 64 MiB, packed or unpacked, gives false.
    bool SavetoStream(QIODevice* AStream);
    bool SavetoStreamVer(QIODevice* AStream, int AVer);
    bool LoadfromStream(QIODevice* AStream);

private:
    friend class TReportList;
    QByteArray TemplateForVersion(int AVer);

    TReportList* fOwner = nullptr;
    std::unique_ptr<TDataSourceList> fDataSources;
    std::unique_ptr<model::TtheMemoryStream> fTemplate;
};

// Focused row and scroll positions of the report grid of one level.
struct TReportGridState {
    int FocusedRow = 0;
    int TopRow = 0;
    int HorzScroll = 0;
    int VertScroll = 0;
    bool operator==(const TReportGridState&) const = default;
};

class TReportList : public model::TBudgetStroage {
public:
    static QString StreamName() { return QStringLiteral("b"); }

    TReportList();
    ~TReportList() override;

    // The owning document and its conversion handler (an event member of the document, so
    // the list sees whether one is assigned at the moment it writes).
    void SetDocument(model::TModelDocument* ADocument,
                     const TOnReportStreamToVersionEnvent* AReportStreamToVersion = nullptr);
    model::TModelDocument* Document() const { return fDocument; }

    // Page settings shared by every report (stored from version 118 on, the font style
    // from 122, the logo from 125).
    bool UseMargins = false;
    double MarginLeft = 15;
    double MarginRight = 15;
    double MarginTop = 15;
    double MarginBottom = 15;
    bool UseFooter = false;
    model::TtheStringList FooterLines;
    int FooterAlign = 4;        // 1 left, 2 centre, 4 right
    int FooterHeight = 30;
    QString FooterFontName = QStringLiteral("宋体");
    int FooterFontSize = 9;
    int FooterFontStyle = 0;    // 1 bold, 2 italic, 4 underline, 8 strike-out
    bool UseLogo = false;
    int LogoTop = 60;
    int LogoMargin = 50;
    int LogoWidth = 100;
    int LogoHeight = 100;
    QString LogoPicture;        // Base64 text of a JPEG image
    int LogoPosition = 1;       // 1 left, 4 right

    // Both mark the document modified.
    TReportItem* AddItem();
    TReportItem* AddReportItem(std::unique_ptr<TReportItem> AItem);
    // Appends when AIndex is not a current position; marks the document modified.
    TReportItem* InsertItem(int AIndex);
    TReportItem* InsertReportItem(int AIndex, std::unique_ptr<TReportItem> AItem);
    void DeleteItem(int AIndex);
    void Move(int ACurIndex, int ANewIndex);
    int IndexOf(const TReportItem* AItem) const;
    int GetItemCount() const { return int(fItems.size()); }
    TReportItem* GetItems(int Index) const;  // nullptr out of range
    void ClearItems();
    // Copies of the source's items; the page settings stay.
    void Assign(const TReportList& ASource);

    // Levels 2 to 4 only; other levels read 0 / nullptr and write nothing.
    int GetSelectedReport(int ALevel) const;
    void SetSelectedReport(int ALevel, int AIndex);
    TReportGridState* GetGridState(int ALevel);

    // Marks the document's root structure node modified.
    void SetModified(bool AValue);

    // The version and the list body, compressed (the storage protocol compresses the
    // stream "b" once more). Too new data raises TBudgetException.
    bool LoadfromStream(QIODevice* AStream) override;
    bool SaveToStream(QIODevice* AStream, int Aver) override;

private:
    friend class TReportItem;
    bool ReadBody(filer::TReader& AReader, int AVer);
    void WriteBody(filer::TWriter& AWriter, int AVer);
    TReportItem* Adopt(int AIndex, std::unique_ptr<TReportItem> AItem);
    const TOnReportStreamToVersionEnvent* ConversionHandler() const;

    model::TModelDocument* fDocument = nullptr;
    const TOnReportStreamToVersionEnvent* fReportStreamToVersion = nullptr;
    std::vector<std::unique_ptr<TReportItem>> fItems;
    std::array<int, 3> fSelectedReport{};
    std::array<TReportGridState, 3> fGridState{};
};

}  // namespace qv::documents
