#pragma once

class QFrame;
class QWidget;

// A one-pixel horizontal rule in the secondary colour at half strength, between parts of a sheet
// or banner.
QFrame *horizontalDivider(QWidget *parent);
