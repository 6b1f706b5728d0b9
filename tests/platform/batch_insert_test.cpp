// Rows written as a batch: what is stored and what is reported must be what
// the same rows give one by one, on every server.
#include "platform/db/batch_insert.h"
#include "platform/db/database.h"
#include "support/test_databases.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::DatabaseTest;

namespace {

// The same statement writes the seed row, the one-by-one rows and the batched rows, so the two
// paths differ only in how they are sent.
const QString kInsert = u"INSERT INTO LOTE (K1, K2, NOME, QTD, VLR, DIA) VALUES (:k1, :k2, :nome, :qtd, :vlr, :dia)"_s;

struct Row {
    QString k1;
    int k2;
    QString nome;       // CHAR(4)
    // Declared as `qint64` so a case can bind a value beyond the SMALLINT range (largest 32767)
    // and reach the server with it.
    qint64 qtd;         // SMALLINT
    const char* vlr;    // NUMERIC(8,2)
    QDate dia;
};

// What each case reports, one line a failed row: its position and whether
// it was a duplicate key.
struct Case {
    // Each failure reads "<position> duplicate" or "<position> fault". Positions count from 0
    // within the case's rows.
    const char* name;
    QList<Row> rows;
    QStringList failures;
};

const QDate kDay(2024, 5, 1);

QList<Case> cases()
{
    const Row a{u"A"_s, 1, u"um"_s, 1, "1.5", kDay};
    // `b` has an invalid date, which is stored as null.
    const Row b{u"B"_s, 2, u"dois"_s, 2, "2.25", {}};
    return {
        {"all new, a null date and a text with a tab and a backslash",
         {a, b, {u"C"_s, 3, u"t\t\\"_s, 3, "0.999", kDay}},
         {}},
        {"a stored key and a key twice in the batch: the first one stays",
         {{u"S"_s, 9, u"novo"_s, 5, "5", kDay}, a, {u"A"_s, 1, u"bis"_s, 7, "7", kDay}, b},
         {u"0 duplicate"_s, u"2 duplicate"_s}},
        {"a text wider than its column is refused before the server",
         {a, {u"L"_s, 5, u"longo"_s, 1, "1", kDay}, b},
         {u"1 fault"_s}},
        {"a number the column cannot take: the batch goes row by row",
         {a, {u"N"_s, 6, u"n"_s, 99999999, "1", kDay}, {u"S"_s, 9, u"dup"_s, 1, "1", kDay}, b},
         {u"1 fault"_s, u"2 duplicate"_s}},
    };
}

// The catalog registers widths for K1, NOME and VLR only. The over-width case relies on NOME's
// width.
class BatchInsertTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto catalog = std::make_shared<db::ColumnCatalog>();
        catalog->addColumn({u"LOTE"_s, u"K1"_s, db::ColumnType::Char, 2, 0, true});
        catalog->addColumn({u"LOTE"_s, u"NOME"_s, db::ColumnType::Char, 4, 0, false});
        catalog->addColumn({u"LOTE"_s, u"VLR"_s, db::ColumnType::Numeric, 8, 2, false});
        database().setCatalog(catalog);
        // Firebird gets TIMESTAMP for the date column, and the other servers DATE.
        const QString date = dialect() == db::Dialect::Firebird ? u"TIMESTAMP"_s : u"DATE"_s;
        // REF has the same columns and key as LOTE. It holds the one-by-one result for comparison
        // with the batched one.
        for (const QString& t : {u"LOTE"_s, u"REF"_s})
            database().exec(u"CREATE TABLE %1 (K1 CHAR(2) NOT NULL, K2 INTEGER NOT NULL, NOME CHAR(4), QTD SMALLINT, "
                            u"VLR NUMERIC(8,2), DIA %2, PRIMARY KEY (K1, K2))"_s.arg(t, date));
    }

    // Writes the rows in one transaction on top of one stored row; the
    // failures as Case lists them.
    QStringList write(const QList<Row>& rows, bool batch, const QStringList& addColumns = {})
    {
        database().setBatchWrites(batch);
        // Each write starts from an empty LOTE plus the one seed row S/9 "old", so duplicate
        // positions are the same on both paths.
        database().exec(u"DELETE FROM LOTE"_s);
        auto stored = database().prepare(kInsert);
        stored.bind(u"k1"_s, u"S"_s).bind(u"k2"_s, 9).bind(u"nome"_s, u"old"_s).bind(u"qtd"_s, 0);
        stored.bind(u"vlr"_s, *db::Money::parse(u"0"_s)).bind(u"dia"_s, kDay).exec();

        QStringList failures;
        // Every row runs in one transaction committed at the end. A failed row is reported through
        // the callback rather than aborting the rest.
        db::Transaction t(database());
        db::BatchInsert insert(database(), kInsert, [&](qsizetype row, const db::TryResult& r) {
            failures << u"%1 %2"_s.arg(row).arg(r.duplicateKey ? u"duplicate"_s : u"fault"_s);
        }, addColumns);
        // Bulk sending is expected only on PostgreSQL with batch writes on. Elsewhere the batch
        // path must still match row-by-row results.
        EXPECT_EQ(db::BatchInsert::isBulk(database()), batch && dialect() == db::Dialect::PostgreSQL);
        for (const Row& row : rows) {
            insert.row()
                .bind(u"k1"_s, row.k1)
                .bind(u"k2"_s, row.k2)
                .bind(u"nome"_s, row.nome)
                .bind(u"qtd"_s, row.qtd)
                .bind(u"vlr"_s, *db::Money::parse(QString::fromLatin1(row.vlr)))
                .bind(u"dia"_s, row.dia);
            insert.add();
        }
        // `finish` is called after the last `add` and before the commit.
        insert.finish();
        t.commit();
        return failures;
    }

    // The table's rows as text, in key order.
    QStringList rows(const QString& table)
    {
        // The rows are read through the plain Qt query, with nulls shown as "<null>" and fields
        // joined by "|", so both tables print the same way.
        QSqlQuery q(database().qt());
        EXPECT_TRUE(q.exec(u"SELECT K1, K2, NOME, QTD, VLR, DIA FROM %1 ORDER BY K1, K2"_s.arg(table)));
        QStringList out;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < 6; ++i)
                values << (q.isNull(i) ? u"<null>"_s : q.value(i).toString());
            out << values.join(u'|');
        }
        return out;
    }
};

} // namespace

