/*
 * Builds a one-sheet .xlsx through libxlsxwriter, with every handle kept in a private Impl. The
 * expected order is open, then text, number and date, then save. save closes the workbook, which
 * is when libxlsxwriter writes the file, and then renames the temporary file onto the target. The
 * destructor discards a workbook that was opened but never saved.
 */
#include "platform/xlsx/workbook.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <xlsxwriter.h>

namespace xlsx {

struct Workbook::Impl {
    QString path;
    QString temporary;
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
    lxw_format* dateFormat = nullptr;
};

Workbook::Workbook(QString path) : d(std::make_unique<Impl>())
{
    d->path = std::move(path);
}

Workbook::~Workbook()
{
    // book is non-null only after a successful workbook_new and before save, so this also covers
    // an open that failed at the sheet step.
    if (d->book) {
        // Never saved: close writes it, so throw the temporary away after.
        workbook_close(d->book);
        QFile::remove(d->temporary);
    }
}

Workbook::Failure Workbook::open(const QString& sheetName)
{
    const QFileInfo target(d->path);
    {
        // A unique name in the target's folder, so the rename stays on one disk.
        QTemporaryFile probe(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                             + QStringLiteral(".XXXXXX"));
        // The probe creates a file to claim a unique name and deletes it when the block ends. Only
        // the name is kept, and libxlsxwriter creates the file under it at close.
        if (!probe.open())
            return Failure::Workbook;
        d->temporary = probe.fileName();
    }
    d->book = workbook_new(QFile::encodeName(d->temporary).constData());
    if (!d->book)
        return Failure::Workbook;
    d->sheet = workbook_add_worksheet(d->book, sheetName.toUtf8().constData());
    if (!d->sheet)
        return Failure::Sheet;
    d->dateFormat = workbook_add_format(d->book);
    format_set_num_format(d->dateFormat, "dd/mm/yyyy");
    return Failure::None;
}

void Workbook::text(int row, int column, const QString& value)
{
    worksheet_write_string(d->sheet, lxw_row_t(row), lxw_col_t(column), value.toUtf8().constData(), nullptr);
}

void Workbook::number(int row, int column, double value)
{
    worksheet_write_number(d->sheet, lxw_row_t(row), lxw_col_t(column), value, nullptr);
}

void Workbook::date(int row, int column, const QDate& value)
{
    // Hour, minute and second are zero, so the cell holds the date alone, shown through the
    // dd/mm/yyyy format made in open.
    lxw_datetime dt{value.year(), value.month(), value.day(), 0, 0, 0.0};
    worksheet_write_datetime(d->sheet, lxw_row_t(row), lxw_col_t(column), &dt, d->dateFormat);
}

bool Workbook::save(QString* error)
{
    const lxw_error rc = workbook_close(d->book);
    // Closing frees the workbook, so the handle is cleared at once and the destructor will not
    // close it a second time.
    d->book = nullptr;
    if (rc != LXW_NO_ERROR) {
        QFile::remove(d->temporary);
        *error = QString::fromUtf8(lxw_strerror(rc));
        return false;
    }
    // errno is turned into text before QFile::remove runs, because that call could overwrite it.
    if (std::rename(QFile::encodeName(d->temporary).constData(), QFile::encodeName(d->path).constData()) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(d->temporary);
        return false;
    }
    return true;
}

} // namespace xlsx
