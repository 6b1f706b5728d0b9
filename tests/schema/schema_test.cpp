// The schema script: how it is walked, how its types reach each server, that
// it says what the table descriptions say, and what it leaves in a new
// database on every dialect.
#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "schema/catalog.h"
#include "schema/init_db.h"
#include "schema/schema_script.h"
#include "schema/type_translation.h"
#include "schema/verification.h"
#include "support/test_databases.h"

#include <QRegularExpression>

#include <algorithm>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;
using namespace schema;
using testing_support::DatabaseTest;


namespace {

std::vector<std::string> toStd(const QStringList& l)
{
    std::vector<std::string> out;
    for (const QString& s : l)
        out.push_back(s.toStdString());
    return out;
}

// "A, B, C" -> {"A", "B", "C"}; types such as NUMBER(12,2) carry no blank
// after their comma, so they stay whole.
std::vector<std::string> items(const QString& text)
{
    // An empty text gives an empty list, because QString::split on an empty string returns one
    // empty element, which would never match a table that has no indexes.
    return text.isEmpty() ? std::vector<std::string>{} : toStd(text.split(u", "_s));
}

// ---------------------------------------------------------------- walker

TEST(ScriptWalker, CommentsSemicolonsAndTheUnfinishedTail)
{
    // The script exercises the walker's rules. A line whose first non-blank characters are "//" is
    // dropped, even inside a statement. Text after a semicolon on the same line never becomes a
    // statement. A lone ";" yields nothing. The final statement is kept without its semicolon.
    const QString script = uR"(// heading
CREATE TABLE T_A (
    A_COD CHAR(3) NOT NULL,
// a comment in the middle of the statement
    A_DES VARCHAR(20)
); everything after the semicolon is lost

   create index T_A_01 ON T_A (A_COD);
INSERT INTO T_A (A_COD) VALUES ('001');
UPDATE T_A SET A_DES = 'http://x' WHERE A_COD = '001'; UPDATE T_B SET B = 1;
    // indented comment
CREATE
TABLE T_B (B CHAR(1));
;
Alter Table T_A ADD A_DAT DATE)"_s;

    // Each expected statement has its lines stripped of leading blanks and joined by "\n". The
    // first line is kept separately because classification reads only that line.
    const struct {
        QString text;
        QString firstLine;
        StatementKind kind;
    } expected[] = {
        {u"CREATE TABLE T_A (\nA_COD CHAR(3) NOT NULL,\nA_DES VARCHAR(20)\n)"_s, u"CREATE TABLE T_A ("_s,
         StatementKind::CreateTable},
        {u"create index T_A_01 ON T_A (A_COD)"_s, u"create index T_A_01 ON T_A (A_COD)"_s, StatementKind::CreateIndex},
        {u"INSERT INTO T_A (A_COD) VALUES ('001')"_s, u"INSERT INTO T_A (A_COD) VALUES ('001')"_s,
         StatementKind::Other},
        // "//" inside a line is text; the second statement of the line is lost.
        {u"UPDATE T_A SET A_DES = 'http://x' WHERE A_COD = '001'"_s,
         u"UPDATE T_A SET A_DES = 'http://x' WHERE A_COD = '001'"_s, StatementKind::Update},
        // The first line alone decides.
        {u"CREATE\nTABLE T_B (B CHAR(1))"_s, u"CREATE"_s, StatementKind::Other},
        // No ";" at the end: still a statement.
        {u"Alter Table T_A ADD A_DAT DATE"_s, u"Alter Table T_A ADD A_DAT DATE"_s, StatementKind::AlterTable},
    };

    // ASSERT rather than EXPECT on the size, so the loop below never reads past the end of
    // expected when the walker returns more statements than listed.
    const QList<ScriptStatement> got = walkScript(script);
    ASSERT_EQ(got.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < got.size(); ++i) {
        // The trace adds the index to every failure message, so a mismatch points to the statement
        // that differs.
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].text, expected[i].text);
        EXPECT_EQ(got[i].firstLine, expected[i].firstLine);
        EXPECT_EQ(got[i].kind, expected[i].kind);
    }
}

TEST(ScriptWalker, ClassifiesByTheStartWithoutRegardToCase)
{
    // Matching is on the start of the line and ignores case. CREATE UNIQUE INDEX falls to Other
    // because the prefix must be exactly "CREATE INDEX". A null QString also gives Other rather
    // than failing.
    const std::pair<QString, StatementKind> cases[] = {
        {u"CREATE TABLE PROVIAGE ("_s, StatementKind::CreateTable},
        {u"create table x (a char(1))"_s, StatementKind::CreateTable},
        {u"Create Index X_01 ON X (A)"_s, StatementKind::CreateIndex},
        {u"ALTER TABLE X ADD Y DATE"_s, StatementKind::AlterTable},
        {u"alter table x add y date"_s, StatementKind::AlterTable},
        {u"UPDATE X SET A = 0 WHERE A IS NULL"_s, StatementKind::Update},
        {u"update x set a = 0"_s, StatementKind::Update},
        {u"INSERT INTO PROPARAM VALUES ('001')"_s, StatementKind::Other},
        {u"CREATE UNIQUE INDEX X_01 ON X (A)"_s, StatementKind::Other},
        {u"DROP TABLE X"_s, StatementKind::Other},
        {u"CREATE VIEW V AS SELECT 1"_s, StatementKind::Other},
        {QString(), StatementKind::Other},
    };
    for (const auto& [line, kind] : cases)
        EXPECT_EQ(classify(line), kind) << line.toStdString();
}

// ------------------------------------------------------ type translation

