/*
 * Imports one company's planned guides for one date from each line's schedule file into TRAPROGR,
 * then writes per-line planned trip counts to TRAVIAGEMPREV. run drives the sequence. It confirms
 * before replacing existing guides, deletes the date's rows, and continues numbering from the
 * previous day's highest guide. It then imports each line's file in its own transaction and
 * finally counts trips back from the stored rows. scheduleLines supplies the lines and their file
 * paths for a day type chosen by dayType.
 */
#include "planning/schedule_import.h"

#include "planning/messages.h"
#include "planning/schedule_file.h"
#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace planning {
namespace {

// A guide stores at most this many trips in P_V01..P_V30; records of a guide beyond the 30th are
// not stored.
constexpr int MaxTrips = 30;

QString fileColumn(QChar dayType)
{
    // LINHAS column holding a line's file path for the day type; 'U' and any unlisted type use the
    // weekday column.
    switch (dayType.unicode()) {
    case u'S': return u"LP_SAB"_s;
    case u'D': return u"LP_DOM"_s;
    case u'F': return u"LP_FER"_s;
    default: return u"LP_DUT"_s;
    }
}

QString tripColumn(int i)
{
    // 7 gives "P_V07".
    return u"P_V%1"_s.arg(i, 2, 10, QChar(u'0'));
}

// TRAPROGR's columns in physical order: P_V21-P_V30 sit after P_DES.
QString insertGuideSql()
{
    // Placeholders are the lowercased column names (":p_emp", ":p_v01"), and importFile binds
    // exactly these names.
    QStringList columns{u"P_EMP"_s, u"P_DAT"_s, u"P_NUM"_s, u"P_TUR"_s, u"P_LIN"_s,
                        u"P_CAR"_s, u"P_MOT"_s, u"P_COB"_s};
    for (int i = 1; i <= 20; ++i)
        columns << tripColumn(i);
    columns << u"P_SER"_s << u"P_DEV"_s << u"P_COD"_s << u"P_DES"_s;
    for (int i = 21; i <= MaxTrips; ++i)
        columns << tripColumn(i);
    QStringList values;
    for (const QString& c : columns)
        values << u":"_s + c.toLower();
    return u"INSERT INTO TRAPROGR ("_s + columns.join(u", "_s) + u") VALUES ("_s + values.join(u", "_s)
           + u")"_s;
}

// Shift of a guide from its first record: up to 11:00 the morning shift;
// column 82 says otherwise when it holds "1" or "2".
int shiftOf(const ScheduleRecord& first)
{
    // Plain text comparison works on zero-padded hh:mm: "10:59" and "11:00" give 1, "11:01" gives
    // 2, and a blank departure gives 1.
    int shift = first.departure() <= u"11:00"_s ? 1 : 2;
    // Column 82 overrides the time rule only when it holds the digit 1 or 2.
    if (first.shift() == u'1' || first.shift() == u'2')
        shift = first.shift().digitValue();
    return shift;
}

} // namespace

QStringList scheduleLayoutText()
{
    return {
        u"--------------------------------------------------------------------------"_s,
        u"|   CAMPO       |   DE  | ATE | TAM | DESCRIÇÃO DO CAMPO                 |"_s,
        u"|---------------+-------+-----+-----+------------------------------------|"_s,
        u"| Data          |   32  |  39 |   8 | Formato: ddmmyyyy                  |"_s,
        u"|---------------+-------+-----+-----+------------------------------------|"_s,
        u"|               |       |     |     | \"U\" = para Dias úteis              |"_s,
        u"| Tipo de dia   |   41  |  41 |   1 | \"S\" = para Sábados                 |"_s,
        u"|               |       |     |     | \"D\" = para Domingos                |"_s,
        u"|---------------+-------+-----+-----+------------------------------------|"_s,
        u"| Empresa       |   43  |  45 |   3 | Fixo: \"001\"                        |"_s,
        u"|---------------+-------+-----+-----+------------------------------------|"_s,
        u"| Serviço       |   47  |  49 |   3 | Código do serviço                  |"_s,
        u"|               |       |     |     | Ex: 1A , 14A , 3B , 21B            |"_s,
        u"|---------------+-------+-----+-----+------------------------------------|"_s,
        u"| Linha         |   52  |  56 |   5 | Código da linha (bolsão)           |"_s,
        u"|---------------+-------+-----+-----+------------------------------------|"_s,
        u"| Linha         |   58  |  62 |   5 | Código da linha                    |"_s,
        u"|---------------+-------+-----+-----+------------------------------------|"_s,
        u"| Sentido       |   64  |  64 |   1 | Sentido: \"I\" p/ida ou \"V\" p/volta  |"_s,
        u"|---------------+-------+-----+-----+------------------------------------|"_s,
        u"| Partida       |   66  |  70 |   5 | Hora da partida. Formato: hh:mm    |"_s,
        u"|---------------+-------+-----+-----+------------------------------------|"_s,
        u"| Chegada       |   72  |  76 |   5 | Hora de chegada. Formato: hh:mm    |"_s,
        u"|---------------+-------+-----+-----+------------------------------------|"_s,
        u"| Tipo serviço  |   78  |  78 |   1 | Fixo: \"N\"                          |"_s,
        u"|---------------+-------+-----+-----+------------------------------------|"_s,
        u"| Turno         |   80  |  80 |   1 | Turno: \"1\" ou \"2\"                  |"_s,
        u"--------------------------------------------------------------------------"_s,
    };
}

