#include "matters/MatterNumberGenerator.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/settings/UserDefaultKeys.h"
#include "foundation/settings/UserDefaults.h"

MatterNumberGenerator::MatterNumberGenerator(UserDefaults &userDefaults, ConfigurationService &configuration,
                                             QObject *parent)
    : QObject(parent), m_userDefaults(userDefaults), m_configuration(configuration)
{ }

MatterNumberGenerator::~MatterNumberGenerator() = default;

QFuture<qint64> MatterNumberGenerator::nextNumber(int year)
{
    UserDefaults *defaults = &m_userDefaults;
    return m_serial.run([defaults, year] {
        const QString key = UserDefaultKeys::matterNumbersByYearKey(year);
        const qint64 next = defaults->integerValue(key).value_or(0) + 1;
        defaults->setInteger(key, next);
        return next;
    });
}

QFuture<qint64> MatterNumberGenerator::nextSequentialNumber(qint64 start)
{
    UserDefaults *defaults = &m_userDefaults;
    const QFuture<qint64> counted = m_serial.run([defaults, start] {
        const QString key = UserDefaultKeys::matterNumberSequential.key();
        qint64 current = defaults->integerValue(key).value_or(0);
        if (current == 0)
            current = start - 1;
        const qint64 next = current + 1;
        defaults->setInteger(key, next);
        return next;
    });
    return continueOnContext(this, counted, [this](qint64 next) {
        m_configuration.setNextSequentialNumber(next + 1);
        (void)m_configuration.save(); // the stored counter already decides; a failed save changes nothing
        return next;
    });
}
