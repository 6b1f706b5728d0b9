/*
 * Runs a schema script statement by statement and tallies the outcomes by kind. walkScript
 * supplies the statements, and table creations and alterations are passed through
 * translateStatement for the connection's protocol. Each outcome lands in the matching CounterPair
 * of the VerificationResult, and the observer sees that result after every statement that is run.
 */
#include "schema/verification.h"

#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "schema/type_translation.h"

namespace schema {

QList<VerificationResult::Failure> VerificationResult::realFailures() const
{
    QList<Failure> real;
    for (const Failure& f : failures)
        if (!f.alreadyThere)
            real << f;
    return real;
}

VerificationResult Verification::run(db::Database& database, core::Feedback& feedback, const QString& script,
                                     const Observer& afterEachStatement)
{
    VerificationResult result;
    // The observer first receives the all-zero result, so a display can show its counters before
    // any statement runs.
    if (afterEachStatement)
        afterEachStatement(result);
    const TypeDialect types = typeDialectFor(database.settings().protocol);
    for (const ScriptStatement& st : walkScript(script)) {
        if (feedback.stopRequested())
            return result;   // between statements: each one is whole
        CounterPair* counter = nullptr;
        QString sql = st.text;
        switch (st.kind) {
        case StatementKind::CreateTable:
            counter = &result.tables;
            sql = translateStatement(sql, types);
            break;
        case StatementKind::CreateIndex:
            counter = &result.indexes;
            break;
        case StatementKind::AlterTable:
            counter = &result.alterations;
            sql = translateStatement(sql, types);
            break;
        case StatementKind::Update:
            counter = &result.updates;
            break;
        case StatementKind::Other:
            continue;
        }
        feedback.status(st.firstLine + QStringLiteral("..."));
        db::Error failure{QString()};
        if (database.tryExec(sql, &failure)) {
            ++counter->done;
        } else {
            // A failure is counted as OK. It is recorded with the server's text and with whether
            // that text means the object exists, so realFailures can pick out the rest.
            ++counter->ok;
            result.failures.append({sql, failure.text(), database.isAlreadyThere(failure)});
        }
        if (afterEachStatement)
            afterEachStatement(result);
    }
    feedback.status(QString());
    feedback.message(QStringLiteral("Fim da Verificação"));
    return result;
}

} // namespace schema
