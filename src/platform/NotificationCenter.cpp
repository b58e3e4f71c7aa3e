/*
 * Supplies the interface's constructor, which passes on the parent, and destructor.
 */
#include "platform/NotificationCenter.h"

NotificationCenter::NotificationCenter(QObject *parent) : QObject(parent) { }

NotificationCenter::~NotificationCenter() = default;
