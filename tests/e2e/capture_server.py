#!/usr/bin/env python3
"""A loopback page server for the browser tests: answers every GET with a
small page whose title is the path's last word, and appends each request's
path to the log. Binds 127.0.0.1 on a free port and writes the port to
PORT_FILE once it listens.

    capture_server.py LOG PORT_FILE
"""
import http.server
import sys


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):  # noqa: N802 (the library's name)
        with open(sys.argv[1], "a", encoding="utf-8") as log:
            log.write(self.path + "\n")
        body = b"<!doctype html><title>velora test page</title><p>captured</p>"
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
with open(sys.argv[2] + ".tmp", "w", encoding="utf-8") as f:
    f.write(str(server.server_address[1]))
import os  # noqa: E402
os.rename(sys.argv[2] + ".tmp", sys.argv[2])
server.serve_forever()
