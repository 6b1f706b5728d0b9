/*
 * Builds the session at program start from the configuration file and fills a StartupResult with
 * the opened connection, the parameter-panel lines, the window title and the company entries.
 * Defaults are set first, so every early return still leaves a usable session together with an
 * outcome and a message. Format, table and folder keys come next, then the database name check and
 * the connection. The table choice and the company list are read only once the connection is open.
 */
#include "session/startup.h"

#include "platform/db/query.h"
#include "session/date_pattern.h"
#include "session/ini_file.h"
#include "session/session.h"
#include "session/text_helpers.h"

#include <QDir>
#include <QFileInfo>

namespace session {
namespace {

QString key(const QString& ini, const char16_t* section, const char16_t* name)
{
    return IniFile::value(ini, QStringView(section), QStringView(name));
}

// "0" is put in front before converting, so an empty value is port 0; a
// value that is not a number is port 0 as well.
int portOf(const QString& text)
{
    bool ok = false;
    // " 3050 " becomes "03050" and then 3050; "-1" becomes "0-1", fails to convert and gives 0.
    const int port = (QStringLiteral("0") + text.trimmed()).toInt(&ok);
    return ok ? port : 0;
}

} // namespace

QString defaultIniPath(const QString& executablePath)
{
    const QFileInfo fi(executablePath);
    // "C:/app/zarcovia.exe" gives "C:/app/zarcovia.INI"; completeBaseName drops only the last
    // suffix, so "a.b.exe" gives "a.b.INI".
    return QDir(fi.absolutePath()).filePath(fi.completeBaseName() + QStringLiteral(".INI"));
}

db::ConnectionSettings readConnectionSettings(const QString& ini)
{
    db::ConnectionSettings s;
    s.protocol = key(ini, u"DataBase", u"Protocolo");
    s.host = key(ini, u"DataBase", u"Host");
    s.port = portOf(key(ini, u"DataBase", u"Porta"));
    s.database = key(ini, u"DataBase", u"Banco_de_Dados");
    s.user = key(ini, u"DataBase", u"Usuario");
    s.password = key(ini, u"DataBase", u"Senha");
    return s;
}

StartupResult startUp(Session& session, const QString& ini, const QString& executableDir,
                      std::shared_ptr<const db::ColumnCatalog> catalog, bool mayCreate)
{
    StartupResult r;

    // 1. Defaults.
    session.databaseDateFormat = QStringLiteral("dd/mm/yyyy");
    session.displayDateFormat = QStringLiteral("dd/mm/yyyy");
    session.targetMode = 1;
    // setTables emits tablesChanged here, so listeners see the plain tables even when start-up
    // stops early.
    session.setTables(false, false);
    QString folder = QDir::toNativeSeparators(executableDir);
    // The loop keeps at least one character, so a root such as "/" survives, while "C:\APP\\" ends
    // as "C:\APP".
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    session.scheduleFolder = folder;
    session.iniPath = ini;

    // 2. No configuration file: nothing else runs.
    if (!IniFile::exists(ini)) {
        r.outcome = StartupResult::Outcome::NoConfiguration;
        r.message = QStringLiteral("Parâmetros de Configuração não encontrado.");
        return r;
    }

    // 3. Keys, in the order of the parameter panel.
    session.skin = key(ini, u"Mascaras", u"Skin") == u"1";
    QStringList& panel = r.parameterPanel;
    panel << QStringLiteral("  FORMATOS DE DATA");
    // Only the first 20 characters of the database format are used; the display format below has
    // no such limit.
    const QString dbFormat = key(ini, u"Mascaras", u"Data_gravacao").left(20);
    if (dbFormat.trimmed().isEmpty()) {
        panel << QStringLiteral("Banco de Dados     = dd/mm/yyyy (*)");
    } else {
        session.databaseDateFormat = dbFormat;
        panel << QStringLiteral("Banco de Dados     = ") + dbFormat;
    }
    const QString displayFormat = key(ini, u"Mascaras", u"Data_display");
    if (displayFormat.trimmed().isEmpty()) {
        panel << QStringLiteral("Apresentação       = dd/mm/yyyy (*)");
    } else {
        session.displayDateFormat = displayFormat;
        panel << QStringLiteral("Apresentação       = ") + displayFormat;
    }
    panel << QStringLiteral(" ");

    db::ConnectionSettings settings = readConnectionSettings(ini);
    settings.mayCreate = mayCreate;
    panel << QStringLiteral("  BANCO DE DADOS");
    panel << QStringLiteral("Protocolo          = ") + settings.protocol;
    panel << QStringLiteral("Host               = ") + settings.host;
    panel << QStringLiteral("Porta              = ") + QString::number(settings.port);
    panel << QStringLiteral("Banco de dados     = ") + settings.database;
    panel << QStringLiteral("Usuário            = ") + settings.user;
    const QString trips = key(ini, u"DataBase", u"VIAGENS");
    const QString revenue = key(ini, u"DataBase", u"RECEITA");
    if (!trips.trimmed().isEmpty())
        panel << QStringLiteral("Tabela de Viagens  = ") + trips;
    if (!revenue.trimmed().isEmpty())
        panel << QStringLiteral("Tabela de Receita  = ") + revenue;
    panel << QStringLiteral(" ");

    // After trimming, only "L" selects mode L; any other value, empty included, gives A. META
    // likewise needs exactly "2" for percentages.
    session.companyMode = key(ini, u"DataBase", u"Determina_Empresa").trimmed() == u"L" ? u'L' : u'A';
    session.targetMode = key(ini, u"Estatistica", u"META") == u"2" ? 2 : 1;
    QString schedules = key(ini, u"Estatistica", u"PROGRAMACAO").trimmed();
    if (!schedules.isEmpty()) {
        // Only one trailing separator is removed here, unlike the loop used for the default
        // folder.
        if (schedules.endsWith(u'/') || schedules.endsWith(u'\\'))
            schedules.chop(1);
        session.scheduleFolder = schedules;
    }

    // 4.
    session.helpFile = QStringLiteral("ZARCOVIA.HLP");

    // An empty name would open a private in-memory database on SQLite
    // (and the server's default one elsewhere): nothing there is the
    // installation's.
    if (settings.database.trimmed().isEmpty()) {
        r.outcome = StartupResult::Outcome::NoConfiguration;
        r.message = QStringLiteral("Banco_de_Dados não informado na seção [DataBase] da configuração: ") + ini;
        return r;
    }

    // 5. The shared connection.
    r.connection = std::make_unique<db::Database>(settings, std::move(catalog));
    QString reason;
    if (!r.connection->tryOpen(&reason)) {
        r.outcome = StartupResult::Outcome::ConnectionFailed;
        r.message = QStringLiteral("Falha em estabelecer conexão com o Servidor de Dados.");
        r.reason = reason;
        // The failed connection is dropped, so the caller never receives a handle that did not
        // open.
        r.connection.reset();
        return r;
    }
    db::Database& db = *r.connection;

    // 6-7. Session statements; servers that do not know them refuse them
    // and start-up goes on silently.
    const bool english = longMonthName(1).trimmed().toUpper() == u"JANUARY";
    for (const QString& sql :
         {english ? QStringLiteral("Alter SESSION set NLS_LANGUAGE = American")
                  : QStringLiteral("Alter SESSION set NLS_LANGUAGE = Portuguese"),
          QStringLiteral("Alter SESSION set NLS_DATE_FORMAT = 'DD/MM/YYYY'")}) {
        // Each statement gets its own transaction, so a refused one is rolled back without undoing
        // the other.
        db.begin(db::Database::Intent::Read);   // session settings: no write lock
        if (db.tryExec(sql))
            db.commit();
        else
            db.rollback();
    }

    // 8. Table choice of the parameter row.
    bool gpsTrips = false;
    bool gpsRevenue = false;
    try {
        auto q = db.prepare(QStringLiteral("SELECT P_TAB_USO FROM PROPARAM WHERE P_EMP = :emp"));
        q.bind(QStringLiteral(":emp"), QStringLiteral("001")).exec();
        // Only P_TAB_USO equal to 1 switches both tables to GPS; a missing row or any other value
        // keeps the plain ones.
        if (q.next() && q.integer(QStringLiteral("P_TAB_USO")) == 1)
            gpsTrips = gpsRevenue = true;
    } catch (const db::Error&) {
        // A database without the parameter table keeps the plain tables.
    }

    // 9. An exact table name in the configuration wins for that table.
    const QString t12 = trips.left(12);
    const QString r12 = revenue.left(12);
    if (t12 == QStringView(Session::PlainTrips)) gpsTrips = false;
    if (t12 == QStringView(Session::GpsTrips)) gpsTrips = true;
    if (r12 == QStringView(Session::PlainRevenue)) gpsRevenue = false;
    if (r12 == QStringView(Session::GpsRevenue)) gpsRevenue = true;
    session.setTables(gpsTrips, gpsRevenue);

    // 10.
    r.title = session.windowTitle();

    // 11.
    QString id = key(ini, u"Empresa", u"Id").trimmed();
    bool isNumber = false;
    const qint64 idNumber = id.toLongLong(&isNumber);
    // An empty or non-numeric Id becomes "0"; isNumber stays false, no company gets selected and
    // the configured code ends as "000".
    if (!isNumber)
        id = QStringLiteral("0");

    // 12-13. Company list; the entry selected is the one whose code equals
    // the configured number (compared as numbers, so "001" finds company 1).
    try {
        auto q = db.prepare(QStringLiteral(
            "SELECT ET_COD, ET_PERM, ET_DESC1, ET_DESC2, ET_INT FROM EMPRESAS_TRANSPORTE ORDER BY ET_COD"));
        q.exec();
        while (q.next()) {
            const qint64 code = q.integer(QStringLiteral("ET_COD"));
            const QString name = q.text(QStringLiteral("ET_DESC1"));
            // selectedCompany is read before the entry is appended, so it is that entry's index:
            // the third row gives 2. When two rows share the code, the later one sets both the
            // session and the index.
            if (isNumber && code == idNumber) {
                session.setCompany(code, name, q.text(QStringLiteral("ET_INT")), q.integer(QStringLiteral("ET_PERM")),
                                   q.text(QStringLiteral("ET_DESC2")));
                r.selectedCompany = int(r.companies.size());
            }
            r.companies << companyEntry(code, name);
        }
    } catch (const db::Error&) {
        // No company table yet: the list stays empty until one is created.
    }

    // 14.
    session.configuredCompanyCode = text::zeroFill(id, 3);
    return r;
}

} // namespace session
