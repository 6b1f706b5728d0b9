#pragma once

#include <QString>
#include <QStringList>

namespace db { class Database; }

namespace demo {

// Departure schedule files as the planning system writes them: one per
// demo line and day type ("102_U.TXT" … "102_F.TXT"), every column of the
// layout filled, the duties split into a morning ("A", shift 1) and an
// afternoon ("B", shift 2) half. The same seed gives the same bytes.
class ScheduleGenerator {
public:
    struct Options {
        QString folder;
        quint32 seed = 1;
    };

    // The files written, in order. Throws std::runtime_error when the folder
    // cannot be written.
    QStringList generate(const Options& options) const;

    // The demo lines found in LINHAS get the planning code (their official
    // number, as the files carry it), the four file paths and, where they
    // have none, hourly passenger targets. One transaction; throws db::Error.
    // Returns the number of lines updated.
    int writeRegisters(db::Database& database, const Options& options) const;
};

} // namespace demo
