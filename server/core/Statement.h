#pragma once
// One SQL statement with its values. The text comes from code only; every value from outside the
// program goes in `values` and is bound to the "?" placeholders in order, never spliced.
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace tavo {

struct Statement {
    QString sql;
    QVariantList values;
};

} // namespace tavo
