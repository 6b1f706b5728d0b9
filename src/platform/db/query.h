#pragma once

#include "platform/db/clock_time.h"
#include "platform/db/money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace db {

class Database;
struct PreparedStatement;

struct TryResult {
    bool ok = true;
    bool duplicateKey = false;
    QString error;
    explicit operator bool() const { return ok; }
};

// A prepared statement in use. Values are bound by placeholder name; values
// for CHAR(n) columns are padded to n so every server stores the same text,
// and a text wider than its column is refused on every server alike.
// Fields are read by column name.
class Query {
public:
    Query(Query&&) noexcept;
    Query& operator=(Query&&) noexcept;
    ~Query();

    Query& bind(const QString& name, const QString& value);
    Query& bind(const QString& name, const char16_t* value) { return bind(name, QString::fromUtf16(value)); }
    Query& bind(const QString& name, int value);
    Query& bind(const QString& name, qint64 value);
    Query& bind(const QString& name, double value);
    Query& bind(const QString& name, const QDate& value);      // invalid date binds NULL
    // TIMESTAMP bounds: QDateTime on the servers, "yyyy-MM-dd HH:mm:ss" text
    // on SQLite (the form its TIMESTAMP columns hold).
    Query& bind(const QString& name, const QDateTime& value);
    Query& bind(const QString& name, ClockTime value);         // "HH:MM:SS"
    Query& bind(const QString& name, Money value);
    Query& bindNull(const QString& name);
    template <typename T>
    Query& bind(const QString& name, const std::optional<T>& value)
    {
        return value ? bind(name, *value) : bindNull(name);
    }

    void exec();            // throws Error
    // A data fault (Error::isDataFault) is reported and the transaction
    // stays usable; any other failure throws Error as exec() does.
    TryResult tryExec();
    bool next();
    int rowsAffected() const;

    bool isNull(const QString& column) const;
    QVariant value(const QString& column) const;
    QString text(const QString& column) const;     // right-trimmed
    QString raw(const QString& column) const;      // CHAR(n) as stored: padded to n
    qint64 integer(const QString& column) const;   // NULL gives 0
    Money money(const QString& column) const;      // NULL gives 0
    QDate date(const QString& column) const;       // NULL gives an invalid date
    QDateTime dateTime(const QString& column) const; // NULL gives an invalid moment
    std::optional<ClockTime> clock(const QString& column) const;

    const QString& sql() const;

private:
    friend class Database;
    friend class BatchInsert;
    Query(Database* db, std::shared_ptr<PreparedStatement> st);
    void bindValue(const QString& name, const QVariant& value);
    void execNative();
    void release();
    int fieldIndex(const QString& column) const;
    Database* m_db;
    std::shared_ptr<PreparedStatement> m_st;
};

} // namespace db
