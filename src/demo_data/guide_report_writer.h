#pragma once

#include <QDate>
#include <QString>

namespace db { class Database; }

namespace demo {

// Writes the cash office's guide report of one day as the collection
// systems print it, derived from the day's ticketing trips and the
// registers: one guide per trip group, under the fleet number of the
// vehicle whose ticketing number made the trips. The same database gives
// the same bytes.
struct GuideReportOptions {
    QString company;       // PV_EMP, "001"
    QString integration;   // ET_INT of the company, whose vehicles are read
    QDate day;
    QString tripTable = QStringLiteral("PROVIAGE");
    bool news = false;     // "Relatório de Guias - News System"; otherwise BGMRodotec
    QString file;
};

// The number of guides written; -1 and the reason when the file cannot be
// written. Throws db::Error.
int writeGuideReport(db::Database& database, const GuideReportOptions& options, QString* error);

} // namespace demo
