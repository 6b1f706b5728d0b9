#pragma once

#include <QHash>
#include <QString>

namespace db { class Database; }
namespace session { class LineCache; }

namespace reports {

// A crew member as the listings print him.
struct Person {
    QString registration;   // FP_COD
    QString name;           // FP_NOM
};

// Crew codes of movement rows shown as the employee's registration and name:
// FOLFUNCI read by the integration company code and characters 5 to 10 of
// the code. Each code is read once per report run.
class People {
public:
    People(db::Database& db, QString integrationCompany);

    // Blank for "0000000000" and for codes without an employee row.
    Person find(const QString& crewCode);

private:
    db::Database& m_db;
    QString m_company;
    QHash<QString, Person> m_known;
};

// Characters 5 to 10 of a crew code (its registration part).
QString registrationOf(const QString& crewCode);

// The line's short label from the line cache; the line code itself when the
// cache has no line of that number.
QString lineLabel(const session::LineCache& cache, const QString& lineCode);

// Minutes as whole hours (no leading zeros), ":" and two-digit minutes: "24:45".
QString hoursMinutes(qint64 minutes);

} // namespace reports
