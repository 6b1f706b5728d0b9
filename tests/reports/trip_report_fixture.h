/*
 * Builds a small database for the trip and revenue report tests and runs a report the way the
 * program does. SetUp fixes the session company to 001; each test then adds lines, applications,
 * trips, revenue rows, card uses and guide-total entries through the helpers, all dated in October
 * 2024. Trip and revenue inserts go to the session's current tables unless a table is named, so
 * any table switch on the session must come before the inserts meant for it. run() builds the
 * named report against the same database, session and line cache and returns its printed lines.
 */
#pragma once

// A small database for the trip and revenue reports: lines, applications,
// trips, revenue rows and card uses written straight into the tables in use.
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "printed_lines.h"
#include "reports/catalog.h"
#include "reports/request.h"
#include "session/line_cache.h"
#include "session/session.h"
#include "support/initialized_database.h"

#include <gtest/gtest.h>

namespace trip_reports {

using namespace Qt::StringLiterals;

using report_text::printedLines;

// Criteria as the controls hold them.
inline reports::RequestValues values(std::initializer_list<std::pair<const char16_t*, const char16_t*>> pairs)
{
    // Converts UTF-16 literal pairs such as {u"dat1", u"01/10/2024"} into request values, one
    // set() per pair in order.
    reports::RequestValues v;
    for (const auto& [control, value] : pairs)
        v.set(QString::fromUtf16(control), QString::fromUtf16(value));
    return v;
}

// One trip row. Every date is a day of October 2024, and the fields after duration have defaults,
// so most tests give only the first eight.
struct Trip {
    QString vehicle;
    int day;                    // October 2024
    QString group;              // PV_HOR
    int seq;
    QString line;
    QString departure;          // PV_HOR1 (on `day` unless departureDay)
    QString arrival;            // PV_HOR2
    QString duration;           // PV_CHOR
    int passengers = 0;
    int free = 0;
    QString direction = u"I"_s;
    QString driver = u"0000123456"_s;
    QString conductor = u"0000000000"_s;
    int arrivalDay = 0;         // 0: the departure day
    int departureDay = 0;       // 0: `day`
    QString company = u"001"_s;
};

// One revenue row keyed by vehicle, day and trip group. It has no line field, so a report can tie
// it to lines only through trips of the same group.
struct Revenue {
    QString vehicle;
    int day;
    QString group;
    int application;
    int quantity;
    QString value;              // "12.50"
    // Day of October 2024 written as PR_LOG.
    int logDay = 31;
    QString company = u"001"_s;
};

class TripReportTest : public testing_support::InitializedDatabaseTest {
protected:
    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Company 001 matches the default company of every Trip and Revenue, so rows given 002
        // belong to another company.
        session.companyCode = u"001"_s;
        session.companyName = u"VIAÇÃO SÃO JOÃO"_s;
        session.integrationCompanyCode = u"010"_s;
    }

    QString tripTable() const { return session.tripTable(); }

    // Writes the code into both L_CODM and L_CODD and the short number into L_DESC2, always in
    // group 'A'. Fare and kilometres are parsed as money texts before binding.
    void addLine(int code, const QString& shortNumber, const QString& description, const QString& fare = u"4.25"_s,
                 const QString& kmOut = u"0"_s, const QString& kmBack = u"0"_s)
    {
        auto q = database().prepare(u"INSERT INTO LINHAS (L_CODM, L_CODD, L_DESC1, L_DESC2, L_GRUPO, L_KMI, L_KMV, "
                                    "L_TARIFA) VALUES (:c, :c, :d1, :d2, 'A', :ki, :kv, :t)"_s);
        q.bind(u":c"_s, code).bind(u":d1"_s, description).bind(u":d2"_s, shortNumber)
            .bind(u":ki"_s, *db::Money::parse(kmOut)).bind(u":kv"_s, *db::Money::parse(kmBack))
            .bind(u":t"_s, *db::Money::parse(fare)).exec();
        // Reloaded after every insert because run() hands this cached copy, not the table, to the
        // reports.
        lines = session::LineCache::load(database());
    }

    void addApplication(int code, const QString& name, bool vt, bool free)
    {
        // Deleting first lets a code already present be added again with new flags.
        database().prepare(u"DELETE FROM APLICACOES WHERE A_COD = :c"_s).bind(u":c"_s, code).exec();
        database()
            .prepare(u"INSERT INTO APLICACOES (A_COD, A_DESC, A_VT, A_GRAT) VALUES (:c, :d, :vt, :g)"_s)
            .bind(u":c"_s, code).bind(u":d"_s, name).bind(u":vt"_s, vt ? u"S"_s : u"N"_s)
            .bind(u":g"_s, free ? u"S"_s : u"N"_s).exec();
    }

