// Talking to velora-native-host: one message, one answer. Shared by the
// background script and the options page.
"use strict";

const VELORA_HOST = "io.velora.native_host";
const veloraApi = globalThis.browser ?? globalThis.chrome;

// Resolves with the host's answer ({ok: true, ...}); rejects with an Error
// whose message says why the host could not be asked or what it refused.
async function askVelora(message) {
  let answer;
  try {
    answer = await veloraApi.runtime.sendNativeMessage(VELORA_HOST, message);
  } catch (error) {
    const why = String(error?.message ?? error).replace(/\.$/, "");
    throw new Error(`Velora's browser helper does not answer (${why}). ` +
                    "Install the toolbar button or the context menu entry in Velora's options window.");
  }
  if (!answer || answer.ok !== true) {
    throw new Error(answer?.error ?? "Velora's browser helper gave no answer.");
  }
  return answer;
}

// Why the toolbar button is grey and Alt+Shift+U does nothing while only the
// context menu entry is installed: the toolbar's tooltip and the options page
// both say it.
const VELORA_BUTTON_MISSING =
  "The toolbar button is not installed, so the toolbar button and Alt+Shift+U do nothing. " +
  "Velora's Options window installs it with \u201cInstall IE Quick Launch Button\u201d " +
  "(this needs administrator rights).";
