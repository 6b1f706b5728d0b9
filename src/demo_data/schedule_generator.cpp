/*
 * Writes the schedule files for each demo line and each of four day kinds, named line_kind.TXT.
 * Each file holds 82-column records, one per trip, from two shifts of duties, each duty
 * alternating outbound and return runs. writeRegisters points the LINHAS rows at these files by
 * absolute path and adds hourly demand bands to lines that have none. Each file's draws come from
 * a generator seeded by the seed, the line and the day kind, so the same seed gives the same
 * bytes.
 */
#include "demo_data/schedule_generator.h"

#include "demo_data/garage_generator.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace demo {
namespace {

struct DayKind {
    char16_t file;      // the file's suffix
    char16_t type;      // column 41: holidays run the Sunday plan
    const char* date;   // columns 32-39, a date of that kind
    int percent;        // duties against a weekday
};

// The F kind has its own file but is typed D in column 41; Saturday keeps 65% of the weekday
// duties, Sunday and F 45%.
const DayKind kDays[] = {
    {u'U', u'U', "02012024", 100},
    {u'S', u'S', "06012024", 65},
    {u'D', u'D', "07012024", 45},
    {u'F', u'D', "01012024", 45},
};

QString clock(int minutes)
{
    // Hours are not wrapped: 1490 minutes prints as "24:50", as late afternoon runs can.
    return u"%1:%2"_s.arg(minutes / 60, 2, 10, QChar(u'0')).arg(minutes % 60, 2, 10, QChar(u'0'));
}

QString fileName(int line, char16_t day)
{
    return u"%1_%2.TXT"_s.arg(line).arg(QChar(day));
}

// One record: blanks in 1-31, every field in its columns.
QByteArray record(const DayKind& day, const QString& service, const QString& line, bool outbound, int departure,
                  int arrival, int shift)
{
    // 82 columns plus CRLF, 84 bytes a record. The line code fills both the 52 and 58 fields, and
    // the shift fills columns 80 and 82.
    QByteArray r(82, ' ');
    auto put = [&r](int column, const QByteArray& v) { r.replace(column - 1, v.size(), v); };
    put(32, day.date);
    put(41, QByteArray(1, char(day.type)));
    put(43, "001");
    put(47, service.leftJustified(4, u' ').toLatin1());
    put(52, line.leftJustified(5, u' ').toLatin1());
    put(58, line.leftJustified(5, u' ').toLatin1());
    put(64, outbound ? "I" : "V");
    put(66, clock(departure).toLatin1());
    put(72, clock(arrival).toLatin1());
    put(78, "N");
    put(80, QByteArray::number(shift));
    put(82, QByteArray::number(shift));
    return r + "\r\n";
}

} // namespace

QStringList ScheduleGenerator::generate(const Options& o) const
{
    if (!QDir().mkpath(o.folder))
        throw std::runtime_error(QStringLiteral("Não foi possível criar a pasta %1").arg(o.folder).toStdString());
    QStringList written;
    for (const DemoLineInfo& line : demoLines()) {
        const QString code = QString::number(line.code);
        for (const DayKind& day : kDays) {
            // A generator per line and day kind keeps each file's content independent of the
            // others.
            QRandomGenerator random(o.seed * 7919u + quint32(line.code) * 31u + day.file);
            // Integer steps with a floor of 2: 6000 outbound passengers give 7 weekday duties and
            // 7 * 65 / 100 = 4 on Saturday.
            const int duties = std::max(2, line.weekdayOut / 800 * day.percent / 100);
            QByteArray bytes;
            for (int shift = 1; shift <= 2; ++shift) {
                for (int d = 1; d <= duties; ++d) {
                    const QString service = QString::number(d) + (shift == 1 ? u'A' : u'B');
                    // Mornings start from 05:00 spread over the first hour;
                    // afternoons take over at 13:00 and the last run past midnight.
                    int t = (shift == 1 ? 5 * 60 : 13 * 60) + (d - 1) * 60 / duties + int(random.bounded(5));
                    // A trip starts only before the end, but its arrival may come later. Duty 1 of
                    // the afternoon runs until 1460 minutes, past midnight.
                    const int end = shift == 1 ? 12 * 60 + 40 : 23 * 60 + 50 + (d == 1 ? 30 : 0);
                    bool outbound = true;
                    while (t < end) {
                        const bool peak = (t >= 6 * 60 && t < 9 * 60) || (t >= 17 * 60 && t < 19 * 60);
                        // Peak trips take 10 minutes more, every trip up to 3 more; the layover
                        // before the next run is 5 to 10 minutes.
                        const int arrival = t + line.minutes + (peak ? 10 : 0) + int(random.bounded(4));
                        bytes += record(day, service, code, outbound, t, arrival, shift);
                        t = arrival + 5 + int(random.bounded(6));
                        outbound = !outbound;
                    }
                }
            }
            const QString path = QDir(o.folder).filePath(fileName(line.code, day.file));
            QFile f(path);
            // A failed open or short write throws, leaving the files already written on disk.
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
                throw std::runtime_error(
                    QStringLiteral("Não foi possível gravar %1: %2").arg(path, f.errorString()).toStdString());
            written << path;
        }
    }
    return written;
}

