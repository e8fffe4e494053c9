// The shared receipt ledger: its address, and on the private PostgreSQL of the test run
// (WS_TEST_PG_URI, from scripts/pg-server) a fresh database prepared by counters starting at
// once, two counters printing at once, the import of a local log run twice, and the ledger
// going away in the middle of the day.
#include "itinerary/receipts/ledger_uri.h"
#include "itinerary/receipts/pg_ledger.h"
#include "itinerary/receipts/receipt_log.h"
#include "itinerary/receipts/sqlite_ledger.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace itin;

namespace {

Receipt receipt(const QString& passenger, const QString& code = {}) {
    Receipt r;
    r.printedAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
    r.checkCode = code;
    r.passenger = passenger;
    r.pnr = QStringLiteral("HX3K8M");
    r.mode = QStringLiteral("国内");
    r.target = QStringLiteral("default");
    return r;
}

// Reserves one receipt and marks it printed; the check code, or empty with log.error().
QString print(ReceiptLog& log, const QString& passenger, const QString& code = {}) {
    QList<Receipt> rows{receipt(passenger, code)};
    if (!log.reserve(rows, code.isEmpty() ? CodeSource::LogNext : CodeSource::Given, false) ||
        !log.finish({{rows[0].id, true, {}}}))
        return {};
    return rows[0].checkCode;
}

std::unique_ptr<ReceiptLog> ledger(const QString& address, const QString& counter) {
    auto log = std::make_unique<ReceiptLog>();
    log->setBackend(std::make_unique<PgLedger>(*ParseLedgerUri(address, nullptr), counter));
    return log;
}

// Started again by the two-counter test as a child: a counter that opens the ledger at
// WS_LEDGER_PRINTER (maybe still empty) and prints WS_LEDGER_ROUNDS receipts, the first with
// code 0001 unless the counter has it already.
const int kPrinter = [] {
    const QString address = qEnvironmentVariable("WS_LEDGER_PRINTER");
    if (address.isEmpty()) return 0;
    auto log = ledger(address, qEnvironmentVariable("WS_LEDGER_COUNTER"));
    const int rounds = qEnvironmentVariableIntValue("WS_LEDGER_ROUNDS");
    for (int n = 0; n < rounds; ++n)
        if (print(*log, QStringLiteral("旅客%1").arg(n), n ? QString() : QStringLiteral("0001"))
                .isEmpty() &&
            (n || print(*log, QStringLiteral("旅客0")).isEmpty())) {
            std::fputs(qPrintable(log->error()), stderr);
            std::_Exit(4);
        }
    std::_Exit(0);
}();

// A fresh database on the test run's server for each test; skipped without a server.
class PgLedgerTest : public ::testing::Test {
protected:
    void SetUp() override {
        admin_ = qEnvironmentVariable("WS_TEST_PG_URI");
        if (admin_.isEmpty()) GTEST_SKIP() << "WS_TEST_PG_URI is not set (scripts/pg-server)";
        static int n = 0;
        name_ = QStringLiteral("ledger_%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
        ASSERT_TRUE(onServer({"CREATE DATABASE " + name_}).isNull());
        address_ = admin_.left(admin_.lastIndexOf(u'/') + 1) + name_;
    }
    void TearDown() override {
        if (!name_.isEmpty()) onServer({"DROP DATABASE " + name_ + " WITH (FORCE)"});
    }
    // Runs statements in the admin database (or this test's); the last one's first value.
    QVariant onServer(const QStringList& statements, bool ownDatabase = false) {
        QVariant answer;
        {
            const LedgerUri uri = *ParseLedgerUri(ownDatabase ? address_ : admin_, nullptr);
            QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "admin");
            db.setHostName(uri.host);
            db.setPort(uri.port);
            db.setUserName(uri.user);
            db.setDatabaseName(uri.database);
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            for (const QString& s : statements)
                EXPECT_TRUE(q.exec(s)) << s.toStdString();
            if (q.next()) answer = q.value(0);
        }
        QSqlDatabase::removeDatabase("admin");
        return answer;
    }

