#pragma once

// Stand-in until the settings service lands: the matter-number format setting, in the setting's order.
enum class MatterNumberFormat { yearSequential, pureSequential, yearShortSequential };