TEST_P(BatchInsertTest, StoresAndReportsWhatRowByRowDoes)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // The one-by-one run goes first and is copied into REF. The batched run then rewrites LOTE
        // from the same seed.
        const QStringList oneByOne = write(c.rows, false);
        database().exec(u"DELETE FROM REF"_s);
        database().exec(u"INSERT INTO REF SELECT * FROM LOTE"_s);
        const QStringList batched = write(c.rows, true);
        EXPECT_EQ(batched, oneByOne);
        // SQLite takes any number in any column, and Firebird's driver
        // narrows an integer for a SMALLINT parameter
        if (dialect() == db::Dialect::PostgreSQL) {
            EXPECT_EQ(batched, c.failures);
        }
        EXPECT_EQ(rows(u"LOTE"_s), rows(u"REF"_s));
        if (dialect() == db::Dialect::PostgreSQL) {
            QSqlQuery q(database().qt());
            // The EXCEPT in both directions counts rows present in only one table. It is a
            // server-side check alongside the text comparison.
            ASSERT_TRUE(q.exec(u"SELECT COUNT(*) FROM ((SELECT * FROM LOTE EXCEPT SELECT * FROM REF) "
                               u"UNION ALL (SELECT * FROM REF EXCEPT SELECT * FROM LOTE)) d"_s));
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toInt(), 0);
        }
        // Stored rows are the case rows plus the seed, minus the failures. The duplicate case
        // gives 4 + 1 − 2 = 3.
        EXPECT_EQ(rows(u"LOTE"_s).size(), c.rows.size() + 1 - batched.size());
    }
}

// Insert, else add: rows of one key add up, in the batch and onto a stored
// row, the first row's other columns standing.
TEST_P(BatchInsertTest, AddsToRowsOfTheSameKey)
{
    if (dialect() != db::Dialect::PostgreSQL)
        GTEST_SKIP() << "the layer reads primary keys on PostgreSQL only";
    // S/9 hits the seed row twice and A/1 repeats inside the batch. B/2 is unique.
    const QList<Row> batch = {{u"S"_s, 9, u"novo"_s, 5, "5.5", kDay},
                             {u"A"_s, 1, u"um"_s, 1, "1.25", kDay},
                             {u"A"_s, 1, u"bis"_s, 7, "7", {}},
                             {u"B"_s, 2, u"dois"_s, 2, "2", kDay},
                             {u"S"_s, 9, u"tri"_s, 1, "0.5", kDay}};
    EXPECT_EQ(write(batch, false, {u"QTD"_s, u"VLR"_s}), QStringList());
    database().exec(u"DELETE FROM REF"_s);
    database().exec(u"INSERT INTO REF SELECT * FROM LOTE"_s);
    EXPECT_EQ(write(batch, true, {u"QTD"_s, u"VLR"_s}), QStringList());
    EXPECT_EQ(rows(u"LOTE"_s), rows(u"REF"_s));
    // A/1 sums QTD 1 + 7 and VLR 1.25 + 7, and keeps "um" and its date although the second row's
    // date is null. S/9 adds 5 + 1 to the seed's 0 and 5.5 + 0.5 to its 0.00, and keeps "old".
    EXPECT_EQ(rows(u"LOTE"_s),
              QStringList({u"A |1|um  |8|8.25|2024-05-01"_s, u"B |2|dois|2|2|2024-05-01"_s,
                           u"S |9|old |6|6|2024-05-01"_s}));
}

ZARCOVIA_DIALECTS(BatchInsertTest);