    QString admin_, name_, address_;
};

} // namespace

TEST(LedgerUri, ReadsItsPartsAndRefusesWhatIsNotAnAddress) {
    const struct {
        const char* text;
        std::optional<LedgerUri> parts;
    } cases[] = {
        {"postgresql://agent@db.agency.lan/ledger",
         LedgerUri{"agent", "", "db.agency.lan", 5432, "ledger", ""}},
        {" postgresql://agent:p%40ss%3Aw@10.0.0.5:6543/ledger?sslmode=require ",
         LedgerUri{"agent", "p@ss:w", "10.0.0.5", 6543, "ledger", "require"}},
        {"postgres://a@[::1]:5433/%E6%89%93%E5%8D%B0", LedgerUri{"a", "", "::1", 5433, "打印", ""}},
        {"postgresql://db/ledger", std::nullopt},             // no user
        {"postgresql://agent@/ledger", std::nullopt},         // no host
        {"postgresql://agent@db", std::nullopt},              // no database
        {"postgresql://agent@db/a/b", std::nullopt},          // a path, not a database
        {"postgresql://agent@db:0/ledger", std::nullopt},     // port
        {"postgresql://agent@db:70000/ledger", std::nullopt}, // port
        {"postgresql://agent@db/l?sslmode=always", std::nullopt},
        {"postgresql://agent@db/l?timeout=3", std::nullopt}, // an option we do not pass on
        {"mysql://agent@db/ledger", std::nullopt},
        {"receipts.db", std::nullopt},
    };
    for (const auto& c : cases) {
        QString error;
        const std::optional<LedgerUri> got = ParseLedgerUri(QString::fromUtf8(c.text), &error);
        EXPECT_EQ(got, c.parts) << c.text;
        EXPECT_EQ(error.isEmpty(), c.parts.has_value()) << c.text;
        if (!c.parts) {
            EXPECT_TRUE(error.contains("ReceiptLedger")) << error.toStdString();
        }
    }
}

// In the local log every row is this counter's: the column and its filter say so.
TEST(LocalLedger, RowsBelongToThisCounter) {
    QTemporaryDir dir;
    ReceiptLog log;
    log.setBackend(std::make_unique<SqliteLedger>(dir.filePath("receipts.db"), "柜台1"));
    ASSERT_EQ(print(log, "张三", "0041"), "0041") << log.error().toStdString();
    Filter other;
    other.workstation = "柜台2";
    EXPECT_EQ(log.count(other), 0);
    other.workstation = "柜台1";
    ASSERT_EQ(log.list(other).size(), 1);
    EXPECT_EQ(log.list(other)[0].workstation, "柜台1");
    QByteArray csv;
    ASSERT_TRUE(log.exportCsv({}, [&](const QByteArray& b) { return csv += b, true; }));
    const QList<QByteArray> lines = csv.trimmed().split('\n');
    EXPECT_TRUE(lines[0].trimmed().endsWith(",工作站"));
    EXPECT_TRUE(lines[1].trimmed().endsWith(",柜台1"));
}

