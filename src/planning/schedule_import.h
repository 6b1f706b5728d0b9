#pragma once

#include <QChar>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace core { class Feedback; }
namespace db { class Database; }

namespace planning {

// Day type of a date: "D" Sunday, "S" Saturday, "U" Monday to Friday, "F"
// whenever it is a holiday.
QChar dayType(const QDate& date, bool holiday);

// "LAYOUT PADRÃO DO ARQUIVO TEXTO" as the screen shows it, line by line.
QStringList scheduleLayoutText();

// One row of the import grid: a line with L_CODM above 0 and its schedule
// file for the day type.
struct ScheduleLine {
    qint64 code = 0;         // L_CODM
    QString planningCode;    // L_WPLEX, "PROGR"
    QString official;        // L_DESC2, "OFICIAL"
    QString file;            // "ARQUIVO TEXTO"
};

// The lines ordered by L_WPLEX with the file of the day type. Throws db::Error.
QList<ScheduleLine> scheduleLines(db::Database& database, QChar dayType);

// True when the parameter row says the sibling package keeps the schedule
// (P_TORVELO "S"): the import is refused. Throws db::Error.
bool scheduleKeptBySibling(db::Database& database);

// Planned guides (TRAPROGR) and planned trips per line (TRAVIAGEMPREV) of
// one date, from the schedule files of the lines.
class ScheduleImport {
public:
    struct Options {
        QString company;        // the integration company code
        QString companyName;    // "NORVA" keys guides without the line code
        QDate date;
        bool holiday = false;
    };

    enum class Outcome { Imported, Cancelled, Failed };

    struct Result {
        Outcome outcome = Outcome::Failed;
        QString error;           // the database error that ended the run
        int guides = 0;
    };

    // Called with the grid row and its "STATUS" text as each line ends.
    using RowStatus = std::function<void(int row, const QString& status)>;

    ScheduleImport(db::Database& database, Options options);

    // Existing guides of the date are replaced only when feedback.confirm
    // agrees. Status texts through feedback.status; a database error rolls
    // the open transaction back, is shown with feedback.message and ends the
    // run (lines committed before stay); "Importação realizada com sucesso !"
    // through feedback.message at the end.
    Result run(const QList<ScheduleLine>& lines, core::Feedback& feedback, const RowStatus& rowStatus = {});

private:
    bool guidesExist();
    void deleteDate();
    qint64 firstGuideNumber();
    int importFile(const ScheduleLine& line, qint64& nextNumber, core::Feedback& feedback);
    void countPlannedTrips();

    db::Database& m_db;
    Options m_options;
};

} // namespace planning
