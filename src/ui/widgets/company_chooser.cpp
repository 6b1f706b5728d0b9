/*
 * Implements the company combo box. It lists the given companies and follows the session's company
 * code through CompanyList. On activation it asks the session to select the picked company; if
 * that raises a database error, the error is shown and the box snaps back to the session's
 * company.
 */
#include "ui/widgets/company_chooser.h"

#include "platform/db/database.h"
#include "session/company_list.h"
#include "session/session.h"

#include <QMessageBox>

using namespace Qt::StringLiterals;

CompanyChooser::CompanyChooser(db::Database& db, session::Session& session, const QStringList& companies,
                               QWidget* parent)
    : QComboBox(parent), m_db(db), m_session(session), m_companies(companies)
{
    setObjectName(u"todas_empresas"_s);
    addItems(m_companies);
    setMinimumContentsLength(36);
    follow();
    connect(this, &QComboBox::activated, this, &CompanyChooser::choose);
    connect(&m_session, &session::Session::companyChanged, this, &CompanyChooser::follow);
}

void CompanyChooser::follow()
{
    // When the session's code is not in the list, nothing changes and the box keeps its current
    // entry.
    if (const int i = session::CompanyList(m_companies).indexOf(m_session.companyCode.toInt()); i >= 0)
        setCurrentIndex(i);
}

void CompanyChooser::choose(int index)
{
    // Guards against an activation index outside the copied list.
    if (index < 0 || index >= m_companies.size())
        return;
    try {
        m_session.selectCompany(m_db, m_companies[index]);
    } catch (const db::Error& e) {
        QMessageBox::critical(this, u"Zarcovia"_s, e.text());
        follow();
        return;
    }
    // Emitted only after the session has accepted the selection.
    emit chosen();
}