// Three printing processes start on an empty database at the same moment: two of them for
// counter A, one for B. The schema is made once; every row is kept; within a counter no code
// is taken twice and the codes run on without gaps; B's run is its own.
TEST_F(PgLedgerTest, CountersPrintingAtOnceShareNoCodeAndLoseNoRow) {
    constexpr int kRounds = 25;
    const char* counters[] = {"A", "A", "B"};
    std::vector<std::unique_ptr<QProcess>> children;
    for (const char* counter : counters) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("WS_LEDGER_PRINTER", address_);
        env.insert("WS_LEDGER_COUNTER", counter);
        env.insert("WS_LEDGER_ROUNDS", QString::number(kRounds));
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(), {"--gtest_list_tests"});
        children.push_back(std::move(p));
    }
    for (auto& p : children) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    const struct {
        const char* counter;
        int rows;
    } expected[] = {{"A", 2 * kRounds}, {"B", kRounds}};
    for (const auto& e : expected) {
        const QString where =
            QStringLiteral(" FROM receipts WHERE workstation = '%1' AND status = 1").arg(e.counter);
        EXPECT_EQ(onServer({"SELECT count(*)" + where}, true).toInt(), e.rows) << e.counter;
        EXPECT_EQ(onServer({"SELECT count(DISTINCT code_number)" + where}, true).toInt(), e.rows);
        EXPECT_EQ(onServer({"SELECT max(code_number)" + where}, true).toInt(), e.rows);
    }
    EXPECT_EQ(onServer({"SELECT count(*) FROM ledger_schema"}, true).toInt(), 1);
    auto log = ledger(address_, "A");
    EXPECT_EQ(log->schemaVersion(), PgLedger::currentSchemaVersion());
    EXPECT_EQ(log->nextCheckCode(), QStringLiteral("%1").arg(2 * kRounds + 1, 4, 10, QChar('0')));
}

// A local log copied in twice: the second run copies nothing. A code the counter already
// holds in the ledger stays as a reprint; the next code moves on to the local one.
TEST_F(PgLedgerTest, ImportCopiesTheLocalRowsOnce) {
    QTemporaryDir dir;
    ReceiptLog local;
    local.setBackend(std::make_unique<SqliteLedger>(dir.filePath("receipts.db"), "A"));
    for (const char* code : {"0007", "0008", "0009"})
        ASSERT_FALSE(print(local, QString("旅客") + code, code).isEmpty())
            << local.error().toStdString();
    auto shared = ledger(address_, "A");
    ASSERT_EQ(print(*shared, "先打的", "0008"), "0008") << shared->error().toStdString();

    const int copies[] = {3, 0};
    for (int expected : copies) {
        qint64 copied = -1;
        ASSERT_TRUE(shared->importFrom(local, &copied)) << shared->error().toStdString();
        EXPECT_EQ(copied, expected);
    }
    Filter a;
    a.workstation = "A";
    const QList<Receipt> rows = shared->list(a);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[1].checkCode, "0008");
    EXPECT_TRUE(rows[1].reused); // the imported one
    EXPECT_FALSE(rows[3].reused);
    EXPECT_EQ(shared->nextCheckCode(), "0010");
    EXPECT_EQ(print(*shared, "下一位"), "0010");
}

// The server drops the counter's connection (a restart): the next print opens it again by
// itself. The database then refuses every connection: nothing is reserved, and the agent is
// told which ledger and why. Once it is back, printing carries on from the next code.
TEST_F(PgLedgerTest, LedgerGoneMidDayPrintsNothingAndComesBack) {
    auto log = ledger(address_, "A");
    ASSERT_EQ(print(*log, "一", "0001"), "0001") << log->error().toStdString();
    const QString drop =
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + name_ +
        "' AND pid <> pg_backend_pid()";
    onServer({drop});
    EXPECT_EQ(print(*log, "二"), "0002") << log->error().toStdString();

    onServer({"ALTER DATABASE " + name_ + " ALLOW_CONNECTIONS false", drop});
    EXPECT_EQ(print(*log, "三"), QString());
    EXPECT_TRUE(log->error().startsWith("无法连接打印记录数据库 127.0.0.1："))
        << log->error().toStdString();
    EXPECT_GT(log->error().size(), QString("无法连接打印记录数据库 127.0.0.1：").size());

    onServer({"ALTER DATABASE " + name_ + " ALLOW_CONNECTIONS true"});
    EXPECT_EQ(print(*log, "四"), "0003") << log->error().toStdString();
    EXPECT_EQ(log->count({}), 3);
}