TEST(TypeTranslation, PerProtocol)
{
    // Per dialect, a line names its column and type with one space between them. Firebird turns
    // DATE into TIMESTAMP, NUMBER(p,0) into SMALLINT for p of 2 or 3 and into INTEGER for 4, 8 or
    // 10, and NUMBER with a scale into NUMERIC. A tab after the name, or a second column on the
    // same line, is left as written.
    const struct {
        const char* protocol;
        QString line;
        QString expected;
    } cases[] = {
        {"firebird-2.0", u"P_DAT DATE NOT NULL,"_s, u"P_DAT TIMESTAMP NOT NULL,"_s},
        {"firebird-2.0", u"V_DAT TIMESTAMP NOT NULL,"_s, u"V_DAT TIMESTAMP NOT NULL,"_s},
        {"firebird-2.0", u"PV_SEQ NUMBER(3,0) NOT NULL,"_s, u"PV_SEQ SMALLINT NOT NULL,"_s},
        {"firebird-2.0", u"P_GPS_EMP NUMBER(2,0),"_s, u"P_GPS_EMP SMALLINT,"_s},
        {"firebird-2.0", u"L_OFE NUMBER(4,0),"_s, u"L_OFE INTEGER,"_s},
        {"firebird-2.0", u"L_DU1_TOT NUMBER(10,0),"_s, u"L_DU1_TOT INTEGER,"_s},
        {"firebird-2.0", u"PR_VLR NUMBER(12,2),"_s, u"PR_VLR NUMERIC(12,2),"_s},
        {"firebird-2.0", u"PU_VLR NUMBER(12,5),"_s, u"PU_VLR NUMERIC(12,5),"_s},
        {"firebird-2.0", u"P_NS_DE1 NUMBER(12,1),"_s, u"P_NS_DE1 NUMERIC(12,1),"_s},
        {"firebird-2.0", u"PV_KMRO NUMERIC(12,2),"_s, u"PV_KMRO NUMERIC(12,2),"_s},
        {"firebird-2.0", u"PV_EMP CHAR(3) NOT NULL,"_s, u"PV_EMP CHAR(3) NOT NULL,"_s},
        {"firebird-2.0", u"ET_DESC1 VARCHAR(50),"_s, u"ET_DESC1 VARCHAR(50),"_s},
        {"firebird-2.0", u"P_DAT\tDATE NOT NULL,"_s, u"P_DAT\tDATE NOT NULL,"_s},
        {"firebird-2.0", u"P_SEQ\tNUMBER(3,0),"_s, u"P_SEQ\tNUMBER(3,0),"_s},
        {"firebird-2.0", u"A_DAT DATE, B_DAT DATE"_s, u"A_DAT TIMESTAMP, B_DAT DATE"_s},
        {"firebird-2.0", u"A NUMBER(3,0), B NUMBER(5,0)"_s, u"A SMALLINT, B NUMBER(5,0)"_s},
        {"firebird-2.0", u"ALTER TABLE PROPONTO ADD PP_LOG DATE"_s, u"ALTER TABLE PROPONTO ADD PP_LOG TIMESTAMP"_s},
        {"firebird-2.0", u"ALTER TABLE MANCARRO ADD C_GPS NUMBER(8,0)"_s, u"ALTER TABLE MANCARRO ADD C_GPS INTEGER"_s},
        {"firebird-2.0", u"PRIMARY KEY (PV_EMP, PV_DAT)"_s, u"PRIMARY KEY (PV_EMP, PV_DAT)"_s},

        {"mssql", u"P_DAT DATE NOT NULL,"_s, u"P_DAT DATETIME NOT NULL,"_s},
        {"mssql", u"V_DAT TIMESTAMP NOT NULL,"_s, u"V_DAT DATETIME NOT NULL,"_s},
        {"mssql", u"PU_VLR NUMBER(12,5),"_s, u"PU_VLR NUMERIC(12,5),"_s},
        {"mssql", u"PR_VLR NUMBER(12,2),"_s, u"PR_VLR MONEY,"_s},
        {"mssql", u"PR_VLR NUMBER(15,2),"_s, u"PR_VLR MONEY,"_s},
        {"mssql", u"P_NS_DE1 NUMBER(12,1),"_s, u"P_NS_DE1 NUMERIC(12,1),"_s},
        {"mssql", u"PV_KMRO NUMERIC(12,2),"_s, u"PV_KMRO NUMERIC(12,2),"_s},
        {"mssql", u"PU_SEN CHAR(1),"_s, u"PU_SEN CHAR(1),"_s},
        {"mssql", u"PV_SEQ NUMBER(3,0) NOT NULL,"_s, u"PV_SEQ SMALLINT NOT NULL,"_s},
        {"mssql", u"L_OFE NUMBER(4,0),"_s, u"L_OFE INTEGER,"_s},
        {"mssql", u"P_DAT\tDATE NOT NULL,"_s, u"P_DAT\tDATE NOT NULL,"_s},

        {"postgresql", u"P_DAT DATE NOT NULL,"_s, u"P_DAT DATE NOT NULL,"_s},
        {"postgresql", u"V_DAT TIMESTAMP NOT NULL,"_s, u"V_DAT TIMESTAMP NOT NULL,"_s},
        {"postgresql", u"PV_SEQ NUMBER(3,0) NOT NULL,"_s, u"PV_SEQ SMALLINT NOT NULL,"_s},
        {"postgresql", u"L_OFE NUMBER(4,0),"_s, u"L_OFE INTEGER,"_s},
        {"postgresql", u"PR_VLR NUMBER(12,2),"_s, u"PR_VLR NUMERIC(12,2),"_s},
        {"postgresql", u"PV_EMP CHAR(3) NOT NULL,"_s, u"PV_EMP CHAR(3) NOT NULL,"_s},

        {"sqlite", u"PV_EMP CHAR(3) NOT NULL,"_s, u"PV_EMP CHAR(3) COLLATE RTRIM NOT NULL,"_s},
        {"sqlite", u"PU_SEN CHAR(1),"_s, u"PU_SEN CHAR(1) COLLATE RTRIM,"_s},
        {"sqlite", u"ET_DESC1 VARCHAR(50),"_s, u"ET_DESC1 VARCHAR(50),"_s},
        {"sqlite", u"PV_DAT DATE NOT NULL,"_s, u"PV_DAT DATE NOT NULL,"_s},
        {"sqlite", u"PR_VLR NUMBER(12,2),"_s, u"PR_VLR NUMERIC(12,2),"_s},
        {"sqlite", u"PV_SEQ NUMBER(3,0) NOT NULL,"_s, u"PV_SEQ SMALLINT NOT NULL,"_s},
        {"sqlite", u"ALTER TABLE LINHAS ADD L_EMP CHAR(3)"_s, u"ALTER TABLE LINHAS ADD L_EMP CHAR(3) COLLATE RTRIM"_s},

        {"oracle", u"P_DAT DATE NOT NULL,"_s, u"P_DAT DATE NOT NULL,"_s},
        {"oracle", u"PR_VLR NUMBER(12,2),"_s, u"PR_VLR NUMBER(12,2),"_s},
        {"oracle", u"PV_SEQ NUMBER(3,0) NOT NULL,"_s, u"PV_SEQ NUMBER(3,0) NOT NULL,"_s},
        {"oracle", u"PV_EMP CHAR(3) NOT NULL,"_s, u"PV_EMP CHAR(3) NOT NULL,"_s},
    };
    // The protocol string is mapped to its dialect first. The failure message carries both the
    // protocol and the input line, because the same line is expected to differ across dialects.
    for (const auto& c : cases) {
        const TypeDialect d = typeDialectFor(QString::fromLatin1(c.protocol));
        EXPECT_EQ(translateLine(c.line, d), c.expected) << c.protocol << ": " << c.line.toStdString();
    }
}

TEST(TypeTranslation, EveryLineOfAStatement)
{
    // Every line of the statement is translated on its own, so both DATE columns become TIMESTAMP
    // and the NUMBER(3,0) column becomes SMALLINT. AsWritten must give the statement back
    // unchanged.
    const QString st = u"CREATE TABLE X (\nA DATE NOT NULL,\nB DATE,\nC NUMBER(3,0)\n)"_s;
    EXPECT_EQ(translateStatement(st, TypeDialect::Firebird),
              u"CREATE TABLE X (\nA TIMESTAMP NOT NULL,\nB TIMESTAMP,\nC SMALLINT\n)"_s);
    EXPECT_EQ(translateStatement(st, TypeDialect::AsWritten), st);
}

// ------------------------------------------- the script and the descriptions

const QStringList kCreationOrder = {
    u"TRAPROGR"_s, u"PROPARAM"_s, u"APLICACOES"_s, u"CODIGOS_ESTATISTICA"_s, u"DESENHOS_CARTAO"_s,
    u"EMISSORES"_s, u"EMPRESAS_TRANSPORTE"_s, u"ESTADOS_SERVICO"_s, u"FUNCOES_OPERADOR"_s, u"LINHAS"_s,
    u"MENSAGENS_VALIDADOR"_s, u"PROTXT"_s, u"TIPOS_ONIBUS"_s, u"PROVIAGE"_s, u"PRORECEI"_s, u"PROUTILI"_s,
    u"PROPONTO"_s, u"PROTIMEO"_s, u"PROREJEI"_s, u"PRO_PEGADA_LARGADA"_s, u"PRORESSARCIMENTO"_s,
    u"PRO_TEMP_TORV"_s, u"LINHAS_FAIXAS"_s, u"PRO_TEMP_METAS"_s, u"PROCHECAGEM"_s, u"PRO_TEMP_SEMANA"_s,
    u"M2M_LINHA_PONTOS"_s, u"GPSVIAGE"_s, u"PROALTERA"_s, u"PROVIAGE_GPS"_s, u"PROPASSA"_s, u"PROPARAM2"_s,
    u"PROTEMP_INVEST"_s, u"PROLISTALOG"_s, u"PRONAOGPS"_s, u"PRORECEI_GPS"_s, u"PROANALISEOPERACIONAL"_s,
    u"GPS_PROG_BCA"_s, u"PROVT"_s, u"PROVT_ARRECADACAO"_s, u"PROVT_RESSARCIMENTO"_s, u"PROVT_TEMP"_s,
    u"PROUTILI_QTD"_s,
};

