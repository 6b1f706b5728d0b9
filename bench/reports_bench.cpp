// Trip and revenue reports over a generated month, each beside a plain SQL
// aggregate giving the same figures on the same connection.
//
//   reports_bench [--dialect sqlite|postgresql] [--work DIR] [--vehicles 300] [--days 30] [--runs 3] [--pdf]
//
// The month is built once per dialect and size (rows bulk-loaded in one
// transaction) and reused by later runs.
#include "bench_databases.h"

#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "platform/db/money.h"
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/page_painter.h"
#include "platform/report/text_output.h"
#include "reports/catalog.h"
#include "schema/catalog.h"
#include "schema/init_db.h"
#include "session/line_cache.h"
#include "session/session.h"

#include <QGuiApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <time.h>

using namespace Qt::StringLiterals;

namespace {

// Line codes 1 to 30; vehicle v runs line v % 30 + 1, padded to five digits.
constexpr int Lines = 30;
// Two groups of four make eight trips per vehicle each day.
constexpr int TripsPerGroup = 4;
const QDate FirstDay(2024, 10, 1);

// One stream over stdout shared by every caller, so rows come out in order; callers flush after
// each row.
QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

// Zero-pads each part; 3725 gives 01:02:05. Hours are not wrapped at 24.
QString hms(int seconds)
{
    return u"%1:%2:%3"_s.arg(seconds / 3600, 2, 10, QChar(u'0')).arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
        .arg(seconds % 60, 2, 10, QChar(u'0'));
}

// A month of two trip groups a day per vehicle, four trips each, with their
// revenue (cash, vouchers, free passes) and one card use per passenger.
void fill(db::Database& db, int vehicles, int days)
{
    // A fixed seed makes every build of a given size produce the same rows.
    quint32 seed = 12345;
    auto rnd = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        // Uses the upper bits of the state and returns 0 to n-1.
        return int((seed >> 16) % quint32(n));
    };
    // The whole month goes in as one transaction, committed at the end.
    db.begin();
    db.exec(u"INSERT INTO EMPRESAS_TRANSPORTE (ET_COD, ET_PERM, ET_DESC1, ET_DESC2, ET_INT) "
            "VALUES (1, 1, 'VIACAO BENCH', 'BENCH', '001')"_s);
    // Leaves exactly the three applications the rows use: 100 cash, 200 voucher and 300 free.
    db.exec(u"DELETE FROM APLICACOES"_s);
    db.exec(u"INSERT INTO APLICACOES (A_COD, A_DESC, A_VT, A_GRAT) VALUES (100, 'ESPECIE', 'N', 'N')"_s);
    db.exec(u"INSERT INTO APLICACOES (A_COD, A_DESC, A_VT, A_GRAT) VALUES (200, 'VALE TRANSPORTE', 'S', 'N')"_s);
    db.exec(u"INSERT INTO APLICACOES (A_COD, A_DESC, A_VT, A_GRAT) VALUES (300, 'GRATUIDADE', 'N', 'S')"_s);
    auto line = db.prepare(u"INSERT INTO LINHAS (L_CODM, L_CODD, L_DESC1, L_DESC2, L_GRUPO, L_KMI, L_KMV, L_TARIFA) "
                           "VALUES (:c, :c, :d, :s, 'A', 18, 17, 4.25)"_s);
    for (int l = 1; l <= Lines; ++l)
        line.bind(u":c"_s, l).bind(u":d"_s, u"LINHA %1"_s.arg(l)).bind(u":s"_s, QString::number(400 + l)).exec();

