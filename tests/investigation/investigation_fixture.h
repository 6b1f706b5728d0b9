/*
 * A test fixture for the investigation runs: it builds on an initialized database, resets the
 * PROPARAM2 criteria to unticked with quantity 0, and offers helpers that tick criteria and insert
 * card uses into PROUTILI and time-outs or rejections into PROTIMEO and PROREJEI. process runs
 * Investigation for company 001 with the criteria loaded from the database at that moment, so
 * tests call criterion and the insert helpers first. findings then reads back what the run stored
 * in PROTEMP_INVEST for the same dates. Uses inserted without a TSN draw consecutive numbers from
 * a per-test counter.
 */
#pragma once

#include "investigation/investigation.h"
#include "platform/core/feedback.h"
#include "platform/db/query.h"
#include "support/initialized_database.h"

#include <QStringList>

namespace testing_support {

// A database as init-db leaves it (the fifteen criteria unticked here, at
// 0) and helpers that write card uses, time-outs and rejections by hand.
class InvestigationTest : public InitializedDatabaseTest {
protected:
    // This must match the P_EMP literal '001' in criterion's UPDATE; if they differ, criterion
    // updates no row.
    static inline const QString Company = QStringLiteral("001");
    static inline const QDate Day1{2024, 3, 4};
    static inline const QDate Day2{2024, 3, 5};

    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        // If the base setup skipped or failed, the reset below is not attempted.
        if (IsSkipped() || HasFatalFailure())
            return;
        // There is no WHERE clause, so every PROPARAM2 row of every company starts unticked with
        // quantity 0.
        database().exec(QStringLiteral("UPDATE PROPARAM2 SET P_SIM = 'N', P_QTD = 0"));
    }

    // Ticks or unticks one criterion of company 001 by writing 'S' or 'N' to P_SIM and sets its
    // quantity; a seq with no row changes nothing.
    void criterion(int seq, bool used, int quantity)
    {
        auto q = database().prepare(
            QStringLiteral("UPDATE PROPARAM2 SET P_SIM = :sim, P_QTD = :qtd WHERE P_EMP = '001' AND P_SEQ = :seq"));
        q.bind(QStringLiteral(":sim"), used ? QStringLiteral("S") : QStringLiteral("N"))
            .bind(QStringLiteral(":qtd"), quantity)
            .bind(QStringLiteral(":seq"), seq)
            .exec();
    }

    // Tests fill this by position, as card, day, time, application, tsn, driver, conductor, so
    // reordering the fields changes what those calls mean.
    struct Use {
        QString card;
        QDate day;
        QString time;
        int application = 1;
        int tsn = 0;   // 0: a number of its own
        QString driver = QStringLiteral("0000001111");
        QString conductor = QStringLiteral("0000002222");
        QString vehicle = QStringLiteral("0000000101");
        QString company = Company;
    };

    void use(const Use& u)
    {
        auto q = database().prepare(QStringLiteral(
            "INSERT INTO PROUTILI (PU_EMP, PU_DAT, PU_HOR, PU_CAR, PU_VEI, PU_MOT, PU_COB, PU_APL, PU_LIN, PU_SEN, "
            "PU_TSN, PU_VLR, PU_LOG) VALUES (:emp, :dat, :hor, :car, :vei, :mot, :cob, :apl, :lin, :sen, :tsn, "
            ":vlr, :log)"));
        q.bind(QStringLiteral(":emp"), u.company)
            .bind(QStringLiteral(":dat"), u.day)
            .bind(QStringLiteral(":hor"), u.time)
            .bind(QStringLiteral(":car"), u.card)
            .bind(QStringLiteral(":vei"), u.vehicle)
            .bind(QStringLiteral(":mot"), u.driver)
            .bind(QStringLiteral(":cob"), u.conductor)
            .bind(QStringLiteral(":apl"), u.application)
            .bind(QStringLiteral(":lin"), QStringLiteral("00012"))
            .bind(QStringLiteral(":sen"), QStringLiteral("I"))
            .bind(QStringLiteral(":tsn"), u.tsn ? u.tsn : ++m_tsn)
            .bind(QStringLiteral(":vlr"), 0)
            .bind(QStringLiteral(":log"), u.day)
            .exec();
    }

    // Two uses of a card on a day under one application, at 08:mm and 09:mm.
    void uses(const QString& card, const QDate& day, int application, int minute)
    {
        // The minute is zero-padded to two digits, so minute 1 gives 08:01:00 and 09:01:00.
        for (const QString& t : {QStringLiteral("08:%1:00"), QStringLiteral("09:%1:00")})
            use({card, day, t.arg(minute, 2, 10, QLatin1Char('0')), application});
    }