// Column addition and default-filling update, in script order.
const QStringList kUpgradeSteps = {
    u"MANCARRO ADD C_GPS NUMBER(8,0)"_s, u"MANCARRO SET C_GPS = 0"_s,
    u"MANCARCE ADD A_LOT NUMBER(3,0)"_s, u"MANCARCE SET A_LOT = 0"_s,
    u"MANCARCE ADD A_ARE NUMBER(9,1)"_s, u"MANCARCE SET A_ARE = 0"_s,
    u"PROPONTO ADD PP_LOG DATE"_s,
    u"PROTIMEO ADD T_LOG DATE"_s,
    u"PROREJEI ADD R_LOG DATE"_s,
    u"PRO_PEGADA_LARGADA ADD PL_LOG DATE"_s,
    u"PROCHECAGEM ADD C_LOG DATE"_s,
    u"PROPARAM ADD P_UDP CHAR(20)"_s, u"PROPARAM SET P_UDP = 'SSSSSSSSSNNNNNNNNNNN'"_s,
    u"PROPARAM ADD P_NS_DE1 NUMBER(12,1)"_s, u"PROPARAM ADD P_NS_DE2 NUMBER(12,1)"_s,
    u"PROPARAM ADD P_NS_DE3 NUMBER(12,1)"_s, u"PROPARAM ADD P_NS_DE4 NUMBER(12,1)"_s,
    u"PROPARAM ADD P_NS_DE5 NUMBER(12,1)"_s, u"PROPARAM ADD P_NS_DE6 NUMBER(12,1)"_s,
    u"PROPARAM ADD P_NS_DE7 NUMBER(12,1)"_s,
    u"PROPARAM ADD P_NS_ATE1 NUMBER(12,1)"_s, u"PROPARAM ADD P_NS_ATE2 NUMBER(12,1)"_s,
    u"PROPARAM ADD P_NS_ATE3 NUMBER(12,1)"_s, u"PROPARAM ADD P_NS_ATE4 NUMBER(12,1)"_s,
    u"PROPARAM ADD P_NS_ATE5 NUMBER(12,1)"_s, u"PROPARAM ADD P_NS_ATE6 NUMBER(12,1)"_s,
    u"PROPARAM ADD P_NS_ATE7 NUMBER(12,1)"_s,
    u"LINHAS ADD L_IND_REN NUMBER(12,2)"_s, u"LINHAS SET L_IND_REN = 0"_s,
    u"LINHAS ADD L_IND_GRA NUMBER(5,0)"_s, u"LINHAS SET L_IND_GRA = 0"_s,
    u"PROPARAM ADD P_CAMPO NUMBER(2,0)"_s, u"PROPARAM SET P_CAMPO = 0"_s,
    u"PRO_TEMP_TORV ADD B_VT NUMBER(5,0)"_s,
    u"PRO_TEMP_TORV ADD E_VT NUMBER(5,0)"_s,
    u"LINHAS ADD L_EMP CHAR(3)"_s, u"LINHAS SET L_EMP = '001'"_s,
    u"MANCARRO ADD C_BIL2 NUMBER(8,0)"_s, u"MANCARRO SET C_BIL2 = 0"_s,
    u"PROPARAM ADD P_LEITURA CHAR(1)"_s, u"PROPARAM SET P_LEITURA = 'C'"_s,
    u"PROPARAM ADD P_MANTER NUMBER(2,0)"_s, u"PROPARAM SET P_MANTER = 0"_s,
    u"MANCARRO ADD C_COR VARCHAR(20)"_s, u"MANCARRO SET C_COR = ''"_s,
    u"MANCARRO ADD C_BIL2 NUMBER(8,0)"_s, u"MANCARRO SET C_BIL2 = 0"_s,
};

// Counts the upgrade steps whose text contains the given word. " ADD " counts column additions and
// " SET " counts fill updates. MANCARRO C_BIL2 appears twice in the list, so it is counted twice,
// as the script runs it twice.
qsizetype upgradeCount(const char16_t* verb)
{
    qsizetype n = 0;
    for (const QString& s : kUpgradeSteps)
        n += s.contains(QStringView(verb)) ? 1 : 0;
    return n;
}

// "NN" stands for NOT NULL and the trailing PK(...) item is the primary key, matching the form
// columnItem produces. %1 is the type of PV_KMRO: PROVIAGE uses NUMERIC(12,2), while the two GPS
// copies keep NUMBER(12,2).
const QString kTrips =
    u"PV_EMP CHAR(3) NN, PV_CAR CHAR(10) NN, PV_DAT DATE NN, PV_HOR CHAR(8) NN, PV_SEQ NUMBER(3,0) NN, "
    "PV_LIN CHAR(5) NN, PV_MOT CHAR(10) NN, PV_COB CHAR(10), PV_DAT1 DATE NN, PV_HOR1 CHAR(8) NN, "
    "PV_DAT2 DATE NN, PV_HOR2 CHAR(8) NN, PV_CHOR CHAR(8), PV_PASS NUMBER(5,0), PV_SENT CHAR(1) NN, "
    "PV_SUBL CHAR(5), PV_KMRO %1, PV_GRAT NUMBER(5,0), PV_TAR NUMBER(12,2), PV_LOG DATE, "
    "PK(PV_EMP,PV_CAR,PV_DAT,PV_HOR,PV_SEQ)"_s;
// %1 is the table name, which prefixes every one of the six index names; for example, PROVIAGE
// gives PROVIAGE_01 to PROVIAGE_06.
const QString kTripIndexes =
    u"%1_01(PV_EMP,PV_CAR,PV_DAT,PV_HOR), %1_02(PV_EMP,PV_DAT,PV_LIN), %1_03(PV_EMP,PV_LIN,PV_DAT), "
    "%1_04(PV_EMP,PV_DAT,PV_CAR), %1_05(PV_EMP,PV_LOG,PV_LIN), %1_06(PV_EMP,PV_LIN,PV_DAT,PV_DAT1,PV_HOR1)"_s;
// %1 is the precision of PR_VLR: 12 for PRORECEI and 15 for PRORECEI_GPS. Under mssql both become
// MONEY.
const QString kRevenue =
    u"PR_EMP CHAR(3) NN, PR_CAR CHAR(10) NN, PR_DAT DATE NN, PR_HOR CHAR(8) NN, PR_APL NUMBER(5,0) NN, "
    "PR_QTD NUMBER(5,0), PR_VLR NUMBER(%1,2), PR_LOG DATE, PK(PR_EMP,PR_CAR,PR_DAT,PR_HOR,PR_APL)"_s;
const QString kRevenueIndexes = u"%1_01(PR_EMP,PR_DAT,PR_CAR), %1_02(PR_EMP,PR_LOG,PR_HOR,PR_APL)"_s;

// Builds the shape shared by the small code tables. The first arg() fills both %1 and %2, so
// codeTable("MV_COD", "MV_DESC", 50) gives "MV_COD NUMBER(5,0) NN, MV_DESC VARCHAR(50),
// PK(MV_COD)".
QString codeTable(const QString& code, const QString& desc, int width)
{
    return u"%1 NUMBER(5,0) NN, %2 VARCHAR(%3), PK(%1)"_s.arg(code, desc).arg(width);
}

// One table as a new database should hold it after creation and upgrades, written as
// comma-and-blank separated items that items() splits.
struct TableExpectation {
    QString table;
    QString columns;   // "NAME TYPE [NN]" in physical order, then "PK(...)" when there is one
    QString indexes;   // "NAME(COLUMNS)" in script order
};

