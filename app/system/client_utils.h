#pragma once
// Small shared services: names and paths, text files, the pinyin quick code, sort orders and
// the server probe.

#include <QString>
#include <QStringList>

namespace qv::inet {
class IInet;
}

namespace qv::app {

class TClientSystem;

QString NewGuidText();  // 36 characters without braces; empty when none can be made
QString FileBaseName(const QString& path);
// A short hidden name for a file being written in AFolder, unique to this program and noted
// in its run record (a killed run's is removed at the next start): every name the file
// system allows for the file itself must leave room for it.
QString PartFileName(const QString& AFolder);
// False for an empty name or one holding " * / : < > ? \ |; the trail byte of a double-byte
// character is not tested (so a character whose code-page form holds "\" passes).
bool IsValidFileName(const QString& name);
bool HasMultiByteChar(const QString& text);
bool IsLeadByteChar(char c);
int CountPathDelimiters(const QString& path);
bool IsUncRoot(const QString& path);
// The path as the file system lists it: the last component is looked up (empty when it is not
// found) and the folder part expanded the same way; "", "/" and share roots stay as they are.
QString ExpandLongPathName(const QString& path);
// Writes n into the registry value "TypeGuessRows" of the spreadsheet driver only when that
// value exists already; the result is false in every case.
bool SetExcelTypeGuessRows(int n);
// The date and time "yyyy-mm-dd hh:nn" as a TDateTime; 0 when the text does not read.
double ParseDateTimeYmd(const QString& text);

void WriteTextFile(const QString& path, const QString& text);  // code page 936
QString ReadTextFileJoined(const QString& path);
qint64 GetFileSizeByName(const QString& path);
// True when the file exists and another process holds an exclusive lock on it, or it cannot
// be opened for reading and writing.
bool IsFileInUse(const QString& path);
// The first n code-page-936 bytes of a longer text, a shorter one padded with blanks to n
// bytes; a double-byte character that would be cut in half is dropped and replaced by a blank.
QString FixedWidthText(const QString& text, int n);
QString Md5DigestToBase64(const QByteArray& digest);

// Pinyin first letter of one character ("" when it has none; a one-byte character as it is).
QString GbkFirstLetter(QChar c);
// The quick code of a text, at most 255 characters.
QString TextToFirstLetters(const QString& text);

// Sort orders of text lists: negative, 0, positive.
int CompareNumericText(const QStringList& list, int a, int b);
int CompareTextReverse(const QStringList& list, int a, int b);

struct TServerEndpoint;
// Tries the built-in server endpoints (or the given ones) in order and keeps the first that
// answers; when none answers, the system object's server stays as it was.
void ProbeServerAddresses(TClientSystem& system, inet::IInet& client, bool useProxy);
void ProbeServerAddresses(TClientSystem& system, inet::IInet& client, bool useProxy,
                          const QList<TServerEndpoint>& endpoints);

}  // namespace qv::app
