/*
 * Imports employees from a fixed-position text file into FOLFUNCI. run reads the file twice: first
 * only to count lines for progress, then line by line. In the second pass each line is decoded,
 * checked by problem, and cut into fields by parse. A fitting employee is looked up by company and
 * registration, plus the PIS when asked. When writing is on, it is then updated or inserted, each
 * in its own committed transaction.
 */
#include "registers/employee_import.h"

#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/io/line_reader.h"
#include "registers/messages.h"
#include "session/startup.h"
#include "session/text_helpers.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace registers {
namespace {

// 1-based positions, as the layout gives them. A missing field is an empty
// text, never NULL: it is written and compared as one.
QString field(QStringView line, int from, int to)
{
    // A line that ends before the field gives an empty text. One that ends inside the field gives
    // what is there, because mid stops at the end: a 50-character line gives 11 characters for the
    // name.
    if (line.size() < from)
        return u""_s;
    return line.mid(from - 1, to - from + 1).toString();
}

bool digitsOnly(QStringView text)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return !text.isEmpty();
}

// Blank, or digits with blanks only around them.
bool blankOrNumber(QStringView text)
{
    text = text.trimmed();
    return text.isEmpty() || digitsOnly(text);
}

// An employee line is 79 characters; a much longer one is not a line of
// this file at all.
constexpr io::LineReader::Limits kLimits{4096, 256LL * 1024 * 1024};

} // namespace

EmployeeLine EmployeeLine::parse(QStringView line)
{
    using session::text::zeroFill;
    EmployeeLine e;
    e.unionCode = zeroFill(field(line, 1, 6), 6);
    // The PIS alone is kept exactly as read, neither trimmed nor filled, and is bound that way
    // when searching by PIS.
    e.pis = field(line, 7, 17);
    e.card = zeroFill(field(line, 18, 33), 16);
    e.registration = zeroFill(field(line, 34, 39), 6);
    e.name = field(line, 40, 79).trimmed();
    return e;
}

QString EmployeeLine::text(QByteArrayView bytes)
{
    // The byte-order mark some editors write first is not part of the line.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // If any sequence is not valid UTF-8, the whole line is read as Latin-1 instead. Latin-1 maps
    // every byte to a character, so this step never fails.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    return text;
}

QString EmployeeLine::problem(QStringView line)
{
    // The checks run in this order and the first failure is the reason given, so a short line with
    // a non-numeric union code is reported as short.
    if (line.trimmed().isEmpty())
        return u"linha vazia"_s;
    // Only the 79 positions the layout reads are checked; control characters after them are
    // ignored.
    for (qsizetype i = 0; i < line.size() && i < 79; ++i) {
        if (line.at(i).category() == QChar::Other_Control)
            return u"caractere de controle na posição %1"_s.arg(i + 1);
    }
    if (line.size() < 40)
        return u"linha curta (%1 caracteres; o nome começa na posição 40)"_s.arg(line.size());
    if (!blankOrNumber(line.mid(0, 6)))
        return u"código do sindicato (1-6) não numérico"_s;
    if (!blankOrNumber(line.mid(6, 11)))
        return u"PIS (7-17) não numérico"_s;
    static const QRegularExpression cardFormat(u"^\\d\\d\\.\\d\\d\\.\\d{8}-\\d$"_s);
    const QString card = field(line, 18, 33).trimmed();
    // A card of digits alone passes whatever its length. One with other characters must match
    // 99.99.99999999-9 after zero-filling to 16; "12.34.12345678-9" fills the 16 positions
    // exactly.
    if (!card.isEmpty() && !digitsOnly(card) && !cardFormat.match(session::text::zeroFill(card, 16)).hasMatch())
        return u"cartão (18-33) fora do formato 99.99.99999999-9"_s;
    const QString registration = field(line, 34, 39).trimmed();
    // Unlike the other numeric fields, a blank registration is refused, since it is the lookup
    // key. "000000" passes this test and is caught by the next one.
    if (!digitsOnly(registration))
        return u"registro (34-39) vazio ou não numérico"_s;
    if (registration.toInt() == 0)
        return u"registro (34-39) zerado"_s;
    if (field(line, 40, 79).trimmed().isEmpty())
        return u"nome (40-79) em branco"_s;
    return {};
}

QStringList EmployeeImport::layoutText()
{
    const QString separator = u"|---------------+-------+-----+-----+------------------------------------|"_s;
    const QString dashes = u"--------------------------------------------------------------------------"_s;
    return {
        u"                    LAYOUT PADRÃO DO ARQUIVO TEXTO"_s,
        QString(),
        dashes,
        u"|   CAMPO       |   DE  | ATE | TAM | DESCRIÇÃO DO CAMPO                 |"_s,
        separator,
        u"| Cod Sindicato |    1  |   6 |   6 | Nº funcionario junto ao Sindicato  |"_s,
        separator,
        u"| Pis           |    7  |  17 |  11 | Nº do Pis                          |"_s,
        separator,
        u"| Nº Cartão     |   18  |  33 |  16 | Formato 99.99.99999999-9           |"_s,
        separator,
        u"| Registro      |   34  |  39 |   6 | Nº do funcionário junto a empresa  |"_s,
        separator,
        u"| Nome          |   40  |  79 |  40 | Nome do funcionário                |"_s,
        dashes,
    };
}

bool EmployeeImport::keptBySibling(db::Database& database)
{
    auto q = database.prepare(u"SELECT P_TORVELO FROM PROPARAM WHERE P_EMP = :emp"_s);
    q.bind(u":emp"_s, u"001"_s).exec();
    // Only the row of company "001" is read. No row, or any text other than "S" once trimmed, lets
    // the import run.
    return q.next() && q.text(u"P_TORVELO"_s).trimmed() == u"S";
}

