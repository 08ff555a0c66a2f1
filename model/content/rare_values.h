#pragma once
// Values that most nodes leave empty (remarks, tender links, user column texts, script lines,
// the load hook): one word while empty, the value on the heap once it has one. Each reads as
// the type it stands for, so the fields that hold one keep their names and uses.

#include "model/core/the_string_list.h"

#include <QString>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace qv::model {

// An empty text reads as a null QString, which every user treats as empty.

class TNodeText {
public:
    TNodeText() noexcept = default;
    // Explicit, so that a choice between a text and a QString (a ? text : QString()) is a
    // QString.
    explicit TNodeText(const QString& AText) { Set(AText); }
    TNodeText(const TNodeText& ASource) { Set(ASource.Text()); }
    TNodeText(TNodeText&&) noexcept = default;
    TNodeText& operator=(const TNodeText& ASource) {
        if (this != &ASource)
            Set(ASource.Text());
        return *this;
    }
    TNodeText& operator=(TNodeText&&) noexcept = default;
    TNodeText& operator=(const QString& AText) {
        Set(AText);
        return *this;
    }
    TNodeText& operator=(const char16_t* AText) { return *this = QString::fromUtf16(AText); }
    TNodeText& operator=(QLatin1StringView AText) { return *this = QString(AText); }

    const QString& Text() const noexcept { return fText ? *fText : Empty(); }
    operator const QString&() const noexcept { return Text(); }

    bool isEmpty() const noexcept { return !fText; }
    // The characters of the held text: a copy of a text shares them with it.
    const QChar* constData() const noexcept { return Text().constData(); }
    qsizetype size() const noexcept { return Text().size(); }
    qsizetype length() const noexcept { return Text().size(); }
    void clear() noexcept { fText.reset(); }
    QString toUpper() const { return Text().toUpper(); }
    QString toLower() const { return Text().toLower(); }
    QString trimmed() const { return Text().trimmed(); }
    int toInt(bool* AOk = nullptr, int ABase = 10) const { return Text().toInt(AOk, ABase); }
    double toDouble(bool* AOk = nullptr) const { return Text().toDouble(AOk); }
    template <class... TArgs>
    int compare(TArgs&&... AArgs) const {
        return Text().compare(std::forward<TArgs>(AArgs)...);
    }
    template <class... TArgs>
    bool contains(TArgs&&... AArgs) const {
        return Text().contains(std::forward<TArgs>(AArgs)...);
    }
    template <class... TArgs>
    bool startsWith(TArgs&&... AArgs) const {
        return Text().startsWith(std::forward<TArgs>(AArgs)...);
    }
    template <class... TArgs>
    bool endsWith(TArgs&&... AArgs) const {
        return Text().endsWith(std::forward<TArgs>(AArgs)...);
    }
    template <class... TArgs>
    qsizetype indexOf(TArgs&&... AArgs) const {
        return Text().indexOf(std::forward<TArgs>(AArgs)...);
    }
    QString left(qsizetype ACount) const { return Text().left(ACount); }
    QString right(qsizetype ACount) const { return Text().right(ACount); }
    QString mid(qsizetype APosition, qsizetype ACount = -1) const {
        return Text().mid(APosition, ACount);
    }
    QByteArray toUtf8() const { return Text().toUtf8(); }
    bool isNull() const noexcept { return !fText; }

    friend bool operator==(const TNodeText& A, const TNodeText& B) { return A.Text() == B.Text(); }
    friend bool operator==(const TNodeText& A, const QString& B) { return A.Text() == B; }
    friend bool operator==(const TNodeText& A, QLatin1StringView B) { return A.Text() == B; }
    friend bool operator==(const TNodeText& A, const char16_t* B) {
        return A.Text() == QStringView(B);
    }
    friend QString operator+(const TNodeText& A, const QString& B) { return A.Text() + B; }
    friend QString operator+(const QString& A, const TNodeText& B) { return A + B.Text(); }
    friend QString operator+(const TNodeText& A, QChar B) { return A.Text() + B; }
    friend QString operator+(QChar A, const TNodeText& B) { return A + B.Text(); }

private:
    static const QString& Empty() noexcept {
        static const QString empty;
        return empty;
    }
    void Set(const QString& AText) {
        if (AText.isEmpty())
            fText.reset();
        else if (fText)
            *fText = AText;
        else
            fText = std::make_unique<QString>(AText);
    }