    void insert(const std::vector<Trip>& trips, const QString& table = {})
    {
        // The table is read from the session at call time, so inserts follow a switch to the GPS
        // tables.
        auto q = database().prepare(
            u"INSERT INTO "_s + (table.isEmpty() ? tripTable() : table)
            + u" (PV_EMP, PV_CAR, PV_DAT, PV_HOR, PV_SEQ, PV_LIN, PV_MOT, PV_COB, PV_DAT1, PV_HOR1, PV_DAT2, "
              "PV_HOR2, PV_CHOR, PV_PASS, PV_SENT, PV_GRAT, PV_LOG) VALUES (:emp, :car, :dat, :hor, :seq, :lin, "
              ":mot, :cob, :d1, :h1, :d2, :h2, :ch, :pass, :sent, :grat, :log)"_s);
        for (const Trip& t : trips) {
            // The departure date defaults to `day` and the arrival date to the departure date, so
            // only a trip across midnight needs arrivalDay.
            const int d1 = t.departureDay ? t.departureDay : t.day;
            // Every trip gets PV_LOG 31/10/2024, whatever its own date.
            q.bind(u":emp"_s, t.company).bind(u":car"_s, t.vehicle).bind(u":dat"_s, QDate(2024, 10, t.day))
                .bind(u":hor"_s, t.group).bind(u":seq"_s, t.seq).bind(u":lin"_s, t.line)
                .bind(u":mot"_s, t.driver).bind(u":cob"_s, t.conductor)
                .bind(u":d1"_s, QDate(2024, 10, d1)).bind(u":h1"_s, t.departure)
                .bind(u":d2"_s, QDate(2024, 10, t.arrivalDay ? t.arrivalDay : d1)).bind(u":h2"_s, t.arrival)
                .bind(u":ch"_s, t.duration).bind(u":pass"_s, t.passengers).bind(u":sent"_s, t.direction)
                .bind(u":grat"_s, t.free).bind(u":log"_s, QDate(2024, 10, 31));
            q.exec();
        }
    }

    void insert(const std::vector<Revenue>& rows, const QString& table = {})
    {
        // Same table rule as the trip insert, through session.revenueTable().
        auto q = database().prepare(u"INSERT INTO "_s + (table.isEmpty() ? session.revenueTable() : table)
                                    + u" (PR_EMP, PR_CAR, PR_DAT, PR_HOR, PR_APL, PR_QTD, PR_VLR, PR_LOG) "
                                      "VALUES (:emp, :car, :dat, :hor, :apl, :qtd, :vlr, :log)"_s);
        for (const Revenue& r : rows)
            q.bind(u":emp"_s, r.company).bind(u":car"_s, r.vehicle).bind(u":dat"_s, QDate(2024, 10, r.day))
                .bind(u":hor"_s, r.group).bind(u":apl"_s, r.application).bind(u":qtd"_s, r.quantity)
                .bind(u":vlr"_s, *db::Money::parse(r.value)).bind(u":log"_s, QDate(2024, 10, r.logDay)).exec();
    }

    // Card uses always go to company 001 with log date 31/10/2024. `day` and `time` place the use
    // against a trip's departure and arrival.
    void addUse(const QString& vehicle, int day, const QString& time, const QString& card, int application,
                const QString& value)
    {
        database()
            .prepare(u"INSERT INTO PROUTILI (PU_EMP, PU_DAT, PU_HOR, PU_CAR, PU_VEI, PU_APL, PU_VLR, PU_LOG) "
                     "VALUES ('001', :d, :h, :c, :v, :a, :vlr, :log)"_s)
            .bind(u":d"_s, QDate(2024, 10, day)).bind(u":h"_s, time).bind(u":c"_s, card).bind(u":v"_s, vehicle)
            .bind(u":a"_s, application).bind(u":vlr"_s, *db::Money::parse(value))
            .bind(u":log"_s, QDate(2024, 10, 31)).exec();
    }

    // Guide-total entry for company 001, keyed by day and line code. The quantity goes into C_SEQ
    // and the value into C_VAL.
    void addControl(int day, const QString& line, int quantity, const QString& value)
    {
        database()
            .prepare(u"INSERT INTO CONTROLE (C_EMP, C_DAT, C_LIN, C_SEQ, C_VAL) VALUES ('001', :d, :l, :q, :v)"_s)
            .bind(u":d"_s, QDate(2024, 10, day)).bind(u":l"_s, line).bind(u":q"_s, quantity)
            .bind(u":v"_s, *db::Money::parse(value)).exec();
    }

    // The request run as the screen and the command-line program run it.
    QStringList run(const QString& request, const reports::RequestValues& v, bool withHeader = false)
    {
        // Built on each call, so changes a test made earlier to session or lines are seen.
        const reports::ReportContext context{database(), session, lines};
        // findReport's result is dereferenced without a check, so the request name must be one the
        // catalog holds.
        return printedLines(reports::findReport(request)->build(context, v), withHeader);
    }


    // Shared by the inserts and the reports. Tests change it directly, for example the company
    // name or the GPS switch.
    session::Session session;
    // Refreshed only by addLine.
    session::LineCache lines;
};

} // namespace trip_reports
