/*
 * Gives export tests the rows they read and ways to check what they write. The insert helpers fill
 * PROVIAGE, LINHAS, APLICACOES and PROUTILI through prepared statements with named bindings, and
 * leave every error unchecked. RecordingFeedback keeps what an export reports. fileBytes, crlf,
 * fileText and crlfText turn a written file and its expected lines into values that can be
 * compared, as bytes or as text.
 */
#pragma once

// Rows for the export tests, inserted column by column, and a feedback that
// keeps what it is told.

#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

namespace exports_test {

using namespace Qt::StringLiterals;

struct Trip {
    QString car = u"0000012345"_s;
    QDate date{2010, 3, 15};
    QString start = u"06:00:00"_s;
    int seq = 1;
    QString line = u"00805"_s;
    QString driver = u"0000000111"_s;
    QString conductor = u"0000000222"_s;
    QDate date1{2010, 3, 15};
    QString departure = u"06:10:00"_s;
    QString arrival = u"07:00:00"_s;
    QString duration = u"00:50:00"_s;
    int passengers = 0;
    int free = 0;
    QString direction = u"I"_s;
};

inline void insertTrip(db::Database& db, const Trip& t, const QString& company = u"001"_s)
{
    auto q = db.prepare(u"INSERT INTO PROVIAGE (PV_EMP, PV_CAR, PV_DAT, PV_HOR, PV_SEQ, PV_LIN, PV_MOT, PV_COB, "
                        u"PV_DAT1, PV_HOR1, PV_DAT2, PV_HOR2, PV_CHOR, PV_PASS, PV_SENT, PV_GRAT) VALUES (:emp, :car, "
                        u":dat, :hor, :seq, :lin, :mot, :cob, :dat1, :hor1, :dat2, :hor2, :chor, :pass, :sent, :grat)"_s);
    // The same date1 fills PV_DAT1 and PV_DAT2, so departure and arrival fall on one day.
    q.bind(u":emp"_s, company).bind(u":car"_s, t.car).bind(u":dat"_s, t.date).bind(u":hor"_s, t.start)
        .bind(u":seq"_s, t.seq).bind(u":lin"_s, t.line).bind(u":mot"_s, t.driver).bind(u":cob"_s, t.conductor)
        .bind(u":dat1"_s, t.date1).bind(u":hor1"_s, t.departure).bind(u":dat2"_s, t.date1)
        .bind(u":hor2"_s, t.arrival).bind(u":chor"_s, t.duration).bind(u":pass"_s, t.passengers)
        .bind(u":sent"_s, t.direction).bind(u":grat"_s, t.free);
    q.exec();
}

inline void insertLine(db::Database& db, int code, const QString& desc1, const QString& desc2)
{
    // The code goes to both L_CODM and L_CODD.
    auto q = db.prepare(u"INSERT INTO LINHAS (L_CODM, L_CODD, L_DESC1, L_DESC2) VALUES (:c, :d, :d1, :d2)"_s);
    q.bind(u":c"_s, code).bind(u":d"_s, code).bind(u":d1"_s, desc1).bind(u":d2"_s, desc2).exec();
}

inline void insertApplication(db::Database& db, int code, const QString& free, const QString& voucher = u"N"_s)
{
    // The description is always "TESTE"; free goes to A_GRAT and voucher to A_VT.
    auto q = db.prepare(u"INSERT INTO APLICACOES (A_COD, A_DESC, A_GRAT, A_VT) VALUES (:c, :d, :g, :v)"_s);
    q.bind(u":c"_s, code).bind(u":d"_s, u"TESTE"_s).bind(u":g"_s, free).bind(u":v"_s, voucher).exec();
}

inline void insertUse(db::Database& db, const QString& company, const QString& vehicle, QDate date,
                      const QString& time, int application, const QString& value = u"0"_s,
                      const QString& card = {})
{
    // Counts calls across the whole test program and is never reset, so each use without a card
    // gets a new card such as CARD1, then CARD2.
    static int n = 0;
    auto q = db.prepare(u"INSERT INTO PROUTILI (PU_EMP, PU_DAT, PU_HOR, PU_CAR, PU_VEI, PU_APL, PU_VLR) VALUES "
                        u"(:emp, :dat, :hor, :car, :vei, :apl, :vlr)"_s);
    q.bind(u":emp"_s, company).bind(u":dat"_s, date).bind(u":hor"_s, time)
        .bind(u":car"_s, card.isEmpty() ? u"CARD%1"_s.arg(++n) : card).bind(u":vei"_s, vehicle)
        .bind(u":apl"_s, application).bind(u":vlr"_s, *db::Money::parse(value));
    q.exec();
}

// Keeps statuses, error lines, logs and messages in order. confirm always answers yes, no stop is
// ever requested, and only the last progress pair is kept.
class RecordingFeedback : public core::Feedback {
public:
    void status(const QString& t) override { statuses << t; }
    void errorLine(const QString& t) override { errors << t; }
    void log(const QString& t) override { logs << t; }
    void progress(int v, int m) override { lastProgress = {v, m}; }
    void message(const QString& t) override { messages << t; }
    bool confirm(const QString&) override { return true; }
    bool stopRequested() override { return false; }
    QStringList statuses, errors, logs, messages;
    std::pair<int, int> lastProgress{0, 0};
};

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // An unreadable or missing file gives an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lines as the file must hold them: Latin-1, CR LF after each.
inline QByteArray crlf(const QStringList& lines)
{
    QByteArray out;
    for (const QString& l : lines)
        out += l.toLatin1() + "\r\n";
    return out;
}

// The same as text, so a failure shows the lines.
inline QString fileText(const QString& path) { return QString::fromLatin1(fileBytes(path)); }
inline QString crlfText(const QStringList& lines) { return QString::fromLatin1(crlf(lines)); }

} // namespace exports_test