    auto trip = db.prepare(u"INSERT INTO PROVIAGE (PV_EMP, PV_CAR, PV_DAT, PV_HOR, PV_SEQ, PV_LIN, PV_MOT, PV_COB, "
                           "PV_DAT1, PV_HOR1, PV_DAT2, PV_HOR2, PV_CHOR, PV_PASS, PV_SENT, PV_GRAT, PV_LOG) VALUES "
                           "('001', :car, :dat, :hor, :seq, :lin, :mot, '0000000000', :dat, :h1, :dat, :h2, :ch, "
                           ":pass, :sent, :grat, :dat)"_s);
    auto revenue = db.prepare(u"INSERT INTO PRORECEI (PR_EMP, PR_CAR, PR_DAT, PR_HOR, PR_APL, PR_QTD, PR_VLR, PR_LOG) "
                              "VALUES ('001', :car, :dat, :hor, :apl, :qtd, :vlr, :dat)"_s);
    auto use = db.prepare(u"INSERT INTO PROUTILI (PU_EMP, PU_DAT, PU_HOR, PU_CAR, PU_VEI, PU_APL, PU_LIN, PU_VLR, "
                          "PU_LOG) VALUES ('001', :dat, :hor, :card, :vei, :apl, :lin, :vlr, :dat)"_s);
    const db::Money fare = db::Money::fromCents(425);
    qint64 card = 0;
    for (int d = 0; d < days; ++d) {
        const QDate day = FirstDay.addDays(d);
        for (int v = 1; v <= vehicles; ++v) {
            const QString vehicle = u"%1"_s.arg(v, 10, 10, QChar(u'0'));
            const QString lineId = u"%1"_s.arg(v % Lines + 1, 5, 10, QChar(u'0'));
            for (int g = 0; g < 2; ++g) {
                // Groups start at 05:00 and 13:00, staggered by vehicle: v = 7 starts at 05:00 + 7
                // × 180 s = 05:21:00.
                int at = (g == 0 ? 5 * 3600 : 13 * 3600) + (v % 20) * 180;
                const QString group = hms(at);
                qint64 cash = 0, vt = 0, free = 0;
                for (int s = 1; s <= TripsPerGroup; ++s) {
                    // Trips last 45 to 64 minutes and carry 12 to 31 passengers, 0 to 3 of them
                    // free.
                    const int duration = 45 * 60 + rnd(20) * 60;
                    const int passengers = 12 + rnd(20);
                    const int gratuities = rnd(4);
                    // PV_HOR holds the group's start and is shared by its four trips, which PV_SEQ
                    // 1-4 tell apart; HOR1 and HOR2 are each trip's own start and end. Odd
                    // sequences run direction I, even ones V.
                    trip.bind(u":car"_s, vehicle).bind(u":dat"_s, day).bind(u":hor"_s, group).bind(u":seq"_s, s)
                        .bind(u":lin"_s, lineId).bind(u":mot"_s, u"%1"_s.arg(1000 + v, 10, 10, QChar(u'0')))
                        .bind(u":h1"_s, hms(at)).bind(u":h2"_s, hms(at + duration)).bind(u":ch"_s, hms(duration))
                        .bind(u":pass"_s, passengers).bind(u":sent"_s, s % 2 ? u"I"_s : u"V"_s)
                        .bind(u":grat"_s, gratuities).exec();
                    for (int p = 0; p < passengers; ++p) {
                        // The first `gratuities` passengers are free, and the rest split by p % 3.
                        // With 12 passengers and 2 free, p 3, 6 and 9 are vouchers and the other 7
                        // are cash.
                        const int kind = p < gratuities ? 300 : (p % 3 == 0 ? 200 : 100);
                        (kind == 300 ? free : kind == 200 ? vt : cash) += 1;
                        // Each use time is at + duration × p / passengers, so every use falls
                        // inside its trip's HOR1 to HOR2 window, which Trec_brevia's aggregate
                        // joins on. Card numbers increase across the whole fill, so each use has
                        // its own card.
                        use.bind(u":dat"_s, day).bind(u":hor"_s, hms(at + duration * p / passengers))
                            .bind(u":card"_s, u"%1"_s.arg(++card, 16, 10, QChar(u'0'))).bind(u":vei"_s, vehicle)
                            .bind(u":apl"_s, kind).bind(u":lin"_s, lineId)
                            .bind(u":vlr"_s, kind == 300 ? db::Money() : fare).exec();
                    }
                    // The next trip starts 10 minutes after this one ends.
                    at += duration + 10 * 60;
                }
                // Three revenue rows per group, whose quantities total the four trips' passengers;
                // free passes get an empty Money value.
                for (const auto& [apl, qtd] : {std::pair{100, cash}, {200, vt}, {300, free}})
                    revenue.bind(u":car"_s, vehicle).bind(u":dat"_s, day).bind(u":hor"_s, group).bind(u":apl"_s, apl)
                        .bind(u":qtd"_s, qtd).bind(u":vlr"_s, apl == 300 ? db::Money() : fare.scaled(qtd, 1)).exec();
            }
        }
    }
    db.commit();
    // Planner statistics, as a maintained installation has them.
    db.tryExec(u"ANALYZE"_s);
}

