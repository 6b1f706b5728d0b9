#pragma once

// What the report layout tests share: the printed rows of a report as a
// person reads them, criteria from (control, value) pairs, and the base of
// a report test on every database with its session and line cache.
#include "platform/report/document.h"
#include "platform/report/text_output.h"
#include "reports/request.h"
#include "session/line_cache.h"
#include "platform/db/query.h"
#include "session/session.h"
#include "support/initialized_database.h"

#include <QDateTime>
#include <QStringList>

namespace report_test {

// The detail and summary rows, runs of blanks made one, rules left out.
inline QStringList printedRows(report::Report r)
{
    r.pageHeader = report::Band(report::BandKind::PageHeader, 0);
    const QString text =
        report::documentText(report::Document(std::move(r), QDateTime(QDate(2024, 3, 16), QTime(8, 0))));
    QStringList out;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts))
        if (!line.simplified().startsWith(QStringLiteral("---")))
            out << line.simplified();
    return out;
}

inline reports::RequestValues requestValues(const QList<std::pair<QString, QString>>& sets)
{
    reports::RequestValues values;
    for (const auto& [control, value] : sets)
        values.set(control, value);
    return values;
}

// A realized trip of company "001" (PROVIAGE), departing on `departureDate`
// (the trip's date when invalid).
struct Trip {
    QString line;
    QDate date;
    QString departure = QStringLiteral("06:00:00");
    QDate departureDate;
    QString direction = QStringLiteral("I");
    int passengers = 0;
    int gratuities = 0;
};

class ReportTest : public testing_support::InitializedDatabaseTest {
protected:
    void insertTrip(const Trip& t)
    {
        const QDate departs = t.departureDate.isValid() ? t.departureDate : t.date;
        database()
            .prepare(QStringLiteral(
                "INSERT INTO PROVIAGE (PV_EMP, PV_CAR, PV_DAT, PV_HOR, PV_SEQ, PV_LIN, PV_MOT, PV_DAT1, PV_HOR1, "
                "PV_DAT2, PV_HOR2, PV_PASS, PV_SENT, PV_GRAT) VALUES ('001', '100', :d, '05:00:00', :seq, :l, "
                "'0000000001', :d1, :h1, :d1, :h1, :p, :s, :g)"))
            .bind(QStringLiteral(":d"), t.date)
            .bind(QStringLiteral(":seq"), ++m_tripSeq)
            .bind(QStringLiteral(":l"), t.line)
            .bind(QStringLiteral(":d1"), departs)
            .bind(QStringLiteral(":h1"), t.departure)
            .bind(QStringLiteral(":p"), t.passengers)
            .bind(QStringLiteral(":s"), t.direction)
            .bind(QStringLiteral(":g"), t.gratuities)
            .exec();
    }

    reports::ReportContext context() { return reports::ReportContext{database(), session, lines}; }

    session::Session session;
    session::LineCache lines;
    int m_tripSeq = 0;
};

} // namespace report_test