    std::unique_ptr<QString> fText;
};

// Script lines: reads see an empty list until something is written; Edit() makes the list
// (for a holder that keeps a reference, such as a script).
class TNodeStrings {
public:
    TNodeStrings() noexcept = default;
    TNodeStrings(const TNodeStrings& ASource) { *this = ASource.List(); }
    TNodeStrings(TNodeStrings&&) noexcept = default;
    TNodeStrings& operator=(const TNodeStrings& ASource) {
        if (this != &ASource)
            *this = ASource.List();
        return *this;
    }
    TNodeStrings& operator=(TNodeStrings&&) noexcept = default;
    TNodeStrings& operator=(const TtheStringList& ASource) {
        if (fList || ASource.Count() > 0)
            Edit() = ASource;
        return *this;
    }

    const TtheStringList& List() const noexcept { return fList ? *fList : Empty(); }
    // The list, or nullptr while nothing has written one.
    const TtheStringList* Peek() const noexcept { return fList.get(); }
    operator const TtheStringList&() const noexcept { return List(); }
    TtheStringList& Edit() {
        if (!fList)
            fList = std::make_unique<TtheStringList>();
        return *fList;
    }

    int Count() const { return List().Count(); }
    QString Strings(int AIndex) const { return List().Strings(AIndex); }
    const QString& StringAt(int AIndex) const { return List().StringAt(AIndex); }
    QString Text() const { return List().Text(); }
    QStringList ToStringList() const { return List().ToStringList(); }
    int Add(const QString& AText) { return Edit().Add(AText); }
    void Put(int AIndex, const QString& AText) {
        if (fList)
            fList->Put(AIndex, AText);
    }
    void Clear() {
        if (fList)
            fList->Clear();
    }
    void Assign(const TtheStringList& ASource) { *this = ASource; }
    void Assign(const QStringList& ALines) {
        if (fList || !ALines.isEmpty())
            Edit().Assign(ALines);
    }
    void SetText(const QString& AText) {
        if (fList || !AText.isEmpty())
            Edit().SetText(AText);
    }
    // A list read as empty is not kept unless it was there before.
    bool LoadfromReader(filer::TReader& AReader, int AVersion) {
        if (fList)
            return fList->LoadfromReader(AReader, AVersion);
        auto list = std::make_unique<TtheStringList>();
        const bool ok = list->LoadfromReader(AReader, AVersion);
        if (list->Count() > 0)
            fList = std::move(list);
        return ok;
    }

private:
    static const TtheStringList& Empty() {
        static const TtheStringList empty;
        return empty;
    }
    std::unique_ptr<TtheStringList> fList;
};

// A callback most nodes never get.
template <class TSignature>
class TNodeHook;

template <class TResult, class... TArgs>
class TNodeHook<TResult(TArgs...)> {
public:
    using TFunction = std::function<TResult(TArgs...)>;
    TNodeHook() noexcept = default;
    TNodeHook(const TNodeHook& ASource) { Set(ASource.fFunction ? *ASource.fFunction : TFunction()); }
    TNodeHook(TNodeHook&&) noexcept = default;
    TNodeHook& operator=(const TNodeHook& ASource) {
        if (this != &ASource)
            Set(ASource.fFunction ? *ASource.fFunction : TFunction());
        return *this;
    }
    TNodeHook& operator=(TNodeHook&&) noexcept = default;
    template <class TCallable>
        requires(!std::is_same_v<std::decay_t<TCallable>, TNodeHook>)
    TNodeHook& operator=(TCallable&& ACallable) {
        Set(TFunction(std::forward<TCallable>(ACallable)));
        return *this;
    }

    explicit operator bool() const noexcept { return fFunction != nullptr; }
    TResult operator()(TArgs... AArgs) const { return (*fFunction)(std::forward<TArgs>(AArgs)...); }

private:
    void Set(TFunction AFunction) {
        if (AFunction)
            fFunction = std::make_unique<TFunction>(std::move(AFunction));
        else
            fFunction.reset();
    }
    std::unique_ptr<TFunction> fFunction;
};

}  // namespace qv::model
