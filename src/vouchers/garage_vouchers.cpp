/*
 * Turns garage validator files (TG*.TXT) into PROVT rows. VoucherRules loads the voucher
 * applications and each line's fare. GarageVoucherReader is fed one file at a time, in this order:
 * startFile, then header with the first line, then line for each record; it builds groups per date
 * and start time. GarageVoucherLoad::run walks the sorted files in one transaction and inserts
 * each file's groups. A folder out of pattern or a bad record date rolls the whole run back, while
 * unreadable files, bad times and failed inserts are logged and the run goes on.
 */
#include "vouchers/garage_vouchers.h"

#include "garage_import/garage_file.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/io/line_reader.h"
#include "vouchers/file_search.h"
#include "vouchers/load_run.h"
#include "vouchers/messages.h"

#include <QFile>
#include <QFileInfo>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace vouchers {
namespace {

// Positions and lengths are passed to garage::field unchanged.
QByteArrayView at(QByteArrayView line, int pos, int len)
{
    return garage::field(line, pos, len);
}

// The application as this screen reads it: "0100" with sub-code "001" is
// "0499", and the fare-class marks 13..16 at 142 turn it into 0591..0594.
// A view of the line or of a constant: no copy per record.
QByteArrayView applicationOf(QByteArrayView line)
{
    // The mark test runs after the sub-code rule, so it wins. Example: "0100"/"001" becomes
    // "0499", then a mark of "14" makes it "0592".
    QByteArrayView code = at(line, 51, 4);
    if (code == "0100" && at(line, 55, 3) == "001")
        code = "0499";
    const QByteArrayView mark = at(line, 142, 2);
    if (mark == "13")
        code = "0591";
    else if (mark == "14")
        code = "0592";
    else if (mark == "15")
        code = "0593";
    else if (mark == "16")
        code = "0594";
    // The result points into the line or into a literal, so it is valid only while the line's
    // buffer lives.
    return code;
}

const QString kInsert =
    u"INSERT INTO PROVT (VT_EMP, VT_PAS, VT_DAT, VT_TUR, VT_HOR, VT_CAR, VT_VLR, VT_STA, VT_MAL, VT_PAG, VT_VLR2) "
    u"VALUES (:emp, :pas, :dat, :tur, :hor, :car, :vlr, :sta, :mal, :pag, :vlr2)"_s;

} // namespace

VoucherRules VoucherRules::load(db::Database& database)
{
    VoucherRules rules;
    db::Transaction t(database, db::Database::Intent::Read);
    {
        // A_COD is zero-padded to four characters, for example 7 becomes "0007", to match the
        // 4-byte application field of a record.
        auto q = database.prepare(u"SELECT A_COD FROM APLICACOES WHERE A_VT = :vt ORDER BY A_COD"_s);
        q.bind(u":vt"_s, u"S"_s);
        q.exec();
        while (q.next())
            rules.applications.insert(QByteArray::number(q.integer(u"A_COD"_s)).rightJustified(4, '0'));
    }
    {
        auto q = database.prepare(u"SELECT L_CODM, L_TARIFA FROM LINHAS"_s);
        q.exec();
        while (q.next()) {
            // L_CODM is padded to five characters to match the 5-byte line code of a 001 record;
            // when a code repeats, the first fare read is kept.
            const QByteArray code = QByteArray::number(q.integer(u"L_CODM"_s)).rightJustified(5, '0');
            if (!rules.fares.contains(code))
                rules.fares.insert(code, q.money(u"L_TARIFA"_s).rounded(2));
        }
    }
    t.commit();
    return rules;
}

void GarageVoucherReader::startFile(const QString& fileName, const QString& companyCode)
{
    // Takes three characters from index 2 of the normalised name; header later requires the file's
    // company to equal both this and companyCode.
    m_nameCompany = garage::GarageFileName::parse(fileName).normalised.mid(2, 3);
    m_company = companyCode;
    // Everything is reset per file, so dates, groups and the duplicate check never carry over from
    // the file before.
    m_vehicle.clear();
    m_lineCode.clear();
    m_lastDate = QDate();
    m_lastDateField.clear();
    m_groupStart = -1;
    m_previous = 0;
    m_groups.clear();
    m_starts.clear();
}

