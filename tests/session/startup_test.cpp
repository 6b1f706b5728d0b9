// Start-up from the configuration file against a real database prepared the
// way an installation is, and the session values it leaves behind.
#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "schema/catalog.h"
#include "schema/init_db.h"
#include "session/session.h"
#include "session/startup.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;
using session::Session;
using session::StartupResult;


namespace {

// Window title expected from start-up when plain tables are in use; with the GPS trip table
// start-up appends " (GPS)", as the check in TableChoiceFromTheParameterRowAndTheConfiguration
// expects.
const QString kTitle = u"ZARCOVIA - Sistema de Apoio a Bilhetagem Eletrônica"_s;

// Converts the lists to std::vector<std::string> so that a failed EXPECT_EQ prints each line,
// which makes a single wrong panel or company line easy to find.
std::vector<std::string> toStd(const QStringList& l)
{
    std::vector<std::string> out;
    for (const QString& s : l)
        out.push_back(s.toStdString());
    return out;
}

class StartupTest : public ::testing::Test {
protected:
    // Each test gets a fresh SQLite file in its own temporary directory. The file is initialized
    // with the schema and an admin password, and then five companies are added to it. Feedback is
    // silenced so initialization asks nothing. Closing the connection at the end leaves the file
    // for start-up to reopen through the configuration.
    void SetUp() override
    {
        // A fatal failure here stops SetUp, and gtest then skips the test body.
        ASSERT_TRUE(m_dir.isValid());
        m_dbPath = m_dir.filePath(u"zarcovia.db"_s);
        db::Database d(settings());
        core::SilentFeedback quiet;
        schema::InitDbOptions options;
        options.adminPassword = u"ABC"_s;
        schema::initDb(d, quiet, options);
        // Inserted out of order: the list follows ET_COD.
        addCompany(d, 10, u"EMPRESA DEZ"_s, u"E10"_s);
        addCompany(d, 1, u"EMPRESA UM"_s, u"E01"_s);
        addCompany(d, 2, u"EMPRESA DOIS"_s, u"E02"_s);
        // Start-up later lists this company as "123 EMPRESA GRANDE", so the list entry keeps only
        // three characters of the code.
        addCompany(d, 1234, u"EMPRESA GRANDE"_s, u"EGR"_s);
        addCompany(d, 12, u"EMPRESA DOZE"_s, u"E12"_s);
        d.close();
    }

    // Both SetUp and setTableChoice use this, so every direct connection points at the same file
    // that writeIni substitutes for "@DB@".
    db::ConnectionSettings settings() const
    {
        db::ConnectionSettings s;
        s.protocol = u"sqlite"_s;
        s.database = m_dbPath;
        return s;
    }

    // Only ET_INT is checked later, as the integration code that company selection reads from the
    // table. ET_PERM is 300 plus the code, and ET_DESC2 carries the code in its text.
    static void addCompany(db::Database& d, int code, const QString& name, const QString& integration)
    {
        auto q = d.prepare(u"INSERT INTO EMPRESAS_TRANSPORTE (ET_COD, ET_PERM, ET_DESC1, ET_DESC2, ET_CHAVE, ET_INT) "
                           "VALUES (:cod, :perm, :d1, :d2, :ch, :int)"_s);
        q.bind(u":cod"_s, code).bind(u":perm"_s, 300 + code).bind(u":d1"_s, name)
            .bind(u":d2"_s, u"CARTAO %1"_s.arg(code)).bind(u":ch"_s, QString()).bind(u":int"_s, integration);
        q.exec();
    }

    // Changes P_TAB_USO only on rows whose P_EMP is "001". Start-up reads this value to choose
    // between the plain and the GPS tables, so it must be called before start().
    void setTableChoice(int tabUso)
    {
        db::Database d(settings());
        auto q = d.prepare(u"UPDATE PROPARAM SET P_TAB_USO = :t WHERE P_EMP = :e"_s);
        q.bind(u":t"_s, tabUso).bind(u":e"_s, u"001"_s).exec();
        d.close();
    }

    // The configuration file; "@DB@" stands for the database file.
    QString writeIni(const QString& body)
    {
        // Every call writes the same file name; Truncate drops the previous body when a test loops
        // over several cases.
        const QString path = m_dir.filePath(u"ZARCOVIA.INI"_s);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The replacement works on a copy, because body is const.
        f.write(QString(body).replace(u"@DB@"_s, m_dbPath).toUtf8());
        return path;
    }

