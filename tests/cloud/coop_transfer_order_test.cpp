// The upload walk and the whole download keep several store transfers in flight: the lines the
// server reads must still be those of a walk element by element, a store failure must still
// stop the exchange right at its element, and the downloaded file must hold every stream as
// uploaded. The project is large enough that more elements wait than the walks keep in flight.
#include "cloud/coop_node_package.h"
#include "cloud/coop_protocol.h"
#include "cloud/projects/coop_project_open.h"
#include "cloud/projects/coop_upload_walk.h"
#include "cloud_fixture.h"
#include "cloud_project_fixture.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/content/obj_view.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/storage/compound_file.h"
#include "tests/support/coop_server/cloud_project_service.h"
#include "tests/support/object_store/object_test_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>

using namespace qv;
using namespace qv::cloud;
using namespace qv::cloud::test;

namespace {

// One element as a walk element by element announces it.
struct TWalked {
    QString path;  // "a/b/name"
    bool storage = false;
    QByteArray bytes;
};

QString md5Of(const QByteArray& b) {
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex()).toUpper();
}

// The file's elements in the order of its directory, the top "j" left out as the walk leaves
// it out.
void walk(cfb::Storage& s, const QString& path, QList<TWalked>& out) {
    for (const cfb::ElementInfo& e : s.elements()) {
        const QString p = path.isEmpty() ? e.name : path + u'/' + e.name;
        if (e.kind == cfb::ElementKind::Storage) {
            out.append({p, true, {}});
            if (cfb::Storage* sub = s.openStorage(e.name))
                walk(*sub, p, out);
        } else if (!(path.isEmpty() && e.name == QLatin1String("j"))) {
            out.append({p, false, s.readStream(e.name).value_or(QByteArray())});
        }
    }
}

QList<TWalked> walkFile(const QString& file) {
    QList<TWalked> out;
    auto f = cfb::CompoundFile::open(file, cfb::CompoundFile::Mode::ReadOnlyShared);
    if (f)
        walk(*f->root(), QString(), out);
    return out;
}

class CoopTransferOrderTest : public CloudProjectTest {
protected:
    // Eight units of three children each: some hundred elements.
    void saveProject() {
        documents::TProjectFile file;
        model::TStructRoot* root = file.StructRoot();
        while (root->NodeCount() > 0)
            root->DeleteNode(0);
        for (int u = 0; u < 8; ++u) {
            model::TStructNode* unit = root->AddStructNode(model::saUnit);
            unit->View->Name = QStringLiteral("单位%1").arg(u + 1);
            for (int c = 0; c < 3; ++c)
                unit->AddStructNode(model::saPro)->View->Name = QStringLiteral("专业%1-%2").arg(u + 1).arg(c + 1);
        }
        ASSERT_TRUE(file.Savetofile(path));
        source = walkFile(path);
        int streams = 0;
        for (const TWalked& w : source)
            streams += !w.storage;
        // More than the walks keep waiting at once.
        ASSERT_GT(streams, 40);
    }

    // The lines of the upload connection after its command and header.
    QStringList uploadLines() {
        EXPECT_TRUE(server.waitFinished());
        for (int i = 0; i < server.connectionCount(); ++i) {
            const QStringList lines = server.receivedLines(i);
            if (lines.value(0) == QLatin1String("[SaveProjectFileToSvr]"))
                return lines.mid(2);
        }
        return {};
    }

    QByteArray uploadBytes() {
        for (int i = 0; i < server.connectionCount(); ++i)
            if (server.receivedLines(i).value(0) == QLatin1String("[SaveProjectFileToSvr]"))
                return server.received(i);
        return {};
    }

