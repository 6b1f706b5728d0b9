#pragma once

#include <QComboBox>
#include <QStringList>

namespace db { class Database; }
namespace session { class Session; }

// `todas_empresas`, the company list of every screen that offers one: a copy
// of the main window's list that stays on the session's company. Picking an
// entry selects that company for the whole application; a company whose row
// cannot be read is reported and the list goes back to the session's.
class CompanyChooser : public QComboBox {
    Q_OBJECT
public:
    CompanyChooser(db::Database& db, session::Session& session, const QStringList& companies,
                   QWidget* parent = nullptr);

    const QStringList& companies() const { return m_companies; }

signals:
    // After a successful selection by the person.
    void chosen();

private:
    void choose(int index);
    void follow();

    db::Database& m_db;
    session::Session& m_session;
    QStringList m_companies;
};
