#pragma once

#include <QByteArrayView>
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

    // A line's bytes as text: UTF-8, or Latin-1 when they are not UTF-8
    // (payroll systems write either).
    static QString text(QByteArrayView bytes);

    // A short line gives empty fields where it ends.
    static EmployeeLine parse(QStringView line);

    // Why the line does not fit the layout, in words for the person who
    // sent the file; empty when it does. Digits where the layout has
    // numbers (blanks only around them; a blank field is allowed except the
    // registration), the card as
    // 99.99.99999999-9, digits alone or blank, a registration other than
    // zero, a name, no control characters. Past position 79 nothing is read.
    static QString problem(QStringView line);
};

struct EmployeeCounters {
    int read = 0;       // "Lidos:"
    int updated = 0;    // "Alterados:"
    int inserted = 0;   // "Registros Incluídos:"
    int refused = 0;    // lines that do not fit the layout, never written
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
        // "Linha N recusada: reason" for every line that does not fit the
        // layout, in file order; each also goes to the log as it is met.
        QStringList refusedLines;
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
    // line; `counted` after every line; each refused line through
    // feedback.log, whether writing or only checking; a stop request is taken
    // between lines. Lines end in CR, LF or CRLF. Each write is committed on
    // its own, so a database error or a stop leaves the employees written
    // before it.
    Result run(core::Feedback& feedback, const std::function<void(const EmployeeCounters&)>& counted = {});

private:
    db::Database& m_db;
    Options m_options;
};

} // namespace registers