    // The lines a walk element by element sends for source[0 .. count), storages' ids and
    // parents and streams' keys checked against the order and the store.
    void expectLinesOf(const QStringList& lines, int count) {
        QMap<QString, QString> idOfPath;
        int at = 0;
        for (int i = 0; i < count; ++i) {
            const TWalked& w = source[i];
            ASSERT_LT(at, lines.size()) << w.path.toStdString();
            const QStringList f = lines[at++].split(CoopFieldSeparator);
            const QString parentPath = w.path.section(u'/', 0, -2);
            const QString parentId =
                parentPath.isEmpty() ? QStringLiteral("00000000-0000-0000-0000-000000000000") : idOfPath.value(parentPath);
            ASSERT_GE(f.size(), 6) << w.path.toStdString();
            EXPECT_EQ(f[0], QStringLiteral("-1"));
            EXPECT_EQ(f[1], w.storage ? QStringLiteral("0") : QStringLiteral("1")) << w.path.toStdString();
            EXPECT_EQ(f[3], parentId) << w.path.toStdString();
            EXPECT_EQ(f[4], w.path.section(u'/', -1)) << w.path.toStdString();
            if (w.storage) {
                EXPECT_EQ(f.size(), 6);
                EXPECT_EQ(f[5], QStringLiteral("0"));
                idOfPath.insert(w.path, f[2]);
                continue;
            }
            ASSERT_EQ(f.size(), 7) << w.path.toStdString();
            EXPECT_EQ(f[5], QString::number(w.bytes.size())) << w.path.toStdString();
            EXPECT_EQ(f[6], md5Of(w.bytes)) << w.path.toStdString();
            if (i + 1 == count)
                break;  // the last one's key is the caller's to check
            ASSERT_LT(at, lines.size());
            const QString key = lines[at++];
            EXPECT_EQ(store.object(QStringLiteral("yolv"), key), w.bytes) << w.path.toStdString();
        }
        linesUsed = at;
    }

    QString path = tmp.filePath(QStringLiteral("大楼.yss"));
    QList<TWalked> source;
    int linesUsed = 0;
};

}  // namespace

TEST_F(CoopTransferOrderTest, TheUploadSendsTheLinesOfAWalkElementByElement) {
    saveProject();
    QString stamped;
    ASSERT_TRUE(RunCoopUpload(nullptr, path, QStringLiteral("大楼"), QString(), QString(), stamped))
        << messageTexts().join('\n').toStdString();
    const QStringList lines = uploadLines();
    expectLinesOf(lines, int(source.size()));
    // The last element's key (when it is a stream), then the final "0" and nothing else.
    if (!source.last().storage) {
        ASSERT_LT(linesUsed, lines.size());
        EXPECT_EQ(store.object(QStringLiteral("yolv"), lines[linesUsed]), source.last().bytes);
        ++linesUsed;
    }
    EXPECT_EQ(lines.mid(linesUsed), QStringList{QStringLiteral("0")});
    ASSERT_EQ(service.projects().size(), 1);
    EXPECT_TRUE(service.projects()[0].complete);
}

TEST_F(CoopTransferOrderTest, AStreamTheStoreRefusesEndsTheExchangeAtItsOwnLine) {
    saveProject();
    // A stream well past the first few, with content no other stream has.
    int refused = -1;
    for (int i = 30; i < source.size() && refused < 0; ++i) {
        if (source[i].storage || source[i].bytes.isEmpty())
            continue;
        int same = 0;
        for (const TWalked& w : source)
            same += !w.storage && w.bytes == source[i].bytes;
        if (same == 1)
            refused = i;
    }
    ASSERT_GE(refused, 0);
    store.failPutOf(source[refused].bytes, 500);

    QString stamped = QStringLiteral("x");
    EXPECT_FALSE(RunCoopUpload(nullptr, path, QStringLiteral("大楼"), QString(), QString(), stamped));
    EXPECT_TRUE(stamped.isEmpty());
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("上传Tesmor云文件失败, 请重新上传")});
    // Every element before it whole, its own line last: no key, nothing after, no final "0".
    const QStringList lines = uploadLines();
    expectLinesOf(lines, refused + 1);
    // The double's last read found the connection closed: nothing came after that line.
    EXPECT_EQ(lines.mid(linesUsed), QStringList{QString()});
    EXPECT_TRUE(uploadBytes().endsWith(lines[linesUsed - 1].toLatin1() + "\r\n"));
    ASSERT_EQ(service.projects().size(), 1);
    EXPECT_FALSE(service.projects()[0].complete);
    documents::TVersion v;
    ASSERT_TRUE(v.LoadfromStroageFile(path));
    EXPECT_FALSE(v.IsCloudProject);
}

