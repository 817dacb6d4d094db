#!/usr/bin/env python3
"""Reads the channel list of --list back with Python's json and csv modules.

The fixture tests/channel_list (input.gvl, second.gvl) is built with
`-o out.db input.gvl second.gvl` and --list, once for list.json and once for
list.csv. Both must parse, hold the members in the documented order, and
name exactly the records derived by hand below from the two inputs; the CSV
rows end with CRLF, and a second run with the database on the standard
output still writes the list to its file. Where EPICS base's loader is
found (EPICS_DBCHECK, else ../shared/epics/dbcheck beside the source tree),
each record's link is the value EPICS reads from its link field.

Usage: check_channel_list.py GVL2DB FIXTURE_FOLDER
"""
import csv
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile

MEMBERS = ["name", "type", "aliases", "link", "link_field", "variable", "iec_type",
           "access", "egu", "desc", "file", "line", "column"]


def record(name, type_, aliases, link, link_field, variable, iec_type, access, egu, desc,
           file, line, column):
    return dict(zip(MEMBERS, [name, type_, aliases, link, link_field, variable, iec_type,
                              access, egu, desc, file, line, column]))


# From input.gvl: the channel names derived from the variable names, the
# direction from the access right (1 read, 3 write: a bo linked through
# DOL), the aliases of the record comment, one record per record comment
# after K1CRY_Level (NAME given, the second with EGU). From second.gvl: the
# server set by _DEFOPC, whose backslash the database writes as \\ and the
# list as the IOC reads it. Lines and columns are those of the variable names.
EXPECTED = [
    record("K1:VAC-PRESSURE", "ai", [], "@opc.K1VAC_Pressure", "INP", "K1VAC_Pressure", "LREAL",
           "read", "mbar", 'Gauge "A", main', "input.gvl", 2, 5),
    record("K1:VAC-PUMP", "bo", ["K1:VAC-PUMP_OLD", "K1:VAC-TURBO"], "@opc.K1VAC_Pump", "DOL",
           "K1VAC_Pump", "BOOL", "write", None, None, "input.gvl", 6, 3),
    record("K1:CRY-LEVEL_A", "longin", [], "@opc.K1CRY_Level", "INP", "K1CRY_Level", "INT",
           "read", None, None, "input.gvl", 8, 2),
    record("K1:CRY-LEVEL_B", "longin", [], "@opc.K1CRY_Level", "INP", "K1CRY_Level", "INT",
           "read", "%", None, "input.gvl", 8, 2),
    record("K1:TCS-MODE", "longout", [], "@PLC\\2.K1TCS_Mode", "DOL", "K1TCS_Mode", "DINT",
           "write", None, "Mode; 1,2", "second.gvl", 3, 5),
]


def fail(what):
    print(f"channel list: {what}", file=sys.stderr)
    sys.exit(1)


def run(gvl2db, folder, args):
    r = subprocess.run([gvl2db] + args, cwd=folder, capture_output=True)
    if r.returncode != 0:
        fail(f"{args} gave status {r.returncode}: {r.stderr.decode(errors='replace')}")
    return r


def check_json(path):
    with open(path, encoding="utf-8") as f:
        top = json.load(f)
    if list(top) != ["tool", "version", "inputs", "records"]:
        fail(f"JSON members {list(top)}")
    if top["tool"] != "gvl2db" or not isinstance(top["version"], str) or not top["version"]:
        fail(f"JSON tool and version {top['tool']!r} {top['version']!r}")
    if top["inputs"] != ["input.gvl", "second.gvl"]:
        fail(f"JSON inputs {top['inputs']}")
    for got in top["records"]:
        if list(got) != MEMBERS:
            fail(f"JSON record members {list(got)}")
    if top["records"] != EXPECTED:
        fail(f"JSON records\n{top['records']}\nnot\n{EXPECTED}")


def as_csv_row(r):
    row = dict(r)
    row["aliases"] = " ".join(r["aliases"])
    for key in ("egu", "desc"):
        row[key] = "" if r[key] is None else r[key]
    row["line"], row["column"] = str(r["line"]), str(r["column"])
    return [row[m] for m in MEMBERS]


def check_csv(path):
    with open(path, "rb") as f:
        raw = f.read()
    lines = raw.split(b"\r\n")
    if lines[-1] != b"" or any(b"\n" in line for line in lines):
        fail(f"CSV rows do not all end with CRLF: {raw!r}")
    rows = list(csv.reader(io.StringIO(raw.decode("utf-8"), newline="")))
    if rows[0] != MEMBERS:
        fail(f"CSV header {rows[0]}")
    want = [as_csv_row(r) for r in EXPECTED]
    if rows[1:] != want:
        fail(f"CSV rows\n{rows[1:]}\nnot\n{want}")


def epics_loader(fixture):
    named = os.environ.get("EPICS_DBCHECK")
    if named:
        return named
    return os.path.join(fixture, "..", "..", "..", "shared", "epics", "dbcheck")


def check_links_loaded(fixture, folder):
    loader = epics_loader(fixture)
    if not os.access(loader, os.X_OK):
        if os.environ.get("EPICS_DBCHECK"):
            fail(f"EPICS_DBCHECK={loader} is no program")
        print(f"EPICS base's loader {loader} is absent: the links are not loaded here")
        return
    r = subprocess.run([loader, "--no-link-check", "out.db"], cwd=folder, capture_output=True)
    if r.returncode != 0:
        fail(f"the loader refused out.db: {r.stderr.decode(errors='replace')}")
    loaded = {}
    for line in r.stdout.decode().splitlines():
        obj = json.loads(line)
        loaded[obj["name"]] = obj["fields"]
    for want in EXPECTED:
        fields = loaded.get(want["name"], {})
        if fields.get(want["link_field"]) != want["link"]:
            fail(f"{want['name']}: EPICS reads {want['link_field']} as "
                 f"{fields.get(want['link_field'])!r}, the list says {want['link']!r}")


def main():
    gvl2db, fixture = sys.argv[1], sys.argv[2]
    folder = tempfile.mkdtemp(prefix="gvl2db-list-")
    try:
        for name in ("input.gvl", "second.gvl"):
            shutil.copy(os.path.join(fixture, name), folder)
        run(gvl2db, folder, ["--list", "list.json", "-o", "out.db", "input.gvl", "second.gvl"])
        check_json(os.path.join(folder, "list.json"))
        check_links_loaded(fixture, folder)
        run(gvl2db, folder, ["--list", "list.csv", "-o", "out.db", "input.gvl", "second.gvl"])
        check_csv(os.path.join(folder, "list.csv"))
        # The database on the standard output: the list is still a file.
        os.remove(os.path.join(folder, "list.json"))
        r = run(gvl2db, folder, ["-o", "-", "--list", "list.json", "input.gvl", "second.gvl"])
        if not r.stdout.startswith(b"record(ai,\"K1:VAC-PRESSURE\")"):
            fail(f"database on the standard output: {r.stdout[:80]!r}")
        check_json(os.path.join(folder, "list.json"))
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
