/*
 * Imports one day's travel guides from a report text file into RECTROCA, in either the news-system
 * layout or the other layout. run checks the options and opens the file, then counts its lines for
 * progress. It also checks RECTROCA's live column count and loads line distances by label. Inside
 * one transaction it then parses each line, inserts one row per guide numbered from 1 and lists
 * every guide with a mark. A conversion error rolls everything back and ends the run; a failed
 * insert is marked, logged and passed over.
 */
#include "guides/guide_import.h"

#include "guides/messages.h"
#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "platform/db/money.h"
#include "platform/db/query.h"
#include "platform/io/line_reader.h"
#include "registers/employee_import.h"
#include "session/date_pattern.h"
#include "session/text_helpers.h"

#include <QFile>
#include <QHash>

using namespace Qt::StringLiterals;

namespace guides {
namespace {

// The insert binds :c1 to :c27 by position over the live column list, so the table must have
// exactly this many columns.
constexpr int kRectrocaColumns = 27;
const QString kShiftHeader = u"Turno Guia:"_s;
// A news-layout file's first line must contain this marker, and its guide lines count only after a
// date header matching the chosen date.
const QString kNewsMarker = u"rmo04083"_s;
const QString kNewsDateHeader = u"RELATORIO DE CONFERENCIA DE GUIAS DO DIA"_s;

// Columns first..last (1-based, inclusive) of a line; short lines give what is there.
QString cols(const QString& line, int first, int last)
{
    return line.mid(first - 1, last - first + 1);
}

// "0" prefixed to the trimmed text, read as a whole number: a blank field is 0.
std::optional<qint64> counter(const QString& field)
{
    const QString text = u'0' + field.trimmed();
    for (QChar c : text)
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// A conversion that ends the run: the file line and the field in words.
struct ConversionError {
    qint64 line;
    QString field;
    QString value;
    QString text() const
    {
        return u"Erro de conversão na linha %1 do arquivo texto: %2 não numérico (\"%3\"). "
               u"Nenhuma guia desta importação foi gravada."_s.arg(line).arg(field, value);
    }
};

struct LineDistance {
    // L_KMI and L_KMV as Money units, as perTripDistance takes them.
    qint64 kmi = 0, kmv = 0;
};

} // namespace

QStringList ListedGuide::cells() const
{
    // The listing's ten columns; guide, trips and passengers are right-justified to 6, 2 and 5,
    // and the mark is not among them.
    return {line.label,
            line.shift,
            line.guide.rightJustified(6),
            line.vehicle,
            line.driver,
            line.start,
            line.end,
            line.worked,
            QString::number(line.trips).rightJustified(2),
            QString::number(line.passengers).rightJustified(5)};
}

qint64 passengersBetween(qint64 counterStart, qint64 counterEnd)
{
    // The turnstile counter wraps at 100000: start 99990 and end 10 give 10 + 100000 − 99990 = 20.
    return counterEnd < counterStart ? counterEnd + 100000 - counterStart : counterEnd - counterStart;
}

// End text sorting before start text means midnight was crossed: 22:30 to 01:15 puts the end on
// the next day, a span of 2 h 45 min. A fixed date only carries the times. An unparsable time such
// as "  :  " gives nullopt.
std::optional<QString> workedHours(const QString& start, const QString& end)
{
    const QTime a = QTime::fromString(start.trimmed(), u"HH:mm"_s);
    const QTime b = QTime::fromString(end.trimmed(), u"HH:mm"_s);
    if (!a.isValid() || !b.isValid())
        return std::nullopt;
    const QDate day(2000, 1, 1);
    const QDateTime from(day, a);
    const QDateTime to(end < start ? day.addDays(1) : day, b);
    return session::text::durationText(from, to);
}

// A zero or negative sum is halved by integer division, e.g. −3 gives −1; only positive sums go
// through Money's rounding.
qint64 perTripDistance(qint64 kmiUnits, qint64 kmvUnits)
{
    const qint64 sum = kmiUnits + kmvUnits;
    if (sum <= 0)
        return sum / 2;
    // Half of the sum, rounded half to even; sums with two decimals halve exactly.
    return db::Money::fromUnits(sum).scaled(1, 2).units();
}

GuideImport::GuideImport(db::Database& database, Options options) : m_db(database), m_options(std::move(options)) {}

// The company code is read with toInt, so non-numeric text queries code 0; no row or a blank
// ET_INT gives nullopt.
std::optional<QString> GuideImport::integrationCode(db::Database& database, const QString& companyCode)
{
    auto q = database.prepare(u"SELECT ET_INT FROM EMPRESAS_TRANSPORTE WHERE ET_COD = :cod"_s);
    q.bind(u":cod"_s, companyCode.toInt()).exec();
    if (!q.next())
        return std::nullopt;
    const QString code = q.text(u"ET_INT"_s).trimmed();
    if (code.isEmpty())
        return std::nullopt;
    return code;
}

GuideImport::Result GuideImport::run(core::Feedback& feedback)
{
    Result result;
    const bool news = m_options.layout == GuideLayout::NewsSystem;
    if (m_options.file.trimmed().isEmpty()) {
        feedback.message(msg::noFile.toString());
        return result;
    }
    if (m_options.company.trimmed().isEmpty()) {
        feedback.message(u"A empresa selecionada não possui código de integração (ET_INT): "
                         u"não é possível importar Guias de Viagem."_s);
        return result;
    }
    QFile file(m_options.file);
    if (!file.open(QIODevice::ReadOnly)) {
        feedback.message(msg::openFailed.toString() + m_options.file);
        return result;
    }
    // This first pass gives progress a total; the file is rewound before the reading pass.
    qint64 lineCount = 0;
    {
        io::LineReader counting(file);
        while (counting.next())
            ++lineCount;
        if (counting.error() != io::LineReader::Error::None) {
            feedback.message(msg::openFailed.toString() + m_options.file + u": "_s + counting.errorText());
            return result;
        }
    }
    file.seek(0);
    feedback.progress(0, int(lineCount));

    try {
        const QStringList columns = m_db.liveColumns(u"RECTROCA"_s);
        if (columns.size() != kRectrocaColumns) {
            feedback.message(u"A tabela RECTROCA deveria ter %1 colunas e tem %2: a importação não foi feita."_s
                                 .arg(kRectrocaColumns)
                                 .arg(columns.size()));
            return result;
        }
        QStringList placeholders;
        for (int i = 1; i <= kRectrocaColumns; ++i)
            placeholders << u":c%1"_s.arg(i);
        const QString insertSql = u"INSERT INTO RECTROCA ("_s + columns.join(u", "_s) + u") VALUES ("_s
                                  + placeholders.join(u", "_s) + u')';

        // The lines' distances, by the label the report prints (L_DESC2).
        QHash<QString, LineDistance> distances;
        {
            // In L_CODM order the first row per label wins; a guide whose label is missing gets no
            // distance computed here.
            auto q = m_db.prepare(u"SELECT L_CODM, L_DESC2, L_KMI, L_KMV FROM LINHAS ORDER BY L_CODM"_s);
            q.exec();
            while (q.next()) {
                const QString label = q.text(u"L_DESC2"_s);
                if (!distances.contains(label))
                    distances.insert(label, {q.money(u"L_KMI"_s).units(), q.money(u"L_KMV"_s).units()});
            }
        }

        // Every insert runs in this transaction, committed only after the whole file is read
        // without a conversion or reader error.
        db::Transaction tx(m_db);
        const session::DatePattern display(m_options.displayFormat);
        qint64 sequence = 1;
        QString shift;
        bool headerMatched = false;
        io::LineReader reader(file);
        while (reader.next()) {
            const qint64 number = reader.lineNumber();
            feedback.progress(int(number), int(lineCount));
            const QString text = registers::EmployeeLine::text(reader.line());
            GuideLine g;
            g.fileLine = number;
            std::optional<ConversionError> failure;
            bool guideLine = false;

            if (news) {
                // Only the first line is checked for the marker; a missing marker stops reading.
                if (number == 1 && !text.contains(kNewsMarker)) {
                    feedback.message(msg::unexpectedLayout.toString());
                    break;
                }
                // The header's date in columns 45–54 is parsed with the display pattern and must
                // equal the chosen date. A mismatch or an unreadable date stops reading before any
                // guide line is taken.
                if (cols(text, 1, 40) == kNewsDateHeader) {
                    const auto date = display.parseDate(cols(text, 45, 54));
                    if (!date) {
                        feedback.message(msg::unreadableDate.toString());
                        break;
                    }
                    if (*date != m_options.date) {
                        feedback.message(msg::otherDate.toString() + m_options.dateText);
                        break;
                    }
                    headerMatched = true;
                    continue;
                }
                // A news guide line has a number in columns 1–6 and comes after a matched header;
                // every other line is skipped.
                bool isNumber = false;
                cols(text, 1, 6).trimmed().toLongLong(&isNumber);
                if (!headerMatched || !isNumber)
                    continue;
                guideLine = true;
                g.guide = cols(text, 1, 6).trimmed();
                g.label = cols(text, 15, 17);
                g.shift = cols(text, 23, 23);
                g.vehicle = cols(text, 26, 31).trimmed();
                // The news layout carries no driver, so the no-crew code is stored.
                g.driver = u"000000"_s;
                const QString whole = cols(text, 34, 35).trimmed();
                const QString tenth = cols(text, 37, 37).trimmed();
                const auto wholeValue = counter(whole);
                const auto tenthValue = counter(tenth);
                if (!wholeValue || !tenthValue) {
                    failure = ConversionError{number, u"viagens"_s, u"0"_s + whole + u'.' + tenth};
                } else {
                    // Whole and tenth digits make a decimal count doubled and truncated: "12" and
                    // "5" give 125 × 2 / 10 = 25; 12.3 gives 24.
                    g.trips = (*wholeValue * 10 + *tenthValue) * 2 / 10;
                }
                // The news layout's passenger column fills both the passenger count and the end
                // counter.
                if (const auto p = counter(cols(text, 40, 44)); !failure && p) {
                    g.passengers = *p;
                    g.counterEnd = *p;
                } else if (!failure) {
                    failure = ConversionError{number, u"passageiros"_s, cols(text, 40, 44).trimmed()};
                }
            } else {
                // A shift header sets the shift used by every guide line after it until the next
                // header.
                if (cols(text, 1, 11) == kShiftHeader) {
                    shift = cols(text, 13, 13);
                    continue;
                }
                // A guide line starts with a parsable date whose text matches the chosen date's
                // text exactly.
                if (!display.parseDate(cols(text, 1, 10)))
                    continue;
                if (cols(text, 1, 10) != m_options.dateText)
                    continue;
                guideLine = true;
                g.shift = shift;
                // The label is cut to seven characters; the same text keys the distance lookup
                // below.
                g.label = cols(text, 13, 19).trimmed().left(7);
                g.guide = cols(text, 39, 41);
                g.vehicle = cols(text, 52, 56);
                g.driver = cols(text, 58, 63);
                g.start = cols(text, 65, 69);
                g.end = cols(text, 71, 75);
                g.conductor = cols(text, 77, 82);
                const auto start = counter(cols(text, 98, 102));
                const auto end = counter(cols(text, 106, 110));
                const auto trips = counter(cols(text, 113, 114));
                const auto worked = workedHours(g.start, g.end);
                // Only the first failing field is reported, in the order start counter, end
                // counter, trips, hours.
                if (!start)
                    failure = ConversionError{number, u"contador inicial da roleta"_s, cols(text, 98, 102).trimmed()};
                else if (!end)
                    failure = ConversionError{number, u"contador final da roleta"_s, cols(text, 106, 110).trimmed()};
                else if (!trips)
                    failure = ConversionError{number, u"viagens"_s, cols(text, 113, 114).trimmed()};
                else if (!worked)
                    failure = ConversionError{number, u"horário"_s, g.start + u" - "_s + g.end};
                if (!failure) {
                    g.counterStart = *start;
                    g.counterEnd = *end;
                    g.trips = *trips;
                    g.passengers = passengersBetween(*start, *end);
                    g.worked = *worked;
                    if (const auto it = distances.constFind(g.label); it != distances.constEnd())
                        g.distanceUnits = g.trips * perTripDistance(it->kmi, it->kmv);
                }
            }
            if (!guideLine)
                continue;
            // The shift must be one ASCII digit; a guide line before any shift header has an empty
            // shift and fails here.
            if (!failure && (g.shift.size() != 1 || !g.shift.at(0).isDigit() || g.shift.at(0).unicode() > 127))
                failure = ConversionError{number, u"turno"_s, g.shift};
            // One bad field voids the whole import: the transaction is rolled back and the listing
            // and count are cleared.
            if (failure) {
                tx.rollback();
                result.listed.clear();
                result.written = 0;
                feedback.message(failure->text());
                return result;
            }

            // The '.' mark stays when a guide with this company, date and number already exists
            // and nothing is inserted.
            ListedGuide listed{u'.', g};
            auto exists = m_db.prepare(
                u"SELECT T_NUM FROM RECTROCA WHERE T_EMP = :emp AND T_DAT = :dat AND T_NUM = :num"_s);
            exists.bind(u":emp"_s, m_options.company).bind(u":dat"_s, m_options.date).bind(u":num"_s, sequence).exec();
            // The sequence advances only after a successful insert, so after a '.' or 'r' line the
            // next guide line tries the same number.
            if (!exists.next()) {
                // The date fills both the third and fifth columns and the shift number both the
                // fourth and sixth.
                const int shiftNumber = g.shift.toInt();
                auto insert = m_db.prepare(insertSql);
                insert.bind(u":c1"_s, m_options.company)
                    .bind(u":c2"_s, sequence)
                    .bind(u":c3"_s, m_options.date)
                    .bind(u":c4"_s, shiftNumber)
                    .bind(u":c5"_s, m_options.date)
                    .bind(u":c6"_s, shiftNumber)
                    .bind(u":c7"_s, g.label)
                    .bind(u":c8"_s, g.vehicle)
                    .bind(u":c9"_s, g.counterStart)
                    .bind(u":c10"_s, g.counterEnd)
                    .bind(u":c11"_s, g.passengers)
                    .bind(u":c12"_s, g.trips)
                    .bind(u":c13"_s, g.driver)
                    .bind(u":c14"_s, g.conductor)
                    .bind(u":c15"_s, g.start)
                    .bind(u":c16"_s, g.end)
                    .bind(u":c17"_s, g.worked)
                    .bind(u":c18"_s, db::Money::fromUnits(g.distanceUnits))
                    .bind(u":c19"_s, 0)
                    .bind(u":c20"_s, 0)
                    .bind(u":c21"_s, u"  :  "_s)
                    .bind(u":c22"_s, u"  :  "_s);
                // Columns 21 and 22 get the empty time mask, and every column after 22 gets zero.
                for (int i = 23; i <= kRectrocaColumns; ++i)
                    insert.bind(u":c%1"_s.arg(i), 0);
                // A failed insert marks the guide 'r' and logs the error, and the run goes on with
                // the next line.
                const auto done = insert.tryExec();
                if (done) {
                    listed.mark = u'i';
                    ++sequence;
                    ++result.written;
                } else {
                    listed.mark = u'r';
                    feedback.log(u"Linha %1: %2"_s.arg(number).arg(done.error));
                }
            }
            result.listed.push_back(listed);
        }
        // A read error returns before the commit, with the listing as built so far.
        if (reader.error() != io::LineReader::Error::None) {
            feedback.message(reader.errorText());
            return result;
        }
        tx.commit();
        // A news file whose date header never matched still commits but is not reported as a
        // success.
        if (!news || headerMatched) {
            result.succeeded = true;
            feedback.message(msg::importDone.toString());
        }
    } catch (const db::Error& e) {
        // A database error voids the written count but keeps the listing built so far.
        result.written = 0;
        feedback.message(e.text());
    }
    return result;
}

} // namespace guides