// Built once on first use. The column lists already include the additions the upgrade steps bring,
// such as P_UDP to P_MANTER in PROPARAM. PROREJEI and PROANALISEOPERACIONAL end without a PK item
// because their creation declares no key. An empty QString means the script creates no index on
// that table.
const std::vector<TableExpectation>& describedTables()
{
    static const std::vector<TableExpectation> tables = {
        {u"PROVIAGE"_s, kTrips.arg(u"NUMERIC(12,2)"_s), kTripIndexes.arg(u"PROVIAGE"_s)},
        {u"PROVIAGE_GPS"_s, kTrips.arg(u"NUMBER(12,2)"_s), kTripIndexes.arg(u"PROVIAGE_GPS"_s)},
        {u"GPSVIAGE"_s, kTrips.arg(u"NUMBER(12,2)"_s), kTripIndexes.arg(u"GPSVIAGE"_s)},
        {u"PRORECEI"_s, kRevenue.arg(12), kRevenueIndexes.arg(u"PRORECEI"_s)},
        {u"PRORECEI_GPS"_s, kRevenue.arg(15), kRevenueIndexes.arg(u"PRORECEI_GPS"_s)},
        {u"PROUTILI"_s,
         u"PU_EMP CHAR(3) NN, PU_DAT DATE NN, PU_HOR CHAR(8) NN, PU_CAR CHAR(16) NN, PU_VEI CHAR(10) NN, "
         "PU_MOT CHAR(10), PU_COB CHAR(10), PU_APL NUMBER(5,0), PU_LIN CHAR(5), PU_SEN CHAR(1), "
         "PU_TSN NUMBER(5,0), PU_VLR NUMBER(12,5), PU_LOG DATE, PK(PU_EMP,PU_DAT,PU_HOR,PU_CAR)"_s,
         u"PROUTILI_01(PU_EMP,PU_DAT,PU_APL), PROUTILI_02(PU_EMP,PU_CAR,PU_DAT,PU_HOR), "
         "PROUTILI_03(PU_EMP,PU_DAT,PU_CAR,PU_APL), PROUTILI_04(PU_EMP,PU_VEI,PU_DAT,PU_HOR), "
         "PROUTILI_06(PU_EMP,PU_MOT,PU_CAR,PU_APL), PROUTILI_07(PU_EMP,PU_COB,PU_CAR,PU_APL), "
         "PROUTILI_08(PU_EMP,PU_DAT,PU_VEI), PROUTILI_09(PU_EMP,PU_LOG,PU_VEI)"_s},
        {u"PROPONTO"_s,
         u"PP_EMP CHAR(3) NN, PP_COD CHAR(10) NN, PP_DAT1 DATE NN, PP_HOR1 CHAR(8) NN, PP_DAT2 DATE, "
         "PP_HOR2 CHAR(8), PP_CHOR CHAR(8), PP_LINH CHAR(5), PP_TIPO CHAR(1), PP_CAR CHAR(10), PP_FUN CHAR(1), "
         "PP_LOG DATE, PK(PP_EMP,PP_COD,PP_DAT1,PP_HOR1)"_s,
         u"PROPONTO_01(PP_EMP,PP_DAT1,PP_HOR1,PP_COD), PROPONTO_02(PP_EMP,PP_FUN,PP_COD,PP_DAT1,PP_HOR1), "
         "PROPONTO_03(PP_EMP,PP_DAT1,PP_COD), PROPONTO_04(PP_EMP,PP_LOG)"_s},
        {u"PROCHECAGEM"_s,
         u"C_EMP CHAR(3) NN, C_DAT DATE NN, C_HOR CHAR(8) NN, C_OPE CHAR(10) NN, C_CARTAO CHAR(16), "
         "C_CAR CHAR(10), C_MOT CHAR(10), C_COB CHAR(10), C_LOG DATE, PK(C_EMP,C_DAT,C_HOR,C_OPE)"_s,
         u"PROCHECAGEM_01(C_EMP,C_OPE,C_DAT,C_HOR), PROCHECAGEM_02(C_EMP,C_LOG)"_s},
        {u"PROTIMEO"_s,
         u"T_EMP CHAR(3) NN, T_CAR CHAR(10) NN, T_DAT DATE NN, T_HOR CHAR(8) NN, T_APL NUMBER(5,0), "
         "T_LIN CHAR(5), T_MOT CHAR(10), T_COB CHAR(10), T_CARTAO CHAR(16), T_SWI CHAR(2), T_LOG DATE, "
         "PK(T_EMP,T_CAR,T_DAT,T_HOR)"_s,
         u"PROTIMEO_01(T_EMP,T_LOG)"_s},
        {u"PROREJEI"_s,
         u"R_EMP CHAR(3) NN, R_CAR CHAR(10) NN, R_DAT DATE NN, R_HOR CHAR(8) NN, R_APL NUMBER(5,0), "
         "R_LIN CHAR(5), R_MOT CHAR(10), R_COB CHAR(10), R_CARTAO CHAR(16), R_ERRO NUMBER(5,0), R_LOG DATE"_s,
         u"PROREJEI_01(R_EMP,R_CAR,R_DAT,R_HOR), PROREJEI_02(R_EMP,R_LOG)"_s},
        {u"PRO_PEGADA_LARGADA"_s,
         u"PL_EMP CHAR(3) NN, PL_DAT DATE NN, PL_HOR CHAR(8) NN, PL_COD CHAR(10) NN, PL_FUN CHAR(3), "
         "PL_OPE CHAR(1), PL_CAR CHAR(10), PL_LOG DATE, PK(PL_EMP,PL_DAT,PL_HOR,PL_COD)"_s,
         u"PRO_PEGADA_LARGADA_01(PL_EMP,PL_LOG)"_s},
        {u"PROTXT"_s,
         u"TX_EMP CHAR(3) NN, TX_ARQ CHAR(60) NN, TX_IMP1 CHAR(1), TX_IMP2 CHAR(2), TX_IMP3 CHAR(3), "
         "TX_IMP4 CHAR(4), TX_IMP5 CHAR(5), TX_IMP6 CHAR(6), TX_IMP7 CHAR(7), TX_IMP8 CHAR(8), TX_IMP9 CHAR(9), "
         "PK(TX_EMP,TX_ARQ)"_s,
         QString()},
        {u"PROUTILI_QTD"_s,
         u"Q_EMP CHAR(3) NN, Q_CAR CHAR(16) NN, Q_MES1 NUMERIC(5,0), Q_MES2 NUMERIC(5,0), Q_MES3 NUMERIC(5,0), "
         "Q_MES4 NUMERIC(5,0), Q_MES5 NUMERIC(5,0), Q_MES6 NUMERIC(5,0), Q_MES7 NUMERIC(5,0), "
         "Q_MES8 NUMERIC(5,0), Q_MES9 NUMERIC(5,0), Q_MES10 NUMERIC(5,0), Q_MES11 NUMERIC(5,0), "
         "Q_MES12 NUMERIC(5,0), PK(Q_EMP,Q_CAR)"_s,
         QString()},
        {u"PROPASSA"_s,
         u"PA_EMP CHAR(3) NN, PA_DAT CHAR(17) NN, PA_CAR CHAR(16) NN, PA_VEI CHAR(10) NN, PA_MOT CHAR(10), "
         "PA_COB CHAR(10), PA_APL NUMBER(5,0), PA_LIN CHAR(5), PA_SEN CHAR(1), PA_TSN NUMBER(8,0), "
         "PK(PA_EMP,PA_CAR,PA_DAT)"_s,
         QString()},
        {u"PRONAOGPS"_s,
         u"NG_EMP CHAR(3) NN, NG_DAT DATE NN, NG_IDV NUMBER(5,0) NN, NG_SEQ NUMBER(5,0) NN, NG_DA1 DATE, "
         "NG_HO1 CHAR(8), NG_PO1 NUMBER(5,0), NG_CAR CHAR(10), NG_INT VARCHAR(60), NG_DA2 DATE, NG_HO2 CHAR(8), "
         "NG_PO2 NUMBER(5,0), PK(NG_EMP,NG_DAT,NG_IDV,NG_SEQ)"_s,
         QString()},
        {u"PROANALISEOPERACIONAL"_s,
         u"LE_EMP CHAR(3) NN, LE_LIN CHAR(5) NN, LE_SEN CHAR(1) NN, LE_DAT DATE NN, LE_HOR CHAR(8) NN, "
         "LE_CLI CHAR(1), LE_PASS NUMBER(5,0), LE_GRAT NUMBER(5,0), LE_TEMP NUMBER(5,0), LE_INTE NUMBER(5,0)"_s,
         u"PROANALISEOP_01(LE_EMP,LE_LIN,LE_SEN,LE_DAT,LE_HOR)"_s},
        {u"LINHAS"_s,
         u"L_CODM NUMBER(5,0) NN, L_CODD NUMBER(5,0) NN, L_DESC1 VARCHAR(40), L_DESC2 VARCHAR(10), "
         "L_TIPO CHAR(1), L_DU1_TOT NUMBER(10,0), L_DU2_TOT NUMBER(10,0), L_SA1_TOT NUMBER(10,0), "
         "L_SA2_TOT NUMBER(10,0), L_DO1_TOT NUMBER(10,0), L_DO2_TOT NUMBER(10,0), L_GRUPO CHAR(1), "
         "L_KMI NUMBER(9,2), L_KMV NUMBER(9,2), L_OFE NUMBER(4,0), L_WPLEX CHAR(10), LP_DUT VARCHAR(200), "
         "LP_SAB VARCHAR(200), LP_DOM VARCHAR(200), LP_FER VARCHAR(200), L_TIPO1 CHAR(1), L_TIPO2 CHAR(1), "
         "L_TIPO3 CHAR(1), L_TIPO4 CHAR(1), L_TIPO5 CHAR(1), L_VIA_MIN CHAR(5), L_TARIFA NUMBER(12,2), "
         "L_IND_REN NUMBER(12,2), L_IND_GRA NUMBER(5,0), L_EMP CHAR(3), PK(L_CODM)"_s,
         QString()},
        {u"LINHAS_FAIXAS"_s,
         u"LF_CODM NUMBER(5,0) NN, LF_SEQ NUMBER(5,0) NN, LF_FAIXA CHAR(5) NN, LF_Q_DU1 NUMBER(8,0), "
         "LF_Q_DU2 NUMBER(8,0), LF_Q_SA1 NUMBER(8,0), LF_Q_SA2 NUMBER(8,0), LF_Q_DO1 NUMBER(8,0), "
         "LF_Q_DO2 NUMBER(8,0), LF_P_DU1 NUMBER(12,2), LF_P_DU2 NUMBER(12,2), LF_P_SA1 NUMBER(12,2), "
         "LF_P_SA2 NUMBER(12,2), LF_P_DO1 NUMBER(12,2), LF_P_DO2 NUMBER(12,2), PK(LF_CODM,LF_SEQ,LF_FAIXA)"_s,
         QString()},
        {u"M2M_LINHA_PONTOS"_s,
         u"LP_LIN NUMBER(5,0) NN, LP_SEN CHAR(1) NN, LP_SEQ NUMBER(2,0) NN, LP_PON NUMBER(5,0) NN, "
         "PK(LP_LIN,LP_SEN,LP_SEQ,LP_PON)"_s,
         QString()},
        {u"APLICACOES"_s, u"A_COD NUMBER(5,0) NN, A_DESC VARCHAR(20), A_GRAT CHAR(1), A_VT CHAR(1), PK(A_COD)"_s,
         QString()},
        {u"EMPRESAS_TRANSPORTE"_s,
         u"ET_COD NUMBER(5,0) NN, ET_PERM NUMBER(5,0) NN, ET_DESC1 VARCHAR(50), ET_DESC2 VARCHAR(15), "
         "ET_CHAVE VARCHAR(20), ET_INT CHAR(3), PK(ET_COD)"_s,
         QString()},
        {u"MENSAGENS_VALIDADOR"_s, codeTable(u"MV_COD"_s, u"MV_DESC"_s, 50), QString()},
        {u"ESTADOS_SERVICO"_s, codeTable(u"ES_COD"_s, u"ES_DESC"_s, 10), QString()},
        {u"TIPOS_ONIBUS"_s, codeTable(u"TO_COD"_s, u"TO_DESC"_s, 15), QString()},
        {u"CODIGOS_ESTATISTICA"_s, codeTable(u"CO_COD"_s, u"CO_DESC"_s, 15), QString()},
        {u"DESENHOS_CARTAO"_s, codeTable(u"DC_COD"_s, u"DC_DESC"_s, 20), QString()},
        {u"EMISSORES"_s, codeTable(u"E_COD"_s, u"E_DESC"_s, 20), QString()},
        {u"FUNCOES_OPERADOR"_s, codeTable(u"FO_COD"_s, u"FO_DESC"_s, 15), QString()},
        {u"PROPARAM"_s,
         u"P_EMP CHAR(3) NN, P_TORVELO CHAR(1), P_ALT_GUIA CHAR(1), P_GPS_EMP NUMBER(2,0), "
         "P_GPS_PRO NUMBER(2,0), P_GPS_SER CHAR(20), P_GPS_POR NUMBER(4,0), P_GPS_BAN CHAR(50), "
         "P_GPS_USU CHAR(20), P_GPS_SEN CHAR(20), P_GPS_FOR NUMBER(2,0), P_TAB_USO NUMBER(3,0), "
         "P_FRA_VT CHAR(1), P_VIA_MIN CHAR(5), P_FUSO CHAR(1), P_FREQ CHAR(10), P_UDP CHAR(20), "
         "P_NS_DE1 NUMBER(12,1), P_NS_DE2 NUMBER(12,1), P_NS_DE3 NUMBER(12,1), P_NS_DE4 NUMBER(12,1), "
         "P_NS_DE5 NUMBER(12,1), P_NS_DE6 NUMBER(12,1), P_NS_DE7 NUMBER(12,1), P_NS_ATE1 NUMBER(12,1), "
         "P_NS_ATE2 NUMBER(12,1), P_NS_ATE3 NUMBER(12,1), P_NS_ATE4 NUMBER(12,1), P_NS_ATE5 NUMBER(12,1), "
         "P_NS_ATE6 NUMBER(12,1), P_NS_ATE7 NUMBER(12,1), P_CAMPO NUMBER(2,0), P_LEITURA CHAR(1), "
         "P_MANTER NUMBER(2,0), PK(P_EMP)"_s,
         QString()},
        {u"PROPARAM2"_s,
         u"P_EMP CHAR(3) NN, P_SEQ NUMBER(3,0) NN, P_SIM CHAR(1), P_DES VARCHAR(50), P_UTI CHAR(1), "
         "P_QTD NUMBER(5,0), PK(P_EMP,P_SEQ)"_s,
         QString()},
    };
    return tables;
}

