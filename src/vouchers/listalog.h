#pragma once

#include "platform/core/feedback.h"
#include "platform/db/money.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace db { class Database; }

namespace vouchers {

// A ListaLog line: one per voucher data file the garage software unloaded.
struct ListaLogRecord {
    QString vehicle;    // 17..24
    QString shift;      // 27
    QString dateText;   // 32..41 as written
    QDate date;         // invalid when it is not dd/mm/yyyy
    QString time;       // 44..48 HH:MM
    QString quantityText;
    std::optional<int> quantity;   // 60..62; nullopt when not a number
    db::Money value;    // 75..80: its digits as cents
    QString dataFile;   // 82..147

    bool readable() const { return date.isValid() && quantity.has_value(); }
};

// Whether the line is a record (holds ".BIN").
bool isListaLogRecord(QByteArrayView line);
ListaLogRecord readListaLog(QByteArrayView line);
// "12,34", "12.34" and "1234" are 12.34; no digits is 0.
db::Money listaLogValue(QStringView field);

// One listed line of the screen's list `lidos`: the mark ("r" for a
// rejected record) then DATA, TUR, HORA, VEÍCULO, QTD, VALOR, ARQUIVO.
struct ListaLogLine {
    QString mark;
    QStringList cells;
};

class ListaLogImport {
public:
    struct Result {
        bool finished = false;
        std::vector<ListaLogLine> lines;
        db::Money total;
        int written = 0;
        int rejected = 0;
    };

    // `integrationCompany`: ET_INT, written in LL_EMP.
    ListaLogImport(db::Database& database, QString integrationCompany)
        : m_db(database), m_company(std::move(integrationCompany)) {}

    // "Arquivo texto não informado." and "Erro abrindo arquivo " end it
    // through message; so does the closing text.
    Result run(const QString& file, bool write, core::Feedback& feedback);

private:
    db::Database& m_db;
    QString m_company;
};

} // namespace vouchers
