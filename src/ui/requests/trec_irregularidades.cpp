/*
 * Builds two requests. The nonconformity screen adds a date, lines and four threshold rows, each
 * with a check, a below/above choice and a value, plus an overtaking check. Their object names
 * carry the request keys. Trec_nao_gps places its one date straight into the filter group's grid
 * instead of going through addDate.
 */
#include "ui/requests/trec_irregularidades.h"

#include "ui/widgets/masked_field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

Trec_irregularidades::Trec_irregularidades(const RequestSetup& setup, const reports::ReportDefinition& report,
                                           QWidget* parent)
    : RequestScreen(setup, report, parent)
{
    addDate(u"dat1"_s, u"Data:"_s);
    addLines(u'D');

    auto* group = new QGroupBox(u" Não Conformidades "_s, this);
    auto* grid = new QGridLayout(group);
    body()->addWidget(group);
    const QStringList sides{u"abaixo de"_s, u"acima de"_s};
    // One entry per threshold row: the key prefix, the caption, and whether the value is a time or
    // a plain number.
    const struct {
        const char16_t* prefix;
        const char16_t* caption;
        bool time;
    } rows[] = {
        {u"pas", u"Passageiros", false},
        {u"pla", u"Tempo de Placa ", true},
        {u"via", u"Tempo de Viagem ", true},
        {u"hea", u"Headway ", true},
    };
    int row = 0;
    for (const auto& r : rows) {
        const QString prefix = QString::fromUtf16(r.prefix);
        auto* box = new QCheckBox(QString::fromUtf16(r.caption), group);
        // The suffixes 0, 1 and 2 name the check, the choice and the value; for example "pas"
        // gives pas0, pas1 and pas2.
        box->setObjectName(prefix + u'0');
        auto* side = new QComboBox(group);
        side->setObjectName(prefix + u'1');
        side->addItems(sides);
        // maskedField takes the object name as an argument, which is why only the plain number
        // field is named below.
        QLineEdit* value = r.time ? ui::maskedField(group, prefix + u'2', u"99:99"_s, u"00:000"_s)
                                  : new QLineEdit(u"0"_s, group);
        if (!r.time) {
            value->setObjectName(prefix + u'2');
            value->setMaxLength(6);
        }
        grid->addWidget(box, row, 0);
        grid->addWidget(side, row, 1);
        grid->addWidget(value, row, 2);
        ++row;
    }
    auto* overtaking = new QCheckBox(u"Ultrapassagem"_s, group);
    overtaking->setObjectName(u"ult0"_s);
    // Overtaking has no choice or value and takes only column 0 of the row after the four
    // thresholds.
    grid->addWidget(overtaking, row, 0);
    addCheck(u"pagantes"_s, u"Somente Pagantes:"_s)->setChecked(true);
    finish();
}

Trec_nao_gps::Trec_nao_gps(const RequestSetup& setup, const reports::ReportDefinition& report, QWidget* parent)
    : RequestScreen(setup, report, parent)
{
    // Not one of the screen's watched dates: the buttons do not wait for it.
    QLineEdit* date = ui::dateField(filterGroup(), u"dat1"_s);
    auto* label = new QLabel(u"Data Inicial:"_s, filterGroup());
    label->setBuddy(date);
    // The filter group's layout is taken to be a grid. rowCount gives the first free row, so the
    // date goes below the existing filters.
    auto* grid = static_cast<QGridLayout*>(filterGroup()->layout());
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(date, row, 1, Qt::AlignLeft);
    finish();
    // The focus is set after finish so the date, not an earlier widget, starts with it.
    date->setFocus();
}
