#include "appmodel/VelloxIntentRoute.h"

VelloxIntentRoute VelloxIntentRoute::openMatter(const QString &number)
{
    return VelloxIntentRoute(Kind::openMatter, number);
}

VelloxIntentRoute VelloxIntentRoute::newMatter(const std::optional<QString> &typeID)
{
    return VelloxIntentRoute(Kind::newMatter, typeID);
}

VelloxIntentRoute VelloxIntentRoute::newDocument(const QString &matterNumber)
{
    return VelloxIntentRoute(Kind::newDocument, matterNumber);
}
