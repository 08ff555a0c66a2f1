/*
 * Checks what the cloud service calls send and how they treat the replies, using a local HTTP
 * server double. A fixture test registers a route, makes the call and then inspects the requests
 * the server recorded; the fixture has already set the configured host to that server. Many tests
 * preset the response to "kept", so that a failed call shows whether it touched the caller's
 * string. The plain tests cover the field encoding and the host check, which need no server.
 */
#include "cloud/cloud_web_api.h"
#include "cloud_fixture.h"
#include "platform/rtl/rtl.h"
#include "platform/text/codepage.h"
#include "tests/support/http_server/http_test_server.h"

#include <QCryptographicHash>
#include <QUrlQuery>

using namespace qv;
using namespace qv::cloud;
using namespace qv::cloud::test;
using qv::testing::HttpReply;
using qv::testing::HttpRequest;
using qv::testing::HttpServer;

namespace {

class CloudWebApiTest : public CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        system->FCloudWebHost = web.address();
        // A word outside ASCII makes the token depend on the encoding that is hashed, so CP936 and
        // UTF-8 give different digests.
        system->FCloudTokenWord = QStringLiteral("词");
        user().JointLoginName = QStringLiteral("张三");
        // The directory in which yunplataddress.txt is looked up. Tests that do not write that
        // file get the host configured above.
        system->FEnterpriseQuotaDir = programDir() + QStringLiteral("/数据库/企业定额");
    }
    // The fields of the last request as the service decodes them.
    QList<QPair<QString, QString>> lastFields(bool utf8Field = false) {
        const QList<HttpRequest> all = web.requests();
        QList<QPair<QString, QString>> out;
        // No request yet gives an empty list, since last() must not be called on an empty one.
        if (all.isEmpty()) return out;
        for (const QByteArray& pair : all.last().body.split('&')) {
            // A body that ends in '&' splits into an empty last piece, which is no field.
            if (pair.isEmpty()) continue;
            // The first '=' ends the name; one inside a value arrives as %3D and cannot be
            // mistaken for it.
            const int eq = pair.indexOf('=');
            const QString name = QString::fromLatin1(pair.left(eq));
            const QByteArray raw = QByteArray::fromPercentEncoding(pair.mid(eq + 1));
            // With utf8Field set, indcontent alone is decoded as UTF-8 while its neighbours stay
            // CP936, so a single body can mix two encodings. Pairs are kept in a list so that the
            // order can be checked.
            out.append({name, (utf8Field && name == QLatin1String("indcontent")) ? QString::fromUtf8(raw)
                                                                               : text::fromCp936(raw)});
        }
        return out;
    }
    HttpServer web;
};

// Lower-case hex, as in the plain token; the test of the other token form converts it to upper
// case.
QString md5(const QByteArray& b) {
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex());
}

}  // namespace

TEST(CloudWebApi, JoinsFieldsAndEncodesReservedCharacters) {
    EXPECT_EQ(JoinPostFields({}), QString());
    // A single field is trimmed and gets no separator, whereas with two fields each is followed by
    // '&', the last one included.
    EXPECT_EQ(JoinPostFields({QStringLiteral(" a=1 ")}), QStringLiteral("a=1"));
    EXPECT_EQ(JoinPostFields({QStringLiteral("a=1"), QStringLiteral("b=2")}), QStringLiteral("a=1&b=2&"));
    // The percent sign is escaped as well, but the ones the encoding inserts are not: '&' becomes
    // %26, not %2526.
    EXPECT_EQ(UrlEncodeReserved(QStringLiteral("a%b&c")), QStringLiteral("a%25b%26c"));
    EXPECT_EQ(UrlEncodeReserved(QStringLiteral("x+/=?")), QStringLiteral("x%2B%2F%3D%3F"));
    EXPECT_EQ(FormField(QStringLiteral("n"), QStringLiteral("a&b=c+d%")), QStringLiteral("n=a%26b%3Dc%2Bd%25"));
}

