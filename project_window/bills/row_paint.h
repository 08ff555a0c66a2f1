#pragma once
// How a cell of the bill grid is painted, decided without a widget: from the facts of the
// row's node and the display settings to the background, the font colour, the text drawn and
// the icons with their positions. The grid's delegate only draws what this says.
//
// Colours are the settings' colour values (0x00BBGGRR); white (0xFFFFFF) stands for none.

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace qv::model {
class TObjectNode;
}

namespace qv::project_window {

inline constexpr quint32 kNoColour = 0xFFFFFF;
inline constexpr quint32 kWindowColour = 0xFFFFFF;
inline constexpr quint32 kInfoBkColour = 0xE1FFFF;  // the tooltip colour (255, 255, 225)
inline constexpr quint32 kRedColour = 0x0000FF;

// The icon numbers of the grid's own image list.
enum TGridIcon {
    giScript = 1,
    giExchange = 2,
    giExchangeApplied = 3,
    giTemplate = 4,
    giTemplateSelected = 5,
    giGenerated = 6,
    giProvisional = 7,
    giAnswer = 9,
    giKeyBill = 10,
    giCloudPriced = 12,
    giCloudComment = 13,
};

struct TPaintSettings {
    std::array<quint32, 11> LevelColours{};  // tree levels 0 to 10
    std::array<quint32, 15> KindFont{};      // by node kind
    std::array<quint32, 15> KindBack{};
    bool UserColorType = false;
    // Picture files by one character of the 特符 text, and by the texts A, B and C.
    QHash<QString, QString> SpecialPictures, APictures, BPictures, CPictures;
    TPaintSettings();
    // From the settings' colour table (levels at 0.., fonts at 11 + kind, backgrounds at
    // 26 + kind, the switch at 41) and their "code=picture" lists.
    static TPaintSettings FromSystem(const qint32* AColours, int ACount, const QStringList& AInd,
                                     const QStringList& AA, const QStringList& AB, const QStringList& AC);
};

// What painting needs to know of a row.
struct TRowFacts {
    int Kind = 0;
    int Level = 0;
    qint32 RowColor = 0x1FFFFFFF;
    bool HasExItems = false, ExApplied = false;
    bool Script = false;
    bool HasUnItems = false, UnSelected = false;
    bool Generated = false;
    bool Provisional = false;
    bool Answer = false;
    bool KeyBill = false;
    bool CloudPriced = false;
    bool CloudComment = false;
    QString Special, TextA, TextB, TextC;
    int TenderChange = 0;   // 1 new, 2 changed
    bool BidSelf = false;   // a bill of a bid project that did not come from the tender
    bool ExchangeMark = false;  // a ration with applied conversions whose mark is on
    bool CheckMarked = false;   // the file check marked the node
    QString Code;
    double Amount = 0, CollectAmount = 0;
};

// What the window knows beyond the node.
struct TRowFactsContext {
    bool BidProject = false;  // the structure root is tender-locked
    std::function<bool(const model::TObjectNode*)> CheckMarked;
    std::function<bool(const model::TObjectNode*)> CloudComment;
};
TRowFacts RowFactsOf(model::TObjectNode* ANode, const TRowFactsContext& AContext);

struct TCellContext {
    int Column = -1;        // column-set position
    QString Display;        // the grid's display text
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Selected = false;  // selected or focused
    bool ReadOnly = false;
    quint32 ColumnColour = kNoColour;
    quint32 ThemeBack = 0xD77800, ThemeFont = 0xFFFFFF;  // skin theme colours 12 and 11
    int CheckStyle = 0;     // the column definition's style (7, 8, 9 select kinds)
    bool ShowCollectAmount = false;
};

struct TPaintIcon {
    int Image = -1;   // grid image list index, or -1 for a picture file
    QString Picture;
    int X = 0, Y = 0;
};

struct TCellPaint {
    quint32 Background = kWindowColour;
    quint32 Font = 0;
    QString Text;
    // Drawn by these facts only (the grid's own drawing skipped).
    bool OwnerDrawn = false;
    std::vector<TPaintIcon> Icons;
    // Column 编号: a picture at the left before the code.
    QString CodePicture;
    // Column 工程量: the collected quantity drawn right-aligned in red italics.
    QString CollectText;
};

// The icons of the 图示 column, in drawing order, with their positions.
std::vector<TPaintIcon> PictureIcons(const TRowFacts& AFacts, const TPaintSettings& ASettings,
                                     const TCellContext& ACell);
TCellPaint PaintCell(const TRowFacts& AFacts, const TPaintSettings& ASettings, const TCellContext& ACell);

}  // namespace qv::project_window
