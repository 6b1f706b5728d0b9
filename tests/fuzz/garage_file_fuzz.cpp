// A garage file as bytes: read through the line reader into the collector
// the way an import reads it, in one of the three modes, and its name parsed. The
// checks are what the import relies on.
#include "garage_import/fare_list.h"
#include "garage_import/file_collector.h"
#include "garage_import/garage_finder.h"
#include "platform/core/feedback.h"
#include "fuzz_support.h"

#include <QBuffer>

#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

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
    FUZZ_CHECK(found.name.vehicle.isEmpty() || found.name.vehicle.size() == 10);
    const std::optional<garage::Refusal> refusal = garage::importRefusal(found);
    FUZZ_CHECK(refusal.has_value() != found.name.collectionDate.isValid());

    const garage::FareList fares({{u"00321"_s, db::Money::fromInteger(4), u"002"_s}});
    // One of the three modes per input, picked by its size, so that each
    // input costs one read.
    const garage::CollectorSettings::Listing modes[] = {garage::CollectorSettings::Listing::None,
                                                       garage::CollectorSettings::Listing::States,
                                                       garage::CollectorSettings::Listing::Applications};
    const garage::CollectorSettings::Listing listing = modes[size % 3];
    garage::CollectorSettings settings;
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
    FUZZ_CHECK(reading.records >= 0);
    FUZZ_CHECK(!reading.refused || feedback.lines > 0);
    FUZZ_CHECK(collector.currentSlot() >= 0 && collector.currentSlot() <= collector.tripSlots().size());
    for (const garage::ApplicationTally& t : collector.tallies())
        FUZZ_CHECK(t.passages >= 0 && t.slot >= 0);
    for (const garage::CardUse& u : collector.cardUses())
        FUZZ_CHECK(u.valueField().size() >= 6);
    if (listing == garage::CollectorSettings::Listing::Applications)
        garage::applicationSummary(collector.listing());
    garage::tripTotalLine(collector.listing());
    return 0;
}
