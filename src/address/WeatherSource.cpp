#include "address/WeatherSource.h"

WeatherSource::WeatherSource(QObject *parent) : QObject(parent) { }

WeatherSource::~WeatherSource() = default;