// Every run of whitespace, including newlines and tabs, becomes one blank, and the ends are
// trimmed. The parameter is taken by value, so replace() changes only the copy.
QString collapsed(QString s)
{
    static const QRegularExpression blanks(u"\\s+"_s);
    return s.replace(blanks, u" "_s).trimmed();
}

// One column line of the script as "NAME TYPE [NN]"; a key line as "PK(A,B)".
QString columnItem(QString line)
{
    // Collapsing first turns tabs into blanks, so the comparison with the descriptions does not
    // depend on how the script was indented.
    line = collapsed(line);
    if (line.endsWith(u','))
        line.chop(1);
    // "PRIMARY KEY (PV_EMP, PV_DAT)" becomes "PK(PV_EMP,PV_DAT)". Blanks inside the key list are
    // removed so the result matches the descriptions.
    static const QRegularExpression pk(u"^PRIMARY KEY\\s*\\((.*)\\)$"_s, QRegularExpression::CaseInsensitiveOption);
    if (const auto m = pk.match(line); m.hasMatch())
        return u"PK("_s + m.captured(1).remove(u' ') + u")"_s;
    // Only a NOT NULL at the very end of the line is shortened to NN.
    line.replace(QRegularExpression(u" NOT NULL$"_s, QRegularExpression::CaseInsensitiveOption), u" NN"_s);
    return line;
}

// A reading of the script as a fresh database would end up with it. Tables are listed in creation
// order, and each table maps to its column items and its index items. The walked statements are
// kept for the ordering test.
struct ScriptModel {
    QStringList tableOrder;
    std::map<QString, QStringList> columns;   // table -> items, additions for a missing column appended
    std::map<QString, QStringList> indexes;   // table -> "NAME(COLS)"
    QList<ScriptStatement> statements;
};

