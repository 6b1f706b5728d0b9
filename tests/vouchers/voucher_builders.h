/*
 * Builds the fixed-column byte lines of the voucher source files and the cash-table rows that the
 * collection load reads, for use by the voucher tests. The record structs hold each field as raw
 * bytes with defaults, and bytes() places those fields at their columns through garage_test::Line,
 * so a test copies a default record and changes only the fields it is about. writeLines puts a
 * list of lines into a file, creating folders as needed. The add functions insert sections, guides
 * and revenue rows straight into an open database.
 */
#pragma once

// Lines of the voucher sources for tests, at the columns the files carry
// them: garage "002" records as the voucher reader sees them, the issuer's
// reimbursement file, and the cash tables of the collection.

#include "garage_import/garage_builder.h"
#include "platform/db/database.h"
#include "platform/db/money.h"
#include "platform/db/query.h"

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QString>

namespace voucher_test {

using garage_test::Line;

// A "002" voucher use. `length` 129 puts the flag at 69, any other at 85.
struct Use {
    QDate date;
    QString time;                       // "HH:MM:SS"
    QByteArray application = "0400";
    QByteArray subCode = "000";
    QByteArray flag = "0";
    QByteArray mark = "  ";              // 142..143
    int length = 184;
    QByteArray rawTime;                 // overrides the time field when set
    // Replaces the date field when non-empty, so a test can feed a value such as "x" that no QDate
    // produces.
    QByteArray rawDate;

    // The date is encoded by dayField and the time by secondsField unless the raw overrides are
    // set. The short 129 layout writes no mark.
    QByteArray bytes() const
    {
        Line l("002");
        l.at(7, rawDate.isEmpty() ? garage_test::dayField(date) : rawDate)
            .at(12, rawTime.isEmpty() ? garage_test::secondsField(time) : rawTime)
            .at(51, application)
            .at(55, subCode);
        if (length == 129) {
            l.length(129).at(69, flag);
        } else {
            l.at(85, flag).at(142, mark).length(length);
        }
        return l.bytes();
    }
};

// "100": company at 7, vehicle at 15.
inline QByteArray voucherHeader(QByteArrayView company = "001", QByteArrayView vehicle = "01234")
{
    return Line("100").at(7, company).at(15, vehicle).length(40).bytes();
}

// "001" with the line code at 79.
inline QByteArray lineRecord(QByteArrayView line)
{
    return Line("001").at(79, line).length(100).bytes();
}

// Creates the parent folders first, so nested date folders can be written directly, and ends each
// line with CRLF. The file is closed when f leaves scope, before the caller reads it.
inline void writeLines(const QString& path, const QList<QByteArray>& lines)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    for (const QByteArray& l : lines)
        f.write(l + "\r\n");
}

// The issuer's reimbursement file.
inline QByteArray reimbursementHeader(QByteArrayView from = "20240301", QByteArrayView to = "20240331")
{
    // The header carries the covered period as yyyyMMdd at 37 and 45. The loads test expects a
    // second file whose period overlaps a paid one to be skipped.
    return Line("90ARQUIVO_RESSARCIMENTO").at(37, from).at(45, to).length(60).bytes();
}

// Each amount is split into a ten-digit whole part and a two-digit cents part, so the defaults
// read 10.50, blank and 0.00. Type "01" is the detail row, and a row of type "05" is expected to
// be ignored.
struct Reimbursement {
    QByteArray type = "01";
    QByteArray paid = "20240305";
    QByteArray sequence = "0000000001";
    QByteArray vehicle = "01234";
    QByteArray line = "000321";
    QByteArray shift = "1";
    QByteArray competence = "20240301";
    QByteArray whole1 = "0000000010", cents1 = "50";
    QByteArray whole2 = "          ", cents2 = "  ";
    QByteArray whole3 = "0000000000", cents3 = "00";

    QByteArray bytes() const
    {
        return Line(type)
            .at(3, paid)
            .at(31, sequence)
            .at(56, vehicle)
            .at(61, line)
            .at(69, shift)
            .at(70, competence)
            .at(90, whole1)
            .at(100, cents1)
            .at(112, whole2)
            .at(122, cents2)
            .at(134, whole3)
            .at(144, cents3)
            .length(150)
            .bytes();
    }
};

// The cash tables: a guide, its revenue rows and the fare sections.
inline void addSection(db::Database& db, int code, const QString& free)
{
    // S_GRAT decides whether a section counts: in the loads test, sections with "1" and "2" are
    // summed and the one with "0" is left out.
    auto q = db.prepare(QStringLiteral("INSERT INTO RECSECAO (S_COD, S_DES, S_GRAT) VALUES (:c, :d, :g)"));
    q.bind(QStringLiteral(":c"), code).bind(QStringLiteral(":d"), QStringLiteral("SECAO")).bind(QStringLiteral(":g"), free);
    q.exec();
}

// The vehicle is stored as given, e.g. "X01234Z", while the revenue rows carry "01234". State "F"
// is the default, and the loads test expects an "A" guide to be left out.
inline void addGuide(db::Database& db, const QString& company, const QDate& day, int shift, int number,
                     const QString& vehicle, const QString& line = QStringLiteral("321"),
                     const QString& state = QStringLiteral("F"))
{
    auto q = db.prepare(QStringLiteral("INSERT INTO RECGUIAS (G_EMP, G_SIT, G_DAT, G_TUR, G_NUM, G_LIN, G_CAR) "
                                       "VALUES (:e, :s, :d, :t, :n, :l, :c)"));
    q.bind(QStringLiteral(":e"), company).bind(QStringLiteral(":s"), state).bind(QStringLiteral(":d"), day)
        .bind(QStringLiteral(":t"), shift).bind(QStringLiteral(":n"), number).bind(QStringLiteral(":l"), line)
        .bind(QStringLiteral(":c"), vehicle);
    q.exec();
}

inline void addRevenue(db::Database& db, const QString& company, int number, const QDate& day, int shift,
                       const QString& vehicle, int section, const QString& value)
{
    // Both date columns take day, and the shift goes to R_TUA. The value text is parsed and
    // dereferenced, so it must be a valid decimal.
    auto q = db.prepare(QStringLiteral("INSERT INTO RECRECEI (R_EMP, R_NUM, R_DAF, R_SEC, R_QTD, R_VLR, R_DAA, R_CAR, R_TUA) "
                                       "VALUES (:e, :n, :f, :s, :q, :v, :a, :c, :t)"));
    q.bind(QStringLiteral(":e"), company).bind(QStringLiteral(":n"), number).bind(QStringLiteral(":f"), day)
        .bind(QStringLiteral(":s"), section).bind(QStringLiteral(":q"), 1)
        .bind(QStringLiteral(":v"), *db::Money::parse(value)).bind(QStringLiteral(":a"), day)
        .bind(QStringLiteral(":c"), vehicle).bind(QStringLiteral(":t"), shift);
    q.exec();
}

} // namespace voucher_test
