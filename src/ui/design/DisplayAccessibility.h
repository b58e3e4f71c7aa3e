#pragma once

// The display settings of the accessibility options that this desktop does not report: reduced
// transparency (opaque field backgrounds) and increased contrast (stronger outlines). Both start off,
// the standard case; tests set the others.
struct DisplayAccessibility
{
    bool reduceTransparency = false;
    bool increaseContrast = false;

    // The settings in force for the application (main thread only).
    static const DisplayAccessibility &current();
    static void setCurrent(const DisplayAccessibility &settings);
};