TEST(CloudWebApi, WebHostsAreHostNamesOrAddressesWithAPort) {
    struct Case { const char* host; bool ok; };
    // The refused hosts include those with a scheme, path, user part, query or fragment, which
    // would change the meaning of a URL built around them. Ports 0 and 70000 lie outside 1 to
    // 65535.
    const Case cases[] = {
        {"cloud.example.com", true}, {"127.0.0.1:8080", true}, {"[::1]:80", true}, {"localhost", true},
        {"", false}, {"http://x", false}, {"x/y", false}, {"u@x", false}, {"x?a", false}, {"x#a", false},
        {"x y", false}, {"x:0", false}, {"x:70000", false}, {"-x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidWebHost(QString::fromLatin1(c.host)), c.ok) << c.host;
}

TEST_F(CloudWebApiTest, LikeBillsSendTheFieldsInOrderWithTheirDefaults) {
    web.addRoute("POST", "/nrvyolv_web/api/intelcost/getlikebill.action",
                 [](const HttpRequest&) { return HttpReply{200, "{\"success\":1}", {}}; });
    QString response;
    // The description contains '&' and '='. Both must arrive inside indcontent and not split it
    // into further fields.
    ASSERT_TRUE(CloudGetLikeBills(QStringLiteral("P"), QStringLiteral("{\"billcode\":\"010101001\",\"indcontent\":\"1.土壤类别：三类&厚度=0.3\"}"),
                                  QString(35, QLatin1Char('g')), response, 0.8, 1));
    EXPECT_EQ(response, QStringLiteral("{\"success\":1}"));
    const auto fields = lastFields(true);
    QStringList names;
    for (const auto& f : fields) names << f.first;
    // Comparing whole lists checks the order as well as the presence of the ten fields.
    EXPECT_EQ(names, (QStringList{"userid", "groupid", "budgetbasis", "billcode", "indcontent", "count", "token",
                                  "lib", "similar", "usefussy"}));
    EXPECT_EQ(fields[0].second, QStringLiteral("张三"));
    EXPECT_EQ(fields[1].second, QString()) << "a 35-character group id is sent empty";
    EXPECT_EQ(fields[2].second, QStringLiteral("2"));
    EXPECT_EQ(fields[4].second, QStringLiteral("1.土壤类别：三类&厚度=0.3"));
    EXPECT_EQ(fields[5].second, QStringLiteral("10"));
    EXPECT_EQ(fields[6].second, CloudRequestToken(QDate::currentDate(), false));
    EXPECT_EQ(fields[8].second, QStringLiteral("0.8"));
    EXPECT_EQ(fields[9].second, QStringLiteral("0"));
    EXPECT_TRUE(web.requests().last().body.endsWith('&'));
}

TEST_F(CloudWebApiTest, TokensOfAFixedDay) {
    const QDate day(2024, 3, 5);
    // The plain token is the MD5 of the word followed directly by the ISO date, in lower case. The
    // other form hashes the word with the date as DateToStr writes it, in upper case.
    EXPECT_EQ(CloudRequestToken(day, false), md5(text::toCp936(QStringLiteral("词2024-03-05"))));
    EXPECT_EQ(CloudRequestToken(day, true),
              md5(text::toCp936(QStringLiteral("词") + rtl::DateToStr(rtl::EncodeDate(2024, 3, 5)))).toUpper());
}

TEST_F(CloudWebApiTest, TheFirstLineOfTheAddressFileChoosesTheHost) {
    const QString file = system->GetEnterpriseQuotaDir() + QStringLiteral("/yunplataddress.txt");
    QDir().mkpath(system->GetEnterpriseQuotaDir());
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The first line is empty and a host stands on the second, so the test also shows that
        // later lines are not searched.
        f.write("\r\nother.example.com\r\n");
    }
    QString response = QStringLiteral("kept");
    EXPECT_FALSE(CloudGetLikeBills({}, QStringLiteral("{}"), {}, response, 1, 0));
    EXPECT_EQ(response, QStringLiteral("kept"));
    EXPECT_TRUE(web.requests().isEmpty()) << "an empty first line sends nothing";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(web.address().toLatin1() + "\r\n");
    }
    // The configured host is now one that cannot answer, so a success proves that the address came
    // from the file.
    system->FCloudWebHost = QStringLiteral("unused.invalid");
    web.addRoute("POST", "/nrvyolv_web/api/intelcost/getlikebill.action",
                 [](const HttpRequest&) { return HttpReply{200, "ok", {}}; });
    EXPECT_TRUE(CloudGetLikeBills({}, QStringLiteral("{}"), {}, response, 1, 0));
}

