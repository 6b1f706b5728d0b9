#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

namespace core { class Feedback; }
namespace db { class Database; }

namespace registers {

// One line of the road workers' file, cut by character position.
struct EmployeeLine {
    QString unionCode;      // 1-6, trimmed, zero-filled to 6 (FP_DET)
    QString pis;            // 7-17, as read (FP_PIS)
    QString card;           // 18-33, trimmed, zero-filled to 16 (FP_CARTAO)
    QString registration;   // 34-39, trimmed, zero-filled to 6 (FP_COD)
    QString name;           // 40-79, trimmed (FP_NOM)

    // A short line gives empty fields where it ends.
    static EmployeeLine parse(QStringView line);
};

struct EmployeeCounters {
    int read = 0;       // "Lidos:"
    int updated = 0;    // "Alterados:"
    int inserted = 0;   // "Registros Incluídos:"
};

// Brings FOLFUNCI up to date from the file, under the integration company:
// an employee found has union code, card and name updated, one not found is
// added. Read only: nothing is written, only lines are counted.
class EmployeeImport {
public:
    enum class Search { Registration, RegistrationAndPis };

    struct Options {
        QString file;
        QString company;          // the session's integration company code
        bool write = false;       // "Ler e Gravar/Atualizar Registros"
        Search search = Search::Registration;
    };

    struct Result {
        EmployeeCounters counters;
        bool finished = false;    // reached "Fim do Processamento"
        QString error;            // what ended the run early
    };

    // The layout the screen shows, line by line.
    static QStringList layoutText();

    // True when the parameter row says the sibling package keeps the
    // employees (P_TORVELO "S"): the import is refused. Throws db::Error.
    static bool keptBySibling(db::Database& database);

    // The companies, ordered by ET_PERM: the code padded to three, a blank,
    // ET_DESC1. Throws db::Error.
    static QStringList companyEntries(db::Database& database);

    EmployeeImport(db::Database& database, Options options);

    // Messages ("Erro contando registros do arquivo …", the error that ends
    // the run, "Fim do Processamento") through feedback.message; progress by
    // line; `counted` after every line; a stop request is taken between
    // lines. Each write is committed on its own, so a database error or a
    // stop leaves the employees written before it.
    Result run(core::Feedback& feedback, const std::function<void(const EmployeeCounters&)>& counted = {});

private:
    db::Database& m_db;
    Options m_options;
};

} // namespace registers
