/*
 * Deletes a company's movement rows over a date range, one day per transaction.
 * MovementDeletion::run validates the request, then for each day resets that day's import registry
 * in PROTXT and deletes from the tables of every checked box. It reports through Feedback and
 * stops at a stop request or at the first database error. MovementDeletionWorker runs it on a
 * JobThread with its own connection and leaves the outcome in m_result.
 */
#include "schema/movement_deletion.h"

#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "schema/catalog.h"
#include "session/date_pattern.h"
#include "session/session.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace schema {
namespace {

// Texts shown on the screen, byte for byte.
const QString kSuccess = u"Eliminação realizada com sucesso !"_s;
const QString kEnd = u"Fim do processamento."_s;

// A table emptied per day, with the columns that are matched to the company code and to the day.
struct Target {
    QString table;
    QString companyColumn;
    QString dateColumn;
};

// One check box: its message, its registry flag (empty when it has none)
// and the tables it empties, in this order.
struct Kind {
    QString message;
    QString flag;
    QList<Target> targets;
};

// Position i matches boxes[i]. Index 1, trips and revenue, takes the table names the session chose
// and is the only kind with two targets.
QList<Kind> kinds(const QString& tripTable, const QString& revenueTable)
{
    return {
        {u"Apagando Utilização de Cartões em "_s, u"TX_IMP1"_s, {{u"PROUTILI"_s, u"PU_EMP"_s, u"PU_LOG"_s}}},
        {u"Apagando Viagens Realizadas e Receita em "_s, u"TX_IMP2"_s,
         {{tripTable, u"PV_EMP"_s, u"PV_LOG"_s}, {revenueTable, u"PR_EMP"_s, u"PR_LOG"_s}}},
        {u"Apagando Frequência da Tripulação em "_s, u"TX_IMP3"_s, {{u"PROPONTO"_s, u"PP_EMP"_s, u"PP_LOG"_s}}},
        {u"Apagando Pontos de Checagem (Checkpoint) em "_s, u"TX_IMP4"_s,
         {{u"PROCHECAGEM"_s, u"C_EMP"_s, u"C_LOG"_s}}},
        {u"Apagando Tempo esgotado de Catraca (time out) em "_s, u"TX_IMP5"_s,
         {{u"PROTIMEO"_s, u"T_EMP"_s, u"T_LOG"_s}}},
        {u"Apagando Cartões rejeitados em "_s, u"TX_IMP6"_s, {{u"PROREJEI"_s, u"R_EMP"_s, u"R_LOG"_s}}},
        // Pickups and releases are registry kind 8; kind 7 (rescue mode) writes no rows.
        {u"Apagando Pegadas e Largadas em "_s, u"TX_IMP8"_s,
         {{u"PRO_PEGADA_LARGADA"_s, u"PL_EMP"_s, u"PL_LOG"_s}}},
        {u"Apagando VT - ListaLog em "_s, QString(), {{u"PRORESSARCIMENTO"_s, u"R_EMP"_s, u"R_DAT"_s}}},
        {u"Apagando VT - Investigativo em "_s, QString(), {{u"PROTEMP_INVEST"_s, u"I_EMPR"_s, u"I_DAT1"_s}}},
    };
}

bool isDigits(const QString& s)
{
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    // An empty text does not count as digits.
    return !s.isEmpty();
}

} // namespace

MovementDeletion::MovementDeletion(Request request) : m_request(std::move(request)) {}

