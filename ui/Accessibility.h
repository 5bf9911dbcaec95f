// Names a screen reader hears. Qt names a drop-down list on Linux by the
// entry it shows, which tells a listener nothing about what the list is for;
// a list given a name here is announced by that name, with the shown entry as
// its value. A label that opens a page is announced as a link.
#pragma once

class QComboBox;
class QLabel;
class QString;

namespace velora::ui {

// `box` (and its text field, when it has one) is named `name` for screen
// readers; the shown entry stays its value.
void NameForScreenReaders(QComboBox* box, const QString& name);

// `label` is a link to a screen reader, named by its accessible name or else
// its text. Pressing it there sends the label Enter, which its owner handles
// as a click (see MakeFocusableLink).
void ShowAsLink(QLabel* label);

}  // namespace velora::ui
