#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

// The JSON object written out in `json`.
inline QJsonObject jsonObject(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}
