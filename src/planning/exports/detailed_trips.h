#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace core { class Feedback; }
namespace db { class Database; }

namespace planning {

struct DetailedTripsRequest {
    QString companyCode;              // session company, also in the file name
    QString integrationCode;          // ET_INT, the records' first field
    QString tripTable = QStringLiteral("PROVIAGE");
    QString databaseDateFormat = QStringLiteral("dd/mm/yyyy");   // Data_gravacao
    QDate from, to;
    QString folder;
};

// "RECVIAGE_ddmmyy-ddmmyy-<company>.TXT"
QString detailedTripsFileName(const QDate& from, const QDate& to, const QString& companyCode);

// Writes the file guide by guide (vehicle, date, start time), the closing
// message through feedback; the file's path, or nullopt after a failure
// (shown through feedback.message, no partial file).
std::optional<QString> runDetailedTrips(db::Database& database, const DetailedTripsRequest& request,
                                        core::Feedback& feedback);

} // namespace planning