// A CREATE TABLE is recognized on its first line, and its later lines become columns. An index or
// an ALTER is recognized on the whole statement flattened to one line, so a column list spread
// over several lines still matches. UPDATE and INSERT statements do not change the model.
ScriptModel readScript(const QString& script)
{
    ScriptModel m;
    m.statements = walkScript(script);
    static const QRegularExpression createTable(u"^CREATE TABLE (\\w+)"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression createIndex(u"^CREATE INDEX (\\w+) ON (\\w+) ?\\((.*)\\)$"_s,
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression addColumn(u"^ALTER TABLE (\\w+) ADD (\\w+) (.*)$"_s,
                                              QRegularExpression::CaseInsensitiveOption);
    for (const ScriptStatement& st : m.statements) {
        const QString flat = collapsed(QString(st.text).replace(u'\n', u' '));
        if (const auto t = createTable.match(st.firstLine); t.hasMatch()) {
            const QString table = t.captured(1).toUpper();
            m.tableOrder << table;
            QStringList lines = st.text.split(u'\n');
            QStringList& cols = m.columns[table];
            for (qsizetype i = 1; i < lines.size(); ++i)
                if (lines[i].trimmed() != u")")
                    cols << columnItem(lines[i]);
        } else if (const auto x = createIndex.match(flat); x.hasMatch()) {
            // "CREATE INDEX T_01 ON T (A, B)" is recorded under T as "T_01(A,B)", in the order the
            // script creates the indexes.
            m.indexes[x.captured(2).toUpper()] << x.captured(1).toUpper() + u"("_s + x.captured(3).remove(u' ') + u")"_s;
        } else if (const auto a = addColumn.match(flat); a.hasMatch()) {
            // A new database ends up with the addition only when the
            // creation lacked the column.
            const QString table = a.captured(1).toUpper();
            // An addition to a table this script never creates, such as MANCARRO, leaves the model
            // untouched. The check comes before operator[] so no empty entry is made for that
            // table.
            if (!m.columns.count(table))
                continue;
            QStringList& cols = m.columns[table];
            const QString name = a.captured(2).toUpper();
            // A column counts as present when the first word of an item equals the added name. A
            // PK item never matches, since its first word starts with "PK(".
            const bool present = std::any_of(cols.begin(), cols.end(),
                                             [&](const QString& c) { return c.section(u' ', 0, 0) == name; });
            if (!present) {
                // The new column goes before a trailing key item, so the key stays last. For
                // example, P_UDP lands just before PK(P_EMP). Without a key, as in PROREJEI, the
                // column is appended.
                const qsizetype pk = cols.isEmpty() || !cols.last().startsWith(u"PK(") ? cols.size() : cols.size() - 1;
                cols.insert(pk, columnItem(a.captured(2) + u' ' + a.captured(3)));
            }
        }
    }
    return m;
}

TEST(SchemaScript, CreatesTheTablesInTheDescribedOrder)
{
    // Compares only the order of CREATE TABLE statements; the content of each table is checked by
    // the next test.
    const ScriptModel m = readScript(verificationScript());
    EXPECT_EQ(toStd(m.tableOrder), toStd(kCreationOrder));
}

TEST(SchemaScript, TablesAndIndexesAsDescribed)
{
    const ScriptModel m = readScript(verificationScript());
    for (const TableExpectation& t : describedTables()) {
        SCOPED_TRACE(t.table.toStdString());
        // ASSERT so that at() below is never called on a described table the script does not
        // create.
        ASSERT_TRUE(m.columns.count(t.table));
        EXPECT_EQ(toStd(m.columns.at(t.table)), items(t.columns));
        // A table with no index entry in the model compares as an empty list.
        const QStringList idx = m.indexes.count(t.table) ? m.indexes.at(t.table) : QStringList();
        EXPECT_EQ(toStd(idx), items(t.indexes));
    }
    // The line register inserts by position: thirty columns and the key.
    EXPECT_EQ(m.columns.at(u"LINHAS"_s).size(), 31);
}

TEST(SchemaScript, GroupsComeInOrderAndIndexesFollowTheirTable)
{
    // Walks the raw statements in order. Tables and their indexes must all come before the first
    // ALTER or UPDATE. Each index on a script table must follow that table's own creation. Indexes
    // on other tables must come after the last creation. The upgrades are then reduced to the
    // short form kUpgradeSteps uses.
    const ScriptModel m = readScript(verificationScript());
    static const QRegularExpression onTable(u"\\bON (\\w+)"_s, QRegularExpression::CaseInsensitiveOption);
    // Indexes the script puts on tables it does not create, in the form "NAME(COLUMNS)" and in
    // script order.
    const QStringList sibling = {u"FOLFUNCI_08(FP_EMP,FP_DET)"_s, u"FOLFUNCI_09(FP_EMP,FP_CARTAO)"_s,
                                 u"MANCARRO_05(C_EMP,C_GPS)"_s};

    QString lastCreated;
    QStringList siblingSeen;
    QStringList upgrades;
    bool upgrading = false;
    for (const ScriptStatement& st : m.statements) {
        const QString flat = collapsed(QString(st.text).replace(u'\n', u' '));
        SCOPED_TRACE(flat.toStdString());
        switch (st.kind) {
        case StatementKind::CreateTable:
            EXPECT_FALSE(upgrading);
            EXPECT_TRUE(siblingSeen.isEmpty());
            // The third word of "CREATE TABLE PROVIAGE ( ..." is the table name.
            lastCreated = flat.section(u' ', 2, 2).toUpper();
            break;
        case StatementKind::CreateIndex: {
            EXPECT_FALSE(upgrading);
            const QString table = onTable.match(flat).captured(1).toUpper();
            // An index on one of the script's own tables must name the table created most
            // recently, and no index on another table may have appeared yet.
            if (kCreationOrder.contains(table)) {
                EXPECT_EQ(table, lastCreated);   // right after its own table
                EXPECT_TRUE(siblingSeen.isEmpty());
            } else {
                // "CREATE INDEX MANCARRO_05 ON MANCARRO (C_EMP, C_GPS)" becomes
                // "MANCARRO_05(C_EMP,C_GPS)". The columns are taken from the text after the first
                // "(", with closing brackets and blanks removed.
                siblingSeen << flat.section(u' ', 2, 2).toUpper() + u"("_s
                                   + flat.section(u'(', 1).remove(u')').remove(u' ') + u")"_s;
            }
            break;
        }
        case StatementKind::AlterTable:
            // From here on, any CREATE TABLE or CREATE INDEX fails its EXPECT_FALSE(upgrading).
            upgrading = true;
            // Drops the "ALTER TABLE " prefix, so "ALTER TABLE MANCARRO ADD C_GPS NUMBER(8,0)"
            // becomes "MANCARRO ADD C_GPS NUMBER(8,0)".
            upgrades << flat.mid(u"ALTER TABLE "_s.size());
            break;
        case StatementKind::Update: {
            upgrading = true;
            // "UPDATE MANCARRO SET C_GPS = 0 WHERE C_GPS IS NULL" becomes "MANCARRO SET C_GPS =
            // 0". An update of any other shape is kept whole, so it cannot match kUpgradeSteps and
            // the comparison below fails.
            static const QRegularExpression fill(u"^UPDATE (\\w+) SET (\\w+) = (.*) WHERE (\\w+) IS NULL$"_s,
                                                 QRegularExpression::CaseInsensitiveOption);
            const auto f = fill.match(flat);
            // Fills the column where it is null, and nothing else.
            if (f.hasMatch() && f.captured(2).compare(f.captured(4), Qt::CaseInsensitive) == 0)
                upgrades << u"%1 SET %2 = %3"_s.arg(f.captured(1), f.captured(2), f.captured(3));
            else
                upgrades << flat;
            break;
        }
        case StatementKind::Other:
            // The only statements of another kind the script may hold are inserts, so no DROP,
            // view or unique index slips in.
            EXPECT_TRUE(flat.startsWith(u"INSERT", Qt::CaseInsensitive));
            break;
        }
    }
    EXPECT_EQ(toStd(siblingSeen), toStd(sibling));
    EXPECT_EQ(toStd(upgrades), toStd(kUpgradeSteps));
}

// ------------------------------------------------ on a real database

class Recorder : public core::SilentFeedback {
public:
    // Keeps every status and message text in the order it arrived, so the tests can check both
    // what was reported and what came last.
    void status(const QString& text) override { statuses << text; }
    void message(const QString& text) override { messages << text; }
    QStringList statuses;
    QStringList messages;
};

class InitDbTest : public DatabaseTest {
protected:
    // Runs a query whose single value must be aliased N, as in "SELECT COUNT(*) AS N". Gives -1
    // when no row comes back.
    qint64 count(const QString& sql)
    {
        auto q = database().prepare(sql);
        q.exec();
        return q.next() ? q.integer(u"N"_s) : -1;
    }

    // Counts statements of one kind straight from the walker, independently of readScript, to set
    // the expected counters.
    static int scriptCount(StatementKind kind)
    {
        int n = 0;
        for (const ScriptStatement& st : walkScript(verificationScript()))
            n += st.kind == kind ? 1 : 0;
        return n;
    }

    // "done" counts statements the server accepted, and "ok" counts those it refused, as the tests
    // below show. The label names the counter in a failure message.
    static void expectCounters(const CounterPair& c, int done, int ok, const char* what)
    {
        EXPECT_EQ(c.done, done) << what << " REALIZADA";
        EXPECT_EQ(c.ok, ok) << what << " OK";
    }
};

// The padded password " ABC " checks that the stored form is trimmed and then padded with leading
// zeros to ten characters, as "0000000ABC".
TEST_P(InitDbTest, FirstRunCreatesEverythingAndTheDefaultRows)
{
    Recorder feedback;
    InitDbOptions options;
    options.adminPassword = u" ABC "_s;
    const InitDbResult r = initDb(database(), feedback, options);

    // Every table, with the live columns in the catalogue's physical order.
    const auto catalog = builtInCatalog();
    // Every table the script creates must be known to the built-in catalogue. Then every catalogue
    // table must exist live, with its columns in the catalogue's order.
    for (const QString& table : kCreationOrder)
        EXPECT_TRUE(catalog->hasTable(table)) << table.toStdString();
    for (const QString& table : catalog->tables()) {
        QStringList expected;
        for (const auto& c : catalog->columns(table))
            expected << c.name;
        EXPECT_EQ(toStd(database().liveColumns(table)), toStd(expected)) << table.toStdString();
    }
    // Tables outside the script are reported as created by initDb itself.
    for (const char16_t* t : {u"USUARIOS", u"MANCARRO", u"MANCARCE", u"FOLFUNCI"})
        EXPECT_TRUE(r.companionTablesCreated.contains(QString::fromUtf16(t))) << QString::fromUtf16(t).toStdString();

    // Creations all done; additions all find their column in place (the
    // tables were just created with it); updates always run.
    const VerificationResult& v = r.verification;
    // On a new database every creation succeeds. Every addition is refused and counted in "ok"
    // because its column came with the table. Every update is accepted.
    expectCounters(v.tables, int(kCreationOrder.size()), 0, "tabelas");
    expectCounters(v.indexes, scriptCount(StatementKind::CreateIndex), 0, "índices");
    expectCounters(v.alterations, 0, int(upgradeCount(u" ADD ")), "alterações");
    expectCounters(v.updates, int(upgradeCount(u" SET ")), 0, "updates");
    // The refused additions are the only failures, and each must carry the server's error text.
    ASSERT_EQ(v.failures.size(), upgradeCount(u" ADD "));
    for (const auto& f : v.failures) {
        EXPECT_TRUE(f.statement.startsWith(u"ALTER TABLE")) << f.statement.toStdString();
        EXPECT_FALSE(f.error.isEmpty()) << f.statement.toStdString();
    }
    // A status is the statement's first line followed by "...". The last status is empty, which
    // clears the line. The run ends with exactly one message.
    EXPECT_TRUE(feedback.statuses.contains(u"CREATE TABLE PROVIAGE (..."_s));
    ASSERT_FALSE(feedback.statuses.isEmpty());
    EXPECT_TRUE(feedback.statuses.last().isEmpty());
    EXPECT_EQ(feedback.messages, QStringList{u"Fim da Verificação"_s});

    // The parameter row, without any credential.
    EXPECT_TRUE(r.parameterRowCreated);
    // Exactly one parameter row is expected. P_UDP, P_LEITURA, P_MANTER and P_CAMPO hold the same
    // values the upgrade steps fill in.
    auto p = database().prepare(u"SELECT * FROM PROPARAM"_s);
    p.exec();
    ASSERT_TRUE(p.next());
    EXPECT_EQ(p.text(u"P_EMP"_s), u"001"_s);
    EXPECT_EQ(p.text(u"P_TORVELO"_s), u"N"_s);
    EXPECT_EQ(p.text(u"P_ALT_GUIA"_s), u"N"_s);
    EXPECT_EQ(p.integer(u"P_GPS_EMP"_s), 1);
    EXPECT_EQ(p.integer(u"P_GPS_PRO"_s), 2);
    EXPECT_EQ(p.integer(u"P_GPS_POR"_s), 3307);
    EXPECT_EQ(p.integer(u"P_GPS_FOR"_s), 2);
    EXPECT_EQ(p.integer(u"P_TAB_USO"_s), 0);
    // The connection credential columns must stay empty.
    for (const char16_t* col : {u"P_GPS_SER", u"P_GPS_BAN", u"P_GPS_USU", u"P_GPS_SEN"})
        EXPECT_TRUE(p.text(QString::fromUtf16(col)).isEmpty()) << QString::fromUtf16(col).toStdString();
    EXPECT_EQ(p.text(u"P_UDP"_s), u"SSSSSSSSSNNNNNNNNNNN"_s);
    EXPECT_EQ(p.text(u"P_LEITURA"_s), u"C"_s);
    EXPECT_EQ(p.integer(u"P_MANTER"_s), 0);
    EXPECT_EQ(p.integer(u"P_CAMPO"_s), 0);
    EXPECT_FALSE(p.next());

    // The fifteen investigative criteria.
    const QStringList descriptions = {
        u"Utilizações de Cartões no dia"_s, u"Espaço entre utilização do Cartão"_s,
        u"Cartão com o mesmo Motorista"_s, u"Cartão com o mesmo Cobrador"_s, u"Cartão com time out de roleta"_s,
        u"Cartão com crédito esgotado"_s, u"Cartão com Máxima utilização no dia"_s, u"Cartão com tempo bloqueado"_s,
        u"Cartão de Rodoviário"_s, u"Cartão Funcional"_s, u"Cartão Estudante"_s, u"Cartão Senior"_s,
        u"Cartão Especial"_s, u"Cartão Especial AC"_s, u"Cartão Acompanhante"_s,
    };
    EXPECT_EQ(r.criteriaRowsCreated, 15);
    // Ordering by P_EMP and P_SEQ lets row seq be checked against descriptions[seq - 1]. Only
    // criterion 2 is marked "-" in P_UTI; all others are marked "+".
    auto c = database().prepare(u"SELECT * FROM PROPARAM2 ORDER BY P_EMP, P_SEQ"_s);
    c.exec();
    for (int seq = 1; seq <= 15; ++seq) {
        SCOPED_TRACE(seq);
        ASSERT_TRUE(c.next());
        EXPECT_EQ(c.text(u"P_EMP"_s), u"001"_s);
        EXPECT_EQ(c.integer(u"P_SEQ"_s), seq);
        EXPECT_EQ(c.text(u"P_SIM"_s), u"S"_s);
        EXPECT_EQ(c.text(u"P_DES"_s), descriptions[seq - 1]);
        EXPECT_EQ(c.text(u"P_UTI"_s), seq == 2 ? u"-"_s : u"+"_s);
        EXPECT_EQ(c.integer(u"P_QTD"_s), 0);
    }
    EXPECT_FALSE(c.next());

    // The administrator, with the password in its normalized form and
    // every command granted.
    EXPECT_TRUE(r.adminCreated);
    // When the caller supplies a password, none is generated.
    EXPECT_TRUE(r.generatedPassword.isEmpty());
    auto u = database().prepare(u"SELECT * FROM USUARIOS"_s);
    u.exec();
    ASSERT_TRUE(u.next());
    EXPECT_EQ(u.text(u"U_COD"_s), u"ADMIN"_s);
    EXPECT_EQ(u.text(u"U_SEN"_s), u"0000000ABC"_s);
    EXPECT_EQ(u.text(u"U_LIB"_s), u"S"_s);
    // U_SI10 must hold 160 characters, none of them "0" or lower, which is how the test reads
    // "every command granted".
    const QString access = u.text(u"U_SI10"_s);
    EXPECT_EQ(access.size(), 160);
    EXPECT_TRUE(std::all_of(access.begin(), access.end(), [](QChar ch) { return ch > u'0'; })) << access.toStdString();
    EXPECT_FALSE(u.next());
}

// Without options, initDb generates a ten-character password, returns it, and stores it in U_SEN
// exactly as returned.
TEST_P(InitDbTest, SecondRunFindsEverythingInPlace)
{
    core::SilentFeedback quiet;
    const InitDbResult first = initDb(database(), quiet);
    ASSERT_TRUE(first.adminCreated);
    ASSERT_EQ(first.generatedPassword.size(), 10);
    {
        auto u = database().prepare(u"SELECT U_SEN FROM USUARIOS"_s);
        u.exec();
        ASSERT_TRUE(u.next());
        EXPECT_EQ(u.text(u"U_SEN"_s), first.generatedPassword);
    }

    // Run over a complete database, every creation, index and addition is refused as already
    // there. Updates still run each time.
    const VerificationResult v = Verification::run(database(), quiet);
    const int indexes = scriptCount(StatementKind::CreateIndex);
    const int additions = int(upgradeCount(u" ADD "));
    expectCounters(v.tables, 0, int(kCreationOrder.size()), "tabelas");
    expectCounters(v.indexes, 0, indexes, "índices");
    expectCounters(v.alterations, 0, additions, "alterações");
    expectCounters(v.updates, int(upgradeCount(u" SET ")), 0, "updates");

    // Each failure names its statement and says why.
    ASSERT_EQ(v.failures.size(), kCreationOrder.size() + indexes + additions);
    QStringList failedTables;
    for (const auto& f : v.failures) {
        EXPECT_FALSE(f.error.trimmed().isEmpty()) << f.statement.toStdString();
        if (f.statement.startsWith(u"CREATE TABLE "))
            failedTables << f.statement.section(u' ', 2, 2);
        else
            EXPECT_TRUE(f.statement.startsWith(u"CREATE INDEX ") || f.statement.startsWith(u"ALTER TABLE "))
                << f.statement.toStdString();
    }
    EXPECT_EQ(toStd(failedTables), toStd(kCreationOrder));

    // A further initDb creates no companion table, no default row and no administrator, and the
    // row counts stay at 1, 15 and 1.
    const InitDbResult again = initDb(database(), quiet);
    EXPECT_TRUE(again.companionTablesCreated.isEmpty());
    EXPECT_FALSE(again.parameterRowCreated);
    EXPECT_EQ(again.criteriaRowsCreated, 0);
    EXPECT_FALSE(again.adminCreated);
    EXPECT_TRUE(again.generatedPassword.isEmpty());
    EXPECT_EQ(count(u"SELECT COUNT(*) AS N FROM PROPARAM"_s), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) AS N FROM PROPARAM2"_s), 15);
    EXPECT_EQ(count(u"SELECT COUNT(*) AS N FROM USUARIOS"_s), 1);
}

TEST_P(InitDbTest, AdministratorOnlyForAnEmptyUserTable)
{
    core::SilentFeedback quiet;
    // An eleven-character password and one made only of blanks are both rejected with
    // std::invalid_argument.
    for (const QString& bad : {u"ABCDEFGHIJK"_s, u"   "_s}) {
        InitDbOptions options;
        options.adminPassword = bad;
        EXPECT_THROW(initDb(database(), quiet, options), std::invalid_argument) << bad.toStdString();
    }
    // Refused before anything was created.
    EXPECT_FALSE(database().tableExists(u"USUARIOS"_s));
    EXPECT_FALSE(database().tableExists(u"PROPARAM"_s));

    // A run without an administrator of its own creates the tables; the
    // user table keeps its first user.
    schema::createCompanionTables(database());
    Verification::run(database(), quiet);
    EXPECT_EQ(count(u"SELECT COUNT(*) AS N FROM USUARIOS"_s), 0);

    auto ins = database().prepare(
        u"INSERT INTO USUARIOS (U_COD, U_NOM, U_SEN, U_LIB, U_SI10, U_GRU) VALUES (:c, :n, :s, :l, :a, :g)"_s);
    ins.bind(u":c"_s, u"JOAO"_s).bind(u":n"_s, u"João"_s).bind(u":s"_s, u"0000000123"_s).bind(u":l"_s, u"S"_s)
        .bind(u":a"_s, u"1"_s).bind(u":g"_s, u"A"_s);
    ins.exec();

    // With one user already present, a supplied password does not add an administrator.
    InitDbOptions options;
    options.adminPassword = u"XYZ"_s;
    const InitDbResult r = initDb(database(), quiet, options);
    EXPECT_FALSE(r.adminCreated);
    EXPECT_EQ(count(u"SELECT COUNT(*) AS N FROM USUARIOS"_s), 1);
}

TEST_P(InitDbTest, FailuresAreCountedAndListedWithTheirReason)
{
    // The first table succeeds once its comment line is dropped. ZT_BAD is refused for its empty
    // column. The insert is skipped. Both additions succeed only if their types were translated.
    // The unterminated final update must still run.
    const QString script = uR"(CREATE TABLE ZT_OK (
// the walker drops this line
    Z_COD CHAR(3) NOT NULL,
    Z_VAL NUMBER(5,0)
);
CREATE TABLE ZT_BAD (Z_COD CHAR(3) NOT NULL,, );
CREATE INDEX ZT_OK_01 ON ZT_OK (Z_COD);
insert into ZT_OK (Z_COD, Z_VAL) values ('001', 1);
ALTER TABLE ZT_OK ADD Z_DAT DATE;
alter table ZT_OK add Z_NUM NUMBER(12,2);
update ZT_OK set Z_VAL = 2)"_s;

    Recorder feedback;
    QList<int> seen;
    // The callback receives the running result. The sum of all counters is recorded at each
    // report.
    const VerificationResult v = Verification::run(database(), feedback, script, [&](const VerificationResult& r) {
        seen << r.tables.done + r.tables.ok + r.indexes.done + r.indexes.ok + r.alterations.done + r.alterations.ok
                    + r.updates.done + r.updates.ok;
    });

    expectCounters(v.tables, 1, 1, "tabelas");
    expectCounters(v.indexes, 1, 0, "índices");
    expectCounters(v.alterations, 2, 0, "alterações");   // the types were translated for the server
    expectCounters(v.updates, 1, 0, "updates");          // the unfinished last statement ran
    ASSERT_EQ(v.failures.size(), 1);
    EXPECT_TRUE(v.failures[0].statement.contains(u"ZT_BAD")) << v.failures[0].statement.toStdString();
    EXPECT_FALSE(v.failures[0].error.trimmed().isEmpty());
    // Seven reports, each one higher than the last, for six counted statements. The skipped insert
    // adds no report.
    EXPECT_EQ(seen, (QList<int>{0, 1, 2, 3, 4, 5, 6}));

    // The two additions are in place after the two created columns.
    EXPECT_EQ(toStd(database().liveColumns(u"ZT_OK"_s)),
              (std::vector<std::string>{"Z_COD", "Z_VAL", "Z_DAT", "Z_NUM"}));
    EXPECT_EQ(count(u"SELECT COUNT(*) AS N FROM ZT_OK"_s), 0);   // the insert was not run
    // A refused statement still gets its status line; the skipped insert gets none.
    EXPECT_TRUE(feedback.statuses.contains(u"CREATE TABLE ZT_BAD (Z_COD CHAR(3) NOT NULL,, )..."_s));
    EXPECT_FALSE(feedback.statuses.contains(u"insert into ZT_OK (Z_COD, Z_VAL) values ('001', 1)..."_s));
    EXPECT_EQ(feedback.messages, QStringList{u"Fim da Verificação"_s});
}