int ScheduleGenerator::writeRegisters(db::Database& database, const Options& o) const
{
    // The paths stored in LINHAS are absolute, whatever folder was given.
    const QDir dir(QDir(o.folder).absolutePath());
    db::Transaction t(database);
    auto update = database.prepare(u"UPDATE LINHAS SET L_WPLEX = :wplex, LP_DUT = :dut, LP_SAB = :sab, "
                                   u"LP_DOM = :dom, LP_FER = :fer WHERE L_CODM = :cod"_s);
    auto bands = database.prepare(u"SELECT COUNT(*) AS N FROM LINHAS_FAIXAS WHERE LF_CODM = :cod"_s);
    auto band = database.prepare(u"INSERT INTO LINHAS_FAIXAS (LF_CODM, LF_SEQ, LF_FAIXA, LF_Q_DU1, LF_Q_DU2, "
                                 u"LF_Q_SA1, LF_Q_SA2, LF_Q_DO1, LF_Q_DO2) VALUES (:cod, :seq, :faixa, :du1, :du2, "
                                 u":sa1, :sa2, :do1, :do2)"_s);
    int updated = 0;
    for (const DemoLineInfo& line : demoLines()) {
        update.bind(u":wplex"_s, QString::number(line.code))
            .bind(u":dut"_s, dir.filePath(fileName(line.code, u'U')))
            .bind(u":sab"_s, dir.filePath(fileName(line.code, u'S')))
            .bind(u":dom"_s, dir.filePath(fileName(line.code, u'D')))
            .bind(u":fer"_s, dir.filePath(fileName(line.code, u'F')))
            .bind(u":cod"_s, line.code)
            .exec();
        // Lines missing from LINHAS are skipped and not counted in the returned number.
        if (update.rowsAffected() < 1)
            continue;
        ++updated;
        bands.bind(u":cod"_s, line.code).exec();
        // Bands are written only for a line with no LINHAS_FAIXAS rows at all.
        const bool has = bands.next() && bands.integer(u"N"_s) > 0;
        if (has)
            continue;
        // Buses run from five; mornings and late afternoons are the peaks.
        for (int h = 0; h < 24; ++h) {
            // The weights add up to 29: 14 off-peak hours from 05:00 at 1 and 5 peak hours at 3.
            // Dividing by 29 spreads weekdayOut over the day; 5800 gives 200 an off-peak hour and
            // 600 a peak hour.
            const int weight = h < 5 ? 0 : (h >= 6 && h < 9) || (h >= 17 && h < 19) ? 3 : 1;
            const qint64 q = qint64(line.weekdayOut) * weight / 29;
            band.bind(u":cod"_s, line.code)
                .bind(u":seq"_s, h)
                .bind(u":faixa"_s, clock(h * 60))
                .bind(u":du1"_s, q)
                .bind(u":du2"_s, q * 95 / 100)
                .bind(u":sa1"_s, q * 60 / 100)
                .bind(u":sa2"_s, q * 57 / 100)
                .bind(u":do1"_s, q * 35 / 100)
                .bind(u":do2"_s, q * 33 / 100)
                .exec();
        }
    }
    t.commit();
    return updated;
}

} // namespace demo
