#pragma once

#include "platform/core/feedback.h"
#include "schema/catalog.h"
#include "schema/init_db.h"
#include "support/test_databases.h"

namespace testing_support {

// A fresh database per dialect as init-db leaves it: every table, the
// default rows and the administrator ADMIN with adminPassword().
class InitializedDatabaseTest : public DatabaseTest {
protected:
    virtual QString adminPassword() const { return QStringLiteral("ABC"); }

    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        database().setCatalog(schema::builtInCatalog());
        core::SilentFeedback quiet;
        schema::InitDbOptions options;
        options.adminPassword = adminPassword();
        schema::initDb(database(), quiet, options);
    }
};

} // namespace testing_support
