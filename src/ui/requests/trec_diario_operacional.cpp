/*
 * Builds the daily operational report request: a day, a period start and end, a line group and a
 * payers-only check. Leaving the day field fills the period from the first of that day's month to
 * the day itself. Every edit of any of the three dates decides again which of the two buttons may
 * run.
 */
#include "ui/requests/trec_diario_operacional.h"

#include "session/session.h"
#include "ui/widgets/masked_field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

Trec_diario_operacional::Trec_diario_operacional(const RequestSetup& setup, const reports::ReportDefinition& report,
                                                 QWidget* parent)
    : RequestScreen(setup, report, parent)
{
    m_dat0 = addDate(u"dat0"_s, u" Competência "_s);
    m_dat1 = addDate(u"dat1"_s, u" Acumulado "_s);
    m_dat2 = addDate(u"dat2"_s, u"a"_s, true);
    QComboBox* group = addChoice(u"gr_grupo"_s, u"Grupo de Linha:"_s,
                                 {QString(), u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s}, QString());
    // A user of a group sees that group only.
    const QString own = setup.session.userGroup.trimmed();
    // findText gives -1 when the group is absent and 0 for the empty first entry. The choice is
    // therefore locked only when the user's group is one of A to F; any other group leaves it
    // free.
    const int at = group->findText(own);
    if (!own.isEmpty() && at > 0) {
        group->setCurrentIndex(at);
        group->setEnabled(false);
    }
    addCheck(u"pagantes"_s, u"Somente Pagantes:"_s)->setChecked(true);
    finish();

    connect(m_dat0, &QLineEdit::editingFinished, this, &Trec_diario_operacional::dat0Exit);
    for (QLineEdit* d : {m_dat0, m_dat1, m_dat2})
        connect(d, &QLineEdit::textChanged, this, &Trec_diario_operacional::enableButtons);
    // The textChanged connections fire only on later edits, so this call sets the buttons for the
    // fields as they start.
    enableButtons();
}

void Trec_diario_operacional::dat0Exit()
{
    const QString day = m_dat0->text();
    // A field showing only its mask, or text shorter than ten characters, is left alone so mid()
    // below never works on a partial date.
    if (ui::showsOnlyMask(m_dat0) || day.size() < 10)
        return;
    // mid(2, 8) keeps everything after the day digits, that is the separator, month and year.
    // Putting "01" in front gives the same month's first day.
    m_dat1->setText(u"01"_s + day.mid(2, 8));
    m_dat2->setText(day);
}

// Kept as the system has it: "&Visualizar" needs the day and the period's
// start, "&Imprimir" the day and the period's end.
void Trec_diario_operacional::enableButtons()
{
    const bool day = !ui::showsOnlyMask(m_dat0);
    // Each button needs the day plus its own end of the period; the other period field does not
    // matter to it.
    visualizar()->setEnabled(day && !ui::showsOnlyMask(m_dat1));
    imprimir()->setEnabled(day && !ui::showsOnlyMask(m_dat2));
}
