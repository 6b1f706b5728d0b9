/*
 * Reads fixed-column reimbursement text files and stores their detail lines in PROVT_RESSARCIMENTO
 * for one company. run walks each *.TXT found under a folder and takes the first line as a header
 * giving the paid-date period. It skips the whole file when that header is missing or unreadable,
 * or when rows for this company already fall within the period. Each remaining detail line is
 * parsed by readReimbursement and passed to store, which inserts it or adds its values onto the
 * row with the same key. Each file runs in its own transaction, committed only when the line
 * reader reports no error.
 */
#include "vouchers/reimbursement_load.h"

#include "garage_import/garage_file.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/io/line_reader.h"
#include "vouchers/file_search.h"
#include "vouchers/load_run.h"
#include "vouchers/messages.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace vouchers {
namespace {

// All column reads in this file go through garage::field with a position and a length matching the
// header's column comments, e.g. paid at 3..10 is at(line, 3, 8).
QByteArrayView at(QByteArrayView line, int pos, int len)
{
    return garage::field(line, pos, len);
}

std::optional<QDate> yyyymmdd(QByteArrayView f)
{
    if (f.size() != 8)
        return std::nullopt;
    for (char c : f)
        if (c < '0' || c > '9')
            return std::nullopt;
    // Eight digits read as year, month and day: "20240229" gives 29 February 2024, while
    // "20230229" passes the digit check but fails the validity test below.
    const QDate d(f.first(4).toInt(), f.sliced(4, 2).toInt(), f.sliced(6, 2).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// Empty input counts as all digits; both callers rule out emptiness before asking.
bool allDigits(QByteArrayView f)
{
    for (char c : f)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Integer part and cents in two columns. `zeroFilled`: blanks read as zeros
// (values 2 and 3); value 1 needs its integer part written.
std::optional<db::Money> valueOf(QByteArrayView whole, QByteArrayView cents, bool zeroFilled)
{
    // Trimming first ignores padding on either side of a column. A sign is taken only as the
    // integer part's first character, so "1-2" fails the digit check.
    QByteArray w = whole.trimmed().toByteArray();
    QByteArray c = cents.trimmed().toByteArray();
    bool negative = false;
    if (w.startsWith('-')) {
        negative = true;
        w.remove(0, 1);
    }
    // A blank integer part with zeroFilled false rejects the value, and readReimbursement then
    // rejects the whole line; with zeroFilled true, a fully blank pair reads as zero.
    if (w.isEmpty()) {
        if (!zeroFilled)
            return std::nullopt;
        w = "0";
    }
    if (c.isEmpty())
        c = "0";
    // The trimmed text may hold only digits, at most 12 for the integer part and 2 for cents, so a
    // decimal point inside a column fails.
    if (!allDigits(w) || !allDigits(c) || w.size() > 12 || c.size() > 2)
        return std::nullopt;
    // A cents column holds two digits written to the left ("5" is five cents
    // once zero-filled).
    const db::Money m = db::Money::fromInteger(w.toLongLong()) + db::Money::fromCents(c.toLongLong());
    // The sign covers integer and cents together: "-3" with "25" gives -3.25, not -2.75.
    return negative ? -m : m;
}

} // namespace

std::optional<ReimbursementPeriod> reimbursementPeriod(QByteArrayView firstLine)
{
    firstLine = garage::withoutLineEnd(firstLine);
    // The marker fills columns 1..23; any other first line makes run skip the file.
    if (at(firstLine, 1, 23) != "90ARQUIVO_RESSARCIMENTO")
        return std::nullopt;
    // from is read at 37..44 and to at 45..52; both must be real dates.
    const auto from = yyyymmdd(at(firstLine, 37, 8));
    const auto to = yyyymmdd(at(firstLine, 45, 8));
    if (!from || !to)
        return std::nullopt;
    return ReimbursementPeriod{*from, *to};
}

bool isReimbursementDetail(QByteArrayView line)
{
    // The record type sits in columns 1..2; run passes over any other line without a message.
    const QByteArrayView type = at(line, 1, 2);
    return type == "01" || type == "02" || type == "03" || type == "04";
}

std::optional<ReimbursementRecord> readReimbursement(QByteArrayView line)
{
    line = garage::withoutLineEnd(line);
    ReimbursementRecord r;
    // Every check runs before r is filled, so a failure never returns a half-built record. The
    // shift must be one digit, stored as 0..9.
    const auto paid = yyyymmdd(at(line, 3, 8));
    const auto competence = yyyymmdd(at(line, 70, 8));
    const QByteArrayView shift = at(line, 69, 1);
    if (!paid || !competence || shift.size() != 1 || !allDigits(shift))
        return std::nullopt;
    // Each value pairs a 10-column integer part with a 2-column cents part (90..99 and 100..101
    // for value 1); any one failing rejects the line.
    const auto v1 = valueOf(at(line, 90, 10), at(line, 100, 2), false);
    const auto v2 = valueOf(at(line, 112, 10), at(line, 122, 2), true);
    const auto v3 = valueOf(at(line, 134, 10), at(line, 144, 2), true);
    if (!v1 || !v2 || !v3)
        return std::nullopt;
    r.paid = *paid;
    r.competence = *competence;
    r.shift = shift[0] - '0';
    // Latin-1 and trimmed, so padding never reaches VTR_SEQ or VTR_CAR, which are part of the key
    // store matches on.
    r.sequence = QString::fromLatin1(at(line, 31, 10)).trimmed();
    r.vehicle = QString::fromLatin1(at(line, 56, 5)).trimmed();
    r.line = QString::fromLatin1(at(line, 61, 6)).trimmed();
    r.value1 = *v1;
    r.value2 = *v2;
    r.value3 = *v3;
    return r;
}

bool ReimbursementLoad::alreadyPaid(const ReimbursementPeriod& period)
{
    // Counts this company's rows whose paid date lies in the period, both ends inclusive; a query
    // returning no row counts as not paid.
    auto q = m_db.prepare(u"SELECT COUNT(*) AS N FROM PROVT_RESSARCIMENTO WHERE VTR_EMP = :emp "
                          u"AND VTR_PAG >= :p1 AND VTR_PAG <= :p2"_s);
    q.bind(u":emp"_s, m_company).bind(u":p1"_s, period.from).bind(u":p2"_s, period.to);
    q.exec();
    return q.next() && q.integer(u"N"_s) > 0;
}

void ReimbursementLoad::store(const ReimbursementRecord& r, QByteArrayView line, Result& result,
                              core::Feedback& feedback)
{
    auto insert = m_db.prepare(
        u"INSERT INTO PROVT_RESSARCIMENTO (VTR_EMP, VTR_PAG, VTR_DAT, VTR_TUR, VTR_CAR, VTR_SEQ, VTR_LIN, "
        u"VTR_VL1, VTR_VL2, VTR_VL3, VTR_STA) VALUES (:emp, :pag, :dat, :tur, :car, :seq, :lin, :v1, :v2, :v3, :sta)"_s);
    insert.bind(u":emp"_s, m_company)
        .bind(u":pag"_s, r.paid)
        .bind(u":dat"_s, r.competence)
        .bind(u":tur"_s, r.shift)
        .bind(u":car"_s, r.vehicle)
        .bind(u":seq"_s, r.sequence)
        .bind(u":lin"_s, r.line)
        .bind(u":v1"_s, r.value1)
        .bind(u":v2"_s, r.value2)
        .bind(u":v3"_s, r.value3)
        .bind(u":sta"_s, u"0"_s);
    // A failed insert is not reported by itself: it leads to the merge below, and the line is
    // rejected only if that also fails.
    if (insert.tryExec()) {
        ++result.rowsInserted;
        return;
    }
    // Same key: the values add up, in C++ (SQLite keeps NUMERIC as REAL).
    const QString key = u"VTR_EMP = :emp AND VTR_PAG = :pag AND VTR_DAT = :dat AND VTR_TUR = :tur "
                        u"AND VTR_CAR = :car AND VTR_SEQ = :seq"_s;
    // The key is company, paid date, competence, shift, vehicle and sequence. Line and values lie
    // outside it, so two lines differing only there are merged.
    auto bindKey = [&](db::Query& q) {
        q.bind(u":emp"_s, m_company)
            .bind(u":pag"_s, r.paid)
            .bind(u":dat"_s, r.competence)
            .bind(u":tur"_s, r.shift)
            .bind(u":car"_s, r.vehicle)
            .bind(u":seq"_s, r.sequence);
    };
    // Stays empty when no row matches the key, and the line is then rejected at the end.
    std::optional<std::array<db::Money, 3>> existing;
    {
        auto q = m_db.prepare(u"SELECT VTR_VL1, VTR_VL2, VTR_VL3 FROM PROVT_RESSARCIMENTO WHERE "_s + key);
        bindKey(q);
        q.exec();
        if (q.next())
            existing = std::array{q.money(u"VTR_VL1"_s), q.money(u"VTR_VL2"_s), q.money(u"VTR_VL3"_s)};
    }
    if (existing) {
        auto q = m_db.prepare(u"UPDATE PROVT_RESSARCIMENTO SET VTR_VL1 = :v1, VTR_VL2 = :v2, VTR_VL3 = :v3 WHERE "_s +
                              key);
        bindKey(q);
        // Example: a stored value 1 of 10.00 and a new line with 2.50 give 12.50, counted as
        // rowsAdded; the key's first line counted as rowsInserted.
        q.bind(u":v1"_s, (*existing)[0] + r.value1)
            .bind(u":v2"_s, (*existing)[1] + r.value2)
            .bind(u":v3"_s, (*existing)[2] + r.value3);
        // An update that errors or touches no row falls through to the same rejection as a missing
        // row.
        if (q.tryExec() && q.rowsAffected() > 0) {
            ++result.rowsAdded;
            return;
        }
    }
    feedback.errorLine(msg::rejectedLine.toString() + QString::fromLatin1(garage::withoutLineEnd(line)));
}

ReimbursementLoad::Result ReimbursementLoad::run(const QString& folder, core::Feedback& feedback)
{
    Result result;
    // runLoad receives the whole folder job, and its return becomes finished; the lambda itself
    // returns true once every file is done.
    result.finished = runLoad(feedback, [&] {
        const QStringList files = findFiles(folder, u"*.TXT"_s);
        feedback.progress(0, int(files.size()));
        for (qsizetype i = 0; i < files.size(); ++i) {
            const QString& path = files[i];
            feedback.status(path);
            // Progress counts files and moves to i + 1 before the file is opened, so unreadable
            // files still advance it.
            feedback.progress(int(i + 1), int(files.size()));
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                feedback.errorLine(msg::unreadableFile.toString() + path);
                continue;
            }
            // filesRead counts every opened file, including those skipped afterwards for their
            // header or period.
            ++result.filesRead;
            feedback.status(msg::filesRead.toString() + QString::number(result.filesRead));
            io::LineReader lines(file);
            std::optional<ReimbursementPeriod> period;
            if (lines.next())
                period = reimbursementPeriod(lines.line());
            // The transaction starts before alreadyPaid, so that check and the file's writes share
            // it; a skipped file rolls back with nothing written.
            db::Transaction t(m_db);
            if (!period || alreadyPaid(*period)) {
                t.rollback();
                ++result.filesSkipped;
                feedback.log(msg::reimbursementSkipped.toString() + path);
                continue;
            }
            while (lines.next()) {
                const QByteArrayView line = lines.line();
                if (!isReimbursementDetail(line))
                    continue;
                const std::optional<ReimbursementRecord> r = readReimbursement(line);
                if (!r) {
                    feedback.errorLine(msg::rejectedLine.toString() + QString::fromLatin1(garage::withoutLineEnd(line)));
                    continue;
                }
                // Lines whose three values are all zero or negative are dropped silently, e.g. 0,
                // 0 and -1.00; a single positive value such as 0.01 keeps the line.
                if (r->value1 <= db::Money() && r->value2 <= db::Money() && r->value3 <= db::Money())
                    continue;
                store(*r, line, result, feedback);
            }
            // A read error rolls back the whole file, undoing rows store already wrote for it, and
            // reports the file as unreadable rather than skipped.
            if (lines.error() != io::LineReader::Error::None) {
                t.rollback();
                feedback.errorLine(msg::unreadableFile.toString() + path);
                continue;
            }
            t.commit();
        }
        return true;
    });
    return result;
}

} // namespace vouchers
