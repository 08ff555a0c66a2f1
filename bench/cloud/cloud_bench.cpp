// A large project to the cloud and back: the upload walk of a 200 000-line project and the
// whole-project download, both against the cloud-project service double and its object store
// on the loopback, each against a copy of the same compound file element by element through
// platform/storage in the same run (ratio_to_copy).

#include "synthetic_project.h"

#include "app/system/budget_error.h"
#include "app/system/client_system.h"
#include "app/system/user_class.h"
#include "app/windows/message_boxes.h"
#include "cloud/coop_account.h"
#include "cloud/extras/bill_price_tree.h"
#include "cloud/extras/smart_pricing.h"
#include "model/nodes/node_services.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "cloud/projects/coop_project_open.h"
#include "cloud/projects/coop_upload_walk.h"
#include "model/structure/joint_class.h"
#include "platform/secret/secret.h"
#include "platform/storage/compound_file.h"
#include "tests/support/coop_server/cloud_project_service.h"
#include "tests/support/coop_server/coop_test_server.h"
#include "tests/support/object_store/object_test_store.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

using namespace qv;

namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

constexpr int kLines = 200000;

// Every storage and stream of source into target, read and written one by one.
void copyElements(cfb::Storage& source, cfb::Storage& target) {
    // Depth first, with each target storage made before its contents. A storage that cannot be
    // opened or created is skipped with all below it, and so is a stream that cannot be read.
    for (const cfb::ElementInfo& e : source.elements()) {
        if (e.kind == cfb::ElementKind::Storage) {
            cfb::Storage* from = source.openStorage(e.name);
            cfb::Storage* to = target.createStorage(e.name);
            if (from && to)
                copyElements(*from, *to);
        } else if (const auto bytes = source.readStream(e.name)) {
            target.writeStream(e.name, *bytes);
        }
    }
}

double copyByElements(const QString& from, const QString& to) {
    const auto t0 = Clock::now();
    auto source = cfb::CompoundFile::open(from, cfb::CompoundFile::Mode::ReadOnlyShared);
    auto target = cfb::CompoundFile::create(to);
    if (source && target) {
        copyElements(*source->root(), *target->root());
        // The commit belongs to the measured time, while closing the two files does not: the clock
        // is read before they are destroyed.
        target->commit();
    }
    return seconds(t0, Clock::now());
}

// A signed-in user of kind 0 over the service double, the project saved once.
struct TCloudRig {
    // Declared first and so destroyed last, after the members whose files lie in it.
    QTemporaryDir Dir;
    testing::CoopTestServer Server;
    testing::CloudProjectService Service;
    testing::ObjectTestStore Store{QStringLiteral("K"), QStringLiteral("S")};
    std::unique_ptr<app::TClientSystem> System;
    std::unique_ptr<app::TBudgetError> Log;
    QString Project;
    int Nodes = 0;

    TCloudRig() {
        const QString program = Dir.filePath(QStringLiteral("计价软件"));
        QDir().mkpath(program);
        QDir().mkpath(Dir.filePath(QStringLiteral("用户")));
        // Set before any account is written, so that the key file of this run lives in the
        // temporary directory.
        secret::setKeyFilePath(Dir.filePath(QStringLiteral("config/secret.key")));
        System = std::make_unique<app::TClientSystem>(program, program);
        System->FOssEndpoint = Store.endpoint();
        System->FOssAccessKeyId = QStringLiteral("K");
        System->FOssAccessKeySecret = QStringLiteral("S");
        System->FJointHost = Server.host();
        System->FJointPort = Server.port();
        // The global keeps a plain pointer while the rig keeps the object, so System has to live
        // as long as client code runs. Hosts, port and keys are filled in before it is made known.
        app::SetClientSystem(System.get());
        Log = std::make_unique<app::TBudgetError>(program, program);
        app::SetBudgetError(Log.get());
        app::CreateUserClass(QString(), Dir.filePath(QStringLiteral("用户")));
        // Every message box is answered with true at once, so no round waits for a user.
        app::SetMessageAnswerer([](app::TMessageKind, const QString&, const QString&) { return true; });
        QDir().mkpath(System->GetTempDir());
        app::TUserClass& user = *app::UserClass();
        user.JointLoginName = QStringLiteral("zhang");
        // Read, changed and written back whole, so that account fields not named here keep their
        // values.
        cloud::TCoopAccount a = cloud::ReadCoopAccount(user);
        a.JointUserId = QStringLiteral("ID-1");
        a.JointStoreKind = 2;
        a.JointUserKind = 0;
        cloud::WriteCoopAccount(user, a);
        // The service double holds no objects itself: these two hooks send its reads and writes to
        // one bucket of the store that the client is also pointed at. They capture this, so the
        // rig must stay at one address, which Rig() sees to by holding it through a pointer.
        Service.FetchObject = [this](const QString& key) { return Store.object(QStringLiteral("yolv"), key); };
        Service.PutObject = [this](const QString& key, const QByteArray& b) { Store.putObject(QStringLiteral("yolv"), key, b); };
        // Makes the record the service hands out for an uploaded element: the element's id with
        // the project's id, version and login, always with the right to edit, as the bytes
        // TJointClass itself writes.
        Service.RecordFor = [](const testing::CloudProject& p, const testing::UploadedElement& e) {
            model::TJointClass j;
            j.NodeGUID = e.id;
            j.ProjectKey = p.id;
            j.ServerVersion = p.version;
            j.SubmitUser = p.login;
            j.SetPowers(model::jpEdit);
            QByteArray bytes;
            QBuffer b(&bytes);
            b.open(QIODevice::WriteOnly);
            j.SaveToStream(&b);
            return bytes;
        };
        Server.setDefaultHandler(Service.handler());
        // 200000 lines at 6000 to a unit make 33 full units and a last one of 2000 lines. A full
        // unit has 600 bills, so two pages. The project is local: after the constructor, only the
        // saved file and the node count remain.
        bench::TSyntheticProject synthetic(kLines, 2, 5, 500, false, 6000);
        Nodes = synthetic.Nodes;
        Project = Dir.filePath(QStringLiteral("大项目.yss"));
        synthetic.File.Savetofile(Project);
    }
};

