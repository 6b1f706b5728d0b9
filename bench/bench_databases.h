#pragma once

#include <QDate>
#include <optional>
#include <utility>

#include "platform/db/connection_settings.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace demo { struct GeneratorOptions; }

namespace bench {

// Databases for the benchmark, named by role ("pre", "work", "fresh" …):
// SQLite files in the work folder, PostgreSQL databases and Firebird files
// on the servers the tests use (the ZARCOVIA_TEST_PG_* and ZARCOVIA_TEST_FB_*
// variables).
class BenchDatabases {
public:
    BenchDatabases(db::Dialect dialect, QString workFolder);

    db::Dialect dialect() const { return m_dialect; }
    // Empty when the dialect can be used; otherwise why not.
    QString unavailable() const;

    db::ConnectionSettings settings(const QString& name) const;
    // Where the database lives, for the report.
    QString location(const QString& name) const;

    bool exists(const QString& name) const;
    // Drops any database of that name first.
    void create(const QString& name);
    void drop(const QString& name);
    // SQLite copies the file, PostgreSQL creates from a template; neither
    // may have a connection open. Firebird cannot.
    bool canClone() const { return m_dialect != db::Dialect::Firebird; }
    void clone(const QString& from, const QString& to);

    // init-db, the generator's registers and P_GPS_EMP 0, so that trips come
    // from the garage files and every kind can be imported.
    // With months given (PostgreSQL), the movement tables are partitioned
    // by month over them.
    void prepare(const QString& name, const demo::GeneratorOptions& registers,
                 std::optional<std::pair<QDate, QDate>> partitionMonths = std::nullopt);

    // Engine version as the server reports it.
    QString engineVersion(const QString& name) const;

    // psql against one of the databases: program arguments and environment.
    QStringList psqlArguments(const QString& name) const;
    QProcessEnvironment psqlEnvironment() const;

private:
    db::ConnectionSettings pgAdmin() const;

    db::Dialect m_dialect;
    QString m_workFolder;
};

db::Dialect dialectFromOption(const QString& text, bool* ok);

} // namespace bench
