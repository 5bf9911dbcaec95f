// The extension's whole behaviour: the toolbar action, the selection menu
// entry, the shortcut and the address-bar keyword, each handed to Velora
// through its native host. What is offered follows what the user installed
// in Velora's options window, as the host's "ping" reports it.
"use strict";

if (typeof importScripts === "function") importScripts("common.js");  // Chromium's service worker

const MENU_ID = "velora-selection";
const TITLE = "Velora fast search";
const REFRESH_ALARM = "velora-refresh";

// Shows what the host said: the menu entry and the toolbar action as
// installed, or a "!" badge whose tooltip gives the reason.
async function refresh() {
  let state;
  try {
    state = await askVelora({ action: "ping" });
  } catch (error) {
    await veloraApi.contextMenus.removeAll();
    await showProblem(error.message);
    await veloraApi.action.enable();  // a click opens the options page with the reason
    return { ok: false, error: error.message };
  }
  await veloraApi.action.setBadgeText({ text: "" });
  await veloraApi.action.setTitle({ title: state.button ? TITLE : `${TITLE}: ${VELORA_BUTTON_MISSING}` });
  await veloraApi.contextMenus.removeAll();
  if (state.menu) {
    veloraApi.contextMenus.create({
      id: MENU_ID,
      title: "Velora fast search for \u201c%s\u201d",
      contexts: ["selection"],
    });
  }
  if (state.button) {
    await veloraApi.action.enable();
  } else {
    await veloraApi.action.disable();
  }
  return state;
}

async function showProblem(reason) {
  await veloraApi.action.setBadgeText({ text: "!" });
  await veloraApi.action.setBadgeBackgroundColor({ color: "#c00000" });
  await veloraApi.action.setTitle({ title: `${TITLE}: ${reason}` });
}

// Every failure ends up on the badge; nothing is thrown at the browser.
async function run(message) {
  try {
    return await askVelora(message);
  } catch (error) {
    // The host may have gone; if it still answers, the request itself
    // failed (Velora could not be started, a refused search) and says why.
    const state = await refresh();
    if (state.ok) await showProblem(error.message);
    return { ok: false, error: error.message };
  }
}

async function onAction() {
  const state = await refresh();
  if (!state.ok) {
    await veloraApi.runtime.openOptionsPage();
    return state;
  }
  if (!state.button) {
    // Only the shortcut gets here (the button is greyed out): the options
    // page says why nothing else happens.
    await veloraApi.runtime.openOptionsPage();
    return { ok: false, error: VELORA_BUTTON_MISSING };
  }
  return run({ action: "open" });
}

async function onSelection(info) {
  if (info.menuItemId !== undefined && info.menuItemId !== MENU_ID) return { ok: false };
  return run({ action: "open", phrase: String(info.selectionText ?? "") });
}

async function onCommand(command) {
  if (command !== "start-velora") return { ok: false };
  return onAction();
}

// "vel red shoes": the address Velora's stored defaults give for the phrase.
// Only a web address is ever opened, whatever the host answers.
async function onKeyword(text, disposition) {
  const answer = await run({ action: "address", phrase: String(text) });
  if (!answer.ok) return answer;
  const address = String(answer.address ?? "");
  if (!/^https?:\/\//i.test(address)) return { ok: false, error: "not a web address" };
  if (disposition === "newForegroundTab" || disposition === "newBackgroundTab") {
    await veloraApi.tabs.create({ url: address, active: disposition === "newForegroundTab" });
  } else {
    await veloraApi.tabs.update({ url: address });
  }
  return answer;
}

veloraApi.action.onClicked.addListener(() => { onAction(); });
veloraApi.contextMenus.onClicked.addListener((info) => { onSelection(info); });
veloraApi.commands.onCommand.addListener((command) => { onCommand(command); });
veloraApi.omnibox.setDefaultSuggestion({ description: "Search with Velora's default options" });
veloraApi.omnibox.onInputEntered.addListener((text, disposition) => { onKeyword(text, disposition); });
veloraApi.runtime.onInstalled.addListener(() => { refresh(); });
veloraApi.runtime.onStartup.addListener(() => { refresh(); });
// The options window may change what is installed while the browser runs.
veloraApi.alarms.create(REFRESH_ALARM, { periodInMinutes: 1 });
veloraApi.alarms.onAlarm.addListener((alarm) => { if (alarm.name === REFRESH_ALARM) refresh(); });
veloraApi.runtime.onMessage.addListener((message, sender, reply) => {
  // Only the extension's own options page asks; it wants the state refreshed.
  if (sender.id !== veloraApi.runtime.id || message?.type !== "refresh") return false;
  refresh().then(reply);
  return true;
});

// The handlers, for the extension's own pages and for automated checks
// through the browser's debugging interface.
globalThis.velora = { refresh, onAction, onSelection, onCommand, onKeyword };