QStringList EmployeeImport::companyEntries(db::Database& database)
{
    auto q = database.prepare(u"SELECT ET_COD, ET_DESC1 FROM EMPRESAS_TRANSPORTE ORDER BY ET_PERM"_s);
    q.exec();
    QStringList entries;
    while (q.next())
        entries << session::companyEntry(q.integer(u"ET_COD"_s), q.text(u"ET_DESC1"_s));
    return entries;
}

EmployeeImport::EmployeeImport(db::Database& database, Options options)
    : m_db(database), m_options(std::move(options))
{
}

EmployeeImport::Result EmployeeImport::run(core::Feedback& feedback,
                                           const std::function<void(const EmployeeCounters&)>& counted)
{
    Result result;
    const auto report = [&] {
        if (counted)
            counted(result.counters);
    };
    // Records the text both as a message and as the result's error, and returns the result with
    // the counters reached so far.
    const auto fail = [&](const QString& text) {
        feedback.message(text);
        result.error = text;
        return result;
    };
    report();
    feedback.progress(0, 0);

    int total = 0;
    {
        QFile counting(m_options.file);
        if (counting.open(QIODevice::ReadOnly)) {
            io::LineReader lines(counting, kLimits);
            while (lines.next())
                ++total;
        } else {
            feedback.message(msg::employeeCountError.toString() + m_options.file);
        }
    }

    QFile file(m_options.file);
    if (!file.open(QIODevice::ReadOnly)) {
        feedback.message(msg::employeeReadError.toString() + m_options.file);
        return fail(file.errorString());
    }

    // condition and bindKey must agree: :pis is bound only when the WHERE clause names it.
    const bool byPis = m_options.search == Search::RegistrationAndPis;
    const QString condition = byPis ? u"FP_EMP = :emp AND FP_COD = :cod AND FP_PIS = :pis"_s
                                    : u"FP_EMP = :emp AND FP_COD = :cod"_s;
    const auto bindKey = [&](db::Query& q, const EmployeeLine& e) {
        q.bind(u":emp"_s, m_options.company).bind(u":cod"_s, e.registration);
        if (byPis)
            q.bind(u":pis"_s, e.pis);
    };

    io::LineReader lines(file, kLimits);
    try {
        // A stop is taken between lines: each line's write is committed.
        while (!feedback.stopRequested() && lines.next()) {
            const QString text = EmployeeLine::text(lines.line());
            ++result.counters.read;
            // The maximum keeps progress in range when the count is 0 or below the lines actually
            // read; with total 0, the fifth line reports 5 of 5.
            feedback.progress(result.counters.read, std::max(total, result.counters.read));
            // A refused line is counted and logged but never looked up or written, in either mode.
            if (const QString why = EmployeeLine::problem(text); !why.isEmpty()) {
                const QString refusal = u"Linha %1 recusada: %2"_s.arg(lines.lineNumber()).arg(why);
                ++result.counters.refused;
                result.refusedLines << refusal;
                feedback.log(refusal);
                report();
                continue;
            }
            const EmployeeLine e = EmployeeLine::parse(text);

            bool found = false;
            {
                auto q = m_db.prepare(u"SELECT FP_COD FROM FOLFUNCI WHERE "_s + condition);
                bindKey(q, e);
                q.exec();
                found = q.next();
            }
            if (m_options.write && found) {
                db::Transaction t(m_db);
                auto q = m_db.prepare(u"UPDATE FOLFUNCI SET FP_DET = :det, FP_CARTAO = :car, FP_NOM = :nom WHERE "_s
                                      + condition);
                q.bind(u":det"_s, e.unionCode).bind(u":car"_s, e.card).bind(u":nom"_s, e.name);
                bindKey(q, e);
                q.exec();
                t.commit();
                ++result.counters.updated;
            } else if (m_options.write) {
                // A new employee gets neither the union code nor the card.
                db::Transaction t(m_db);
                // FP_DET and FP_CARTAO are left out of a new row, and the last four columns get
                // fixed values.
                auto q = m_db.prepare(u"INSERT INTO FOLFUNCI (FP_EMP, FP_COD, FP_NOM, FP_CON, FP_CCU, FP_CBO, FP_FUN) "
                                      u"VALUES (:emp, :cod, :nom, :con, :ccu, :cbo, :fun)"_s);
                q.bind(u":emp"_s, m_options.company)
                    .bind(u":cod"_s, e.registration)
                    .bind(u":nom"_s, e.name)
                    .bind(u":con"_s, u"00"_s)
                    .bind(u":ccu"_s, u"1000000"_s)
                    .bind(u":cbo"_s, u"000000"_s)
                    .bind(u":fun"_s, u"001"_s)
                    .exec();
                t.commit();
                ++result.counters.inserted;
            }
            report();
        }
    } catch (const db::Error& error) {
        // Lines committed before the error stay written, and the callback still gets the counters
        // as they stood.
        report();
        return fail(error.text());
    }
    // A reader or file error is checked before the stop test, so such an error is never taken for
    // a stop.
    if (lines.error() != io::LineReader::Error::None)
        return fail(lines.errorText());
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    // With no error, not being at the end means the loop left on a stop request. The result is
    // returned unfinished and without an error text.
    if (!file.atEnd())
        return result;   // stopped

    result.finished = true;
    feedback.message(msg::endOfProcessing.toString());
    return result;
}

} // namespace registers
