#pragma once

#include "platform/db/column_catalog.h"
#include "platform/db/connection_settings.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <exception>
#include <memory>
#include <vector>

struct sqlite3;

namespace db {

class Query;
struct PreparedStatement;

// A database failure: the driver's text, the statement that failed (for the
// run's log) and whether it was a duplicate key, which imports report and
// go on from.
class Error : public std::exception {
public:
    Error(QString text, QString sql = {}, QString nativeCode = {}, bool duplicateKey = false);
    const QString& text() const { return m_text; }
    const QString& sql() const { return m_sql; }
    const QString& nativeCode() const { return m_nativeCode; }
    bool isDuplicateKey() const { return m_duplicateKey; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_text, m_sql, m_nativeCode;
    bool m_duplicateKey;
    QByteArray m_what;
};

// The message for a SQLite file that cannot be written.
QString readOnlyDatabaseText(const QString& database);

// One connection to the database. Not thread-safe: a worker thread opens a
// Database of its own.
//
// Transactions nest: a nested begin() only counts, the outermost commit()
// writes, and a rollback() at any depth dooms the whole transaction (the
// outermost end rolls it back). Outside a transaction each statement commits
// by itself. After close() the next statement reconnects.
class Database {
public:
    explicit Database(ConnectionSettings settings,
                      std::shared_ptr<const ColumnCatalog> catalog = {});
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void open();                          // throws Error
    bool tryOpen(QString* error);
    void close();
    bool isOpen() const;

    Dialect dialect() const { return m_dialect; }
    const ConnectionSettings& settings() const { return m_settings; }

    void setCatalog(std::shared_ptr<const ColumnCatalog> catalog) { m_catalog = std::move(catalog); }
    const ColumnCatalog* catalog() const { return m_catalog.get(); }

    void begin();
    void commit();      // throws Error when the commit fails or the transaction was doomed
    void rollback();
    int transactionDepth() const { return m_depth; }
    bool inTransaction() const { return m_depth > 0; }

    // A statement with named placeholders, prepared once per connection and
    // reused by every later prepare() of the same text.
    Query prepare(const QString& sql);

    // A statement without parameters (DDL, session settings). Throws Error.
    void exec(const QString& sql);
    // The same, reporting failure instead of throwing; inside a transaction
    // the failure does not doom it (a savepoint guards it where needed).
    bool tryExec(const QString& sql, QString* error = nullptr);
    // The same, keeping the driver's code of a failure.
    bool tryExec(const QString& sql, Error* failure);
    // Whether a failed statement only says that the table, index or column
    // it creates is already there.
    bool isAlreadyThere(const Error& failure) const;

    // SQLite opened a file it cannot write (write-protected file or folder).
    bool isReadOnly() const;

    // Columns of a live table in physical order, upper case; empty when the
    // table does not exist.
    QStringList liveColumns(const QString& table);
    bool tableExists(const QString& table);

    // The Qt connection, for what the layer does not cover (metadata).
    QSqlDatabase qt() const;

    // Savepoints around one statement, where the server would otherwise
    // abort the whole transaction on its failure (PostgreSQL).
    bool needsSavepoints() const;
    void savepoint();
    void releaseSavepoint();
    void rollbackToSavepoint();

private:
    friend class Query;
    void ensureOpen();
    std::shared_ptr<PreparedStatement> statementFor(const QString& sql);
    void retireStatements();
    void endOfTransaction();
    void track(const std::shared_ptr<PreparedStatement>& st);

    ConnectionSettings m_settings;
    std::shared_ptr<const ColumnCatalog> m_catalog;
    Dialect m_dialect = Dialect::SQLite;
    QString m_qtDriver;
    QString m_connectionName;
    int m_depth = 0;
    bool m_doomed = false;
    std::vector<std::shared_ptr<PreparedStatement>> m_cache;
    std::vector<std::weak_ptr<PreparedStatement>> m_live;
    sqlite3* m_sqlite = nullptr;   // the open SQLite connection's own handle
};

// Rolls back unless committed: a transaction never stays open when an error
// leaves the scope.
class Transaction {
public:
    explicit Transaction(Database& db) : m_db(db) { m_db.begin(); }
    ~Transaction() { if (!m_done) m_db.rollback(); }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit() { m_done = true; m_db.commit(); }
    void rollback() { m_done = true; m_db.rollback(); }

private:
    Database& m_db;
    bool m_done = false;
};

} // namespace db