TEST_F(CloudWebApiTest, BillLimitsAndFeedbackFailuresChangeNothing) {
    // The handler picks its reply by the code it finds in the body: "bad" gets an entry with a
    // code but no unit or values, "fail" gets a status 500.
    web.addRoute("POST", "/nrvyolv_web/api/intelcost/getbilllimit.action", [](const HttpRequest& r) {
        if (r.body.contains("bad")) return HttpReply{200, "{\"data\":[{\"bllt_code\":\"1\"}]}", {}};
        if (r.body.contains("fail")) return HttpReply{500, "{}", {}};
        return HttpReply{200,
                         "{\"data\":[{\"bllt_code\":\"010101001\",\"bllt_unit\":\"m2\",\"bllt_maxvalue\":12.5,"
                         "\"bllt_minvalue\":3}]}",
                         {}};
    });
    QHash<QString, TNrvyunBillPriceLimit> limits;
    ASSERT_TRUE(CloudGetBillLimits({QStringLiteral("010101001"), QStringLiteral("010101002")}, limits));
    EXPECT_TRUE(web.requests().last().body.startsWith("monthnum=6&billcodes=010101001%2C010101002"));
    // The key is the code followed directly by the unit: 010101001 and m2 give 010101001m2.
    ASSERT_TRUE(limits.contains(QStringLiteral("010101001m2")));
    EXPECT_EQ(limits.value(QStringLiteral("010101001m2")).Max, 12.5);
    // An incomplete entry, a server error and an empty code list all fail, and the map keeps the
    // one limit from the first call.
    EXPECT_FALSE(CloudGetBillLimits({QStringLiteral("bad")}, limits));
    EXPECT_FALSE(CloudGetBillLimits({QStringLiteral("fail")}, limits));
    EXPECT_FALSE(CloudGetBillLimits({}, limits));
    EXPECT_EQ(limits.size(), 1);

    web.addRoute("POST", "/api.do", [](const HttpRequest& r) {
        return HttpReply{r.target.endsWith("?addfeedback") && r.body.startsWith("feedbackinfo=") ? 403 : 404, "no", {}};
    });
    QString response = QStringLiteral("kept");
    EXPECT_FALSE(CloudPostFeedback(QStringLiteral("{\"a\":1}"), response)) << "a refused feedback is no success";
    EXPECT_EQ(response, QStringLiteral("kept"));

    // A host with a path never reaches the network.
    system->FCloudWebHost = web.address() + QStringLiteral("/x");
    // The server still holds the earlier requests, so the count is compared before and after
    // instead of being expected to be zero.
    const int before = web.requests().size();
    EXPECT_FALSE(CloudPostFeedback(QStringLiteral("{}"), response));
    EXPECT_EQ(web.requests().size(), before);
}

TEST_F(CloudWebApiTest, OversizedStalledAndRedirectedRepliesFail) {
    // 5 << 20 is 5,242,880 bytes, more than HttpPostForm accepts as a reply.
    web.addRoute("POST", "/big", [](const HttpRequest&) { return HttpReply{200, QByteArray(5 << 20, 'x'), {}}; });
    web.addRoute("POST", "/move", [](const HttpRequest&) {
        return HttpReply{302, {}, "Location: https://127.0.0.1:1/x\r\n"};
    });
    web.addRoute("POST", "/slow", [](const HttpRequest&) {
        HttpReply r{200, "late", {}};
        // The delay of three seconds outlasts the limit of 1 passed for this route; the other two
        // calls pass 10.
        r.delayMs = 3000;
        return r;
    });
    QString response = QStringLiteral("kept");
    EXPECT_FALSE(HttpPostForm(QStringLiteral("http://") + web.address() + QStringLiteral("/big"), {}, response, 10));
    long status = 0;
    // The call succeeds although the status is 302: a true result means a reply came in, and the
    // caller has to look at the status itself.
    EXPECT_TRUE(HttpPostForm(QStringLiteral("http://") + web.address() + QStringLiteral("/move"), {}, response, 10, &status));
    EXPECT_EQ(status, 302) << "a post follows no redirect";
    // Preset again because the previous call succeeded and may have replaced the text.
    response = QStringLiteral("kept");
    EXPECT_FALSE(HttpPostForm(QStringLiteral("http://") + web.address() + QStringLiteral("/slow"), {}, response, 1));
    EXPECT_EQ(response, QStringLiteral("kept"));
}