QString MovementDeletion::problem(const Request& r)
{
    // The checks run in this order and the first failure's text is returned; an empty result means
    // the request can run. The company code must be exactly three digits, for example "001".
    if (r.companyCode.size() != 3 || !isDigits(r.companyCode))
        return u"Código de empresa inválido: \"%1\"."_s.arg(r.companyCode);
    if (!r.from.isValid())
        return u"Data Inicial inválida."_s;
    if (!r.to.isValid())
        return u"Data Final inválida."_s;
    if (r.from > r.to)
        return u"A Data Inicial é posterior à Data Final."_s;
    bool any = false;
    for (const bool b : r.boxes)
        any = any || b;
    if (!any)
        return u"Nenhum tipo de movimento foi marcado."_s;
    // Table names reach the statements as text: only the session's fixed set.
    using S = session::Session;
    if (r.tripTable != QString::fromUtf16(S::PlainTrips) && r.tripTable != QString::fromUtf16(S::GpsTrips))
        return u"Tabela de viagens desconhecida: %1."_s.arg(r.tripTable);
    if (r.revenueTable != QString::fromUtf16(S::PlainRevenue) && r.revenueTable != QString::fromUtf16(S::GpsRevenue))
        return u"Tabela de receita desconhecida: %1."_s.arg(r.revenueTable);
    return {};
}

QString MovementDeletion::registryPattern(const QString& companyCode, const QDate& day)
{
    // For company "001" the pattern is "%001_" plus the day as yyyyMMdd plus "%". In LIKE the
    // underscore matches any single character, not only an underscore.
    return u'%' + companyCode + u'_' + day.toString(u"yyyyMMdd"_s) + u'%';
}

bool MovementDeletion::plainTables() const
{
    return m_request.tripTable == QString::fromUtf16(session::Session::PlainTrips)
        && m_request.revenueTable == QString::fromUtf16(session::Session::PlainRevenue);
}

void MovementDeletion::resetRegistry(db::Database& database, const QDate& day) const
{
    const auto& boxes = m_request.boxes;
    bool all = true;
    for (const bool b : boxes)
        all = all && b;
    // Registry kind 2 says the garage import wrote PROVIAGE and PRORECEI;
    // deleting the GPS twins leaves those rows, so kind 2 stays imported.
    const bool plain = plainTables();
    const QString where = u" WHERE TX_EMP = :emp AND TX_ARQ LIKE :arq"_s;
    const QString pattern = registryPattern(m_request.companyCode, day);

    // With every box checked on the plain tables, the day's registry rows are removed outright.
    if (all && plain) {
        auto q = database.prepare(u"DELETE FROM PROTXT"_s + where);
        q.bind(u":emp"_s, m_request.companyCode).bind(u":arq"_s, pattern).exec();
        return;
    }
    QStringList flags;
    if (all) {
        // Everything but kind 2, as removing the row would have done.
        for (int n = 1; n <= KindCount; ++n)
            if (n != 2)
                flags << u"TX_IMP%1"_s.arg(n);
    } else {
        // For example, boxes 0 and 1 checked with the GPS tables give only TX_IMP1, since kind 2
        // stays imported. A checked box that has no flag adds nothing.
        const QList<Kind> list = kinds(m_request.tripTable, m_request.revenueTable);
        for (int i = 0; i < KindCount; ++i)
            if (boxes[i] && !list[i].flag.isEmpty() && (i != 1 || plain))
                flags << list[i].flag;
    }
    // Nothing needs resetting, for example when only the VT boxes are checked.
    if (flags.isEmpty())
        return;
    QStringList sets;
    for (const QString& f : flags)
        sets << f + u" = :"_s + f;
    auto q = database.prepare(u"UPDATE PROTXT SET "_s + sets.join(u", "_s) + where);
    // Each flag is bound under its own name, and all are set to "N".
    for (const QString& f : flags)
        q.bind(u':' + f, u"N"_s);
    q.bind(u":emp"_s, m_request.companyCode).bind(u":arq"_s, pattern).exec();
}

