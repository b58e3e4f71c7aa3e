/*
 * Maps each field key to the text it stands for, so callers can loop over the parts instead of
 * naming them.
 */
#include "address/AddressFieldTypes.h"

const QString &AddressParts::value(AddressFieldKey key) const
{
    // Shares the switch below, which only selects a member; the result goes back out as const.
    return const_cast<AddressParts &>(*this).value(key);
}

QString &AddressParts::value(AddressFieldKey key)
{
    switch (key) {
    case AddressFieldKey::unit:
        return unit;
    case AddressFieldKey::street:
        return street;
    case AddressFieldKey::suburb:
        return suburb;
    case AddressFieldKey::state:
        return state;
    case AddressFieldKey::postcode:
        return postcode;
    // Leaves the switch so that every path ends in a reference.
    case AddressFieldKey::country:
        break;
    }
    return country;
}
