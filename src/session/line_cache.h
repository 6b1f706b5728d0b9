#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace db { class Database; }

namespace session {

// One 68-character text line per row of LINHAS, rebuilt at every login.
// Reports take a line's short label from it:
//   1-5 L_CODM, 6 L_GRUPO, 7-16 L_DESC2, 18-57 L_DESC1, 59-68 L_TARIFA.
class LineCache {
public:
    static constexpr int LineWidth = 68;

    LineCache() = default;
    explicit LineCache(QStringList lines) : m_lines(std::move(lines)) {}

    // Every row of "Select * from LINHAS" in the order the database hands
    // them back. Throws db::Error.
    static LineCache load(db::Database& database);

    const QStringList& lines() const { return m_lines; }

    // The first line whose positions 1-5 hold `lineNumber`; when two rows
    // share a number, the first one wins.
    std::optional<QString> lineOf(int lineNumber) const;
    // Positions 7-11 of that line (the first five characters of L_DESC2);
    // empty when no line has the number.
    QString label(int lineNumber) const;

private:
    QStringList m_lines;
};

} // namespace session
