#!/usr/bin/python3
"""Prints what a screen reader sees of one running program, through AT-SPI.

    atspi.py PID [WAIT_FOR_ROLE:NAME]

One line per accessible object, depth-first:
    role<TAB>name<TAB>x,y,width,height<TAB>states<TAB>value
(names with tabs or line ends are flattened). With WAIT_FOR, the tree is read
again until an object of that role and name appears (at most 15 s), so a
window that is still opening is seen whole. Exit status 1 when the program is
not on the bus.
"""
import sys
import time

import pyatspi


def find_app(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def walk(node, out, depth=0):
    if node is None or depth > 40:
        return
    try:
        role = node.getRoleName()
        name = (node.name or "").replace("\t", " ").replace("\n", " ")
        try:
            extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            box = "%d,%d,%d,%d" % (extents.x, extents.y, extents.width, extents.height)
        except Exception:
            box = "-"
        states = ",".join(sorted(pyatspi.stateToString(s) for s in node.getState().getStates()))
        try:
            value = "%g" % node.queryValue().currentValue
        except Exception:
            value = "-"
        out.append("%s\t%s\t%s\t%s\t%s" % (role, name, box, states, value))
        for child in node:
            walk(child, out, depth + 1)
    except Exception:
        return


def main():
    pid = int(sys.argv[1])
    want = sys.argv[2] if len(sys.argv) > 2 else None
    deadline = time.time() + 15
    while True:
        app = find_app(pid)
        lines = []
        if app is not None:
            walk(app, lines)
        if app is not None and (want is None or any(
                "\t".join(line.split("\t")[:2]) == want.replace(":", "\t", 1) for line in lines)):
            print("\n".join(lines))
            return 0
        if time.time() > deadline:
            print("\n".join(lines))
            return 1
        time.sleep(0.3)


if __name__ == "__main__":
    sys.exit(main())
