#pragma once
// Our own writer of the 2003 edition's project files: the values by that edition's rules
// (through the filer's writer), every object stream at a chosen version, the compound file
// through platform/storage and the container through our -lh5- encoder. No file of any
// other program is used.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace qv::testsupport::ys5 {

using Ext = long double;

// The value encoding: integers in the smallest tag, extended as 80 bits, texts as tag 20
// when they are not plain ASCII.
class ValueWriter {
public:
    ValueWriter();
    ~ValueWriter();
    void Int(qint32 v);
    void Int64Tag(qint64 v);  // tag 19
    void Ext80(Ext v);
    void Bool(bool v);
    void Str(const QString& v);
    void Date(double v);       // tag 17
    void Raw(const QByteArray& bytes);
    void Sized(const QByteArray& bytes);  // Integer size, then the bytes
    void Header(qint32 version, qint32 type, const QString& name, const QString& id,
                const QString& extra = QString());
    QByteArray bytes();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

struct DataRec {
    qint32 bid = -1;
    QString code, customCode, suffix, name, specName, units;
    Ext values[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // fValue0, fAmount, fprice, fValue3, frgf, fValue5, fclf, fValue7, fjxf, fValue9
    qint32 attrib = 3;
    qint32 int1 = 0;
    QString identity;
    qint32 int2 = 0, int3 = 0, int4 = 0;
    qint32 flag1 = 0;
    QString directoryId, text1, text2, text3, text4, text5;
    qint32 int5 = 0;
    // Dropped groups of old versions (row 14): count of 4-text groups.
    int oldGroups = 0;
    void Write(ValueWriter& w, qint32 v) const;
};

struct ViewRec {
    QString name, units, amountExpression;
    Ext amountValue = 0;
    QString oldSuffixText;  // versions below 16
    QString fee[8];
    QByteArray lines;
    QString calculateRule, jobIdentity, jobContent, text1, text2;
    bool applyBelow = true;
    QString identityPrefix, identityName;
    QString audioCode, audioName, audioUnits;
    Ext audioPrice = 0, audioAmount = 0, auditIncrease = 0, auditDecrease = 0;
    Ext extra = 0;
    bool auditComputed = true;
    void Write(ValueWriter& w, qint32 v) const;
};

struct ColumnRec {
    QString name, caption;
    qint32 kind = 2;
    bool visible = true, highlight = false;
    qint32 width = 80, alignment = 0;
    QString expression;
    bool key = false, sum = false, total = false;
    qint32 role = 0;
    QString extra;
    qint32 decimals = 2;
};

struct RowRec {
    qint32 ints[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Ext floats[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    QString texts[10];
    qint32 id = 0;
    QList<RowRec> children;
};

struct FeeListRec {
    qint32 version = 41;
    QString name, id, extra;
    qint32 feeType = 2, feeStyle = 1;
    bool readOnly = false;
    qint32 totalIndex = -1;
    qint32 itemMaxCount = 0;
    QList<ColumnRec> columns;
    QList<RowRec> rows;
    QString extension = QStringLiteral(".fot");
    // The column set the reader builds for other lists of style 1 (a summary with a total).
    static FeeListRec SummaryList(const QString& name, const QList<QPair<QString, QString>>& rows);
    // The column set of the super-high settings with 18 bands and their areas.
    static FeeListRec LandAreas(const QList<Ext>& areas);
    void Write(ValueWriter& w) const;  // with its header
    QByteArray Stream() const;
};

struct ObjectRec {
    qint32 cls = 1;  // 0 resource, 1 other
    qint32 version = 41;
    qint32 type = 4;
    QString name = QStringLiteral("预算书");
    QString id;
    QString extra;
    qint32 tag = 0, objectId = -1, resourceId = -1;
    QString key;
    DataRec data;
    ViewRec view;
    Ext market[5] = {0, 0, 0, 0, 0};
    QString marketTexts[3];
    Ext marketDate = 0;
    bool marketFlag = false;
    Ext extraValue = 0;
    bool flag1 = true, flag2 = true;
    qint32 number1 = 0;
    QString text1;
    bool useComponents = true, flag3 = false;
    qint32 changeState = 0;
    Ext addQuantity = 0, totalCoef = 1, labourCoef = 1, materialCoef = 1, machineCoef = 1;
    QString note;
    qint32 style = 0;
    Ext styleValue = 0;
    qint32 number2 = -1;
    bool flag4 = false, separateFee = false, needPriceFx = false, needGljFx = false;
    std::shared_ptr<FeeListRec> feeTable;
    QList<ObjectRec> children;
    // A class marker other than 0 and 1 for this child (a damaged file).
    qint32 forcedClass = -1;

    // Book fields (written after the children of a book).
    bool isBook = false;
    QString billCode, unitProjectName;
    qint32 projectStyle = 10;
    Ext lawRate = 0, taxRate = 0;
    QString specProjectName, feeBase;
    Ext safeRate = 0.00114L;

    ObjectRec& Add(const ObjectRec& child) {
        children.append(child);
        return children.last();
    }
    void Write(ValueWriter& w) const;
    QByteArray Stream() const;
};

struct BasicLineRec {
    qint32 id = 0;
    QString key, code, name, units;
    Ext price = 0;
    qint32 attrib = 5, flag1 = 0, int2 = 0, int3 = 0, int4 = 0;
    QString identity;
    qint32 int1 = 0, number1 = 0;
    QString text1;
    Ext market[5] = {0, 0, 0, 0, 0};
    QString marketTexts[3];
    bool marketFlag = false;
    Ext collect = 0, compound = 0, value5 = 0;
    qint32 libraryId = -1;
    bool primary = false;
    QString memos;
    Ext basePrice = 0;
};

struct WrittenProject {
    qint32 version = 41;
    // Version record.
    qint32 copyRight = 0, model = 0;
    // Header stream "预算文件".
    qint32 nextId = 0;
    QStringList taskNames, feeListNames;
    QString headerText1, headerText2, headerText3;
    QStringList headerList;
    QByteArray headerBlob;
    Ext headerValue1 = 0, headerValue2 = 0, safeRate = 0.00114L;
    // Brief: items (0 document, 1 value table).
    struct BriefItem {
        int marker = 1;
        QString name;
        qint32 type = 1;
        bool reserve = false, readOnly = false;
        QByteArray document;
        QList<QStringList> values;  // name, value, code
    };
    QList<BriefItem> brief;
    // Rule.
    bool pwdProtect = false;
    QString password;
    qint32 projectStyle = 1;
    bool useUnifyFee = true, superHighByArea = true, azExceedBySelected = false;
    qint32 areaStyle = 1, precision = 8, fileStyle = 0;
    bool readOnly = false, allowComponent = false, osIncludeXsFee = true, showCoefficient = true,
         ruleFlag1 = false, showIdentityName = false;
    qint32 digits[7] = {3, 3, 3, 3, 5, 0, 2};
    bool superHighActive = true;
    QString ruleText;
    qint32 ruleNumber = 0;
    bool ruleFlag2 = false, ruleFlag3 = false, ruleFlag4 = true, ruleFlag5 = false;
    Ext ruleValue = 0;
    bool convertBillUnits = false, ruleFlag6 = true;
    // Resource list.
    bool includeCarriage = true, includeWaste = true;
    qint32 maxId = 0;
    QByteArray marketMemo;
    QList<BasicLineRec> lines;
    // Constants table (empty lists keep the reader's defaults out: a table always replaces).
    QStringList unitNames = {QStringLiteral("米"), QStringLiteral("平米"), QStringLiteral("立米"),
                             QStringLiteral("公斤"), QStringLiteral("吨"), QStringLiteral("只"),
                             QStringLiteral("根")};
    QStringList unitSymbols = {"m", "m2", "m3", "kg", "t", "z", "g"};
    QStringList constNames = {"Pi"}, constValues = {"3.14"};
    // Lists of the budget.
    FeeListRec landAreas = FeeListRec::LandAreas({});
    FeeListRec projectStru, audioList;
    // Composite coefficients: raw item streams are rarely needed; counts of default items.
    struct ZhxsItem {
        QString name, range;
        qint32 useMeasure = 0;
        QString guid;
    };
    QList<ZhxsItem> zhxs;
    // Older per-book lists: stream name -> items.
    QMap<QString, QList<ZhxsItem>> olderZhxs;
    // The books (stream name = the book's name) and the fee lists by name.
    QList<ObjectRec> books;
    QList<FeeListRec> feeLists;
    // Streams to leave out or to replace.
    QStringList omit;
    QMap<QString, QByteArray> replace;

    QMap<QString, QByteArray> Streams() const;
    // The unpacked compound file.
    QByteArray CompoundFile() const;
    // The .ys5 file: announced size and packed compound file.
    QByteArray Ys5(int maxBlockSymbols = 65535) const;
};

// Helpers for building trees.
ObjectRec Book(const QString& name, qint32 version = 41);
ObjectRec Job(int kind, const QString& code, const QString& name, qint32 version = 41);
ObjectRec Resource(int kind, const QString& code, const QString& name, const QString& units,
                   Ext price, qint32 version = 41);

// A sample project: one book, one division, `bills` bills each with a ration of two
// resources (four objects per bill), a fee list over the bills' total and a brief.
WrittenProject SampleProject(int bills, qint32 version = 41);

QByteArray CompoundFileOf(const QMap<QString, QByteArray>& streams);
QByteArray Ys5Of(const QByteArray& compoundFile, int maxBlockSymbols = 65535);

}  // namespace qv::testsupport::ys5
