// The realized-trips files byte for byte, on every database.

#include "export_fixture.h"
#include "planning/exports/detailed_trips.h"
#include "planning/exports/messages.h"
#include "planning/exports/trip_export.h"
#include "support/initialized_database.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace exports_test;
using planning::Layout;

namespace {

class TripExports : public testing_support::InitializedDatabaseTest {
protected:
    QTemporaryDir folder;

    // Default request: company 001 from 15 to 17 March 2010, written into the temporary folder.
    // Tests change single fields.
    planning::TripExportRequest request(Layout layout)
    {
        planning::TripExportRequest r;
        r.layout = layout;
        r.companyCode = u"001"_s;
        r.companyName = u"VIAÇÃO TESTE"_s;
        r.from = QDate(2010, 3, 15);
        r.to = QDate(2010, 3, 17);
        r.folder = folder.path();
        return r;
    }

    // Two vehicles on line 805 (in the register) and one trip past
    // midnight on line 900 (not in it).
    void twoVehicles()
    {
        insertLine(database(), 805, u"Centro"_s, u"805"_s);
        Trip a;
        a.passengers = 12;
        a.free = 2;
        insertTrip(database(), a);
        // b copies a, so it is the same vehicle and start; seq 2 makes it that vehicle's second
        // trip, in direction V.
        Trip b = a;
        b.seq = 2;
        b.departure = u"07:10:00"_s;
        b.arrival = u"08:00:00"_s;
        b.passengers = 30;
        b.free = 5;
        b.direction = u"V"_s;
        insertTrip(database(), b);
        // A second vehicle whose driver and conductor share one code; the MAS test expects a blank
        // conductor column for it.
        Trip other;
        other.car = u"0000054321"_s;
        other.start = u"06:20:00"_s;
        other.driver = u"0000000333"_s;
        other.conductor = u"0000000333"_s;
        other.departure = u"06:30:00"_s;
        other.arrival = u"06:55:00"_s;
        other.passengers = 7;
        insertTrip(database(), other);
        // late starts at 22:40 on the 16th with trips dated the 17th. Wplex writes it under the
        // 16th as 24:15 and 24:50, while MAS writes it under the 17th as 00:15 and 00:50.
        Trip late = a;
        late.date = QDate(2010, 3, 16);
        late.date1 = QDate(2010, 3, 17);
        late.start = u"22:40:00"_s;
        late.line = u"00900"_s;
        late.conductor = u"0000000000"_s;
        late.departure = u"00:15:00"_s;
        late.arrival = u"00:50:00"_s;
        late.passengers = 25;
        late.free = 0;
        insertTrip(database(), late);
    }

    std::optional<planning::ExportResult> run(const planning::TripExportRequest& r)
    {
        return planning::runTripExport(database(), r, feedback);
    }

