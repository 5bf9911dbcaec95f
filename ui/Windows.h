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