TEST_F(CoopTransferOrderTest, TheWholeDownloadHoldsEveryStreamAndAMissingOneKeepsThePreviousCopy) {
    saveProject();
    QString stamped;
    ASSERT_TRUE(RunCoopUpload(nullptr, path, QStringLiteral("大楼"), QString(), QString(), stamped));
    const CloudProject p = service.projects().last();
    const QString target = tmp.filePath(QStringLiteral("副本.yss"));
    ASSERT_TRUE(DownloadWholeProject(p.id, target, true)) << messageTexts().join('\n').toStdString();

    // Every uploaded stream as it was; the node storages carry the service's records as "j".
    QMap<QString, QByteArray> got;
    for (const TWalked& w : walkFile(target))
        if (!w.storage)
            got.insert(w.path, w.bytes);
    for (const TWalked& w : source) {
        if (w.storage || w.path.endsWith(QLatin1String("/j")))
            continue;
        ASSERT_TRUE(got.contains(w.path)) << w.path.toStdString();
        EXPECT_EQ(got.value(w.path), w.bytes) << w.path.toStdString();
    }
    int records = 0;
    for (auto it = got.cbegin(); it != got.cend(); ++it)
        records += it.key().endsWith(QLatin1String("/j"));
    EXPECT_EQ(records, 1 + 8 + 8 * 3);

    // An object gone from the store far into the tree: the download fails and the copy stays.
    const QByteArray previous = [&] {
        QFile f(target);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    int streams = 0;
    for (const auto& e : p.elements)
        if (!e.storage && ++streams == 40)
            store.failKey(e.key, 404);
    ASSERT_GE(streams, 40);
    messages.clear();
    EXPECT_FALSE(DownloadWholeProject(p.id, target, true));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("文件下载失败")});
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), previous);
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")), QStringList());
}

TEST_F(CoopTransferOrderTest, ATreeThatReusesANameEndsAsWrittenElementByElement) {
    // Storage "s" with stream "x", then a stream "S" in its place, then a storage "s" again
    // with stream "y": written one by one, only the last storage and its "y" remain.
    store.putObject(QStringLiteral("yolv"), QStringLiteral("k1"), "abc");
    store.putObject(QStringLiteral("yolv"), QStringLiteral("k2"), "defg");
    const QString a = CoopMD5("abc"), d = CoopMD5("defg");
    CoopTestServer scripted;
    scripted.addConnection({CoopStep::send({"3", "0@*@s@*@0", "1", "1@*@x@*@3", "k1", a, "1@*@S@*@4", "k2", d,
                                            "0@*@s@*@0", "1", "1@*@y@*@4", "k2", d}),
                            CoopStep::stall(200)});
    TCoopConnection c;
    c.Connect(scripted.host(), scripted.port());
    auto file = cfb::CompoundFile::createDetached();
    ASSERT_TRUE(ReadPackageTree(file->root(), c));
    ASSERT_EQ(file->root()->elements().size(), 1u);
    cfb::Storage* s = file->root()->openStorage(QStringLiteral("s"));
    ASSERT_TRUE(s);
    ASSERT_EQ(s->elements().size(), 1u);
    EXPECT_EQ(s->readStream(QStringLiteral("y")).value_or(QByteArray()), QByteArray("defg"));
}
