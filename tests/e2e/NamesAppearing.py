#!/usr/bin/env python3
"""Prints, one a line, the path of every name that appears in the folders given
and in the folders that come about in them, however briefly it stays: a file
made, or renamed into place. The kernel queues each event, so a file that a
program removes a moment later is seen all the same."""

import ctypes
import os
import struct
import sys

IN_CREATE = 0x100
IN_MOVED_TO = 0x80
IN_ISDIR = 0x40000000
EVENT = struct.Struct("iIII")

libc = ctypes.CDLL(None, use_errno=True)
inotify = libc.inotify_init()
if inotify < 0:
    sys.exit(f"inotify: {os.strerror(ctypes.get_errno())}")
folders = {}


def watch(folder):
    handle = libc.inotify_add_watch(inotify, os.fsencode(folder), IN_CREATE | IN_MOVED_TO)
    if handle >= 0:
        folders[handle] = folder


for top in sys.argv[1:]:
    for folder, _, _ in os.walk(top):
        watch(folder)
print("watching", flush=True)
while True:
    events = os.read(inotify, 65536)
    at = 0
    while at < len(events):
        handle, mask, _, length = EVENT.unpack_from(events, at)
        name = os.fsdecode(events[at + EVENT.size : at + EVENT.size + length].rstrip(b"\0"))
        at += EVENT.size + length
        if handle not in folders:
            continue
        path = os.path.join(folders[handle], name)
        if mask & IN_ISDIR:
            watch(path)
        print(path, flush=True)
