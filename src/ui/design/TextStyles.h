#pragma once

class QLabel;

// Text styles shared by several components.
namespace TextStyles {

// The subheadline style in the secondary colour: a little smaller than body text, for the line
// under a title.
void makeSecondarySubheadline(QLabel *label);

} // namespace TextStyles