QChar dayType(const QDate& date, bool holiday)
{
    if (holiday)
        return u'F';
    // Qt numbers days from Monday = 1, so 7 is Sunday and 6 is Saturday. A holiday overrides both.
    switch (date.dayOfWeek()) {
    case 7: return u'D';
    case 6: return u'S';
    default: return u'U';
    }
}

QList<ScheduleLine> scheduleLines(db::Database& database, QChar dayType)
{
    // The path column varies with the day type but is aliased ARQUIVO, so reading it does not
    // depend on which column was chosen. Lines with L_CODM 0 or below are left out.
    auto q = database.prepare(u"SELECT L_CODM, L_WPLEX, L_DESC2, "_s + fileColumn(dayType)
                              + u" AS ARQUIVO FROM LINHAS WHERE L_CODM > 0 ORDER BY L_WPLEX, L_CODM"_s);
    q.exec();
    QList<ScheduleLine> lines;
    while (q.next())
        lines.append({q.integer(u"L_CODM"_s), q.text(u"L_WPLEX"_s).trimmed(), q.text(u"L_DESC2"_s).trimmed(),
                      q.text(u"ARQUIVO"_s).trimmed()});
    return lines;
}

bool scheduleKeptBySibling(db::Database& database)
{
    auto q = database.prepare(u"SELECT P_TORVELO FROM PROPARAM WHERE P_EMP = :emp"_s);
    q.bind(u":emp"_s, u"001"_s).exec();
    // A missing PROPARAM row for company "001" counts as not kept.
    return q.next() && q.text(u"P_TORVELO"_s).trimmed() == u"S"_s;
}

ScheduleImport::ScheduleImport(db::Database& database, Options options)
    : m_db(database), m_options(std::move(options))
{
}

bool ScheduleImport::guidesExist()
{
    auto q = m_db.prepare(u"SELECT COUNT(*) AS N FROM TRAPROGR WHERE P_EMP = :emp AND P_DAT = :dat"_s);
    q.bind(u":emp"_s, m_options.company).bind(u":dat"_s, m_options.date).exec();
    return q.next() && q.integer(u"N"_s) > 0;
}

void ScheduleImport::deleteDate()
{
    // Both tables are cleared for the date in one transaction, so neither is emptied without the
    // other.
    db::Transaction t(m_db);
    m_db.prepare(u"DELETE FROM TRAPROGR WHERE P_EMP = :emp AND P_DAT = :dat"_s)
        .bind(u":emp"_s, m_options.company)
        .bind(u":dat"_s, m_options.date)
        .exec();
    m_db.prepare(u"DELETE FROM TRAVIAGEMPREV WHERE VP_EMP = :emp AND VP_DAT = :dat"_s)
        .bind(u":emp"_s, m_options.company)
        .bind(u":dat"_s, m_options.date)
        .exec();
    t.commit();
}

qint64 ScheduleImport::firstGuideNumber()
{
    auto q = m_db.prepare(u"SELECT MAX(P_NUM) AS N FROM TRAPROGR WHERE P_EMP = :emp AND P_DAT = :dat"_s);
    // Guide numbers continue from the day before, one above its highest number.
    q.bind(u":emp"_s, m_options.company).bind(u":dat"_s, m_options.date.addDays(-1)).exec();
    return (q.next() ? q.integer(u"N"_s) : 0) + 1;
}