// The command line fails on a statement refused for another reason than its
// object being there; each server words "already there" its own way.
TEST_P(InitDbTest, AlreadyThereIsToldFromARealFailure)
{
    // On a new database, the only refusals initDb meets are marked already there, so
    // realFailures() is empty. A second verification refuses only objects already there.
    core::SilentFeedback quiet;
    const InitDbResult first = initDb(database(), quiet);
    EXPECT_TRUE(first.verification.realFailures().isEmpty())
        << first.verification.realFailures().value(0).error.toStdString();
    const VerificationResult again = Verification::run(database(), quiet);
    EXPECT_FALSE(again.failures.isEmpty());
    for (const auto& f : again.failures)
        EXPECT_TRUE(f.alreadyThere) << f.statement.toStdString() << " / " << f.error.toStdString();

    // An index and an addition on a missing table, and a malformed CREATE, are real failures.
    // Re-creating PROPARAM is only already there.
    const VerificationResult bad = Verification::run(database(), quiet, uR"(CREATE INDEX ZT_NONE_01 ON ZT_NONE (Z_COD);
ALTER TABLE ZT_NONE ADD Z_DAT DATE;
CREATE TABLE ZT_BAD (Z_COD CHAR(3) NOT NULL,, );
CREATE TABLE PROPARAM (P_EMP CHAR(3));)"_s);
    ASSERT_EQ(bad.failures.size(), 4);
    // realFailures() keeps script order: the index, then the addition, then ZT_BAD.
    const QList<VerificationResult::Failure> real = bad.realFailures();
    ASSERT_EQ(real.size(), 3);
    EXPECT_TRUE(real[0].statement.contains(u"ZT_NONE_01"));
    EXPECT_TRUE(real[2].statement.contains(u"ZT_BAD"));
    EXPECT_TRUE(bad.failures[3].alreadyThere) << bad.failures[3].error.toStdString();
    // The screen's counters count every failure alike.
    EXPECT_EQ(bad.indexes.ok + bad.alterations.ok + bad.tables.ok, 4);
}

ZARCOVIA_DIALECTS(InitDbTest);

} // namespace