    RecordingFeedback feedback;
};

TEST_P(TripExports, WplexCountsPerVehicleAcrossLinesAndDays)
{
    twoVehicles();
    struct Case {
        bool paying;
        QStringList lines;
        QStringList expected;
        QString closing;
    } cases[] = {
        {false, {},
         {u"001 15032010 805   805   I 012345  06:10 07:00     0    12"_s,
          u"001 15032010 805   805   I 054321  06:30 06:55     0     7"_s,
          u"001 15032010 805   805   V 012345  07:10 08:00    12    42"_s,
          u"001 16032010 00900 00900 I 012345  24:15 24:50    42    67"_s},
         u"Arquivo gerado com Sucesso !\nPassageiros Total: 74"_s},
        {true, {},
         {u"001 15032010 805   805   I 012345  06:10 07:00     0    10"_s,
          u"001 15032010 805   805   I 054321  06:30 06:55     0     7"_s,
          u"001 15032010 805   805   V 012345  07:10 08:00    10    35"_s,
          u"001 16032010 00900 00900 I 012345  24:15 24:50    35    60"_s},
         u"Arquivo gerado com Sucesso !\nPassageiros Pagantes: 67"_s},
        {false, {u"900"_s},
         {u"001 16032010 00900 00900 I 012345  24:15 24:50     0    25"_s},
         u"Arquivo gerado com Sucesso !\nPassageiros Total: 25"_s},
    };
    for (const Case& c : cases) {
        auto r = request(Layout::Wplex);
        r.paying = c.paying;
        r.lines = c.lines;
        // Cleared each round so that only this run's closing message is compared.
        feedback.messages.clear();
        const auto result = run(r);
        ASSERT_TRUE(result) << feedback.messages.join(u'|').toStdString();
        // Wplex writes one file for the whole period, named 150310-170310-001.
        ASSERT_EQ(result->files, QStringList{folder.filePath(u"150310-170310-001.TXT"_s)});
        EXPECT_EQ(fileText(result->files.front()), crlfText(c.expected));
        EXPECT_EQ(feedback.messages, QStringList{c.closing});
    }
}

TEST_P(TripExports, WplexModalFareMarksTheLineTwice)
{
    twoVehicles();
    // The C_COD values are the trip vehicles' last eight characters.
    auto car = database().prepare(u"INSERT INTO MANCARRO (C_COD, C_BIL, C_COR) VALUES (:c, :b, :cor)"_s);
    car.bind(u":c"_s, u"00012345"_s).bind(u":b"_s, 12345).bind(u":cor"_s, u" PRATA "_s).exec();
    auto blue = database().prepare(u"INSERT INTO MANCARRO (C_COD, C_BIL, C_COR) VALUES (:c, :b, :cor)"_s);
    blue.bind(u":c"_s, u"00054321"_s).bind(u":b"_s, 54321).bind(u":cor"_s, u"AZUL"_s).exec();
    // 6.90 has the whole part of 6.65; 7.00 does not; the blue bus never passes.
    insertUse(database(), u"001"_s, u"0000012345"_s, {2010, 3, 15}, u"06:20:00"_s, 100, u"6.90"_s);
    insertUse(database(), u"001"_s, u"0000012345"_s, {2010, 3, 15}, u"07:30:00"_s, 100, u"7.00"_s);
    insertUse(database(), u"001"_s, u"0000054321"_s, {2010, 3, 15}, u"06:40:00"_s, 100, u"5.00"_s);

    auto r = request(Layout::Wplex);
    r.companyName = u"AUTO VIACAO NORVA"_s;
    r.lines = {u"805"_s};
    const auto result = run(r);
    ASSERT_TRUE(result);
    // The 06:20 use at 6.90 falls within 06:10–07:00 and shares the whole part 6 with 6.65, so
    // that trip gets T in the last pad column of both line fields. The 07:30 use at 7.00 falls
    // within 07:10–08:00 but has whole part 7. The 805 filter leaves out the 900 trip.
    EXPECT_EQ(fileText(result->files.front()), crlfText({u"001 15032010 805  T 805  T I 012345  06:10 07:00     0    12"_s,
                    u"001 15032010 805   805   I 054321  06:30 06:55     0     7"_s,
                    u"001 15032010 805   805   V 012345  07:10 08:00    12    42"_s}));

    // Without NORVA in the name the fare is not asked and nothing is marked.
    r.companyName = u"VIAÇÃO TESTE"_s;
    ASSERT_TRUE(run(r));
    // The second run rewrites the same path, so the first result's file now holds the unmarked
    // text.
    EXPECT_FALSE(fileBytes(result->files.front()).contains("T I"));
}

TEST_P(TripExports, MasWritesSevenBlanksForAnAbsentConductor)
{
    twoVehicles();
    const auto result = run(request(Layout::Mas));
    ASSERT_TRUE(result);
    EXPECT_EQ(fileText(result->files.front()), crlfText({u"Emp Data     Linha Veicul Motori Cobrad Inici Final S Passa Gratu Pagan"_s,
                    u"001 15032010 805   012345  000111  000222  06:10 07:00 I    12     2    10"_s,
                    u"001 15032010 805   054321  000333         06:30 06:55 I     7     0     7"_s,
                    u"001 15032010 805   012345  000111  000222  07:10 08:00 V    30     5    25"_s,
                    u"001 17032010 00900 012345  000111         00:15 00:50 I    25     0    25"_s}));
    // MAS reports all three totals: 74 passengers, 2+5+0+0 = 7 free, and 74−7 = 67 paying.
    EXPECT_EQ(feedback.messages, QStringList{u"Arquivo gerado com Sucesso !\nPassageiros Total: 74\n"
                                             u"Gratuidades: 7\nPassageiros Pagantes: 67"_s});
}

// A blank code, a code of only spaces, or a code containing a slash gets the same refusal. Solenta
// with no lines selected asks for lines instead.
TEST_P(TripExports, RefusedRunsWriteNothing)
{
    twoVehicles();
    struct Case {
        Layout layout;
        QString code;
        QStringList lines;
        QString message;
    } cases[] = {
        {Layout::Wplex, u""_s, {}, u"Indique o Código Interno da Empresa"_s},
        {Layout::Wplex, u"   "_s, {}, u"Indique o Código Interno da Empresa"_s},
        {Layout::Wplex, u"../x"_s, {}, u"Indique o Código Interno da Empresa"_s},
        {Layout::Wplex, u"A/1"_s, {}, u"Indique o Código Interno da Empresa"_s},
        {Layout::Solenta, u"001"_s, {}, u"Selecione a(s) linha(s) para gerar Planilha"_s},
    };
    for (const Case& c : cases) {
        auto r = request(c.layout);
        r.internalCode = c.code;
        r.lines = c.lines;
        feedback.messages.clear();
        EXPECT_FALSE(run(r));
        EXPECT_EQ(feedback.messages, QStringList{c.message});
    }
    // No refused case may leave a file, hidden ones included.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_P(TripExports, AMissingFolderIsReported)
{
    twoVehicles();
    auto r = request(Layout::Wplex);
    r.folder = folder.filePath(u"nao/existe"_s);
    EXPECT_FALSE(run(r));
    ASSERT_EQ(feedback.messages.size(), 1);
    // The message must start with msg::cannotWrite, whatever it adds after.
    EXPECT_TRUE(feedback.messages.front().startsWith(planning::msg::cannotWrite)) << feedback.messages.front().toStdString();
}

TEST_P(TripExports, AnUnwritableFolderKeepsTheOldFile)
{
    twoVehicles();
    const QString path = folder.filePath(u"150310-170310-001.TXT"_s);
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // With owner read and execute only, no file can be created in the folder.
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // If a probe file can still be created, as under root, the permissions are restored and the
    // test is skipped.
    if (QFile probe(folder.filePath(u"probe"_s)); probe.open(QIODevice::WriteOnly)) {
        QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "running as root: permissions do not stop writes";
    }
    EXPECT_FALSE(run(request(Layout::Wplex)));
    // Permissions are restored before the assertions, so an ASSERT exit still lets QTemporaryDir
    // delete the folder.
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_EQ(feedback.messages.size(), 1);
    EXPECT_TRUE(feedback.messages.front().startsWith(planning::msg::cannotWrite));
    // The failed run must leave the old file's bytes untouched.
    EXPECT_EQ(fileBytes(path), QByteArray("old"));
}

TEST_P(TripExports, TextOutsideLatin1BecomesQuestionMarks)
{
    insertLine(database(), 805, u"Praça Ñ €uro 中"_s, u"805"_s);
    Trip t;
    insertTrip(database(), t);
    auto r = request(Layout::OferBus);
    r.companyName = u"VIAÇÃO €"_s;
    const auto result = run(r);
    ASSERT_TRUE(result);
    const QByteArray bytes = fileBytes(result->files.front());
    // The output is single-byte Latin-1: the accented letters keep one byte each, while € and 中
    // become '?'. The literal is split after the \xe7 escape so that the next 'a' is not read as
    // another hex digit.
    EXPECT_TRUE(bytes.contains("Nome da Linha: Pra\xe7" "a \xd1 ?uro ?\tN\xfamero"));
    EXPECT_TRUE(bytes.contains("Empresa Operadora: VIA\xc7\xc3O ?\r\n"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
}

TEST_P(TripExports, OferBusOneFilePerDayAndLine)
{
    insertLine(database(), 805, u" Centro / Jardim das Flores do Campo Ale"_s, u"805-A"_s);
    auto trip = [&](const QString& start, int seq, const QString& dep, QDate date1, int pass, int free,
                    const QString& chor, const QString& dir, QDate day = {2010, 3, 15}, const QString& line = u"00805"_s) {
        Trip t;
        t.date = day;
        t.start = start;
        t.seq = seq;
        t.departure = dep;
        t.date1 = date1;
        t.passengers = pass;
        t.free = free;
        t.duration = chor;
        t.direction = dir;
        t.line = line;
        insertTrip(database(), t);
    };
    const QDate d{2010, 3, 15}, next{2010, 3, 16};
    // Four daytime trips and a trip started at 22:00 whose 00:35 departure is dated the 16th; all
    // five belong to the 15th's file.
    trip(u"06:00:00"_s, 1, u"06:10:00"_s, d, 12, 1, u"00:50:00"_s, u"I"_s);
    trip(u"06:00:00"_s, 2, u"07:10:00"_s, d, 30, 2, u"00:50:00"_s, u"V"_s);
    trip(u"06:00:00"_s, 3, u"08:00:00"_s, d, 20, 0, u"01:05:00"_s, u"I"_s);
    trip(u"06:00:00"_s, 4, u"09:10:00"_s, d, 5, 0, u"00:40:00"_s, u"V"_s);
    trip(u"22:00:00"_s, 1, u"00:35:00"_s, next, 3, 0, u"00:25:00"_s, u"V"_s);
    // The same line the next day, and a line out of the register.
    trip(u"06:00:00"_s, 1, u"06:10:00"_s, next, 4, 0, u"00:30:00"_s, u"I"_s, next);
    trip(u"07:00:00"_s, 1, u"06:10:00"_s, next, 6, 1, u"00:30:00"_s, u"V"_s, next, u"00900"_s);

    auto r = request(Layout::OferBus);
    // The company name is cut to its first 30 characters, VIAÇÃO TESTE DE NOME MUITO COM.
    r.companyName = u"VIAÇÃO TESTE DE NOME MUITO COMPRIDO LTDA"_s;
    r.paying = true;
    const auto result = run(r);
    ASSERT_TRUE(result);
    // One file per day and line, named by the ddMMyy date twice and the five-digit line.
    EXPECT_EQ(result->files, (QStringList{folder.filePath(u"150310-150310-00805.TXT"_s),
                                          folder.filePath(u"160310-160310-00805.TXT"_s),
                                          folder.filePath(u"160310-160310-00900.TXT"_s)}));
    const QStringList head{u"Levantamento da Demanda Diária"_s, {}};
    const QStringList middle{u"Empresa Operadora: VIAÇÃO TESTE DE NOME MUITO COM"_s,
                             u"Cidade / Estado: Rio de Janeiro / RJ"_s, {}, {}};
    const QStringList tail{u"Tempo de Viagem Expresso: 00"_s, u"                          00"_s, {},
                           u"Levantamento das Viagens"_s, {},
                           u"Horário\tPassag.\tTempo\t\t\t\tHorário\tPassag.\tTempo"_s};
    const QString name = u"Nome da Linha: Centro / Jardim das Flores do Camp\tNúmero ou Código da Linha: 805-A"_s;
    EXPECT_EQ(fileText(result->files.at(0)), crlfText(head + QStringList{name} + middle
                   + QStringList{u"Data do Levantamento: 15/03/2010"_s, u"Dia Típico: Dia Útil"_s} + tail
                   + QStringList{u"06:10\t12\t50\t\t\t\t07:10\t30\t50"_s, u"08:00\t20\t65\t\t\t\t09:10\t5\t40"_s,
                                 u"\t\t\t\t\t\t24:35\t3\t25"_s}));
    EXPECT_EQ(fileText(result->files.at(2)), crlfText(head + middle
                   + QStringList{u"Data do Levantamento: 16/03/2010"_s, u"Dia Típico: Dia Útil"_s} + tail
                   + QStringList{u"\t\t\t\t\t\t06:10\t6\t30"_s}));
    // The three files hold 12+30+20+5+3+4+6 = 80 passengers with 1+2+1 = 4 free, so 80−4 = 76
    // paying.
    EXPECT_EQ(feedback.messages, QStringList{u"Arquivo gerado com Sucesso !\nPassageiros Pagantes 76\n"
                                             u"Gratuidades          4\n\nTotal Exportado      76"_s});
}

TEST_P(TripExports, TecmicCountsUsesBetweenArrivals)
{
    insertApplication(database(), 901, u"N"_s);
    insertApplication(database(), 902, u"S"_s);
    auto tecmic = [&](const QString& car, const QString& line, const QString& dir, QDateTime dep, QDateTime arr) {
        auto q = database().prepare(u"INSERT INTO TRATECMIC (TE_EMP, TE_DA1, TE_DA2, TE_SEN, TE_LIN, TE_CAR, TE_PAS) "
                                    u"VALUES (:emp, :d1, :d2, :sen, :lin, :car, 0)"_s);
        q.bind(u":emp"_s, u"001"_s).bind(u":d1"_s, dep).bind(u":d2"_s, arr).bind(u":sen"_s, dir)
            .bind(u":lin"_s, line).bind(u":car"_s, car).exec();
    };
    const QDate d{2010, 3, 15}, next{2010, 3, 16};
    auto at = [](QDate day, int h, int m, int s = 0) { return QDateTime(day, QTime(h, m, s)); };
    tecmic(u"90012345"_s, u"805"_s, u"I"_s, at(d, 9, 0), at(d, 9, 14));          // 14 minutes: left out
    tecmic(u"90012345"_s, u"805"_s, u"I"_s, at(d, 10, 0, 30), at(d, 10, 15, 40)); // 15 minutes
    tecmic(u"90012345"_s, u"77"_s, u"I"_s, at(d, 12, 0), at(d, 13, 0));           // another line
    // The padded ' 805 ' still matches the 805 filter and is written as 805.
    tecmic(u"90012345"_s, u" 805 "_s, u"V"_s, at(d, 23, 50), at(d, 0, 20));       // past midnight
    tecmic(u"90054321"_s, u"805"_s, u"I"_s, at(next, 8, 0), at(next, 9, 0));
    // 18 March is past the period's end, the 17th, so it gives no line.
    tecmic(u"90054321"_s, u"805"_s, u"I"_s, at(QDate(2010, 3, 18), 8, 0), at(QDate(2010, 3, 18), 9, 0));
    const QString bus = u"0000000123"_s;
    // Before any trip's departure.
    insertUse(database(), u"010"_s, bus, d, u"05:00:00"_s, 901);
    insertUse(database(), u"010"_s, bus, d, u"09:10:00"_s, 999);   // no application row
    insertUse(database(), u"010"_s, bus, d, u"10:15:00"_s, 902);   // at the arrival minute: once
    insertUse(database(), u"010"_s, bus, d, u"10:15:30"_s, 901);
    insertUse(database(), u"001"_s, bus, d, u"11:00:00"_s, 901);   // another ticketing company
    insertUse(database(), u"010"_s, bus, next, u"00:10:00"_s, 901);
    insertUse(database(), u"010"_s, bus, next, u"00:20:00"_s, 902);
    insertUse(database(), u"010"_s, bus, next, u"00:20:30"_s, 901);  // after the arrival
    insertUse(database(), u"010"_s, u"0000000543"_s, next, u"08:30:00"_s, 901);

    struct Case {
        bool paying;
        QStringList expected;
    } cases[] = {
        {false,
         {u"001 15032010 805   805   I 900123  10:00 10:15     0     2"_s,
          u"001 15032010 805   805   V 900123  23:50 24:20     2     5"_s,
          u"001 16032010 805   805   I 900543  08:00 09:00     0     1"_s}},
        {true,
         {u"001 15032010 805   805   I 900123  10:00 10:15     0     1"_s,
          u"001 15032010 805   805   V 900123  23:50 24:20     1     3"_s,
          u"001 16032010 805   805   I 900543  08:00 09:00     0     1"_s}},
    };
    // Counts are cumulative per vehicle, as in Wplex. The paying run lowers the first two trips by
    // one each (2→1, 3→2) and leaves the other vehicle's single use at 1. Car 90012345 appears as
    // 900123, and the 23:50–00:20 trip ends at 24:20.
    for (const Case& c : cases) {
        auto r = request(Layout::Tecmic);
        r.lines = {u"805"_s};
        r.paying = c.paying;
        feedback.messages.clear();
        const auto result = run(r);
        ASSERT_TRUE(result) << feedback.messages.join(u'|').toStdString();
        EXPECT_EQ(fileText(result->files.front()), crlfText(c.expected));
        EXPECT_EQ(feedback.messages, QStringList{u"Arquivo gerado com Sucesso !"_s});
    }
}

TEST_P(TripExports, DetailedTripsGuideByGuide)
{
    insertLine(database(), 805, u"Centro"_s, u"805"_s);
    Trip a;
    // A start of 11:59 gives 1 in the T column, while c's 12:00 gives 2.
    a.start = u"11:59:00"_s;
    a.passengers = 12;
    a.free = 2;
    insertTrip(database(), a);
    Trip a2 = a;
    a2.seq = 2;
    a2.departure = u"07:10:00"_s;
    a2.arrival = u"08:00:00"_s;
    a2.direction = u"V"_s;
    insertTrip(database(), a2);
    Trip b = a;
    b.date = QDate(2010, 3, 16);
    b.line = u"00900"_s;
    insertTrip(database(), b);
    Trip c = a;
    c.car = u"0000054321"_s;
    c.start = u"12:00:00"_s;
    c.driver = u"0000000333"_s;
    c.conductor = u"0000000333"_s;
    insertTrip(database(), c);
    Trip otherCompany = a;
    // Inserted for company 002, so it must not appear in 001's file.
    insertTrip(database(), otherCompany, u"002"_s);

    planning::DetailedTripsRequest r;
    r.companyCode = u"001"_s;
    r.integrationCode = u"101"_s;
    r.from = QDate(2010, 3, 15);
    r.to = QDate(2010, 3, 16);
    r.folder = folder.path();
    // With this format, 15 March 2010 is written as 15-mar-2010.
    r.databaseDateFormat = u"dd-mmm-yyyy"_s;
    RecordingFeedback fb;
    const auto path = planning::runDetailedTrips(database(), r, fb);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, folder.filePath(u"RECVIAGE_150310-160310-001.TXT"_s));
    // Lines are ordered by guide, so guide 3 on the 15th comes after guide 2 on the 16th. Each
    // line starts with the integration code 101, not the company code 001.
    EXPECT_EQ(fileText(*path), crlfText({u"EMP DATA       GUIA     T LINHA VEICULO    MOTORI COBRAD SEQ   PARTI CHEGA CARGA S PASS  GRAT"_s,
                    u"101 15-mar-2010 1         1 805    0000012345 000111 000222 1      06:10  07:00  00:50  I 12     2     "_s,
                    u"101 15-mar-2010 1         1 805    0000012345 000111 000222 2      07:10  08:00  00:50  V 12     2     "_s,
                    u"101 16-mar-2010 2         1 900    0000012345 000111 000222 1      06:10  07:00  00:50  I 12     2     "_s,
                    u"101 15-mar-2010 3         2 805    0000054321 000333        1      06:10  07:00  00:50  I 12     2     "_s}));
    EXPECT_EQ(fb.messages, QStringList{u"Exportação realizada com sucesso !"_s});
    // Progress ends at 3 of 3, matching the three guides written.
    EXPECT_EQ(fb.lastProgress, std::make_pair(3, 3));
}

} // namespace

ZARCOVIA_DIALECTS(TripExports);