// Built on first use and kept for the whole process, so the cost of making the project falls
// outside the timed spans. Both cloud benchmarks share it, and with it the projects already
// uploaded.
TCloudRig& Rig() {
    static std::unique_ptr<TCloudRig> rig;
    if (!rig)
        rig = std::make_unique<TCloudRig>();
    return *rig;
}

void BM_UploadWalk(benchmark::State& state) {
    TCloudRig& r = Rig();
    double walk = 0, copy = 0;
    int round = 0;
    for (auto _ : state) {
        // Each upload stamps its file: a fresh copy each round, made outside the timing.
        const QString path = r.Dir.filePath(QStringLiteral("上传%1.yss").arg(++round));
        // A repetition counts its rounds afresh: the file of an earlier one is a cloud file now.
        QFile::remove(path);
        // QFile::copy does not replace an existing file, so without the removal an earlier round's
        // file would be uploaded again.
        QFile::copy(r.Project, path);
        QString stamped;
        const auto t0 = Clock::now();
        const bool ok = cloud::RunCoopUpload(nullptr, path, QStringLiteral("大项目"), QString(), QString(), stamped);
        const auto t1 = Clock::now();
        if (!ok)
            state.SkipWithError("upload failed");
        walk += seconds(t0, t1);
        // Copies the untouched project rather than the uploaded file, so the yardstick reads the
        // same input in each round.
        copy += copyByElements(r.Project, r.Dir.filePath(QStringLiteral("副本%1.yss").arg(round)));
        state.SetIterationTime(seconds(t0, t1));
    }
    state.counters["nodes"] = r.Nodes;
    // A ratio of sums over all rounds, not a mean of ratios: 6 s of upload against 2 s of copying
    // gives 3.
    state.counters["ratio_to_copy"] = copy > 0 ? walk / copy : 0;
}
// Manual time makes the reported figure the upload alone, without the file copies around it.
BENCHMARK(BM_UploadWalk)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_WholeDownload(benchmark::State& state) {
    TCloudRig& r = Rig();
    // When the upload benchmark has not run, for example because a filter left it out, one untimed
    // upload provides the project to fetch.
    if (r.Service.projects().isEmpty()) {
        const QString path = r.Dir.filePath(QStringLiteral("上传.yss"));
        QFile::copy(r.Project, path);
        QString stamped;
        cloud::RunCoopUpload(nullptr, path, QStringLiteral("大项目"), QString(), QString(), stamped);
    }
    const QString id = r.Service.projects().isEmpty() ? QString() : r.Service.projects().last().id;
    double download = 0, copy = 0;
    int round = 0;
    for (auto _ : state) {
        const QString target = r.Dir.filePath(QStringLiteral("下载%1").arg(++round));
        const auto t0 = Clock::now();
        const bool ok = cloud::DownloadWholeProject(id, target, true);
        const auto t1 = Clock::now();
        if (!ok)
            state.SkipWithError("download failed");
        download += seconds(t0, t1);
        copy += copyByElements(r.Project, r.Dir.filePath(QStringLiteral("副本下%1.yss").arg(round)));
        state.SetIterationTime(seconds(t0, t1));
    }
    state.counters["nodes"] = r.Nodes;
    state.counters["ratio_to_copy"] = copy > 0 ? download / copy : 0;
}
BENCHMARK(BM_WholeDownload)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// Smart pricing's bill collection (one walk over every page of the project) against a bare
// walk of the same pages in the same run.
void BM_SmartPricingCollect(benchmark::State& state) {
    // Static because the library may call this function several times for one benchmark. All lines
    // are in a single unit here: 20000 bills on 40 pages.
    static bench::TSyntheticProject synthetic(kLines);
    double collect = 0, bare = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const QList<cloud::TPricingBill> bills = cloud::CollectBillsInScope(synthetic.File, nullptr, true);
        const auto t1 = Clock::now();
        // Keeps the compiler from dropping work whose result is not used otherwise.
        benchmark::DoNotOptimize(bills.size());
        int nodes = 0;
        const auto t2 = Clock::now();
        for (int s = 0; s < synthetic.Unit->GetSheetCount(); ++s) {
            model::TSheetNode* sheet = synthetic.Unit->GetSheetNodes(s);
            // The sheet is both the start and the limit of the walk, so it ends with the sheet's
            // last node. It visits norm items and resource lines too and counts only the bills.
            for (model::TObjectNode* n = model::GetNofxNextWithin(sheet, sheet); n; n = model::GetNofxNextWithin(n, sheet))
                nodes += n->Attrib == model::saBill;
        }
        const auto t3 = Clock::now();
        benchmark::DoNotOptimize(nodes);
        collect += seconds(t0, t1);
        bare += seconds(t2, t3);
        state.SetIterationTime(seconds(t0, t1));
    }
    state.counters["ratio_to_walk"] = bare > 0 ? collect / bare : 0;
}
BENCHMARK(BM_SmartPricingCollect)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The bill-price tree of 20 000 entries under 40 chapters against putting the same entries
// into rows as they come (unsorted, no chapter lookup).
void BM_BillPriceTree(benchmark::State& state) {
    static cloud::TBillPriceDataBase library;
    static QList<cloud::TBillPriceChapter> chapters;
    // Filled on the first call only; filling again would double the entries of the static library
    // and skew later repetitions.
    if (library.GetGroupCount() == 0) {
        cloud::TWGGroup* g = library.AddGroup();
        g->GUID = QStringLiteral("G");
        for (int c = 0; c < 40; ++c) {
            cloud::TBillPriceChapter chapter;
            chapter.Caption = QStringLiteral("第%1章").arg(c);
            // Ten sections to a chapter, 400 in all, with codes of six digits such as 013907.
            for (int s = 0; s < 10; ++s)
                chapter.Sections.append({QStringLiteral("01%1%2").arg(c, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0')),
                                         QStringLiteral("节%1").arg(s)});
            chapters.append(chapter);
        }
        for (int i = 0; i < 20000; ++i) {
            auto p = std::make_unique<cloud::TBillPrice>();
            // 7919 shares no factor with 20000, so each position from 0 to 19999 comes up once, in
            // scattered order, and the tree gets unsorted input. Entry 1 lands on 7919 and gets
            // the code 013907919, whose first six digits are section 7 of chapter 39. The codes
            // repeat every 2000 positions, so each one is carried by ten entries.
            const int at = (i * 7919) % 20000;
            p->BillDataCode = QStringLiteral("01%1%2%3")
                                  .arg(at % 40, 2, 10, QLatin1Char('0'))
                                  .arg((at / 40) % 10, 2, 10, QLatin1Char('0'))
                                  .arg(at % 1000, 3, 10, QLatin1Char('0'));
            g->AddPrice(std::move(p));
        }
    }
    double tree = 0, flat = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const std::vector<cloud::TBillPriceRow> rows = cloud::BuildBillPriceTree(chapters, library, QString(), QString());
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(rows.size());
        const auto t2 = Clock::now();
        std::vector<cloud::TBillPriceRow> plain;
        cloud::TWGGroup* g = library.GetGroup(0);
        // Rows are added in stored order with no space reserved, so the growth of the vector is
        // part of the flat time.
        for (int i = 0; i < g->GetPriceCount(); ++i)
            plain.push_back({cloud::BillPriceRowText(*g->GetPrice(i)), g->GetPrice(i), {}});
        const auto t3 = Clock::now();
        benchmark::DoNotOptimize(plain.size());
        tree += seconds(t0, t1);
        flat += seconds(t2, t3);
        // Only the tree counts as the round's time; the flat pass shows up in the ratio alone.
        state.SetIterationTime(seconds(t0, t1));
    }
    state.counters["ratio_to_unsorted"] = flat > 0 ? tree / flat : 0;
}
BENCHMARK(BM_BillPriceTree)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