int ScheduleImport::importFile(const ScheduleLine& line, qint64& nextNumber, core::Feedback& feedback)
{
    feedback.status(msg::readingFile.toString() + line.official);
    const auto records = readScheduleFile(line.file);
    // run shows this -1 as the file-not-found status for the row.
    if (!records)
        return -1;
    // Company names holding "NORVA" key guides without the line code.
    const QList<PlannedGuide> guides = splitGuides(*records, isNorvaCompany(m_options.companyName));
    // No records means no guides, and no transaction is opened.
    if (guides.isEmpty())
        return 0;

    feedback.status(msg::writingRecords.toString() + line.official);
    // One transaction per file: a database error leaves this file's guides uncommitted, while
    // earlier files stay stored.
    db::Transaction t(m_db);
    auto insert = m_db.prepare(insertGuideSql());
    for (const PlannedGuide& guide : guides) {
        const ScheduleRecord& first = guide.records.first();
        // nextNumber is passed by reference, so numbering carries on across files and lines.
        insert.bind(u":p_emp"_s, m_options.company)
            .bind(u":p_dat"_s, m_options.date)
            .bind(u":p_num"_s, nextNumber++)
            .bind(u":p_tur"_s, shiftOf(first))
            .bind(u":p_lin"_s, first.lineCode().left(3))
            .bind(u":p_car"_s, QString())
            .bind(u":p_mot"_s, QString())
            .bind(u":p_cob"_s, QString())
            .bind(u":p_ser"_s, guide.records.last().service())
            .bind(u":p_dev"_s, QDate())
            .bind(u":p_cod"_s, QString())
            .bind(u":p_des"_s, QString());
        for (int i = 1; i <= MaxTrips; ++i)
            insert.bind(u":"_s + tripColumn(i).toLower(),
                        i <= guide.records.size() ? guide.records.at(i - 1).tripText() : QString());
        insert.exec();
    }
    t.commit();
    return int(guides.size());
}

void ScheduleImport::countPlannedTrips()
{
    struct Count {
        QString line;
        qint64 outbound = 0, inbound = 0;
    };
    QList<Count> counts;   // in order of first appearance
    {
        QStringList columns;
        for (int i = 1; i <= MaxTrips; ++i)
            columns << tripColumn(i);
        auto q = m_db.prepare(u"SELECT "_s + columns.join(u", "_s)
                              + u" FROM TRAPROGR WHERE P_EMP = :emp AND P_DAT = :dat ORDER BY P_NUM"_s);
        q.bind(u":emp"_s, m_options.company).bind(u":dat"_s, m_options.date).exec();
        while (q.next()) {
            for (const QString& c : columns) {
                const QString trip = q.raw(c);
                // Offset 14 is where tripText puts the line code. Empty slots have no code and are
                // skipped.
                const QString code = trip.mid(14, 5).trimmed();
                if (code.isEmpty())
                    continue;
                auto it = std::find_if(counts.begin(), counts.end(), [&](const Count& n) { return n.line == code; });
                if (it == counts.end()) {
                    counts.append({code});
                    it = counts.end() - 1;
                }
                (trip.startsWith(u'I') ? it->outbound : it->inbound) += 1;
            }
        }
    }
    db::Transaction t(m_db);
    // Counts cover every guide of the date, read back from TRAPROGR after all files are stored.
    auto insert = m_db.prepare(u"INSERT INTO TRAVIAGEMPREV (VP_EMP, VP_DAT, VP_LIN, VP_VII, VP_VIV) "
                               u"VALUES (:emp, :dat, :lin, :vii, :viv)"_s);
    for (const Count& c : counts)
        insert.bind(u":emp"_s, m_options.company)
            .bind(u":dat"_s, m_options.date)
            .bind(u":lin"_s, c.line)
            .bind(u":vii"_s, c.outbound)
            .bind(u":viv"_s, c.inbound)
            .exec();
    t.commit();
}

ScheduleImport::Result ScheduleImport::run(const QList<ScheduleLine>& lines, core::Feedback& feedback,
                                           const RowStatus& rowStatus)
{
    Result result;
    try {
        feedback.status(msg::checkingGuides.toString());
        // Declining returns Cancelled before any row is deleted.
        if (guidesExist() && !feedback.confirm(msg::guidesExist.toString())) {
            feedback.status({});
            result.outcome = Outcome::Cancelled;
            return result;
        }
        // Runs whether or not guides existed, so both tables start empty for the date.
        deleteDate();
        feedback.status(msg::lastGuideNumber.toString());
        qint64 next = firstGuideNumber();
        for (int row = 0; row < lines.size(); ++row) {
            const ScheduleLine& line = lines.at(row);
            // A path set but unreadable must not look imported.
            QString status = msg::statusOk.toString();
            // A line with no path gets the Ok status and imports nothing.
            if (!line.file.isEmpty()) {
                const int stored = importFile(line, next, feedback);
                if (stored < 0)
                    status = msg::fileNotFound.toString();
                else
                    result.guides += stored;
            }
            // The per-row callback is optional.
            if (rowStatus)
                rowStatus(row, status);
        }
        countPlannedTrips();
    } catch (const db::Error& e) {
        feedback.status({});
        result.error = e.text();
        feedback.message(e.text());
        return result;
    }
    feedback.status({});
    feedback.message(msg::importDone.toString());
    result.outcome = Outcome::Imported;
    return result;
}

} // namespace planning
