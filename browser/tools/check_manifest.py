#!/usr/bin/env python3
"""Checks the built extension where no browser linter is at hand.

  check_manifest.py FIREFOX_MANIFEST CHROMIUM_MANIFEST CRX EXPECTED_ID

The manifests must match the shape both browsers accept for what Velora
uses; every file they name must be there; the Chromium manifest's key and
the CRX's signed id must both give EXPECTED_ID.
"""
import base64
import hashlib
import json
import os
import re
import struct
import sys

errors = []


def need(condition, what):
    if not condition:
        errors.append(what)


def chromium_id(der):
    return "".join(chr(ord("a") + int(c, 16)) for c in hashlib.sha256(der).digest()[:16].hex())


def varint(data, at):
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if not byte & 0x80:
            return value, at


def fields(data):
    """The length-delimited fields of a protocol-buffer message."""
    at = 0
    while at < len(data):
        tag, at = varint(data, at)
        length, at = varint(data, at)
        yield tag >> 3, data[at:at + length]
        at += length


def crx_signed_id(data):
    """The id in a CRX3 header's signed data (field 10000, its field 1)."""
    if data[:4] != b"Cr24" or struct.unpack("<I", data[4:8])[0] != 3:
        return None
    size = struct.unpack("<I", data[8:12])[0]
    for number, payload in fields(data[12:12 + size]):
        if number == 10000:
            for inner, crx_id in fields(payload):
                if inner == 1:
                    return chromium_id_from_digest(crx_id)
    return None


def chromium_id_from_digest(digest):
    return "".join(chr(ord("a") + int(c, 16)) for c in digest.hex())


SCHEMA = {
    "manifest_version": int, "name": str, "version": str, "description": str, "icons": dict,
    "permissions": list, "background": dict, "action": dict, "commands": dict, "omnibox": dict,
    "options_ui": dict,
}
ALLOWED_EXTRA = {"short_name", "key", "browser_specific_settings"}


def check(path, chromium):
    folder = os.path.dirname(path)
    with open(path, encoding="utf-8") as f:
        m = json.load(f)
    for key, kind in SCHEMA.items():
        need(isinstance(m.get(key), kind), f"{path}: {key} must be a {kind.__name__}")
    for key in m:
        need(key in SCHEMA or key in ALLOWED_EXTRA, f"{path}: unexpected key {key}")
    if errors:
        return m
    need(m["manifest_version"] == 3, "manifest_version must be 3")
    need(re.fullmatch(r"\d+(\.\d+){0,3}", m["version"]) is not None, "version must be 1 to 4 numbers")
    need(set(m["permissions"]) == {"contextMenus", "nativeMessaging", "alarms"}, "permissions")
    need(m["action"].get("default_title") == "Velora fast search", "toolbar action title")
    if not chromium:
        need(m["action"].get("default_area") == "navbar", "toolbar action area")
    shortcut = m["commands"].get("start-velora", {}).get("suggested_key", {}).get("default", "")
    need(shortcut == "Alt+Shift+U", "shortcut Alt+Shift+U")
    need(m["omnibox"].get("keyword") == "vel", "address-bar keyword vel")
    background = m["background"]
    if chromium:
        need("browser_specific_settings" not in m, "Firefox's settings in the Chromium manifest")
        need(background == {"service_worker": "background.js"}, "Chromium's background service worker")
        scripts = ["background.js"]
    else:
        gecko = m.get("browser_specific_settings", {}).get("gecko", {})
        need(re.fullmatch(r"[^@\s]+@[^@\s]+", gecko.get("id", "")) is not None, "Firefox add-on id")
        need(background == {"scripts": ["common.js", "background.js"]}, "Firefox's background scripts")
        scripts = background.get("scripts", [])
    named = list(m["icons"].values()) + list(m["action"].get("default_icon", {}).values())
    named += scripts + ["common.js", m["options_ui"].get("page", "")]
    for name in named:
        need(os.path.isfile(os.path.join(folder, name)), f"{path}: missing file {name}")
    need(("key" in m) == chromium, f"{path}: the key belongs in the Chromium manifest only")
    return m


def main():
    firefox, chromium, crx, expected = sys.argv[1:5]
    check(firefox, False)
    m = check(chromium, True)
    if "key" in m:
        need(chromium_id(base64.b64decode(m["key"])) == expected, "the manifest key gives another id")
    with open(crx, "rb") as f:
        data = f.read()
    need(crx_signed_id(data) == expected, "the CRX is signed for another id")
    for e in errors:
        print("error:", e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
