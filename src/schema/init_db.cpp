/*
 * Sets up a database for a standalone installation in a fixed order. initDb checks the
 * administrator credentials before touching anything, then installs the built-in column catalog
 * and creates the missing companion tables. It optionally creates the monthly partitions and runs
 * the verification. Last it fills the default parameter and criteria rows and then the
 * administrator. Every insert first checks for an existing row, so a second run adds only what is
 * missing.
 */
#include "schema/init_db.h"

#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "schema/catalog.h"
#include "schema/partitioning.h"
#include "schema/type_translation.h"
#include "session/text_helpers.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <stdexcept>

namespace schema {
namespace {

// Descriptions of the fifteen investigative criteria, indexed by P_SEQ minus 1 in
// insertDefaultRows.
const char16_t* const kCriteria[15] = {
    u"Utilizações de Cartões no dia",
    u"Espaço entre utilização do Cartão",
    u"Cartão com o mesmo Motorista",
    u"Cartão com o mesmo Cobrador",
    u"Cartão com time out de roleta",
    u"Cartão com crédito esgotado",
    u"Cartão com Máxima utilização no dia",
    u"Cartão com tempo bloqueado",
    u"Cartão de Rodoviário",
    u"Cartão Funcional",
    u"Cartão Estudante",
    u"Cartão Senior",
    u"Cartão Especial",
    u"Cartão Especial AC",
    u"Cartão Acompanhante",
};

void createAdministrator(db::Database& database, const InitDbOptions& options, InitDbResult& result)
{
    // Any existing user, whatever its code, skips the administrator entirely; a given password is
    // then ignored and none is generated.
    auto count = database.prepare(QStringLiteral("SELECT COUNT(*) AS N FROM USUARIOS"));
    count.exec();
    if (count.next() && count.integer(QStringLiteral("N")) > 0)
        return;

    const QString code = options.adminUser.trimmed().toUpper();
    QString password;
    // A given password is only trimmed here, since its form was checked by adminCredentialsValid.
    // A generated password is also copied into the result, the only place it can be read back.
    if (options.adminPassword) {
        password = options.adminPassword->trimmed();
    } else {
        password = generatePassword();
        result.generatedPassword = password;
    }

    db::Transaction t(database);
    auto ins = database.prepare(QStringLiteral(
        "INSERT INTO USUARIOS (U_COD, U_NOM, U_SEN, U_LIB, U_SI10, U_GRU) VALUES (:cod, :nom, :sen, :lib, :acc, :gru)"));
    ins.bind(QStringLiteral(":cod"), code)
        .bind(QStringLiteral(":nom"), QStringLiteral("Administrador"))
        .bind(QStringLiteral(":sen"), session::text::zeroFill(password, 10))
        .bind(QStringLiteral(":lib"), QStringLiteral("S"))
        .bind(QStringLiteral(":acc"), QString(160, u'1'))
        .bind(QStringLiteral(":gru"), QStringLiteral(" "));
    ins.exec();
    t.commit();
    result.adminCreated = true;
}

} // namespace

bool adminCredentialsValid(const InitDbOptions& options)
{
    // The login fields take at most ten upper-case characters.
    static const QRegularExpression form(QStringLiteral("^[A-Z0-9]{1,10}$"));
    // Only the code is upper-cased before the check, so "admin" passes as "ADMIN" while a password
    // "abc" fails.
    return form.match(options.adminUser.trimmed().toUpper()).hasMatch() &&
           (!options.adminPassword || form.match(options.adminPassword->trimmed()).hasMatch());
}

QString generatePassword()
{
    // The alphabet has thirty-two characters and leaves out I, O, 0 and 1. Ten draws from the
    // system generator give a password that matches the form adminCredentialsValid requires.
    static const QString alphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString pw;
    for (int i = 0; i < 10; ++i)
        pw += alphabet.at(int(QRandomGenerator::system()->bounded(alphabet.size())));
    return pw;
}

QStringList createCompanionTables(db::Database& database)
{
    QStringList created;
    const TypeDialect types = typeDialectFor(database.settings().protocol);
    for (const ScriptStatement& st : walkScript(companionScript())) {
        const auto table = parseCreateTable(st);
        // Statements that are not CREATE TABLE, and tables already present, are passed over. Each
        // table that is created is first run through the type translation for the connection's
        // protocol.
        if (!table || database.tableExists(table->name))
            continue;
        database.exec(translateStatement(st.text, types));
        created << table->name;
    }
    return created;
}

void insertDefaultRows(db::Database& database, InitDbResult& result)
{
    // The parameter row and the criteria rows commit together or not at all.
    db::Transaction t(database);
    auto has = database.prepare(QStringLiteral("SELECT COUNT(*) AS N FROM PROPARAM WHERE P_EMP = :emp"));
    has.bind(QStringLiteral(":emp"), QStringLiteral("001")).exec();
    // COUNT(*) yields one row, so a failed next() leaves the row out rather than inserting it.
    if (has.next() && has.integer(QStringLiteral("N")) == 0) {
        // No server, database, user or password: the installer fills them
        // on the parameters screen.
        auto ins = database.prepare(QStringLiteral(
            "INSERT INTO PROPARAM (P_EMP, P_TORVELO, P_ALT_GUIA, P_GPS_EMP, P_GPS_PRO, P_GPS_SER, P_GPS_POR, "
            "P_GPS_BAN, P_GPS_USU, P_GPS_SEN, P_GPS_FOR, P_TAB_USO, P_UDP, P_CAMPO, P_LEITURA, P_MANTER) "
            "VALUES (:emp, :torvelo, :alt, :gps, :pro, :ser, :por, :ban, :usu, :sen, :for, :tab, :udp, :campo, "
            ":leitura, :manter)"));
        ins.bind(QStringLiteral(":emp"), QStringLiteral("001"))
            .bind(QStringLiteral(":torvelo"), QStringLiteral("N"))
            .bind(QStringLiteral(":alt"), QStringLiteral("N"))
            .bind(QStringLiteral(":gps"), 1)
            .bind(QStringLiteral(":pro"), 2)
            .bind(QStringLiteral(":ser"), QString())
            .bind(QStringLiteral(":por"), 3307)
            .bind(QStringLiteral(":ban"), QString())
            .bind(QStringLiteral(":usu"), QString())
            .bind(QStringLiteral(":sen"), QString())
            .bind(QStringLiteral(":for"), 2)
            .bind(QStringLiteral(":tab"), 0)
            .bind(QStringLiteral(":udp"), QStringLiteral("SSSSSSSSSNNNNNNNNNNN"))
            .bind(QStringLiteral(":campo"), 0)
            .bind(QStringLiteral(":leitura"), QStringLiteral("C"))
            .bind(QStringLiteral(":manter"), 0);
        ins.exec();
        result.parameterRowCreated = true;
    }

    auto exists = database.prepare(QStringLiteral("SELECT COUNT(*) AS N FROM PROPARAM2 WHERE P_EMP = :emp AND P_SEQ = :seq"));
    auto ins2 = database.prepare(QStringLiteral(
        "INSERT INTO PROPARAM2 (P_EMP, P_SEQ, P_SIM, P_DES, P_UTI, P_QTD) VALUES (:emp, :seq, :sim, :des, :uti, :qtd)"));
    // Each P_SEQ from 1 to 15 is checked on its own, so a table that already has some criteria
    // gets only the missing ones. The two prepared statements are rebound on every pass. Criterion
    // 2 gets "-" in P_UTI and all others get "+".
    for (int seq = 1; seq <= 15; ++seq) {
        exists.bind(QStringLiteral(":emp"), QStringLiteral("001")).bind(QStringLiteral(":seq"), seq).exec();
        if (exists.next() && exists.integer(QStringLiteral("N")) > 0)
            continue;
        ins2.bind(QStringLiteral(":emp"), QStringLiteral("001"))
            .bind(QStringLiteral(":seq"), seq)
            .bind(QStringLiteral(":sim"), QStringLiteral("S"))
            .bind(QStringLiteral(":des"), QString::fromUtf16(kCriteria[seq - 1]))
            .bind(QStringLiteral(":uti"), seq == 2 ? QStringLiteral("-") : QStringLiteral("+"))
            .bind(QStringLiteral(":qtd"), 0);
        ins2.exec();
        // Counts insertions only, so it is 0 on a second run.
        ++result.criteriaRowsCreated;
    }
    t.commit();
}

InitDbResult initDb(db::Database& database, core::Feedback& feedback, const InitDbOptions& options)
{
    if (!adminCredentialsValid(options))
        throw std::invalid_argument("código ou senha do administrador inválidos");
    InitDbResult result;
    // The catalog is set before any table is created or queried.
    database.setCatalog(builtInCatalog());
    result.companionTablesCreated = createCompanionTables(database);
    // Before the verification, which would create them unpartitioned.
    if (options.partitionByMonth)
        result.partitionsCreated = createMonthlyPartitions(database, feedback, options.partitionFrom, options.partitionTo);
    result.verification = Verification::run(database, feedback);
    // Exceptions from any step propagate. What earlier steps created stays in place, and a rerun
    // skips it.
    insertDefaultRows(database, result);
    createAdministrator(database, options, result);
    return result;
}

} // namespace schema
