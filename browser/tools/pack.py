#!/usr/bin/env python3
"""Builds the browser extension's packages from its one source folder.

  pack.py id KEY.pem
      prints the Chromium extension id and the public key (base64 DER) of KEY
  pack.py build --source DIR --icons DIR --key KEY.pem --version V --out DIR
      OUT/chromium/   the unpacked extension, its manifest carrying the public
                      key so that "Load unpacked" gives the same id as the CRX
      OUT/firefox/    the same files for Firefox, without the Chromium key
      Each manifest keeps only the keys its browser reads (Chromium's service
      worker, Firefox's background scripts, toolbar area and add-on id).
      OUT/velora.crx  CRX3, signed with KEY
      OUT/velora.xpi  a zip of OUT/firefox (unsigned)
      OUT/extension-id the Chromium id, one line

Signing uses the openssl command, so nothing beyond python3 and openssl is
needed. The archives are reproducible: sorted names, fixed times.
"""
import argparse
import base64
import hashlib
import io
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile

ICON_SIZES = (16, 32, 48, 128)


def public_key_der(key_path):
    return subprocess.run(
        ["openssl", "pkey", "-in", key_path, "-pubout", "-outform", "DER"],
        check=True, capture_output=True).stdout


def extension_id(der):
    digest = hashlib.sha256(der).digest()[:16]
    return "".join(chr(ord("a") + int(c, 16)) for c in digest.hex()), digest


def sign(key_path, data):
    with tempfile.NamedTemporaryFile() as f:
        f.write(data)
        f.flush()
        return subprocess.run(
            ["openssl", "dgst", "-sha256", "-sign", key_path, f.name],
            check=True, capture_output=True).stdout


def varint(n):
    out = bytearray()
    while True:
        b = n & 0x7F
        n >>= 7
        if n:
            out.append(b | 0x80)
        else:
            out.append(b)
            return bytes(out)


def field(number, payload):
    """A length-delimited protocol-buffer field."""
    return varint(number << 3 | 2) + varint(len(payload)) + payload


def zip_folder(folder):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
        names = []
        for root, _, files in os.walk(folder):
            for name in files:
                full = os.path.join(root, name)
                names.append(os.path.relpath(full, folder))
        for name in sorted(names):
            info = zipfile.ZipInfo(name.replace(os.sep, "/"), date_time=(1980, 1, 1, 0, 0, 0))
            info.external_attr = 0o644 << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(os.path.join(folder, name), "rb") as f:
                archive.writestr(info, f.read())
    return buffer.getvalue()


def crx3(key_path, archive):
    der = public_key_der(key_path)
    _, crx_id = extension_id(der)
    signed_data = field(1, crx_id)
    message = b"CRX3 SignedData\x00" + struct.pack("<I", len(signed_data)) + signed_data + archive
    proof = field(1, der) + field(2, sign(key_path, message))
    header = field(2, proof) + field(10000, signed_data)
    return b"Cr24" + struct.pack("<II", 3, len(header)) + header + archive


def stage(source, icons, out, manifest):
    if os.path.isdir(out):
        shutil.rmtree(out)
    shutil.copytree(source, out)
    os.makedirs(os.path.join(out, "icons"), exist_ok=True)
    for size in ICON_SIZES:
        shutil.copyfile(os.path.join(icons, f"{size}x{size}", "velora.png"),
                        os.path.join(out, "icons", f"{size}.png"))
    with open(os.path.join(out, "manifest.json"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=2, ensure_ascii=False)
        f.write("\n")


def write_atomically(path, data):
    temporary = path + ".tmp"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


def build(args):
    with open(os.path.join(args.source, "manifest.json"), encoding="utf-8") as f:
        manifest = json.load(f)
    manifest["version"] = args.version
    der = public_key_der(args.key)
    ident, _ = extension_id(der)

    # One source; each browser gets only the keys it reads, so neither
    # warns about the other's.
    chromium = json.loads(json.dumps(manifest))
    chromium["key"] = base64.b64encode(der).decode()
    del chromium["background"]["scripts"]
    del chromium["action"]["default_area"]
    del chromium["browser_specific_settings"]
    firefox = json.loads(json.dumps(manifest))
    del firefox["background"]["service_worker"]
    stage(args.source, args.icons, os.path.join(args.out, "chromium"), chromium)
    stage(args.source, args.icons, os.path.join(args.out, "firefox"), firefox)

    write_atomically(os.path.join(args.out, "velora.crx"),
                     crx3(args.key, zip_folder(os.path.join(args.out, "chromium"))))
    write_atomically(os.path.join(args.out, "velora.xpi"),
                     zip_folder(os.path.join(args.out, "firefox")))
    write_atomically(os.path.join(args.out, "extension-id"), (ident + "\n").encode())


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("id")
    p.add_argument("key")
    p = sub.add_parser("build")
    for name in ("--source", "--icons", "--key", "--version", "--out"):
        p.add_argument(name, required=True)
    args = parser.parse_args()
    if args.command == "id":
        der = public_key_der(args.key)
        print(extension_id(der)[0], base64.b64encode(der).decode())
    else:
        build(args)
    return 0


if __name__ == "__main__":
    sys.exit(main())
