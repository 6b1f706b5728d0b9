#pragma once

#include "schema/schema_script.h"

#include <QList>
#include <QString>
#include <functional>

namespace core { class Feedback; }
namespace db { class Database; }

namespace schema {

// One pair of counters: statements that ran ("REALIZADA") and statements
// that failed, taken to be already in place ("OK").
struct CounterPair {
    int done = 0;
    int ok = 0;
};

struct VerificationResult {
    CounterPair tables;        // "Criação de Tabelas"
    CounterPair indexes;       // "Criação de Índices"
    CounterPair alterations;   // "Alteração de Tabelas"
    CounterPair updates;       // "Atualizações (Update)"

    // Every failed statement with the server's reason: most are "already
    // there", but a real failure (permission, syntax) must be visible.
    struct Failure {
        QString statement;
        QString error;
        bool alreadyThere = true;   // the server said the object exists
    };
    QList<Failure> failures;

    // The failures whose reason is not an object already in place: the
    // screen still counts them as "OK", the command line fails on them.
    QList<Failure> realFailures() const;
};

// Brings a database up to the schema: runs every table creation, index
// creation, column addition and update of the script, with the types
// translated for the connection's protocol; statements of any other kind
// (default rows) are not run. Reports each statement's first line through
// status(), and "Fim da Verificação" through message() at the end; a stop
// request ends it between statements, without that message.
class Verification {
public:
    using Observer = std::function<void(const VerificationResult&)>;

    static VerificationResult run(db::Database& database, core::Feedback& feedback,
                                  const QString& script = verificationScript(),
                                  const Observer& afterEachStatement = {});
};

} // namespace schema
