#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace session {

// A company-list entry: the code in decimal padded with blanks (or cut) to
// three characters, a blank, the name ("1   VIACAO UM").
QString companyEntry(qint64 code, const QString& name);

// The company chooser's entries: every screen and the command line read
// the code and the name of an entry here, never from the text themselves.
class CompanyList {
public:
    CompanyList() = default;
    explicit CompanyList(QStringList entries) : m_entries(std::move(entries)) {}

    void add(qint64 code, const QString& name) { m_entries << companyEntry(code, name); }
    const QStringList& entries() const { return m_entries; }

    // The code of an entry (its first three characters); nullopt when they
    // are not a number.
    static std::optional<qint64> codeOf(const QString& entry);
    // The name of an entry, trimmed, at most 50 characters.
    static QString nameOf(const QString& entry);

    // Position of the company's entry; -1 when it is not listed.
    int indexOf(qint64 code) const;
    // The company's entry; nullopt when it is not listed.
    std::optional<QString> find(qint64 code) const;

private:
    QStringList m_entries;
};

} // namespace session
