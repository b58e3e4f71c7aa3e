#pragma once

#include <QString>

// Where downloaded copies of the reference data are kept: the application-support folder, then
// "Tallyworth/data". Nothing is created or tested here.
class DataCachePaths final
{
public:
    DataCachePaths() = delete;

    static QString directory();
    static QString cpiFile(); // nsw.cpi-quarterly.json
    static QString rbaFile(); // nsw.rba-cash-rate.json
};