bool GarageVoucherReader::header(QByteArrayView line)
{
    line = garage::withoutLineEnd(line);
    // Any first line that is not a type "100" record rejects the whole file.
    if (at(line, 1, 3) != "100")
        return false;
    const QString company = QString::fromLatin1(at(line, 7, 3));
    if (company != m_company || company != m_nameCompany)
        return false;
    m_vehicle = QString::fromLatin1(at(line, 15, 5)).trimmed();
    return true;
}

GarageVoucherReader::Outcome GarageVoucherReader::line(QByteArrayView line)
{
    line = garage::withoutLineEnd(line);
    const QByteArrayView type = at(line, 1, 3);
    // A 001 record sets the line whose fare prices the 002 records that follow it.
    if (type == "001") {
        m_lineCode = at(line, 79, 5).toByteArray();
        return Outcome::Skipped;
    }
    if (type != "002")
        return Outcome::Skipped;

    // Most records repeat the previous one's date field: decoded once.
    const QByteArrayView dateField = at(line, 7, 5);
    // When the text changes but decodes to the same date, the current group start is kept; only a
    // new date resets it.
    if (dateField != m_lastDateField || !m_lastDate.isValid()) {
        const std::optional<QDate> decoded = garage::decodeDate(dateField);
        if (!decoded)
            return Outcome::BadDate;
        m_lastDateField = dateField.toByteArray();
        if (*decoded != m_lastDate) {
            m_groupStart = -1;
            m_lastDate = *decoded;
        }
    }
    const QDate* date = &m_lastDate;

    const QByteArrayView application = applicationOf(line);
    // "0100" survives here only when no rule rewrote it.
    if (application == "0100")
        return Outcome::Skipped;
    // The flag's position depends on the record length: 69 for 129-byte lines, otherwise 85. Flag
    // "1" skips a record only when its raw code is "0100", such as a "0100"/"001" record.
    const QByteArrayView flag = at(line, line.size() == 129 ? 69 : 85, 1);
    if (flag == "2" || (flag == "1" && at(line, 51, 4) == "0100"))
        return Outcome::Skipped;
    // fromRawData wraps the view without copying, just for the lookup.
    if (!m_rules.applications.contains(QByteArray::fromRawData(application.data(), application.size())))
        return Outcome::Skipped;

    const std::optional<db::ClockTime> decoded = garage::decodeTime(at(line, 12, 5));
    // A bad time still counts, with a default ClockTime, and is reported as BadTime.
    const db::ClockTime time = decoded.value_or(db::ClockTime());
    // The group start is the time of the first counted record since the file began or the date
    // changed.
    if (m_groupStart < 0)
        m_groupStart = time.totalSeconds();

    // The validator may write one use twice a second apart; as numbers, so
    // 10:15:59 and 10:16:00 are 41 apart and both count.
    const int hhmmss = time.hours() * 10000 + time.minutes() * 100 + time.secs();
    const bool adds = std::abs(hhmmss - m_previous) > 1;
    // m_previous moves on even when a record is not added, so 10:15:30, :31 and :32 add only the
    // first.
    m_previous = hhmmss;
    if (adds) {
        qsizetype found = -1;
        // m_starts runs parallel to m_groups and holds each group's start in seconds, so a match
        // compares integers.
        for (qsizetype i = 0; i < m_groups.size(); ++i) {
            if (m_groups[i].date == *date && m_starts[i] == m_groupStart) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            // Shift 1 when the start's HH:MM sorts before "12:00".
            const QString start = db::ClockTime::fromSeconds(m_groupStart).text();
            // Example: a start of "09:30:00" gives "09:30" < "12:00", shift 1; "12:00:00" gives
            // shift 2.
            m_groups.append({*date, start, QStringView(start).first(5) < u"12:00" ? 1 : 2, {}});
            m_starts.append(m_groupStart);
            found = m_groups.size() - 1;
        }
        // A line code with no fare adds a default-constructed Money.
        m_groups[found].sum += m_rules.fares.value(m_lineCode);
    }
    return decoded ? Outcome::Counted : Outcome::BadTime;
}