    // A working connection plus whatever else the case needs.
    StartupResult start(Session& s, const QString& extra = {}, const QString& exeDir = u"/opt/zarcovia/"_s)
    {
        // The extra text follows the [DataBase] lines, so keys given without a section header,
        // such as "Porta=3050" in ModesAndFolders, are read as part of [DataBase].
        const QString ini = writeIni(u"[DataBase]\nProtocolo=sqlite\nBanco_de_Dados=@DB@\n"_s + extra);
        return session::startUp(s, ini, exeDir, schema::builtInCatalog());
    }

    // Owns the database and configuration files for the length of one test, and removes them
    // afterwards.
    QTemporaryDir m_dir;
    QString m_dbPath;
};

// With no configuration file, start-up stops before any connection is made and returns no panel
// and no company list.
TEST_F(StartupTest, MissingConfigurationEndsTheRun)
{
    Session s;
    const StartupResult r =
        session::startUp(s, m_dir.filePath(u"NAO_EXISTE.INI"_s), m_dir.path(), schema::builtInCatalog());
    EXPECT_EQ(r.outcome, StartupResult::Outcome::NoConfiguration);
    EXPECT_EQ(r.message, u"Parâmetros de Configuração não encontrado."_s);
    EXPECT_FALSE(r.connection);
    EXPECT_TRUE(r.parameterPanel.isEmpty());
    EXPECT_TRUE(r.companies.isEmpty());
}

TEST_F(StartupTest, ConnectionFailureEndsTheRunWithAReason)
{
    // A server protocol with a port and one without, both aimed at the local host. Both use the
    // same credentials, so the check that the password stays out of the reason covers each
    // driver's error text.
    for (const QString& db : {u"Protocolo=postgresql\nHost=127.0.0.1\nPorta=1\nBanco_de_Dados=zarcovia\n"_s,
                              u"Protocolo=oracle\nHost=127.0.0.1\nBanco_de_Dados=zarcovia\n"_s}) {
        SCOPED_TRACE(db.toStdString());
        Session s;
        const QString ini = writeIni(u"[DataBase]\n"_s + db + u"Usuario=ZARC\nSenha=segredo\n"_s);
        const StartupResult r = session::startUp(s, ini, m_dir.path(), schema::builtInCatalog());
        EXPECT_EQ(r.outcome, StartupResult::Outcome::ConnectionFailed);
        EXPECT_EQ(r.message, u"Falha em estabelecer conexão com o Servidor de Dados."_s);
        EXPECT_FALSE(r.reason.trimmed().isEmpty());
        EXPECT_FALSE(r.reason.contains(u"segredo"));
        EXPECT_FALSE(r.connection);
        EXPECT_TRUE(r.companies.isEmpty());
    }
}

// A mistyped path must not leave an empty database behind; an empty name
// must not open a private in-memory one.
TEST_F(StartupTest, MissingOrUnnamedDatabaseIsNotCreated)
{
    // The file name is never created beforehand, so it stands for a path the user typed wrong.
    const QString missing = m_dir.filePath(u"digitado errado.db"_s);
    Session s;
    StartupResult r = session::startUp(
        s, writeIni(u"[DataBase]\nProtocolo=sqlite\nBanco_de_Dados="_s + missing + u"\n"_s), m_dir.path(),
        schema::builtInCatalog());
    EXPECT_EQ(r.outcome, StartupResult::Outcome::ConnectionFailed);
    EXPECT_EQ(r.message, u"Falha em estabelecer conexão com o Servidor de Dados."_s);
    // The reason names the exact path, so the user can see which file was missing.
    EXPECT_EQ(r.reason, u"Banco de dados não encontrado: "_s + missing);
    EXPECT_FALSE(QFile::exists(missing));

    // init-db's start-up makes it.
    r = session::startUp(s, writeIni(u"[DataBase]\nProtocolo=sqlite\nBanco_de_Dados="_s + missing + u"\n"_s),
                         m_dir.path(), schema::builtInCatalog(), true);
    // The trailing true argument is what allows start-up to create the missing file.
    EXPECT_EQ(r.outcome, StartupResult::Outcome::Ready) << r.reason.toStdString();
    EXPECT_TRUE(QFile::exists(missing));

    // An empty value, a value of blanks only and an absent key are each refused before connecting,
    // even when creation is allowed.
    for (const QString& line : {u"Banco_de_Dados=\n"_s, u"Banco_de_Dados=   \n"_s, QString()}) {
        SCOPED_TRACE(line.toStdString());
        r = session::startUp(s, writeIni(u"[DataBase]\nProtocolo=sqlite\n"_s + line), m_dir.path(),
                             schema::builtInCatalog(), true);
        EXPECT_EQ(r.outcome, StartupResult::Outcome::NoConfiguration);
        EXPECT_TRUE(r.message.startsWith(u"Banco_de_Dados não informado"_s)) << r.message.toStdString();
        EXPECT_FALSE(r.connection);
    }
}

// Entries are the code left-justified in three characters, a space, then the name. For example, 1
// becomes "1" plus three blanks and 12 becomes "12" plus two. indexOf counts in insertion order,
// and find and codeOf return an empty optional when nothing matches.
TEST(CompanyList, EntriesAreFormattedAndFoundByCode)
{
    session::CompanyList list;
    list.add(1, u"VIACAO UM"_s);
    list.add(12, u"DOZE"_s);
    list.add(345, u"TREZENTOS"_s);
    EXPECT_EQ(list.entries(), (QStringList{u"1   VIACAO UM"_s, u"12  DOZE"_s, u"345 TREZENTOS"_s}));
    EXPECT_EQ(list.indexOf(12), 1);
    EXPECT_EQ(list.indexOf(7), -1);
    EXPECT_EQ(list.find(345), u"345 TREZENTOS"_s);
    EXPECT_FALSE(list.find(0));
    EXPECT_EQ(session::CompanyList::codeOf(u"12  DOZE"_s), 12);
    EXPECT_FALSE(session::CompanyList::codeOf(u"XY NOME"_s));
    // nameOf drops the trailing blanks and keeps at most 50 characters, so 60 Ns come back as 50.
    EXPECT_EQ(session::CompanyList::nameOf(u"12  DOZE  "_s), u"DOZE"_s);
    EXPECT_EQ(session::CompanyList::nameOf(u"1   "_s + QString(60, u'N')), QString(50, u'N'));
}

// Panel labels are padded to 19 characters before "= ". "(*)" marks a date format taken by default
// because its key is absent or blank. The port shows 0 when not set. A table line appears only
// when its key is non-empty, and the password never appears. A longer stored format is cut to 20
// characters: "yyyy-mm-dd hh:nn:ss.zzz" becomes "yyyy-mm-dd hh:nn:ss.", and the session keeps that
// cut value too.
TEST_F(StartupTest, ParameterPanelShowsTheEffectiveConfigurationButNeverThePassword)
{
    const struct {
        const char* name;
        QString ini;
        QStringList panel;
        QString databaseFormat;
        QString displayFormat;
    } cases[] = {
        {"only the connection",
         u"[DataBase]\nProtocolo=sqlite\nBanco_de_Dados=@DB@\nSenha=segredo\n"_s,
         {u"  FORMATOS DE DATA"_s, u"Banco de Dados     = dd/mm/yyyy (*)"_s, u"Apresentação       = dd/mm/yyyy (*)"_s,
          u" "_s, u"  BANCO DE DADOS"_s, u"Protocolo          = sqlite"_s, u"Host               = "_s,
          u"Porta              = 0"_s, u"Banco de dados     = @DB@"_s, u"Usuário            = "_s, u" "_s},
         u"dd/mm/yyyy"_s, u"dd/mm/yyyy"_s},
        {"every key",
         u"[Mascaras]\nData_gravacao=dd-mmm-yyyy\nData_display=dd/mm/yy\n"
         "[DataBase]\nProtocolo=sqlite\nHost=servidor\nPorta=3050\nBanco_de_Dados=@DB@\nUsuario=SYSDBA\n"
         "Senha=segredo\nVIAGENS=PROVIAGE_GPS\nRECEITA=PRORECEI_GPS\n"_s,
         {u"  FORMATOS DE DATA"_s, u"Banco de Dados     = dd-mmm-yyyy"_s, u"Apresentação       = dd/mm/yy"_s, u" "_s,
          u"  BANCO DE DADOS"_s, u"Protocolo          = sqlite"_s, u"Host               = servidor"_s,
          u"Porta              = 3050"_s, u"Banco de dados     = @DB@"_s, u"Usuário            = SYSDBA"_s,
          u"Tabela de Viagens  = PROVIAGE_GPS"_s, u"Tabela de Receita  = PRORECEI_GPS"_s, u" "_s},
         u"dd-mmm-yyyy"_s, u"dd/mm/yy"_s},
        {"revenue table alone, any value shown, long and blank formats",
         u"[Mascaras]\nData_gravacao=yyyy-mm-dd hh:nn:ss.zzz\nData_display=   \n"
         "[DataBase]\nProtocolo=sqlite\nBanco_de_Dados=@DB@\nUsuario=ZARC\nSenha=segredo\nVIAGENS=\n"
         "RECEITA=QUALQUER\n"_s,
         {u"  FORMATOS DE DATA"_s, u"Banco de Dados     = yyyy-mm-dd hh:nn:ss."_s,
          u"Apresentação       = dd/mm/yyyy (*)"_s, u" "_s, u"  BANCO DE DADOS"_s, u"Protocolo          = sqlite"_s,
          u"Host               = "_s, u"Porta              = 0"_s, u"Banco de dados     = @DB@"_s,
          u"Usuário            = ZARC"_s, u"Tabela de Receita  = QUALQUER"_s, u" "_s},
         u"yyyy-mm-dd hh:nn:ss."_s, u"dd/mm/yyyy"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        const StartupResult r = session::startUp(s, writeIni(c.ini), m_dir.path(), schema::builtInCatalog());
        ASSERT_EQ(r.outcome, StartupResult::Outcome::Ready) << r.reason.toStdString();
        QStringList expected = c.panel;
        // The expected lines get the same "@DB@" substitution that writeIni applies to the
        // configuration.
        expected.replaceInStrings(u"@DB@"_s, m_dbPath);
        EXPECT_EQ(toStd(r.parameterPanel), toStd(expected));
        for (const QString& line : r.parameterPanel)
            EXPECT_FALSE(line.contains(u"segredo")) << line.toStdString();
        EXPECT_EQ(s.databaseDateFormat, c.databaseFormat);
        EXPECT_EQ(s.displayDateFormat, c.displayFormat);
        EXPECT_EQ(s.helpFile, u"ZARCOVIA.HLP"_s);
    }
}

// P_TAB_USO 0 picks PROVIAGE and PRORECEI, and 1 picks their _GPS forms. VIAGENS and RECEITA
// override each table on its own, but only with one of the two known names, compared
// case-sensitively on the first twelve characters. "PROVIAGE_GPS_NOVA" therefore counts as
// PROVIAGE_GPS, while "GPS" and "prorecei_gps" are ignored.
TEST_F(StartupTest, TableChoiceFromTheParameterRowAndTheConfiguration)
{
    const struct {
        int tabUso;
        QString keys;
        const char16_t* trips;
        const char16_t* revenue;
    } cases[] = {
        {0, QString(), u"PROVIAGE", u"PRORECEI"},
        {0, u"VIAGENS=PROVIAGE_GPS\n"_s, u"PROVIAGE_GPS", u"PRORECEI"},
        {1, QString(), u"PROVIAGE_GPS", u"PRORECEI_GPS"},
        {1, u"VIAGENS=PROVIAGE\n"_s, u"PROVIAGE", u"PRORECEI_GPS"},
        {1, u"RECEITA=PRORECEI\n"_s, u"PROVIAGE_GPS", u"PRORECEI"},
        {0, u"RECEITA=PRORECEI_GPS\n"_s, u"PROVIAGE", u"PRORECEI_GPS"},
        // Only an exact name counts, taken from the first twelve characters.
        {0, u"VIAGENS=GPS\nRECEITA=prorecei_gps\n"_s, u"PROVIAGE", u"PRORECEI"},
        {0, u"VIAGENS=PROVIAGE_GPS_NOVA\n"_s, u"PROVIAGE_GPS", u"PRORECEI"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys.toStdString() + " P_TAB_USO " + std::to_string(c.tabUso));
        setTableChoice(c.tabUso);
        Session s;
        const StartupResult r = start(s, c.keys);
        ASSERT_EQ(r.outcome, StartupResult::Outcome::Ready) << r.reason.toStdString();
        EXPECT_EQ(s.tripTable(), QString::fromUtf16(c.trips));
        EXPECT_EQ(s.revenueTable(), QString::fromUtf16(c.revenue));
        // Only the trip table decides the title. With P_TAB_USO 0 and RECEITA=PRORECEI_GPS the
        // title stays plain.
        const bool gps = s.tripTable() != u"PROVIAGE";
        EXPECT_EQ(r.title, gps ? kTitle + u" (GPS)"_s : kTitle);
    }
}

// The list is ordered by ET_COD whatever the insertion order. The Id key is zero-filled to three
// digits even when no company matches ("7" gives "007"), and a non-numeric or absent Id gives
// "000". The selected index is the matching entry. Without a match it is 0 and the company fields
// stay empty, which is how the cases for "abc" and "001" differ.
TEST_F(StartupTest, CompanyListAndTheConfiguredCompany)
{
    const QStringList list = {u"1   EMPRESA UM"_s, u"2   EMPRESA DOIS"_s, u"10  EMPRESA DEZ"_s, u"12  EMPRESA DOZE"_s,
                              u"123 EMPRESA GRANDE"_s};
    const struct {
        const char* id;   // nullptr: no key
        QString configured;
        int selected;
        QString code;
        QString integration;
        QString name;
    } cases[] = {
        {"abc", u"000"_s, 0, QString(), QString(), QString()},
        {nullptr, u"000"_s, 0, QString(), QString(), QString()},
        {"7", u"007"_s, 0, QString(), QString(), QString()},
        {"001", u"001"_s, 0, u"001"_s, u"E01"_s, u"EMPRESA UM"_s},
        {"2", u"002"_s, 1, u"002"_s, u"E02"_s, u"EMPRESA DOIS"_s},
        {"12", u"012"_s, 3, u"012"_s, u"E12"_s, u"EMPRESA DOZE"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id ? c.id : "(sem Id)");
        Session s;
        const QString extra = c.id ? u"[Empresa]\nId=%1\n"_s.arg(QString::fromLatin1(c.id)) : QString();
        const StartupResult r = start(s, extra);
        ASSERT_EQ(r.outcome, StartupResult::Outcome::Ready) << r.reason.toStdString();
        EXPECT_EQ(toStd(r.companies), toStd(list));
        EXPECT_EQ(s.configuredCompanyCode, c.configured);
        EXPECT_EQ(r.selectedCompany, c.selected);
        EXPECT_EQ(s.companyCode, c.code);
        EXPECT_EQ(s.integrationCompanyCode, c.integration);
        EXPECT_EQ(s.companyName, c.name);
    }
}

// Determina_Empresa is trimmed and yields 'L' only for an uppercase single L; "l" and "LL" give
// 'A'. META=2 gives target 2, and any other value gives 1. A non-numeric or empty port gives 0,
// and Skin is on only for "1". PROGRAMACAO loses its trailing separator, either '/' or '\', and a
// blank value falls back to the program folder without its trailing slash.
TEST_F(StartupTest, ModesAndFolders)
{
    const struct {
        const char* name;
        QString extra;
        QChar mode;
        int target;
        QString folder;
        int port;
        bool skin;
    } cases[] = {
        {"nothing set", QString(), u'A', 1, u"/opt/zarcovia"_s, 0, false},
        {"set", u"Determina_Empresa= L \nPorta=3050\n[Estatistica]\nMETA=2\nPROGRAMACAO=/dados/prog/\n"
                "[Mascaras]\nSkin=1\n"_s,
         u'L', 2, u"/dados/prog"_s, 3050, true},
        {"other values", u"Determina_Empresa=l\nPorta=abc\n[Estatistica]\nMETA=3\nPROGRAMACAO=C:\\PROG\\\n"
                         "[Mascaras]\nSkin=S\n"_s,
         u'A', 1, u"C:\\PROG"_s, 0, false},
        {"blank folder, empty port", u"Determina_Empresa=LL\nPorta=\n[Estatistica]\nMETA=\nPROGRAMACAO=   \n"_s,
         u'A', 1, u"/opt/zarcovia"_s, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        const StartupResult r = start(s, c.extra);
        ASSERT_EQ(r.outcome, StartupResult::Outcome::Ready) << r.reason.toStdString();
        EXPECT_EQ(s.companyMode, c.mode);
        EXPECT_EQ(s.targetMode, c.target);
        EXPECT_EQ(s.scheduleFolder, c.folder);
        // The port must agree between the connection settings and the panel line.
        EXPECT_EQ(r.connection->settings().port, c.port);
        EXPECT_TRUE(r.parameterPanel.contains(u"Porta              = %1"_s.arg(c.port)));
        EXPECT_EQ(s.skin, c.skin);
    }
}

// ------------------------------------------------------------------ session

TEST_F(StartupTest, SwitchingTablesTwiceRestoresTablesAndTitle)
{
    // What the parameter panel's button does.
    auto press = [](Session& s) { s.usesGpsTrips() ? s.switchToPlainTables() : s.switchToGpsTables(); };
    // Runs from both starting points, so each direction of the switch is checked as the first
    // press.
    for (int tabUso : {0, 1}) {
        SCOPED_TRACE(tabUso);
        setTableChoice(tabUso);
        Session s;
        const StartupResult r = start(s);
        ASSERT_EQ(r.outcome, StartupResult::Outcome::Ready) << r.reason.toStdString();
        const QString trips = s.tripTable(), revenue = s.revenueTable();

        // One press changes both tables and the title together; a second press must restore
        // exactly what start-up chose.
        press(s);
        EXPECT_NE(s.tripTable(), trips);
        EXPECT_NE(s.revenueTable(), revenue);
        EXPECT_NE(s.windowTitle(), r.title);
        EXPECT_EQ(s.usesGpsTrips(), s.revenueTable() == u"PRORECEI_GPS");   // they move together

        press(s);
        EXPECT_EQ(s.tripTable(), trips);
        EXPECT_EQ(s.revenueTable(), revenue);
        EXPECT_EQ(s.windowTitle(), r.title);
    }
}

// selectCompany takes the code from the start of the entry and reads the rest of the company row
// from the database.
TEST_F(StartupTest, CompanySelectionReadsTheCompanyRow)
{
    Session s;
    StartupResult r = start(s, u"[Empresa]\nId=1\n"_s);
    ASSERT_EQ(r.outcome, StartupResult::Outcome::Ready) << r.reason.toStdString();
    ASSERT_EQ(r.companies.value(3), u"12  EMPRESA DOZE"_s);

    s.selectCompany(*r.connection, r.companies[3]);
    EXPECT_EQ(s.companyCode, u"012"_s);
    EXPECT_EQ(s.companyName, u"EMPRESA DOZE"_s);
    EXPECT_EQ(s.integrationCompanyCode, u"E12"_s);   // from the table, not the entry

    // The name is characters 5 to 54 of the entry.
    s.selectCompany(*r.connection, u"2   "_s + QString(60, u'X'));
    // The entry's code "2" is zero-filled to "002", as the configured Id is at start-up.
    EXPECT_EQ(s.companyCode, u"002"_s);
    EXPECT_EQ(s.companyName, QString(50, u'X'));
    EXPECT_EQ(s.integrationCompanyCode, u"E02"_s);
}

// databaseDateText formats with databaseDateFormat and then applies the month-name conversion. The
// Portuguese "dez", "fev" and "out" therefore reach the database as "DEC", "FEB" and "OCT", and
// numeric formats pass through unchanged.
TEST(SessionDates, DatabaseDateTextGoesThroughTheMonthNameConversion)
{
    const struct {
        QString format;
        QDate date;
        QString expected;
    } cases[] = {
        {u"dd-mmm-yyyy"_s, QDate(2011, 12, 5), u"05-DEC-2011"_s},
        {u"dd-mmm-yyyy"_s, QDate(2011, 2, 5), u"05-FEB-2011"_s},
        {u"dd-mmm-yyyy"_s, QDate(2011, 10, 15), u"15-OCT-2011"_s},
        {u"dd-mmm-yy"_s, QDate(2011, 12, 5), u"05-DEC-11"_s},
        {u"dd/mm/yyyy"_s, QDate(2011, 12, 5), u"05/12/2011"_s},
        {u"yyyy-mm-dd"_s, QDate(2011, 12, 5), u"2011-12-05"_s},
    };
    for (const auto& c : cases) {
        Session s;
        s.databaseDateFormat = c.format;
        EXPECT_EQ(s.databaseDateText(c.date), c.expected) << c.format.toStdString();
    }
}

} // namespace
