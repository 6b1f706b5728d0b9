/*
 * Builds masked line edits sized to a sample text, the date entry, and a check for an untouched
 * mask, which it hands to reports::onlyMask.
 */
#include "ui/widgets/masked_field.h"

#include "reports/request.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace ui {

QLineEdit* maskedField(QWidget* parent, const QString& name, const QString& mask, const QString& widest)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setInputMask(mask);
    // The width is the advance of the sample text plus 18 pixels.
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(widest) + 18);
    return e;
}

QLineEdit* dateField(QWidget* parent, const QString& name)
{
    // The sample has one digit more than the mask, so the field is a little wider than a full
    // date.
    return maskedField(parent, name, u"99/99/9999"_s, u"00/00/00000"_s);
}

bool showsOnlyMask(const QLineEdit* field)
{
    return reports::onlyMask(field->text());
}

} // namespace ui
