/*
 * Describes each CodeTable as a Definition holding its table name, columns and sort orders, so
 * every table is served by the same code. codeExists and CodeTableList build their SQL from the
 * Definition, while insertCode and insertCompany add rows to tables that are otherwise filled
 * outside the system. Most tables are just a code and a description, made by codeAndDescription;
 * the transport companies list five columns.
 */
#include "registers/code_tables.h"

#include "platform/db/database.h"
#include "platform/db/query.h"

using namespace Qt::StringLiterals;

namespace registers {
namespace {

// A listed column: its SQL name, its list heading, and whether it is read as a number cell.
struct Column {
    QString name;
    QString title;
    bool numeric;
};

struct Definition {
    QString table;
    QList<Column> columns;   // the first is the code
    QStringList orders;      // one per column
};

// The orders are the bare column names, so each column sorts by itself alone.
Definition codeAndDescription(const QString& table, const QString& code, const QString& description)
{
    return {table,
            {{code, u"CÓDIGO"_s, true}, {description, u"DESCRIÇÃO"_s, false}},
            {code, description}};
}

const Definition& definition(CodeTable table)
{
    // The list is indexed by the enum's integer value, so its entries must stay in the order of
    // CodeTable's enumerators. A new table needs an entry at the matching place.
    static const QList<Definition> all = {
        codeAndDescription(u"MENSAGENS_VALIDADOR"_s, u"MV_COD"_s, u"MV_DESC"_s),
        codeAndDescription(u"ESTADOS_SERVICO"_s, u"ES_COD"_s, u"ES_DESC"_s),
        codeAndDescription(u"TIPOS_ONIBUS"_s, u"TO_COD"_s, u"TO_DESC"_s),
        codeAndDescription(u"CODIGOS_ESTATISTICA"_s, u"CO_COD"_s, u"CO_DESC"_s),
        codeAndDescription(u"DESENHOS_CARTAO"_s, u"DC_COD"_s, u"DC_DESC"_s),
        codeAndDescription(u"EMISSORES"_s, u"E_COD"_s, u"E_DESC"_s),
        codeAndDescription(u"FUNCOES_OPERADOR"_s, u"FO_COD"_s, u"FO_DESC"_s),
        {u"EMPRESAS_TRANSPORTE"_s,
         {{u"ET_COD"_s, u"CÓDIGO"_s, true},
          {u"ET_PERM"_s, u"PERMISS"_s, true},
          {u"ET_DESC1"_s, u"DESCRIÇÃO"_s, false},
          {u"ET_DESC2"_s, u"NOME NO CARTÃO"_s, false},
          {u"ET_INT"_s, u"COD INTERNO"_s, false}},
         // The internal code has no order of its own in the old screen; here
         // it groups the companies that share one.
         {u"ET_COD"_s, u"ET_PERM"_s, u"ET_DESC1"_s, u"ET_DESC2"_s, u"ET_INT, ET_COD"_s}},
    };
    return all.at(int(table));
}

} // namespace

bool codeExists(db::Database& db, CodeTable table, qint64 code)
{
    const Definition& d = definition(table);
    // The table and column names come from the Definition, never from the caller; only the code is
    // bound. If the query returns no row, the result is false.
    auto q = db.prepare(u"SELECT COUNT(*) AS N FROM %1 WHERE %2 = :cod"_s.arg(d.table, d.columns.first().name));
    q.bind(u":cod"_s, code).exec();
    return q.next() && q.integer(u"N"_s) > 0;
}

void insertCode(db::Database& db, CodeTable table, qint64 code, const QString& description)
{
    const Definition& d = definition(table);
    // The companies' table has more than a code and a description, so it goes through
    // insertCompany instead. Q_ASSERT checks this only in debug builds.
    Q_ASSERT(table != CodeTable::TransportCompanies);
    detail::inTransaction(db, [&] {
        auto q = db.prepare(u"INSERT INTO %1 (%2, %3) VALUES (:cod, :des)"_s.arg(d.table, d.columns.at(0).name,
                                                                                d.columns.at(1).name));
        q.bind(u":cod"_s, code).bind(u":des"_s, description).exec();
    });
}

void insertCompany(db::Database& db, const TransportCompany& c)
{
    detail::inTransaction(db, [&] {
        // ET_CHAVE is written here even though the list never shows it.
        auto q = db.prepare(u"INSERT INTO EMPRESAS_TRANSPORTE (ET_COD, ET_PERM, ET_DESC1, ET_DESC2, ET_CHAVE, ET_INT) "
                            u"VALUES (:cod, :perm, :desc1, :desc2, :chave, :int)"_s);
        q.bind(u":cod"_s, c.code)
            .bind(u":perm"_s, c.permission)
            .bind(u":desc1"_s, c.name)
            .bind(u":desc2"_s, c.cardName)
            .bind(u":chave"_s, c.key)
            .bind(u":int"_s, c.integration)
            .exec();
    });
}

CodeTableList::CodeTableList(db::Database& db, CodeTable table) : m_db(db), m_table(table) {}

QList<ListColumn> CodeTableList::columns() const
{
    QList<ListColumn> out;
    for (const Column& c : definition(m_table).columns)
        out.append({c.title, c.numeric});
    return out;
}

QList<ListRow> CodeTableList::list(int column)
{
    const Definition& d = definition(m_table);
    QStringList names;
    for (const Column& c : d.columns)
        names << c.name;
    auto q = m_db.prepare(detail::ordered(u"SELECT %1 FROM %2"_s.arg(names.join(u", "), d.table), d.orders, column));
    q.exec();
    QList<ListRow> rows;
    while (q.next()) {
        ListRow row;
        for (const Column& c : d.columns)
            row.cells << (c.numeric ? detail::numberCell(q, c.name) : q.text(c.name));
        // The first column is the code, so it serves as both key and picked value.
        row.key = row.pick = row.cells.first();
        rows.append(row);
    }
    return rows;
}

} // namespace registers
