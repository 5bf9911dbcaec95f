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

// The address-bar keyword. "vel red shoes" searches for the phrase with
// Velora's stored defaults; while the user types, the saved searches whose
// names match are offered ("Saved search: NAME"), and choosing one runs it.
// The host reads the options file for every keystroke, so a search saved a
// moment ago is offered at once.

// Chromium reads suggestion descriptions as XML (and puts the typed text in
// place of "%s"); Firefox shows them as plain text.
const SUGGESTION_MARKUP = !veloraApi.runtime.getURL("").startsWith("moz-extension:");
const XML_ENTITIES = { "&": "&amp;", "<": "&lt;", ">": "&gt;", "\"": "&quot;", "'": "&apos;" };

// Text as a description shows it: controls (which XML cannot carry) become
// blanks, and markup characters are escaped where they would be markup.
function suggestionText(text) {
  const plain = String(text).replace(/[\u0000-\u001f\u007f-\u009f]/g, " ");
  return SUGGESTION_MARKUP ? plain.replace(/[&<>"']/g, (c) => XML_ENTITIES[c]) : plain;
}

function defaultSuggestion(typed) {
  if (SUGGESTION_MARKUP) return { description: "Search for %s with your defaults" };
  const phrase = suggestionText(typed.trim());
  return { description: phrase ? `Search for ${phrase} with your defaults` : "Search with your defaults" };
}

// A chosen saved search comes back to onKeyword as the text of its
// suggestion: its name, then its section id in a form that holds no blank
// or parenthesis, so the id read back is exactly the one listed.
const SAVED_SEARCH = / \(saved search ([^\s()]*)\)$/;

function savedSearchContent(search) {
  const id = encodeURIComponent(search.id).replace(/\(/g, "%28").replace(/\)/g, "%29");
  return `${String(search.name).replace(/[\u0000-\u001f\u007f-\u009f]/g, " ")} (saved search ${id})`;
}

function chosenSavedSearch(text) {
  const found = SAVED_SEARCH.exec(text);
  if (!found) return null;
  try {
    return decodeURIComponent(found[1]);
  } catch {
    return null;
  }
}

// Keystrokes come faster than answers; only the last one's are shown.
let keywordInputs = 0;

// The suggestions for what is typed after the keyword, passed to suggest
// and returned. Without the host, the default suggestion says why.
async function onKeywordInput(text, suggest) {
  const input = ++keywordInputs;
  const typed = String(text);
  let searches = [];
  let defaults = defaultSuggestion(typed);
  try {
    const answer = await askVelora({ action: "list", prefix: typed });
    if (Array.isArray(answer.searches)) searches = answer.searches;
  } catch (error) {
    defaults = { description: suggestionText(error.message) };
  }
  if (input !== keywordInputs) return [];
  const suggestions = searches
    .filter((search) => typeof search?.name === "string" && typeof search?.id === "string")
    .map((search) => ({
      content: savedSearchContent(search),
      description: `Saved search: ${suggestionText(search.name)}`,
    }));
  await veloraApi.omnibox.setDefaultSuggestion(defaults);
  if (typeof suggest === "function") suggest(suggestions);
  return suggestions;
}

// The address Velora gives for a chosen saved search, or for the phrase
// over the stored defaults. Only a web address is ever opened, whatever the
// host answers. Alt+Enter (a new-tab disposition) opens it in a new tab.
async function onKeyword(text, disposition) {
  const id = chosenSavedSearch(String(text));
  const message = id === null ? { action: "address", phrase: String(text) } : { action: "address", id };
  const answer = await run(message);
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

veloraApi.omnibox.onInputStarted.addListener(() => { veloraApi.omnibox.setDefaultSuggestion(defaultSuggestion("")); });
veloraApi.omnibox.onInputChanged.addListener((text, suggest) => { onKeywordInput(text, suggest); });
// The keyword's suggestions, for automated checks as the handlers below.
globalThis.veloraKeyword = { onKeywordInput, onKeyword };

veloraApi.action.onClicked.addListener(() => { onAction(); });
veloraApi.contextMenus.onClicked.addListener((info) => { onSelection(info); });
veloraApi.commands.onCommand.addListener((command) => { onCommand(command); });
veloraApi.omnibox.setDefaultSuggestion(defaultSuggestion(""));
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
