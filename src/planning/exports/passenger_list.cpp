/*
 * Builds the passenger list as a SQL script, one INSERT into cadPassageiros per counted card use.
 * The uses are read from the garage files of the period. The passenger type of each application is
 * loaded first; then each garage file's header is checked and its 002 records are filtered,
 * deduplicated by time gap and written through an ExportFile. A stop request or an unreadable date
 * ends the run with nullopt and no file. Helpers read the provider's FTP settings and the output
 * folder from the ini file, and build the closing message.
 */
#include "planning/exports/passenger_list.h"

#include "garage_import/garage_file.h"
#include "garage_import/garage_finder.h"
#include "planning/exports/export_file.h"
#include "planning/exports/messages.h"
#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/io/line_reader.h"
#include "session/ini_file.h"
#include "session/text_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace planning {

// The company code is written as a plain number, so "007" gives "7". Each date takes eight digits
// in ddMMyyyy form.
QString passengerListFileName(const QString& companyCode, const QDate& from, const QDate& to)
{
    return u"EMPRESA_"_s + QString::number(companyCode.toInt()) + u'_' + from.toString(u"ddMMyyyy"_s) + u'_'
           + to.toString(u"ddMMyyyy"_s) + u".SQL"_s;
}

// Every value comes from the [FTP] section of the ini file.
ftp::Settings providerServer(const QString& iniPath)
{
    using session::IniFile;
    return ftp::Settings::fromValues(IniFile::value(iniPath, u"FTP", u"Host"), IniFile::value(iniPath, u"FTP", u"Porta"),
                                     IniFile::value(iniPath, u"FTP", u"Usuario"),
                                     IniFile::value(iniPath, u"FTP", u"Senha"), IniFile::value(iniPath, u"FTP", u"TLS"));
}

QString passengerListFolder(const QString& iniPath)
{
    // An empty setting falls back to the folder that holds the ini file.
    const QString configured = session::IniFile::value(iniPath, u"Txt", u"Pasta_Passageiros").trimmed();
    return configured.isEmpty() ? QFileInfo(iniPath).absolutePath() : configured;
}

QString passengerListOutcome(bool sent, const QString& path)
{
    return sent ? msg::processDone : msg::notSent + QDir::toNativeSeparators(path);
}

namespace {

// "2" gratuity, "1" transit voucher, "0" anything else, by application code.
QHash<QString, QChar> passengerTypes(db::Database& database)
{
    QHash<QString, QChar> types;
    auto q = database.prepare(u"SELECT A_COD, A_GRAT, A_VT FROM APLICACOES ORDER BY A_COD"_s);
    q.exec();
    while (q.next()) {
        // Gratuity wins over transit voucher. Any A_GRAT other than exactly "N", blank included,
        // gives '2'.
        const QChar type = q.text(u"A_GRAT"_s) != u"N"_s ? u'2' : q.text(u"A_VT"_s) != u"N"_s ? u'1' : u'0';
        // The key is the code padded to four characters, matching the application text of the
        // garage records, where 100 appears as "0100".
        types.insert(session::text::zeroFill(QString::number(q.integer(u"A_COD"_s)), 4), type);
    }
    return types;
}

bool eightDigits(const QString& s)
{
    if (s.size() != 8)
        return false;
    for (QChar c : s)
        if (!c.isDigit())
            return false;
    return true;
}

QString remapped(QString application, QByteArrayView line)
{
    // Kinds 13 to 16 in the two characters at 142 replace the application with 0591 to 0594. Any
    // other kind keeps it.
    const QByteArrayView kind = garage::field(line, 142, 2);
    if (kind == "13")
        return u"0591"_s;
    if (kind == "14")
        return u"0592"_s;
    if (kind == "15")
        return u"0593"_s;
    if (kind == "16")
        return u"0594"_s;
    return application;
}

// Thrown to leave the lambda and the file loop at once. It is caught without a message, because
// the error line is already shown.
struct FatalDate {};

} // namespace