GarageVoucherLoad::Result GarageVoucherLoad::run(const QString& folder, core::Feedback& feedback)
{
    Result result;
    result.finished = runLoad(feedback, [&] {
        // Rules are loaded once per run and shared by every file.
        const VoucherRules rules = VoucherRules::load(m_db);
        const QStringList files = findFiles(folder, u"TG*.TXT"_s);
        feedback.progress(0, int(files.size()));
        GarageVoucherReader reader(rules);
        db::Transaction t(m_db);
        for (qsizetype i = 0; i < files.size(); ++i) {
            const QString& path = files[i];
            feedback.status(path);
            const QFileInfo info(path);
            // The day comes from the file's folder path and is written as VT_PAS.
            const std::optional<QDate> folderDay = garage::folderDate(info.absolutePath());
            if (!folderDay) {
                feedback.message(msg::folderOutOfPattern.toString() + u'\n' + info.absolutePath());
                // Returning false ends the run with nothing written, because the one transaction
                // is rolled back.
                t.rollback();
                return false;
            }
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                feedback.errorLine(msg::unreadableFile.toString() + path);
                // A file that cannot be opened is logged, is not counted as read, and adds no
                // rows.
                continue;
            }
            ++result.filesRead;
            feedback.status(msg::filesRead.toString() + QString::number(result.filesRead));
            reader.startFile(info.fileName(), m_company);
            io::LineReader lines(file);
            bool readable = true;
            // When the header is rejected, no records are read, and the groups startFile cleared
            // stay empty, so the file writes nothing.
            if (lines.next() && reader.header(lines.line())) {
                while (lines.next()) {
                    switch (reader.line(lines.line())) {
                    case GarageVoucherReader::Outcome::BadDate:
                        feedback.message(msg::fatalDate.toString());
                        t.rollback();
                        return false;
                    case GarageVoucherReader::Outcome::BadTime:
                        feedback.errorLine(u"%1 - %2 linha %3"_s.arg(msg::badTime, path).arg(lines.lineNumber()));
                        break;
                    default:
                        break;
                    }
                }
            }
            // After a read error, none of the file's groups are written, even ones built before
            // the error.
            if (lines.error() != io::LineReader::Error::None) {
                feedback.errorLine(msg::unreadableFile.toString() + path);
                readable = false;
            }
            if (readable) {
                // Groups are per file, so the same date and start in two files give two rows.
                for (const VoucherGroup& g : reader.groups()) {
                    auto q = m_db.prepare(kInsert);
                    q.bind(u":emp"_s, m_company)
                        .bind(u":pas"_s, *folderDay)
                        .bind(u":dat"_s, g.date)
                        .bind(u":tur"_s, g.shift)
                        .bind(u":hor"_s, g.start)
                        .bind(u":car"_s, reader.vehicle())
                        .bind(u":vlr"_s, g.sum)
                        .bind(u":sta"_s, u"0"_s)
                        .bind(u":mal"_s, g.date)
                        .bindNull(u":pag"_s)
                        .bind(u":vlr2"_s, db::Money());
                    // A failed insert is logged with its SQL, its values and the error, and the
                    // loop goes on.
                    const db::TryResult r = q.tryExec();
                    if (r) {
                        ++result.rowsWritten;
                    } else {
                        feedback.errorLine(u"%1 [%2, %3, %4, %5, %6, %7, %8] %9"_s.arg(
                            kInsert, m_company, folderDay->toString(u"dd/MM/yyyy"_s),
                            g.date.toString(u"dd/MM/yyyy"_s), QString::number(g.shift), g.start, reader.vehicle(),
                            g.sum.toDecimalString(2), r.error));
                    }
                }
            }
            feedback.progress(int(i + 1), int(files.size()));
        }
        // The only commit, after every file, so all rows from the run land together.
        t.commit();
        return true;
    });
    return result;
}

} // namespace vouchers
