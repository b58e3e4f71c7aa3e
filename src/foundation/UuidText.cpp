#include "foundation/UuidText.h"

#include <QUuid>

QString newUuidText()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}