std::optional<PassengerList> writePassengerList(db::Database& database, const PassengerListRequest& r,
                                                core::Feedback& feedback)
{
    PassengerList result;
    try {
        const QHash<QString, QChar> types = passengerTypes(database);
        result.path = pathIn(r.outFolder, passengerListFileName(r.companyCode, r.from, r.to));
        ExportFile file(result.path);
        const QString companyNumber = QString::number(r.companyCode.toInt());
        feedback.status(msg::processing);

        // One garage file; a file it cannot use is reported and left.
        auto readFile = [&](const garage::FoundFile& f) {
            QFile in(f.path);
            // A file that is not regular or cannot be opened is reported, and the run goes on with
            // the next one.
            if (!f.regular || !in.open(QIODevice::ReadOnly)) {
                feedback.errorLine(msg::cannotRead + QDir::toNativeSeparators(f.path));
                return;
            }
            io::LineReader reader(in);
            // An empty file is skipped without a message.
            if (!reader.next())
                return;
            const QByteArrayView header = garage::withoutLineEnd(reader.line());
            const QString company = garage::fieldText(header, 7, 3);
            // The header must be record 100, and its company must match both characters 3 to 5 of
            // the normalised file name and the requested company. Otherwise the file is skipped
            // silently.
            if (garage::fieldText(header, 1, 3) != u"100"_s || company != f.name.normalised.mid(2, 3)
                || company != r.companyCode)
                return;
            // The vehicle goes between apostrophes into the provider's SQL.
            const QString vehicle = garage::fieldText(header, 12, 8);
            if (!eightDigits(vehicle)) {
                feedback.errorLine(msg::badVehicle + QDir::toNativeSeparators(f.path));
                return;
            }
            int previous = 0;
            QDate shownDate;
            QByteArray dateText;   // most records of a file share their day
            // The statement around the values: the same for every line of the file.
            const QByteArray head = "INSERT INTO cadPassageiros VALUES (" + companyNumber.toLatin1() + ",'";
            const QByteArray middle = "','" + vehicle.toLatin1() + "','";
            QByteArray out;
            while (reader.next()) {
                const QByteArrayView line = garage::withoutLineEnd(reader.line());
                // Only 002 records count as uses; every other record is skipped.
                if (garage::field(line, 1, 3) != "002")
                    continue;
                const std::optional<QDate> date = garage::decodeDate(garage::field(line, 7, 5));
                if (!date) {
                    feedback.errorLine(msg::fatalDate);
                    // An unreadable date ends the whole run, and nothing is committed.
                    throw FatalDate{};
                }
                std::optional<db::ClockTime> time = garage::decodeTime(garage::field(line, 12, 5));
                if (!time) {
                    feedback.errorLine(msg::badTime);
                    // An unreadable time is reported, and the record goes on with the default
                    // ClockTime.
                    time = db::ClockTime();
                }
                const QByteArrayView raw = garage::field(line, 51, 4);
                const QString application = remapped(garage::application(line), line);
                const QByteArrayView status = garage::field(line, 85, 1);
                // Status 2 is always dropped. Status 1 is dropped only when the raw application,
                // before remapping, is 0100.
                if (status == "2" || (status == "1" && raw == "0100"))
                    continue;
                // Application 0100 always counts as a gap of 10, so it is never dropped as a
                // repeat. A use less than 2 seconds after the previous record is dropped: 36000
                // then 36001 seconds gives gap 1.
                const int gap = application == u"0100"_s ? 10 : std::abs(time->totalSeconds() - previous);
                // Uses outside the requested period are not written, but they still move the
                // previous time.
                if (gap >= 2 && *date >= r.from && *date <= r.to) {
                    if (*date != shownDate) {
                        shownDate = *date;
                        dateText = date->toString(u"MM/dd/yyyy"_s).toLatin1() + ' ';
                    }
                    out.clear();
                    out += head;
                    // An application missing from APLICACOES gets type '0'.
                    out += char(types.value(application, u'0').unicode());
                    out += middle;
                    out += dateText;
                    out += time->text().toLatin1();
                    out += "')";
                    // Each record reads INSERT INTO cadPassageiros VALUES
                    // (<company>,'<type>','<vehicle>','<MM/dd/yyyy> <time>').
                    file.bytesLine(out);
                    ++result.lines;
                    if (result.lines % 256 == 1)
                        feedback.status(msg::passengersSoFar + QString::number(result.lines));
                }
                // Updated for every record that passes the status filter, including those dropped
                // for the gap or the period.
                previous = time->totalSeconds();
            }
            // On a read error the lines already written from this file stay in the output.
            if (reader.error() != io::LineReader::Error::None)
                feedback.errorLine(msg::cannotRead + QDir::toNativeSeparators(f.path));
        };
        const QList<garage::FoundFile> found = garage::findGarageFiles(r.garageFolder, r.from, r.to, false);
        int index = 0;
        for (const garage::FoundFile& f : found) {
            feedback.progress(index++, int(found.size()));
            // A stop leaves without a message, and the uncommitted ExportFile is discarded.
            if (feedback.stopRequested())
                return std::nullopt;
            // Counts every file tried, including those skipped or reported above.
            ++result.filesRead;
            readFile(f);
            feedback.status(msg::filesRead + QString::number(result.filesRead));
        }
        feedback.progress(int(found.size()), int(found.size()));
        feedback.status(msg::passengersSoFar + QString::number(result.lines));
        file.commit();
        return result;
    } catch (const FatalDate&) {
    } catch (const ExportError& e) {
        feedback.message(e.text());
    } catch (const db::Error& e) {
        feedback.message(e.text());
    }
    return std::nullopt;
}

} // namespace planning
