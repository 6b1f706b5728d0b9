#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

namespace db { class Database; }

namespace registers {

// A line as the itinerary screen lists it.
struct ItineraryLine {
    qint64 code = 0;          // L_CODM
    QString officialNumber;   // L_DESC2
    QString description;      // L_DESC1
};

// A GPS stop with its type's description.
struct ItineraryStop {
    qint64 code = 0;          // P_COD
    QString description;      // P_DES
    QString type;             // T_DES
};

// One row of M2M_LINHA_PONTOS with its stop's texts.
struct ItineraryRow {
    qint64 line = 0;          // LP_LIN
    QChar direction;          // LP_SEN: "I" outbound, "V" return
    qint64 position = 0;      // LP_SEQ, 1 upward; gaps allowed
    qint64 stop = 0;          // LP_PON
    QString description;      // P_DES
    QString type;             // T_DES
};

// Which stops a line serves, in order, per direction. Positions are never
// renumbered: a new stop goes after the highest one.
class Itineraries {
public:
    static constexpr QChar Outbound = u'I';
    static constexpr QChar Return = u'V';

    explicit Itineraries(db::Database& db);

    // Column titles of the four grids.
    static QStringList lineTitles();        // "ID", "CÓDIGO", "DESCRIÇÃO"
    static QStringList stopTitles();        // "CÓDIGO", "DESCRIÇÃO", "TIPO"
    static QStringList itineraryTitles();   // "SEQ", "PONTO", "DESCRIÇÃO", "TIPO"

    // Lines above 0, ordered by L_CODM, L_DESC2 or L_DESC1 (`column` 0–2;
    // any other the first).
    QList<ItineraryLine> lines(int column);
    // Stops joined to their type, ordered by P_COD, P_DES or P_TIP.
    QList<ItineraryStop> stops(int column);
    // The itinerary of one direction, by position; rows whose line, stop or
    // stop type is gone are not shown.
    QList<ItineraryRow> itinerary(qint64 line, QChar direction);

    // The highest position of the line and direction plus 1; 1 when none.
    qint64 nextPosition(qint64 line, QChar direction);
    // Appends the stop at the next position, in a transaction of its own,
    // and returns that position. The same stop may come several times.
    qint64 append(qint64 line, QChar direction, qint64 stop);
    // Deletes exactly that row (line, direction, position, stop).
    void remove(const ItineraryRow& row);

private:
    db::Database& m_db;
};

} // namespace registers
