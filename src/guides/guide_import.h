#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

namespace core { class Feedback; }
namespace db { class Database; }

namespace guides {

// The two guide report layouts, in the order the screen lists them.
enum class GuideLayout { NewsSystem = 0, Bgm = 1 };

// One guide line of a report, with the values derived from it.
struct GuideLine {
    qint64 fileLine = 0;     // 1-based line number in the file
    QString label;           // line label (T_LIN)
    QString shift;           // one character
    QString guide;           // guide number, shown only
    QString vehicle;
    QString driver;
    QString conductor;
    QString start = QStringLiteral("00:00");
    QString end = QStringLiteral("00:00");
    QString worked = QStringLiteral("00:00");
    qint64 counterStart = 0;
    qint64 counterEnd = 0;
    qint64 trips = 0;
    qint64 passengers = 0;
    qint64 distanceUnits = 0;   // ten-thousandths of a km
};

// A guide line as the accepted-records page lists it: the mark ("i"
// written, "." already there, "r" refused) and the cells under LINHA, TUR,
// GUIA, VEÍCULO, MOTORISTA, PEGADA, LARGADA, HRS.TRAB, VIAGENS, PASSAG.
struct ListedGuide {
    QChar mark;
    GuideLine line;
    QStringList cells() const;
};

// Passengers from the turnstile counters; a counter that wrapped past
// 99999 is read forward.
qint64 passengersBetween(qint64 counterStart, qint64 counterEnd);
// "HH:MM" worked between two "HH:MM" times; an end sorting before the start
// lies on the next day. Nullopt when either is not a time.
std::optional<QString> workedHours(const QString& start, const QString& end);
// Per-trip distance of a line, in ten-thousandths of a km, from L_KMI and
// L_KMV in ten-thousandths.
qint64 perTripDistance(qint64 kmiUnits, qint64 kmvUnits);

// Reads a guide report for one competence date and writes a RECTROCA row
// per guide line not yet there, in one transaction on the connection given.
class GuideImport {
public:
    struct Options {
        QString file;
        QDate date;              // the competence typed on the screen
        QString dateText;        // as typed, "dd/mm/yyyy"
        GuideLayout layout = GuideLayout::Bgm;
        QString company;         // integration code (ET_INT)
        QString displayFormat = QStringLiteral("dd/mm/yyyy");
    };
    struct Result {
        std::vector<ListedGuide> listed;
        bool succeeded = false;  // "Importação realizada com sucesso !" shown
        int written = 0;
    };
    GuideImport(db::Database& database, Options options);
    // Every message goes through feedback.message(); database failures that
    // are not a row's own end the run rolled back, with their text.
    Result run(core::Feedback& feedback);

    // The company's integration code; nullopt when it has none.
    static std::optional<QString> integrationCode(db::Database& database, const QString& companyCode);

private:
    db::Database& m_db;
    Options m_options;
};

} // namespace guides
