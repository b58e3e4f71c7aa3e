#pragma once

// How many of the required, visible fields of a form section (or of a workflow stage's sections)
// hold a valid value.
struct SectionCompletion final
{
    int completed = 0;
    int total = 0;

    bool operator==(const SectionCompletion &) const = default;
};
