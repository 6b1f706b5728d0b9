#pragma once

#include "platform/db/column_catalog.h"
#include "platform/db/connection_settings.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct pg_conn;

namespace db {

class Query;
struct PreparedStatement;

// Why a statement failed. A data fault is the row's own doing (a duplicate
// key, a value its column cannot take, a broken constraint): an import
// reports the row and goes on. Any other failure (a lock held past the wait,
// an I/O error, a lost connection, a missing table) says nothing about the
// row; going on would lose rows without a word.
enum class Fault { Other, Data, DuplicateKey };

// The fault a driver's error code stands for: SQLite's result code,
// PostgreSQL's SQLSTATE, Firebird's SQLCODE, MySQL's and SQL Server's
// error numbers. An unknown or empty code is Fault::Other.
Fault faultOf(Dialect dialect, const QString& nativeCode, const QString& text = {});

// A database failure: the driver's text, the statement that failed (for the
// run's log) and what kind of fault it was.
class Error : public std::exception {
public:
    Error(QString text, QString sql = {}, QString nativeCode = {}, Fault fault = Fault::Other);
    const QString& text() const { return m_text; }
    const QString& sql() const { return m_sql; }
    const QString& nativeCode() const { return m_nativeCode; }
    Fault fault() const { return m_fault; }
    bool isDuplicateKey() const { return m_fault == Fault::DuplicateKey; }
    bool isDataFault() const { return m_fault != Fault::Other; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_text, m_sql, m_nativeCode;
    Fault m_fault;
    QByteArray m_what;
};

// The message for a SQLite file that cannot be written.
QString readOnlyDatabaseText(const QString& database);

// What it takes to open another connection like an open one. Taken on the
// thread that owns the connection; a worker opens a Database of its own from
// it (a Qt connection belongs to the thread that opened it).
struct ConnectionRecipe {
    ConnectionSettings settings;
    std::shared_ptr<const ColumnCatalog> catalog;
};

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
    explicit Database(const ConnectionRecipe& recipe) : Database(recipe.settings, recipe.catalog) {}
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
    ConnectionRecipe recipe() const { return {m_settings, m_catalog}; }
    const ColumnCatalog* catalog() const { return m_catalog.get(); }

    // What a transaction does. On SQLite one that writes takes the write
    // lock at its start (waiting up to the busy timeout), so it never fails
    // half-way because another connection wrote since it first read; one
    // that only reads takes no lock and never waits for a writer.
    enum class Intent { Write, Read };
    void begin(Intent intent = Intent::Write);
    void commit();      // throws Error when the commit fails or the transaction was doomed
    void rollback();
    int transactionDepth() const { return m_depth; }
    bool inTransaction() const { return m_depth > 0; }

    // A statement with named placeholders, prepared once per connection and
    // reused by every later prepare() of the same text.
    Query prepare(const QString& sql);

    // A statement without parameters (DDL, session settings). Throws Error.
    void exec(const QString& sql);
    // A one-value query without parameters (a setting); nullopt when it fails.
    std::optional<QVariant> scalar(const QString& sql);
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

    // Columns of the table's primary key in key order, upper case (PostgreSQL;
    // empty elsewhere and for a table without one). Asked once per connection.
    QStringList primaryKey(const QString& table);
    // The libpq connection the Qt driver opened, with no Qt result pending
    // on it; null on other servers.
    pg_conn* postgresConnection();
    // Whether db::BatchInsert may send rows in bulk here (on by default);
    // off, every row goes on its own, as a reference to compare against.
    void setBatchWrites(bool on) { m_batchWrites = on; }
    bool batchWrites() const { return m_batchWrites; }

    // Savepoints around one statement, where the server would otherwise
    // abort the whole transaction on its failure (PostgreSQL).
    bool needsSavepoints() const;
    void savepoint();
    void releaseSavepoint();
    void rollbackToSavepoint();

private:
    friend class Query;
    friend class BatchInsert;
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
    QHash<QString, QStringList> m_primaryKeys;
    bool m_batchWrites = true;
};

// Rolls back unless committed: a transaction never stays open when an error
// leaves the scope.
class Transaction {
public:
    explicit Transaction(Database& db, Database::Intent intent = Database::Intent::Write) : m_db(db)
    {
        m_db.begin(intent);
    }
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
