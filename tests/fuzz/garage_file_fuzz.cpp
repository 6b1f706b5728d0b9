// A garage file as bytes: read through the line reader into the collector
// the way an import reads it, in all three modes, and its name parsed. The
// checks are what the import relies on.
#include "garage_import/fare_list.h"
#include "garage_import/file_collector.h"
#include "garage_import/garage_finder.h"
#include "platform/core/feedback.h"

#include <QBuffer>
#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

#define CHECK(condition) \
    do {                 \
        if (!(condition)) \
            std::abort(); \
    } while (0)

class Counting : public core::SilentFeedback {
public:
    void log(const QString& line) override { ++lines; }
    int lines = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));

    // The first line, cut, is also tried as a file name.
    const QByteArray name = bytes.left(qMin<qsizetype>(bytes.indexOf('\n') < 0 ? 80 : bytes.indexOf('\n'), 80));
    garage::FoundFile found;
    found.fileName = QString::fromLatin1(name);
    found.path = u"/x/20110106/"_s + found.fileName;
    found.name = garage::GarageFileName::parse(found.fileName);
    CHECK(found.name.vehicle.isEmpty() || found.name.vehicle.size() == 10);
    const std::optional<garage::Refusal> refusal = garage::importRefusal(found);
    CHECK(refusal.has_value() != found.name.collectionDate.isValid());

    const garage::FareList fares({{u"00321"_s, db::Money::fromInteger(4), u"002"_s}});
    for (auto listing : {garage::CollectorSettings::Listing::None, garage::CollectorSettings::Listing::States,
                         garage::CollectorSettings::Listing::Applications}) {
        garage::CollectorSettings settings;
        settings.sessionCompany = u"001"_s;
        settings.companyMode = listing == garage::CollectorSettings::Listing::States ? u'L' : u'A';
        settings.fraVt = listing == garage::CollectorSettings::Listing::Applications;
        settings.cardUsesChecked = true;
        settings.listing = listing;
        settings.fares = &fares;
        garage::FileCollector collector(settings);

        QBuffer in;
        in.setData(bytes);
        in.open(QIODevice::ReadOnly);
        Counting feedback;
        const garage::FileReading reading =
            garage::readGarageLines(in, u"TG.TXT"_s, u"001"_s, found.name.vehicle, collector, feedback);
        CHECK(reading.records >= 0);
        CHECK(reading.records == 0 || !reading.refused || feedback.lines > 0);
        CHECK(collector.currentSlot() >= 0 && collector.currentSlot() <= collector.tripSlots().size());
        for (const garage::ApplicationTally& t : collector.tallies())
            CHECK(t.passages >= 0 && t.slot >= 0);
        for (const garage::CardUse& u : collector.cardUses())
            CHECK(u.valueField().size() >= 6);
        if (listing == garage::CollectorSettings::Listing::Applications)
            garage::applicationSummary(collector.listing());
        garage::tripTotalLine(collector.listing());
    }
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}
