/*
 * Creates the movement tables as PostgreSQL tables range-partitioned by month. Each table in
 * kMonthly is either checked, and skipped with a log line if it exists unpartitioned, or created
 * from its CREATE TABLE in the verification script with translated types and a PARTITION BY RANGE
 * clause. Its monthly partitions and its default partition are then created in one transaction,
 * and their names are returned.
 */
#include "schema/partitioning.h"

#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "schema/catalog.h"
#include "schema/schema_script.h"
#include "schema/type_translation.h"

namespace schema {
namespace {

struct MonthlyTable {
    const char16_t* table;
    const char16_t* dateColumn;   // the movement date, in the primary key
};

// Card uses first: they are most of the volume.
constexpr MonthlyTable kMonthly[] = {
    {u"PROUTILI", u"PU_DAT"},  {u"PROVIAGE", u"PV_DAT"},    {u"PRORECEI", u"PR_DAT"},
    {u"PROTIMEO", u"T_DAT"},   {u"PROREJEI", u"R_DAT"},     {u"PROPONTO", u"PP_DAT1"},
    {u"PROCHECAGEM", u"C_DAT"}, {u"PRO_PEGADA_LARGADA", u"PL_DAT"},
};

// to_regclass yields null for an unknown name, so a missing table counts zero and gives false. The
// name is lower-cased because PostgreSQL stores unquoted identifiers that way.
bool isPartitioned(db::Database& database, const QString& table)
{
    auto q = database.prepare(QStringLiteral(
        "SELECT COUNT(*) AS N FROM pg_partitioned_table p JOIN pg_class c ON c.oid = p.partrelid "
        "WHERE c.oid = to_regclass(:tab)"));
    q.bind(QStringLiteral("tab"), table.toLower()).exec();
    return q.next() && q.integer(QStringLiteral("N")) > 0;
}

} // namespace

QStringList createMonthlyPartitions(db::Database& database, core::Feedback& feedback, QDate firstMonth,
                                    QDate lastMonth)
{
    QStringList created;
    const TypeDialect types = typeDialectFor(database.settings().protocol);
    const QList<ScriptStatement> script = walkScript(verificationScript());
    // Both ends move to the first of their month, so 2010-09-17 to 2010-11-03 yields September,
    // October and November. A lastMonth before firstMonth yields only the default partition.
    const QDate from(firstMonth.year(), firstMonth.month(), 1);
    const QDate to(lastMonth.year(), lastMonth.month(), 1);
    for (const MonthlyTable& m : kMonthly) {
        const QString table = QString::fromUtf16(m.table);
        const QString column = QString::fromUtf16(m.dateColumn);
        if (database.tableExists(table)) {
            if (!isPartitioned(database, table)) {
                feedback.log(QStringLiteral("A tabela %1 já existe sem partições; ela fica como está.").arg(table));
                continue;
            }
        } else {
            for (const ScriptStatement& st : script) {
                const auto definition = parseCreateTable(st);
                if (definition && definition->name == table) {
                    database.exec(translateStatement(st.text, types) +
                                  QStringLiteral(" PARTITION BY RANGE (%1)").arg(column));
                    break;
                }
            }
        }
        // The parent table is created before this transaction opens. Only the partitions of one
        // table commit together.
        db::Transaction t(database);
        for (QDate month = from; month <= to; month = month.addMonths(1)) {
            // PROVIAGE in September 2010 gives PROVIAGE_M201009, from '2010-09-01' to
            // '2010-10-01'. PostgreSQL excludes the upper bound, so consecutive months never
            // overlap, and partitions that already exist are skipped on a rerun.
            const QString name = QStringLiteral("%1_M%2").arg(table, month.toString(QStringLiteral("yyyyMM")));
            if (database.tableExists(name))
                continue;
            // Only dates made here, never from input.
            database.exec(QStringLiteral("CREATE TABLE %1 PARTITION OF %2 FOR VALUES FROM ('%3') TO ('%4')")
                              .arg(name, table, month.toString(Qt::ISODate), month.addMonths(1).toString(Qt::ISODate)));
            created << name;
        }
        const QString fallback = table + QStringLiteral("_MOUTROS");
        if (!database.tableExists(fallback)) {
            database.exec(QStringLiteral("CREATE TABLE %1 PARTITION OF %2 DEFAULT").arg(fallback, table));
            created << fallback;
        }
        t.commit();
    }
    return created;
}

} // namespace schema
