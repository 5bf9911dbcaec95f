// Opening the two modal windows from the main window.
#pragma once

class QWidget;

namespace velora::ui {

struct AppContext;

// frmAbout, modal, owned by `owner`; returns when it closes.
void ShowAboutWindow(QWidget* owner, AppContext& context);
// Form_Options, modal, owned by `owner`; returns when it closes.
void ShowOptionsWindow(QWidget* owner, AppContext& context);

}  // namespace velora::ui

namespace velora::ui {
// The program's own small help viewer (`ZivavovUri --help-viewer FILE`):
// shows the contents topic of the help file; a missing file gets a short
// notice in the viewer. Runs its own event loop; returns the exit status.
int RunHelpViewer(const char* helpFile);
}  // namespace velora::ui
