#!/usr/bin/python3
"""Checks that every source of the program also compiles under clang.

The build itself uses g++; the fuzz harnesses are built with clang over the program's sources
(without the tests). A construct that only one of the two accepts breaks the other road, so
each translation unit of the build's compile_commands.json outside tests/ and bench/ is parsed
once more by clang (-fsyntax-only: no code is generated).
Each distinct precompiled header is compiled once by clang and reused, which keeps the check
to a fraction of a build.

usage: clang_syntax.py BUILD_DIR [JOBS]
"""
import concurrent.futures
import hashlib
import json
import os
import shlex
import subprocess
import sys
import tempfile

CLANG = "clang++"


def split_command(entry):
    """The entry's flags without the compiler, output, input and its precompiled header."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    flags, pch = [], None
    i = 1
    while i < len(args):
        a = args[i]
        if a in ("-o", "-MF", "-MT", "-MQ"):
            i += 2
            continue
        if a == "-include" and i + 1 < len(args) and "cmake_pch" in args[i + 1]:
            pch = args[i + 1]
            i += 2
            continue
        if a in ("-c", entry["file"]) or a.startswith("-Winvalid-pch") or a in ("-MD", "-MMD"):
            i += 1
            continue
        flags.append(a)
        i += 1
    return flags, pch


def run(cmd, cwd):
    p = subprocess.run(cmd, cwd=cwd, capture_output=True, text=True)
    return p.returncode, p.stderr


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    build = os.path.abspath(sys.argv[1])
    jobs = int(sys.argv[2]) if len(sys.argv) > 2 else os.cpu_count() or 2
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        db = json.load(f)

    units = []
    for e in db:
        src = e["file"]
        # Generated sources (moc, resources) are Qt's, not ours.
        if src.startswith(build + os.sep) or not src.endswith((".cpp", ".cc", ".cxx")):
            continue
        # The tests and benchmarks are built with g++ only.
        if any(os.sep + part + os.sep in src for part in ("tests", "bench")):
            continue
        flags, pch = split_command(e)
        units.append((src, e["directory"], flags, pch))

    work = tempfile.mkdtemp(prefix="clang-syntax-")
    # A clang header must be built with the macros of its users, so one per header and flags.
    headers = {}
    for src, cwd, flags, pch in units:
        if pch:
            key = hashlib.sha1((pch + "\0" + "\0".join(flags)).encode()).hexdigest()[:16]
            headers.setdefault(key, (pch, cwd, flags))

    def make_header(item):
        key, (pch, cwd, flags) = item
        out = os.path.join(work, key + ".pch")
        rc, err = run([CLANG, "-w", "-x", "c++-header", *flags, pch, "-o", out], cwd)
        return key, (out if rc == 0 else None), err

    built = {}
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(jobs) as ex:
        for key, out, err in ex.map(make_header, headers.items()):
            built[key] = out
            if out is None:
                failed += 1
                print(f"clang could not precompile {headers[key][0]}:\n{err}", file=sys.stderr)

    def check(unit):
        src, cwd, flags, pch = unit
        cmd = [CLANG, "-fsyntax-only", "-w", *flags]
        if pch:
            key = hashlib.sha1((pch + "\0" + "\0".join(flags)).encode()).hexdigest()[:16]
            cmd += ["-include-pch", built[key]] if built.get(key) else ["-include", pch]
        rc, err = run(cmd + [src], cwd)
        return src, rc, err

    with concurrent.futures.ThreadPoolExecutor(jobs) as ex:
        for src, rc, err in ex.map(check, units):
            if rc != 0:
                failed += 1
                print(f"clang rejects {os.path.relpath(src)}:\n{err}", file=sys.stderr)

    for name in os.listdir(work):
        os.remove(os.path.join(work, name))
    os.rmdir(work)
    print(f"clang syntax check: {len(units)} sources, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
