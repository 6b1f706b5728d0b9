#include "ui/widgets/company_chooser.h"

#include "platform/db/database.h"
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
    const int code = m_session.companyCode.toInt();
    for (int i = 0; i < m_companies.size(); ++i) {
        if (m_companies[i].left(3).trimmed().toInt() == code) {
            setCurrentIndex(i);
            return;
        }
    }
}

void CompanyChooser::choose(int index)
{
    if (index < 0 || index >= m_companies.size())
        return;
    try {
        m_session.selectCompany(m_db, m_companies[index]);
    } catch (const db::Error& e) {
        QMessageBox::critical(this, u"Zarcovia"_s, e.text());
        follow();
        return;
    }
    emit chosen();
}
