/*
 * Checks that StatementAnalysis::of reads a SQL statement and reports the tables it names and, for
 * each named placeholder, the column it is set or compared against and whether that use writes the
 * column. columnOf scans the uses list for one placeholder and gives an empty string when none
 * matches, so an empty result means no column was attached to that placeholder.
 */
#include "platform/db/statement_analysis.h"

#include <gtest/gtest.h>

using db::StatementAnalysis;

namespace {

// Takes the first use with that placeholder; write is only set on a match, so callers give it a
// starting value (the loop uses false).
QString columnOf(const StatementAnalysis& a, const QString& ph, bool* write = nullptr)
{
    for (const auto& u : a.uses)
        if (u.placeholder == ph) {
            if (write) *write = u.write;
            return u.column;
        }
    return {};
}

TEST(StatementAnalysis, FindsTheColumnOfEachPlaceholder)
{
    struct Case { const char* sql; const char* ph; const char* column; bool write; };
    // INSERT column lists and SET targets count as writes, while WHERE comparisons are reads,
    // including either BETWEEN bound, IN list members, a placeholder on the left of the operator
    // and an aliased column such as p.PU_EMP. The lowercase insert expects C, so column names come
    // back uppercased.
    const Case cases[] = {
        {"INSERT INTO PROVIAGE (PV_EMP, PV_CAR) VALUES (:emp, :car)", "car", "PV_CAR", true},
        {"insert into x (a, b, c) values (:a, upper(:b), :c)", "c", "C", true},
        {"UPDATE PROTXT SET TX_IMP1 = :f, TX_IMP2 = 'N' WHERE TX_EMP = :emp AND TX_ARQ = :arq", "f", "TX_IMP1", true},
        {"UPDATE PROTXT SET TX_IMP1 = :f WHERE TX_EMP = :emp", "emp", "TX_EMP", false},
        {"SELECT * FROM PROUTILI p WHERE p.PU_EMP=:emp AND PU_DAT BETWEEN :d1 AND :d2", "emp", "PU_EMP", false},
        {"SELECT * FROM PROUTILI WHERE PU_DAT BETWEEN :d1 AND :d2", "d2", "PU_DAT", false},
        {"SELECT * FROM X WHERE :v <= A_COL", "v", "A_COL", false},
        {"SELECT * FROM X WHERE L_CODM IN (:l1, :l2)", "l2", "L_CODM", false},
        {"DELETE FROM PROUTILI WHERE PU_EMP = :emp AND PU_LOG = :d", "d", "PU_LOG", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        bool write = false;
        const auto a = StatementAnalysis::of(QString::fromLatin1(c.sql));
        EXPECT_EQ(columnOf(a, QString::fromLatin1(c.ph), &write), QString::fromLatin1(c.column));
        EXPECT_EQ(write, c.write);
    }
}

TEST(StatementAnalysis, LeavesExpressionsLikeAndLiteralsAlone)
{
    // LIKE, a function wrapped around the column and placeholder-like text inside quotes attach no
    // column, yet the FROM table is still reported.
    const auto a = StatementAnalysis::of(QStringLiteral(
        "SELECT * FROM PROTXT WHERE TX_ARQ LIKE :pat AND TRIM(TX_EMP) = :emp AND X = ':not' AND H = '10:30'"));
    EXPECT_TRUE(columnOf(a, QStringLiteral("pat")).isEmpty());
    EXPECT_TRUE(columnOf(a, QStringLiteral("emp")).isEmpty());
    EXPECT_TRUE(columnOf(a, QStringLiteral("not")).isEmpty());
    EXPECT_EQ(a.tables, QStringList{QStringLiteral("PROTXT")});
}

TEST(StatementAnalysis, NamesTheTablesOfJoins)
{
    const auto a = StatementAnalysis::of(QStringLiteral(
        "SELECT * FROM PROVIAGE V JOIN PRORECEI R ON R.PR_EMP = V.PV_EMP WHERE V.PV_EMP = :e"));
    // Tables are listed in FROM then JOIN order, without their aliases, and the alias V is
    // resolved to the bare column PV_EMP.
    EXPECT_EQ(a.tables, (QStringList{QStringLiteral("PROVIAGE"), QStringLiteral("PRORECEI")}));
    EXPECT_EQ(columnOf(a, QStringLiteral("e")), QStringLiteral("PV_EMP"));
}

} // namespace
