/*
 * Imports employees from a file given on the command line. Parsing checks that the file exists and
 * reads the flags and an optional company. The run then selects that company or falls back on the
 * configured one, and refuses while another process keeps the import. EmployeeImport runs with
 * writing turned off in check-only mode. The read, changed and inserted counters are always
 * printed; the closing message follows only when the run finished.
 */
#include "cli/import_employees.h"

#include "cli/cli_feedback.h"
#include "cli/command_table.h"
#include "cli/options.h"
#include "platform/db/database.h"
#include "registers/employee_import.h"
#include "registers/messages.h"
#include "session/session.h"

#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace cli {
namespace {

// The closing message waits for the counters; every other message is one
// that ended the run, so it goes to stderr at once.
class EmployeeFeedback : public CliFeedback {
public:
    // The end-of-processing text is stored for later. Any other text goes to stderr immediately.
    void message(const QString& text) override
    {
        if (text == registers::msg::endOfProcessing)
            m_finished = text;
        else
            CliFeedback::errorLine(text);
    }
    QString finished() const { return m_finished; }

private:
    QString m_finished;
};

} // namespace

std::optional<ImportEmployeesOptions> parseImportEmployees(const Arguments& args, QString* error)
{
    ImportEmployeesOptions o;
    o.file = args.value(u"--file"_s);
    if (!QFileInfo(o.file).isFile()) {
        *error = u"Arquivo não encontrado: %1"_s.arg(o.file);
        return std::nullopt;
    }
    o.checkOnly = args.flag(u"--check-only"_s);
    o.byPis = args.flag(u"--by-pis"_s);
    // Without --company, no selection happens here, and the session's configured company is used.
    if (args.has(u"--company"_s)) {
        o.company = parseCompanyCode(args.value(u"--company"_s), error);
        if (!o.company)
            return std::nullopt;
    }
    return o;
}

int importEmployees(const ImportEmployeesOptions& options, session::Session& session, db::Database& connection,
                    const QStringList& companies)
{
    QString why;
    if (options.company && !selectCompanyByCode(session, connection, companies, *options.company, &why)) {
        err(why);
        return Failed;
    }
    // Checked after the optional selection, so it only fails when neither --company nor the
    // configuration gave a company.
    if (session.companyCode.isEmpty()) {
        err(u"Nenhuma empresa selecionada: informe --company ou [Empresa] Id na configuração."_s);
        return Failed;
    }

    try {
        if (registers::EmployeeImport::keptBySibling(connection)) {
            err(registers::msg::employeesKeptBySibling.toString());
            return Failed;
        }
    } catch (const db::Error& e) {
        err(e.text());
        return Failed;
    }

    registers::EmployeeImport::Options run;
    run.file = options.file;
    run.company = session.integrationCompanyCode;
    // In check-only mode the file is still read and counted, but nothing is written.
    run.write = !options.checkOnly;
    run.search = options.byPis ? registers::EmployeeImport::Search::RegistrationAndPis
                               : registers::EmployeeImport::Search::Registration;
    EmployeeFeedback feedback;
    const auto result = registers::EmployeeImport(connection, run).run(feedback);
    CliFeedback::clearProgressBar();
    // The counters are printed even when the run stopped early, before the exit code is decided.
    out(u"Lidos: %1"_s.arg(result.counters.read));
    out(u"Alterados: %1"_s.arg(result.counters.updated));
    out(u"Registros Incluídos: %1"_s.arg(result.counters.inserted));
    if (!result.finished)
        return Failed;
    out(feedback.finished());
    return Ok;
}

} // namespace cli
