// Says whether Velora's host answers and what is installed, and has the
// background script refresh its menu entry, button and badge.
"use strict";

async function show() {
  const status = document.getElementById("status");
  const features = document.getElementById("features");
  const buttonMissing = document.getElementById("button-missing");
  status.className = "";
  try {
    const state = await askVelora({ action: "ping" });
    status.textContent = `Velora ${state.version ?? ""} answers.`.replace("  ", " ");
    document.getElementById("button").textContent =
      state.button ? "Toolbar button: installed" : "Toolbar button: not installed";
    document.getElementById("menu").textContent =
      state.menu ? "Context menu entry: installed" : "Context menu entry: not installed";
    document.getElementById("hint").hidden = state.button || state.menu;
    buttonMissing.textContent = VELORA_BUTTON_MISSING;
    buttonMissing.hidden = Boolean(state.button) || !state.menu;
    features.hidden = false;
  } catch (error) {
    status.textContent = error.message;
    status.className = "bad";
    features.hidden = true;
    document.getElementById("hint").hidden = true;
    buttonMissing.hidden = true;
  }
  try {
    await veloraApi.runtime.sendMessage({ type: "refresh" });
  } catch {
    // The background script starts on its own; nothing to tell the user.
  }
}

document.getElementById("again").addEventListener("click", show);
show();
