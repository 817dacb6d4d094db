#!/usr/bin/env python3
"""Reads the messages of --diagnostics=json back with a JSON parser.

For every fixture in tests/cases whose arguments ask for the JSON form, the
program is run twice on the fixture's files: as the fixture says, and with
--diagnostics=gcc in place of --diagnostics=json. Every line of the JSON run
must be one JSON object of the documented shape, and must say what the line
of the gcc run at the same position says: the same place, severity and
text, for the summary the same number of records and the warnings
written, and for the closing line of --compare the same file and counts. The committed expected.stderr of each such fixture is read back
the same way.

Usage: check_json_messages.py GVL2DB CASES_FOLDER
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

MESSAGE_KEYS = ["file", "line", "column", "severity", "message", "record"]


def fail(case, what):
    print(f"{case}: {what}", file=sys.stderr)
    sys.exit(1)


def read_objects(case, text):
    objects = []
    for number, line in enumerate(text.split("\n")[:-1], 1):
        try:
            obj = json.loads(line)
        except json.JSONDecodeError as e:
            fail(case, f"line {number} is no JSON ({e}): {line!r}")
        if not isinstance(obj, dict):
            fail(case, f"line {number} is no object: {line!r}")
        objects.append(obj)
    if not text.endswith("\n"):
        fail(case, "the last line has no line feed")
    return objects


def check_shape(case, obj):
    if "summary" in obj:
        s = obj["summary"]
        if list(obj) != ["summary"] or list(s) != ["records", "refused", "warnings"]:
            fail(case, f"summary of another shape: {obj}")
        if not all(isinstance(s[k], int) and s[k] >= 0 for k in s):
            fail(case, f"summary counts are no counts: {obj}")
        return
    if "compare" in obj:
        c = obj["compare"]
        if list(obj) != ["compare"] or list(c) != ["file", "gone", "retyped", "relinked", "new"]:
            fail(case, f"comparison of another shape: {obj}")
        if not isinstance(c["file"], str) or not all(
                isinstance(c[k], int) and c[k] >= 0 for k in list(c)[1:]):
            fail(case, f"comparison of other types: {obj}")
        return
    if list(obj) != MESSAGE_KEYS:
        fail(case, f"message keys {list(obj)}, not {MESSAGE_KEYS}")
    placed = obj["file"] is not None
    for key in ("line", "column"):
        value = obj[key]
        if placed != (isinstance(value, int) and value >= 1) or (not placed and value is not None):
            fail(case, f"{key} {value!r} with file {obj['file']!r}")
    if obj["severity"] not in ("error", "warning"):
        fail(case, f"severity {obj['severity']!r}")
    if not isinstance(obj["message"], str) or obj["message"].endswith("\n"):
        fail(case, f"message {obj['message']!r}")
    if obj["record"] is not None and not (isinstance(obj["record"], str) and obj["record"]):
        fail(case, f"record {obj['record']!r}")


def as_gcc_line(obj):
    """The line the gcc form writes for the same message."""
    if "summary" in obj:
        return f"Generated {obj['summary']['records']} EPICS datbase records."
    if "compare" in obj:
        c = obj["compare"]
        return (f"Compared with {c['file']}: {c['gone']} channels gone, {c['retyped']} retyped, "
                f"{c['relinked']} relinked, {c['new']} new.")
    prefix = "ERROR: " if obj["severity"] == "error" else "WARNING: "
    place = f"{obj['file']}:{obj['line']}:{obj['column']}: " if obj["file"] is not None else ""
    return place + prefix + obj["message"]


def as_json_reads(raw):
    """Bytes as the JSON form shows them: valid UTF-8 as it is, any other
    byte as the character of that number (\\u00XX)."""
    text = raw.decode("utf-8", errors="surrogateescape")
    return "".join(chr(ord(c) - 0xDC00) if 0xDC80 <= ord(c) <= 0xDCFF else c for c in text)


def run(binary, case_dir, args, strict_utf8=True):
    with tempfile.TemporaryDirectory() as tmp:
        for name in os.listdir(case_dir):
            if name != "args" and not name.startswith("expected."):
                source = os.path.join(case_dir, name)
                if os.path.isdir(source):  # the folders of a PLC project
                    shutil.copytree(source, os.path.join(tmp, name))
                else:
                    shutil.copy(source, tmp)
        words = ["input.gvl" if w == "IN" else "out.db" if w == "OUT" else w for w in args]
        r = subprocess.run([binary] + words, cwd=tmp, capture_output=True)
        if not strict_utf8:
            return as_json_reads(r.stderr)
        return r.stderr.decode("utf-8")  # valid UTF-8, or the JSON form is broken


def main():
    binary, cases = os.path.abspath(sys.argv[1]), sys.argv[2]
    checked = 0
    for case in sorted(os.listdir(cases)):
        case_dir = os.path.join(cases, case)
        args_path = os.path.join(case_dir, "args")
        if not os.path.isfile(args_path):
            continue
        args = open(args_path).read().split()
        if "--diagnostics=json" not in args:
            continue
        expected = open(os.path.join(case_dir, "expected.stderr"), encoding="utf-8").read()
        objects = read_objects(case + " (expected.stderr)", expected)
        got = read_objects(case, run(binary, case_dir, args))
        gcc_args = ["--diagnostics=gcc" if a == "--diagnostics=json" else a for a in args]
        gcc_lines = run(binary, case_dir, gcc_args, strict_utf8=False).split("\n")[:-1]
        if len(got) != len(gcc_lines):
            fail(case, f"{len(got)} JSON lines, {len(gcc_lines)} gcc lines")
        warnings = 0
        for obj, gcc_line in zip(got, gcc_lines):
            check_shape(case, obj)
            if "summary" in obj:
                if obj["summary"]["warnings"] != warnings:
                    fail(case, f"summary says {obj['summary']['warnings']} warnings, {warnings} written")
            elif "compare" in obj:
                pass
            elif obj["severity"] == "warning":
                warnings += 1
            if as_gcc_line(obj) != gcc_line:
                fail(case, f"JSON {obj} against gcc {gcc_line!r}")
        for obj in objects:
            check_shape(case + " (expected.stderr)", obj)
        checked += 1
    if checked == 0:
        fail(cases, "no fixture asks for --diagnostics=json")
    print(f"{checked} fixtures read back")


if __name__ == "__main__":
    main()