    // A time-out (switch `extra`) or a rejection (code `extra`) of a card.
    void timeOut(const QString& card, const QDate& day, const QString& time, const QString& vehicle,
                 const QString& sw = QStringLiteral("1"))
    {
        // The same :dat placeholder fills both T_DAT and T_LOG, and :extra carries the switch into
        // T_SWI.
        cardEvent(QStringLiteral("INSERT INTO PROTIMEO (T_EMP, T_CAR, T_DAT, T_HOR, T_APL, T_LIN, T_MOT, T_COB, "
                                 "T_CARTAO, T_SWI, T_LOG) VALUES (:emp, :car, :dat, :hor, 1, '00012', '0000001111', "
                                 "'0000002222', :cartao, :extra, :dat)"),
                  card, day, time, vehicle, sw);
    }

    // The code goes into R_ERRO. The default vehicle is the same one Use has by default.
    void rejection(const QString& card, const QDate& day, const QString& time, int code,
                   const QString& vehicle = QStringLiteral("0000000101"))
    {
        cardEvent(QStringLiteral("INSERT INTO PROREJEI (R_EMP, R_CAR, R_DAT, R_HOR, R_APL, R_LIN, R_MOT, R_COB, "
                                 "R_CARTAO, R_ERRO, R_LOG) VALUES (:emp, :car, :dat, :hor, 1, '00012', '0000001111', "
                                 "'0000002222', :cartao, :extra, :dat)"),
                  card, day, time, vehicle, code);
    }

    // The template lets :extra take a QString switch or an int rejection code. The :car
    // placeholder receives the vehicle and :cartao the card.
    template <typename Extra>
    void cardEvent(const QString& sql, const QString& card, const QDate& day, const QString& time,
                   const QString& vehicle, const Extra& extra)
    {
        auto q = database().prepare(sql);
        q.bind(QStringLiteral(":emp"), Company)
            .bind(QStringLiteral(":car"), vehicle)
            .bind(QStringLiteral(":dat"), day)
            .bind(QStringLiteral(":hor"), time)
            .bind(QStringLiteral(":cartao"), card)
            .bind(QStringLiteral(":extra"), extra)
            .exec();
    }

    investigation::Period period(QDate from = Day1, QDate to = Day2) const { return {Company, from, to}; }

    // The criteria are loaded when this is called, so criterion changes must come before it.
    investigation::Investigation::Result process(QDate from = Day1, QDate to = Day2)
    {
        core::SilentFeedback quiet;
        return investigation::Investigation(period(from, to), registers::Criterion::loadAll(database()))
            .run(database(), quiet);
    }

    // Stored findings of a period as "seq card tsn day time vehicle application direction",
    // in key order.
    QStringList findings(QDate from = Day1, QDate to = Day2)
    {
        // Ordering by seq, card and TSN gives the returned list a fixed order that tests can
        // compare whole.
        auto q = database().prepare(QStringLiteral(
            "SELECT I_SEQU, I_CART, I_TSN, I_DAT, I_HOR, I_VEI, I_APL, I_SEN FROM PROTEMP_INVEST WHERE I_EMPR = :emp "
            "AND I_DAT1 = :d1 AND I_DAT2 = :d2 ORDER BY I_SEQU, I_CART, I_TSN"));
        q.bind(QStringLiteral(":emp"), Company).bind(QStringLiteral(":d1"), from).bind(QStringLiteral(":d2"), to);
        q.exec();
        QStringList rows;
        // The date is cut to its day of month, for example 04 for Day1. An empty direction is
        // shown as "-" so the fields stay space-separated.
        while (q.next())
            rows << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                        .arg(q.integer(QStringLiteral("I_SEQU")))
                        .arg(q.text(QStringLiteral("I_CART")))
                        .arg(q.integer(QStringLiteral("I_TSN")))
                        .arg(q.date(QStringLiteral("I_DAT")).toString(QStringLiteral("dd")))
                        .arg(q.text(QStringLiteral("I_HOR")))
                        .arg(q.text(QStringLiteral("I_VEI")))
                        .arg(q.integer(QStringLiteral("I_APL")))
                        .arg(q.text(QStringLiteral("I_SEN")).isEmpty() ? QStringLiteral("-")
                                                                        : q.text(QStringLiteral("I_SEN")));
        return rows;
    }

    // This counter belongs to each test instance and starts at 100.
    int m_tsn = 100;
};

} // namespace testing_support
