#pragma once

#include "registers/register_list.h"

#include <QChar>
#include <optional>

namespace db { class Database; }

namespace registers {

// A row of MANCARRO as the vehicle register keeps it.
struct Vehicle {
    QString code;               // C_COD, fleet number
    QString plate;              // C_PLA
    QChar condition = u'A';     // C_CON: A, V or S
    QString chassis;            // C_CNU
    QString body;               // C_AMA, the first three characters of a body item
    qint64 ticketing = 0;       // C_BIL
    qint64 secondTurnstile = 0; // C_BIL2
    qint64 gps = 0;             // C_GPS
    int type = 0;               // C_TFO, position in typeNames()
    int model = 0;              // C_TFO2, position in modelNames()
    QString colour;             // C_COR
};

// The vehicles of the sibling package's fleet table. The list shows the
// integration company's vehicles that have a body row; everything else
// (lookups, checks, changes) goes by C_COD alone, across companies.
class Vehicles : public RegisterList {
public:
    Vehicles(db::Database& db, QString integrationCompany);

    static const QStringList& typeNames();        // C_TFO 0, 1, 2
    static const QStringList& modelNames();       // C_TFO2 0 … 4
    static const QStringList& conditionNames();   // "Ativo", "Vendido", "Sucata"
    // "A" -> 0 …; -1 for a letter outside the list.
    static int conditionIndex(QChar letter);

    QList<ListColumn> columns() const override;
    // Key C_COD, picked value C_BIL.
    QList<ListRow> list(int column) override;

    // The body choices: code, blank, make padded to 21, blank, model padded
    // to 21, in code order.
    QStringList bodyItems();

    std::optional<Vehicle> find(const QString& code);

    // The vehicle whose main ticketing number is `number` (C_BIL), when the
    // number is above 0: a second turnstile may not carry it.
    QString mainNumberHolder(qint64 number);

    // Body chosen; GPS id free across all companies (on update, held by no
    // other vehicle).
    std::optional<Refusal> checkSave(const Vehicle& v, bool update);

    // Each in its own transaction. Throw db::Error.
    void insert(const Vehicle& v);
    void update(const Vehicle& v);
    void remove(const QString& code);

private:
    db::Database& m_db;
    QString m_company;
};

} // namespace registers
