#pragma once

#include "registers/register_list.h"

namespace db { class Database; }

namespace registers {

// The tables the system only lists: the validator's code tables and the
// transport companies. Filled outside the system.
enum class CodeTable {
    ValidatorMessages,   // MENSAGENS_VALIDADOR
    ServiceStates,       // ESTADOS_SERVICO
    BusTypes,            // TIPOS_ONIBUS
    StatisticsCodes,     // CODIGOS_ESTATISTICA
    CardDesigns,         // DESENHOS_CARTAO
    CardIssuers,         // EMISSORES
    OperatorFunctions,   // FUNCOES_OPERADOR
    TransportCompanies,  // EMPRESAS_TRANSPORTE
};

// A row of EMPRESAS_TRANSPORTE.
struct TransportCompany {
    qint64 code = 0;        // ET_COD
    qint64 permission = 0;  // ET_PERM, the chooser's order
    QString name;           // ET_DESC1
    QString cardName;       // ET_DESC2
    QString key;            // ET_CHAVE
    QString integration;    // ET_INT, the sibling package's company code
};

// Whether the table has a row whose code (its first column) is `code`.
// Throws db::Error.
bool codeExists(db::Database& db, CodeTable table, qint64 code);

// What fills these tables outside the system, for demonstrations and
// trials. Each in its own transaction; throw db::Error (a duplicate code
// included).
void insertCode(db::Database& db, CodeTable table, qint64 code, const QString& description);   // not the companies
void insertCompany(db::Database& db, const TransportCompany& company);

class CodeTableList : public RegisterList {
public:
    CodeTableList(db::Database& db, CodeTable table);

    QList<ListColumn> columns() const override;
    // Key and picked value are the code (MV_COD for the validator messages).
    QList<ListRow> list(int column) override;

private:
    db::Database& m_db;
    CodeTable m_table;
};

} // namespace registers
