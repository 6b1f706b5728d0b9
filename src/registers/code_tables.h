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
