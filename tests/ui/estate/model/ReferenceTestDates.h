#pragma once

#include "records/PlainDate.h"

// The date `dayOfMonth` `month` `year`.
inline PlainDate day(long year, long month, long dayOfMonth)
{
    return PlainDate{year, month, dayOfMonth};
}