MovementDeletion::Result MovementDeletion::run(db::Database& database, core::Feedback& feedback) const
{
    if (const QString p = problem(m_request); !p.isEmpty())
        throw std::invalid_argument(p.toStdString());
    // Each day opens its own transaction, which needs a connection that is not already inside one.
    if (database.inTransaction())
        throw std::logic_error("movement deletion needs a connection outside any transaction");

    const session::DatePattern display(m_request.displayDateFormat);
    const QList<Kind> list = kinds(m_request.tripTable, m_request.revenueTable);
    Result result;
    auto interrupted = [&](const QString& caption) {
        result.caption = caption;
        // daysDone counts committed days from the start, so three finished days report the first
        // day through the first day plus 2.
        result.messageLine = result.daysDone > 0
            ? u"Processamento interrompido; eliminados os dias de %1 a %2."_s.arg(
                  display.format(m_request.from), display.format(m_request.from.addDays(result.daysDone - 1)))
            : u"Processamento interrompido; nenhum dia foi eliminado."_s;
        feedback.status(result.messageLine);
        return result;
    };

    for (QDate day = m_request.from; day <= m_request.to; day = day.addDays(1)) {
        // Checked only between days, so a day under way always finishes or fails as a whole.
        if (feedback.stopRequested()) {
            result.outcome = Result::Outcome::Stopped;
            return interrupted(u"Eliminação interrompida pelo usuário."_s);
        }
        const QString dayText = display.format(day);
        try {
            db::Transaction transaction(database);
            // The registry reset and the deletions share the day's transaction, so a failure
            // leaves both as they were.
            resetRegistry(database, day);
            for (int i = 0; i < KindCount; ++i) {
                if (!m_request.boxes[i])
                    continue;
                feedback.status(list[i].message + dayText + u" ..."_s);
                for (const Target& t : list[i].targets) {
                    // Table and column names come from kinds and from the checked table names;
                    // only the company and the day are bound.
                    auto q = database.prepare(u"DELETE FROM %1 WHERE %2 = :emp AND %3 = :dia"_s.arg(
                        t.table, t.companyColumn, t.dateColumn));
                    q.bind(u":emp"_s, m_request.companyCode).bind(u":dia"_s, day).exec();
                }
            }
            transaction.commit();
        } catch (const db::Error& e) {
            // The day's transaction is already rolled back; the later days are
            // not tried, so what is left is exactly the days before this one.
            result.outcome = Result::Outcome::Failed;
            result.failedDay = day;
            result.error = e.text().simplified();
            feedback.errorLine(u"Erro na eliminação de %1: %2"_s.arg(dayText, result.error));
            // The failing statement's text, when known, goes only to the log.
            if (!e.sql().isEmpty())
                feedback.log(e.sql());
            return interrupted(u"Erro na eliminação de %1: %2"_s.arg(dayText, result.error));
        }
        ++result.daysDone;
    }
    // Reached only when every day from the first to the last has committed.
    result.caption = kSuccess;
    result.messageLine = kEnd;
    feedback.status(kEnd);
    return result;
}

// ---- worker thread ---------------------------------------------------------

MovementDeletionWorker::MovementDeletionWorker(db::ConnectionSettings settings, MovementDeletion::Request request,
                                               QObject* parent)
    : core::JobThread(
          [this, settings = std::move(settings), request = std::move(request)](core::Feedback& feedback) {
              MovementDeletion::Result result;
              // Used only when run throws or the connection fails. The outcome it builds carries
              // no day count.
              auto failed = [&](const QString& text) {
                  result.outcome = MovementDeletion::Result::Outcome::Failed;
                  result.error = text;
                  result.caption = text;
                  result.messageLine = u"Processamento interrompido; nenhum dia foi eliminado."_s;
              };
              {
                  // Opened, used and closed on this thread only.
                  db::Database database(settings, builtInCatalog());
                  try {
                      database.open();
                      result = MovementDeletion(request).run(database, feedback);
                  } catch (const db::Error& e) {
                      // Any db::Error that reaches this point, whether from open or from run, is
                      // shown as a connection failure. Validation errors from run arrive as
                      // std::invalid_argument or std::logic_error and show their own text.
                      failed(u"Não foi possível conectar ao banco de dados: "_s + e.text().simplified());
                  } catch (const std::exception& e) {
                      failed(QString::fromUtf8(e.what()));
                  }
                  // The connection is closed on every path, including after a caught error.
                  database.close();
              }
              // Written on the worker thread as its last step.
              m_result = result;
          },
          parent)
{
}

MovementDeletionWorker::~MovementDeletionWorker()
{
    // Asks the job to stop and waits, so the thread's lambda, which captures this, ends before the
    // object is destroyed.
    requestStop();
    wait();
}

} // namespace schema
