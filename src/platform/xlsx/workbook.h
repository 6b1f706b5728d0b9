#pragma once

#include <QDate>
#include <QString>
#include <memory>

namespace xlsx {

// A one-sheet .xlsx workbook written with libxlsxwriter. The workbook is
// built in a temporary file beside the target and renamed over it on save,
// so a failed run leaves no file and an old one intact.
class Workbook {
public:
    enum class Failure { None, Workbook, Sheet, Save };

    explicit Workbook(QString path);
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Creates the workbook and its sheet; the failure says which step failed.
    Failure open(const QString& sheetName);

    // Rows and columns from 0. Texts are stored as shared strings, dates
    // as date cells with the "dd/mm/yyyy" format.
    void text(int row, int column, const QString& value);
    void number(int row, int column, double value);
    void date(int row, int column, const QDate& value);

    // Writes the file; false with the reason in `error` when it could not.
    bool save(QString* error);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace xlsx
