#pragma once

#include "platform/db/database.h"

#include <QString>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace testing_support {

// Where a test database lives and how to drop it again.
struct TestDatabase {
    db::ConnectionSettings settings;
    std::unique_ptr<db::Database> db;
    std::function<void()> drop;
    ~TestDatabase();
};

// The dialects every database test runs on. SQLite always; PostgreSQL and
// Firebird run when `make test` has started their servers (the ZARCOVIA_TEST_*
// variables), and are skipped otherwise, unless ZARCOVIA_REQUIRE_SERVERS is
// set, which turns a missing server into a failure.
std::vector<db::Dialect> testDialects();
std::string dialectTestName(const ::testing::TestParamInfo<db::Dialect>& info);

// A new, empty database of that dialect; nullptr with `why` when the
// dialect's server is not configured.
std::unique_ptr<TestDatabase> freshDatabase(db::Dialect dialect, QString* why);

// Base for tests that run once per dialect on a fresh database each.
class DatabaseTest : public ::testing::TestWithParam<db::Dialect> {
protected:
    void SetUp() override;
    void TearDown() override;
    db::Database& database() { return *m_test->db; }
    const db::ConnectionSettings& settings() const { return m_test->settings; }
    db::Dialect dialect() const { return GetParam(); }

    std::unique_ptr<TestDatabase> m_test;
};

} // namespace testing_support

#define ZARCOVIA_DIALECTS(Suite)                                                                   \
    INSTANTIATE_TEST_SUITE_P(Db, Suite, ::testing::ValuesIn(testing_support::testDialects()),      \
                             testing_support::dialectTestName)
