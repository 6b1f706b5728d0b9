// The road workers' file as bytes: lines through the line reader, each
// checked against the layout; a line that passes must give the fields the
// register takes.
#include "platform/io/line_reader.h"
#include "registers/employee_import.h"
#include "fuzz_support.h"

#include <QBuffer>

#include <cstdint>

namespace {

bool allDigits(const QString& text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QBuffer in;
    in.setData(reinterpret_cast<const char*>(data), qsizetype(size));
    in.open(QIODevice::ReadOnly);
    io::LineReader lines(in, {4096, 1 << 20});
    while (lines.next()) {
        FUZZ_CHECK(!lines.line().contains('\n') && !lines.line().contains('\r'));
        const QString text = registers::EmployeeLine::text(lines.line());
        if (!registers::EmployeeLine::problem(text).isEmpty())
            continue;
        const registers::EmployeeLine e = registers::EmployeeLine::parse(text);
        FUZZ_CHECK(e.registration.size() == 6 && allDigits(e.registration) && e.registration != u"000000");
        FUZZ_CHECK(e.unionCode.size() == 6 && allDigits(e.unionCode));
        FUZZ_CHECK(e.card.size() == 16);
        FUZZ_CHECK(!e.name.isEmpty() && e.name.size() <= 40);
    }
    return 0;
}
