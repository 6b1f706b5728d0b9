/*
 * Draws the compliance chart of one day from figures computed once in the constructor, and redraws
 * it whenever a line check, the group, the view, the direction or the legend switch changes.
 * refresh gathers the checked line codes, filters the figures through chartLines with the group,
 * keeps the resulting chart data in m_chart and swaps a new QChart into the view. Printing uses
 * the last m_chart, so it prints what is on screen.
 */
#include "ui/requests/tgra_pontualidade.h"

#include "charts/compliance_chart.h"
#include "platform/db/database.h"
#include "platform/report/preview_window.h"
#include "session/session.h"
#include "ui/widgets/message_titles.h"

#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using reports::ComplianceDirection;
using reports::ComplianceView;

Tgra_pontualidade::Tgra_pontualidade(const reports::ReportContext& context,
                                     const reports::Tqr_pontualidade1::Criteria& criteria, QWidget* parent)
    : QDialog(parent), m_context(context), m_date(criteria.date), m_legend(criteria.legend)
{
    setObjectName(u"Tgra_pontualidade"_s);
    setWindowTitle(u"Relatório de Cumprimento de Partidas e Passageiros"_s);
    resize(1100, 680);

    // Loaded once; later control changes only filter and redraw these figures without calling
    // complianceFigures again.
    m_figures = reports::complianceFigures(context, {criteria.date, criteria.payingOnly, std::nullopt, true});

    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(u"Linhas:"_s, this));
    m_lines = new QListWidget(this);
    m_lines->setObjectName(u"lins"_s);
    for (const auto& l : m_figures) {
        auto* item = new QListWidgetItem(l.official + u"  "_s + l.description, m_lines);
        item->setData(Qt::UserRole, l.code);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A line starts checked when the criteria's id list holds its code either zero-padded to
        // five digits or plain; e.g. code 42 matches "00042" or "42".
        item->setCheckState(criteria.lineIds.contains(u"%1"_s.arg(l.code, 5, 10, QChar(u'0')))
                                    || criteria.lineIds.contains(QString::number(l.code))
                                ? Qt::Checked
                                : Qt::Unchecked);
    }
    side->addWidget(m_lines, 1);
    side->addWidget(new QLabel(u"Grupo de Linha:"_s, this));
    m_group = new QComboBox(this);
    m_group->setObjectName(u"gr_grupo"_s);
    m_group->addItems({QString(), u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s});
    m_group->setCurrentText(criteria.group);
    side->addWidget(m_group);

    m_view_choice = new QComboBox(this);
    m_view_choice->setObjectName(u"tipo"_s);
    for (int v = 1; v <= 5; ++v)
        m_view_choice->addItem(reports::complianceViewTitle(ComplianceView(v)).trimmed().chopped(3));
    m_view_choice->setCurrentIndex(int(criteria.view) - 1);
    side->addWidget(m_view_choice);

    auto* directions = new QGroupBox(u" Sentido "_s, this);
    auto* dl = new QVBoxLayout(directions);
    m_direction = new QButtonGroup(this);
    const QList<std::pair<QString, ComplianceDirection>> options{{u"ida"_s, ComplianceDirection::Outbound},
                                                                 {u"volta"_s, ComplianceDirection::Return},
                                                                 {u"ambos"_s, ComplianceDirection::Both}};
    for (const auto& [name, d] : options) {
        auto* b = new QRadioButton(reports::complianceDirectionText(d), directions);
        b->setObjectName(name);
        b->setChecked(d == criteria.direction);
        // The button id is the direction's integer value, so refresh turns checkedId straight back
        // into a ComplianceDirection.
        m_direction->addButton(b, int(d));
        dl->addWidget(b);
    }
    side->addWidget(directions);

    m_legenda = new QPushButton(this);
    m_legenda->setObjectName(u"legenda"_s);
    side->addWidget(m_legenda);
    auto* print = new QPushButton(u"&Imprimir"_s, this);
    print->setObjectName(u"Imprimir"_s);
    side->addWidget(print);
    auto* close = new QPushButton(u"&Sair"_s, this);
    close->setObjectName(u"sair"_s);
    side->addWidget(close);

    m_view = new QChartView(this);
    m_view->setObjectName(u"grafico"_s);
    m_view->setRenderHint(QPainter::Antialiasing);
    auto* main = new QHBoxLayout(this);
    main->addLayout(side);
    main->addWidget(m_view, 1);

    // Connected only after every control has its starting value, so building the screen draws the
    // chart once, at the end.
    connect(m_lines, &QListWidget::itemChanged, this, &Tgra_pontualidade::refresh);
    connect(m_group, &QComboBox::currentIndexChanged, this, &Tgra_pontualidade::refresh);
    connect(m_view_choice, &QComboBox::currentIndexChanged, this, &Tgra_pontualidade::refresh);
    connect(m_direction, &QButtonGroup::idClicked, this, &Tgra_pontualidade::refresh);
    connect(m_legenda, &QPushButton::clicked, this, &Tgra_pontualidade::legendaClick);
    connect(print, &QPushButton::clicked, this, &Tgra_pontualidade::imprimirClick);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    refresh();
}

void Tgra_pontualidade::refresh()
{
    QStringList ids;
    for (int i = 0; i < m_lines->count(); ++i)
        if (m_lines->item(i)->checkState() == Qt::Checked)
            ids << m_lines->item(i)->data(Qt::UserRole).toString();
    m_chart = reports::complianceChart(reports::chartLines(m_figures, ids, m_group->currentText()), m_date,
                                       ComplianceView(m_view_choice->currentIndex() + 1),
                                       ComplianceDirection(m_direction->checkedId()), m_legend);
    // setChart releases the previous chart without deleting it, so it is deleted here once the new
    // one is in place.
    QChart* old = m_view->chart();
    m_view->setChart(charts::buildComplianceChart(m_chart));
    delete old;
    // The caption names what a click will do: with the legend shown it reads "Inibir Legenda".
    m_legenda->setText(m_legend ? u"Inibir Legenda"_s : u"Exibir Legenda"_s);
}

void Tgra_pontualidade::legendaClick()
{
    m_legend = !m_legend;
    refresh();
}

void Tgra_pontualidade::imprimirClick()
{
    // Prints the chart last drawn by refresh; the returned flag alone chooses the message.
    const bool printed =
        report::printWithDialog(report::Document(reports::complianceChartPage(m_context.session, m_date, m_chart)), this);
    if (printed)
        QMessageBox::information(this, ui::kTitle, u"Impressão realizada"_s);
    else
        QMessageBox::warning(this, ui::kTitle, u"Falha na impressão do gráfico"_s);
}