// Reads every row of a statement; returns the row count.
qint64 readAll(db::Database& db, const QString& sql, const std::function<void(db::Query&)>& bind)
{
    // `bind` fills the statement's parameters before it runs.
    auto q = db.prepare(sql);
    bind(q);
    q.exec();
    qint64 rows = 0;
    while (q.next()) {
        (void)q.value(u"K"_s);
        ++rows;
    }
    return rows;
}

// CPU time of the whole process in ms, from the process CPU-time clock.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1000 + double(ts.tv_nsec) / 1e6;
}

struct Timing {
    double wallMs = 0;
    double cpuMs = 0;   // this process only: on SQLite the database's work too
};

// Runs `work` `runs` times, taking wall and CPU time for each run. The two lists are sorted
// separately, so the two medians can come from different runs; an even count takes the upper
// middle. main keeps runs at 1 or more, so neither list is empty.
Timing median(int runs, const std::function<void()>& work)
{
    QList<double> walls, cpus;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        const double cpu = cpuMs();
        t.start();
        work();
        walls << double(t.nsecsElapsed()) / 1e6;
        cpus << cpuMs() - cpu;
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    return {walls.at(walls.size() / 2), cpus.at(cpus.size() / 2)};
}

} // namespace

int main(int argc, char** argv)
{
    // PDF output needs fonts; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A GUI application is needed for the fonts PDF output uses; the offscreen platform set above
    // keeps it headless.
    QGuiApplication app(argc, argv);
    // Unlike investigation_bench, the list keeps the program path; lookup by flag is unaffected.
    const QStringList args = app.arguments();
    auto option = [&](const QString& name, const QString& fallback) {
        const qsizetype i = args.indexOf(name);
        return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
    };
    bool ok = false;
    const db::Dialect dialect = bench::dialectFromOption(option(u"--dialect"_s, u"sqlite"_s), &ok);
    if (!ok) {
        QTextStream(stderr) << "--dialect: sqlite ou postgresql\n";
        return 64;
    }
    const int vehicles = option(u"--vehicles"_s, u"300"_s).toInt();
    const int days = option(u"--days"_s, u"30"_s).toInt();
    // Clamped so median always has at least one sample.
    const int runs = std::max(1, option(u"--runs"_s, u"3"_s).toInt());
    const bool pdf = args.contains(u"--pdf"_s);
    const QString work = option(u"--work"_s, QDir::temp().filePath(u"zarcovia-reports-bench"_s));
    QDir().mkpath(work);

    bench::BenchDatabases dbs(dialect, work);
    if (!dbs.unavailable().isEmpty()) {
        QTextStream(stderr) << dbs.unavailable() << '\n';
        return 1;
    }
    // Each size gets its own database. Only its existence is checked, so any database of that name
    // is reused as it stands.
    const QString name = u"reports_%1v_%2d"_s.arg(vehicles).arg(days);
    QElapsedTimer build;
    build.start();
    bool built = false;
    if (!dbs.exists(name)) {
        dbs.create(name);
        db::Database fresh(dbs.settings(name), schema::builtInCatalog());
        core::SilentFeedback quiet;
        schema::InitDbOptions init;
        init.adminPassword = u"ABC"_s;
        schema::initDb(fresh, quiet, init);
        fill(fresh, vehicles, days);
        built = true;
    }
    db::Database database(dbs.settings(name), schema::builtInCatalog());
    database.open();

    session::Session session;
    session.companyCode = u"001"_s;
    session.companyName = u"VIACAO BENCH"_s;
    session.integrationCompanyCode = u"001"_s;
    // Loaded once and shared by every report built below.
    const session::LineCache lines = session::LineCache::load(database);
    const reports::ReportContext context{database, session, lines};

    const QDate last = FirstDay.addDays(days - 1);
    // Reports take dd/MM/yyyy text; the aggregates bind QDate values instead.
    const QString from = FirstDay.toString(u"dd/MM/yyyy"_s), to = last.toString(u"dd/MM/yyyy"_s);
    // The busiest day: the one with most trips.
    QDate busiest = FirstDay;
    {
        // Every day holds vehicles × 8 trips, so all days tie and the earliest wins. With 300
        // vehicles each day has 2,400 trips and the chosen day is 2024-10-01. An empty table
        // leaves FirstDay.
        auto q = database.prepare(u"SELECT PV_DAT, COUNT(*) AS N FROM PROVIAGE GROUP BY PV_DAT ORDER BY N DESC, PV_DAT"_s);
        q.exec();
        if (q.next())
            busiest = q.date(u"PV_DAT"_s);
    }
    const QString day = busiest.toString(u"dd/MM/yyyy"_s);
    // 0 when the query yields no value.
    const qint64 trips = database.scalar(u"SELECT COUNT(*) FROM PROVIAGE"_s).value_or(0).toLongLong();
    const qint64 uses = database.scalar(u"SELECT COUNT(*) FROM PROUTILI"_s).value_or(0).toLongLong();

    out() << "Relatórios de viagens e receita — " << dbs.location(name) << " (" << dbs.engineVersion(name) << ")\n"
          << vehicles << " veículos, " << days << " dias: " << trips << " viagens, " << uses << " utilizações"
          << (built ? u", montado em %1 s"_s.arg(double(build.elapsed()) / 1000, 0, 'f', 1) : u", reutilizado"_s)
          << "; mediana de " << runs << " execuções\n\n";
    // Wall-clock times decide the targets; CPU times of this process are
    // shown beside them because a shared machine stretches the wall clock.
    out() << QString(u"%1 %2 %3 %4 %5 %6 %7 %8\n"_s)
                 .arg(u"relatório"_s, -36).arg(u"páginas"_s, 8).arg(u"relat. ms"_s, 10).arg(u"agreg. ms"_s, 10)
                 .arg(u"razão"_s, 6).arg(u"CPU relat."_s, 11).arg(u"CPU agreg."_s, 11).arg(u"meta"_s, -20);
    out().flush();

    struct Case {
        QString label;
        QString request;
        std::vector<std::pair<QString, QString>> values;
        // Chooses the whole month or the busiest day, both for the aggregate's dates and for which
        // target applies.
        bool month;
        // When empty, the dayTrips query below is used.
        QString aggregate;   // :emp, :d1, :d2 bound
    };
    std::vector<std::pair<QString, QString>> nine;
    // Application slots 1-3 get the three codes and the remaining six get 0.
    const int codes[] = {100, 200, 300, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 9; ++i)
        nine.emplace_back(u"aplicacao%1"_s.arg(i + 1), QString::number(codes[i]));
    // Returns a copy of `a` with `b` appended; neither argument is changed.
    auto with = [](std::vector<std::pair<QString, QString>> a, std::vector<std::pair<QString, QString>> b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const QString perDayApplication = u"SELECT PR_DAT AS K, PR_APL, SUM(PR_QTD), SUM(PR_VLR) FROM PRORECEI "
                                      "WHERE PR_EMP = :emp AND PR_DAT >= :d1 AND PR_DAT <= :d2 GROUP BY PR_DAT, PR_APL"_s;
    // Each case pairs a report request with a plain aggregate over the same rows. The Trec_brevia
    // aggregate counts cash and voucher uses per trip by joining uses on vehicle, day and the
    // trip's time window.
    const std::vector<Case> cases = {
        {u"Trec_brevia (mês)"_s, u"Trec_brevia"_s, {{u"dat1"_s, from}, {u"dat2"_s, to}}, true,
         u"SELECT V.PV_CAR AS K, V.PV_DAT, V.PV_HOR, V.PV_SEQ, SUM(CASE WHEN U.PU_APL = 100 THEN 1 ELSE 0 END), "
         "SUM(CASE WHEN U.PU_APL = 200 THEN 1 ELSE 0 END) FROM PROVIAGE V JOIN PROUTILI U ON U.PU_EMP = V.PV_EMP "
         "AND U.PU_VEI = V.PV_CAR AND U.PU_DAT = V.PV_DAT1 AND U.PU_HOR >= V.PV_HOR1 AND U.PU_HOR <= V.PV_HOR2 "
         "WHERE V.PV_EMP = :emp AND V.PV_DAT >= :d1 AND V.PV_DAT <= :d2 "
         "GROUP BY V.PV_CAR, V.PV_DAT, V.PV_HOR, V.PV_SEQ"_s},
        {u"Trec_financeiro por data (mês)"_s, u"Trec_financeiro"_s,
         with({{u"dat1"_s, from}, {u"dat2"_s, to}, {u"gratuidades"_s, u"1"_s}, {u"passageiros"_s, u"0"_s}}, nine), true,
         perDayApplication},
        {u"Trec_financeiro por veículo (mês)"_s, u"Trec_financeiro"_s,
         with({{u"dat1"_s, from}, {u"dat2"_s, to}, {u"o2"_s, u"1"_s}}, nine), true,
         u"SELECT PR_CAR AS K, PR_APL, SUM(PR_QTD) FROM PRORECEI WHERE PR_EMP = :emp AND PR_DAT >= :d1 "
         "AND PR_DAT <= :d2 GROUP BY PR_CAR, PR_APL"_s},
        {u"Trec_receita (mês)"_s, u"Trec_receita"_s, {{u"dat1"_s, from}, {u"dat2"_s, to}}, true,
         u"SELECT V.PV_LIN AS K, SUM(R.PR_QTD), SUM(R.PR_VLR) FROM PRORECEI R JOIN (SELECT DISTINCT PV_EMP, PV_CAR, "
         "PV_DAT, PV_HOR, PV_LIN FROM PROVIAGE WHERE PV_EMP = :emp AND PV_DAT >= :d1 AND PV_DAT <= :d2) V "
         "ON V.PV_EMP = R.PR_EMP AND V.PV_CAR = R.PR_CAR AND V.PV_DAT = R.PR_DAT AND V.PV_HOR = R.PR_HOR "
         "WHERE R.PR_EMP = :emp AND R.PR_DAT >= :d1 AND R.PR_DAT <= :d2 GROUP BY V.PV_LIN"_s},
        {u"Trec_viagens com médias (dia)"_s, u"Trec_viagens"_s, {{u"dat1"_s, day}, {u"media"_s, u"1"_s}}, false, {}},
        {u"Trec_viagens2 (dia)"_s, u"Trec_viagens2"_s, {{u"dat1"_s, day}, {u"sentido"_s, u"Ambos"_s}}, false, {}},
        {u"Trec_irregularidades todas (dia)"_s, u"Trec_irregularidades"_s,
         {{u"dat1"_s, day}, {u"pas0"_s, u"1"_s}, {u"pas2"_s, u"15"_s}, {u"pla0"_s, u"1"_s}, {u"pla2"_s, u"00:10"_s},
          {u"via0"_s, u"1"_s}, {u"via1"_s, u"acima de"_s}, {u"via2"_s, u"00:55"_s}, {u"hea0"_s, u"1"_s},
          {u"hea2"_s, u"00:05"_s}, {u"ult0"_s, u"1"_s}},
         false, {}},
    };
    // Used by the daily cases: one day's trips in the order the day reports list them.
    const QString dayTrips = u"SELECT PV_CAR AS K, PV_LIN, PV_HOR1, PV_HOR2, PV_CHOR, PV_PASS, PV_GRAT, PV_SENT "
                             "FROM PROVIAGE WHERE PV_EMP = :emp AND PV_DAT >= :d1 AND PV_DAT <= :d2 "
                             "ORDER BY PV_EMP, PV_LIN, PV_DAT1, PV_HOR1"_s;

    // PDFs go to a temporary directory that is removed when the program exits.
    QTemporaryDir pdfDir;
    int failures = 0;
    for (const Case& c : cases) {
        reports::RequestValues values;
        for (const auto& [k, v] : c.values)
            values.set(k, v);
        int pages = 0;
        // Timed work covers building the report, paginating it and rendering its text; `pages`
        // keeps the count from the last run. findReport is dereferenced directly, so every request
        // name must exist.
        const Timing reportTime = median(runs, [&] {
            const report::Document doc(reports::findReport(c.request)->build(context, values));
            pages = doc.pageCount();
            (void)report::documentText(doc);
        });
        const QDate d1 = c.month ? FirstDay : busiest, d2 = c.month ? last : busiest;
        const Timing aggregateTime = median(runs, [&] {
            readAll(database, c.aggregate.isEmpty() ? dayTrips : c.aggregate, [&](db::Query& q) {
                q.bind(u":emp"_s, u"001"_s).bind(u":d1"_s, d1).bind(u":d2"_s, d2);
            });
        });
        const double reportMs = reportTime.wallMs, aggregateMs = aggregateTime.wallMs;
        // 0 when the aggregate took no measurable time.
        const double ratio = aggregateMs > 0 ? reportMs / aggregateMs : 0;
        bool met;
        QString target;
        if (c.month) {
            // A monthly report must finish within three times its aggregate, but always gets at
            // least 1 s, and never more than 10 s. An aggregate of 200 ms allows 1000 ms; 800 ms
            // allows 2400 ms.
            met = reportMs <= std::max(3 * aggregateMs, 1000.0) && reportMs <= 10000;
            target = u"≤ max(3×, 1 s), ≤ 10 s"_s;
        } else {
            met = reportMs < 1000;
            target = u"< 1 s"_s;
        }
        // Any missed target makes the exit status 1.
        failures += met ? 0 : 1;
        out() << QString(u"%1 %2 %3 %4 %5 %6 %7 %8 %9\n"_s)
                     .arg(c.label, -36).arg(pages, 8).arg(reportMs, 10, 'f', 0).arg(aggregateMs, 10, 'f', 0)
                     .arg(ratio, 6, 'f', 1).arg(reportTime.cpuMs, 11, 'f', 0).arg(aggregateTime.cpuMs, 11, 'f', 0)
                     .arg(target, -20).arg(met ? u"ok"_s : u"ACIMA"_s);
        if (pdf) {
            // Built again outside the timing; only writing the PDF is timed, and the reason in
            // `why` is not shown.
            const report::Document doc(reports::findReport(c.request)->build(context, values));
            QElapsedTimer t;
            t.start();
            QString why;
            report::writePdf(doc, pdfDir.filePath(c.request + u".pdf"_s), &why);
            out() << QString(u"    PDF: %1 ms\n"_s).arg(double(t.nsecsElapsed()) / 1e6, 0, 'f', 0);
        }
        out().flush();
    }
    return failures ? 1 : 0;
}
